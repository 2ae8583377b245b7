// The parameter dialog built from a printf-like format, and its format parser.
#pragma once

#include "tb/Types.h"

#include <string>
#include <vector>

// The dialog has seven rows; a format's items beyond them are not stored.
constexpr short kMaxDialogItems = 7;

enum : short {
    kItemNone = 0,    // a letter that is no conversion
    kItemShort = 1,   // %d
    kItemLong = 2,    // %ld
    kItemFloat = 3,   // %e %f %g
    kItemDouble = 4,  // %le %lf %lg
    kItemChar = 5,    // %c
    kItemString = 6,  // %s
    kItemMarker = 7,  // %m
    kItemLastRow = 8, // %b
};

// Fills labels (Pascal strings, cut at 255 characters) and kinds for the first seven
// items and returns the number of items; a format with more than seven returns
// kMaxDialogItems + 1, which no dialog can show.
short ParseFormat(const char* format, unsigned char (*labels)[256], short* kinds);

// Runs the modal dialog of a format: one row per conversion, each field pre-filled from
// the pointer that follows the format in the same order (%d short*, %ld SInt32*, %e %f %g
// float*, %le %lf %lg double*, %s a Pascal string, %m SInt32*; %c, %b and other letters
// take none). Returns 1 when the user chose OK and every field was read, 0 otherwise.
SInt32 GetParams(ConstStr255Param title, const char* format, ...);

// The texts the next GetParams shows in its number fields, row by row, in place of its own
// form of the values (an empty text keeps that): for numbers with more digits than a
// double has. Taken by that dialog alone.
void ShowNextParamsAs(const std::vector<std::string>& texts);
// What each field of the last GetParams held when OK ended it, row by row; empty otherwise.
std::string LastParamsText(int row);

// A reader of double fields for the next GetParams, asked for a field the number format
// refuses (more digits than it takes): true with the field's value. Taken by that dialog alone.
using ParamsReader = bool (*)(const std::string& text, double& value);
void ReadNextParamsAlsoWith(ParamsReader reader);

// The button that ended the last GetParams: 1 OK (also when a field could not be read
// afterwards), 2 Cancel; 0 before the first.
short LastParamsButton();

// Creates the parameter dialog from its template at the bottom-right of the screen and
// returns its full height.
void OpenDataDialog(int& height);

// A stop alert with message 0 ("Too many items..."), 1 ("Error reading data...") or 2
// ("Bad Format..."); returns the item that dismissed it.
short FatalError(short index);
