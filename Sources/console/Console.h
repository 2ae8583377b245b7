// The output console: the one scrolling text window the program prints its lines to.
#pragma once

#include "Toolbox.h"

extern WindowRef output;
extern TEHandle hTE;
extern ControlRef vScroll;
extern ControlActionUPP scrollProcUPP;
extern short lines;

void createOutput();
// Appends one printf-formatted line; a line is cut at 255 characters.
void printToText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A line as it stands, up to kLongestLine characters: for lines longer than a formatted one
// may be, such as the bounds of a deep frame.
constexpr int kLongestLine = 1024;
void printLine(const char* text, int n);
void checkTextFull(short count);
void eraseOutput();
void setVScrollMax();
void adjustScroll();
void setView(WindowRef window);
void reSizeText();
void doScroll(EventRecord event);
void scrollProc(ControlRef control, short part);
void activateOutput(unsigned char active);
// Moves the scroll bar by whole lines, as its arrows do, and the text with it; the
// control keeps the value within its range.
void scrollOutputBy(long delta);
// Page Up, Page Down, Home and End, given by virtual key code; false for any other key.
bool scrollOutputKey(short keyCode);
void upDateText();
