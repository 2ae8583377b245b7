// What the maps' commands need from the program around them, handed in at start-up, so
// that the maps know no window, dialog or keyboard. Left as they are, nothing is ever
// cancelled, no dialog is confirmed and nothing is redrawn: a test or a benchmark uses the
// maps without a window.
#pragma once

#include <cstdint>

namespace mapServices {

// True while the user asks to stop (Command-period): long orbit recomputations end early.
extern bool (*userCancel)();
// The modal parameter dialog: a Pascal-string title, a printf-like format and one pointer
// per conversion; 1 when the user confirmed it and every field was read.
extern std::int32_t (*getParams)(const unsigned char* title, const char* format, ...);
// Lets the user pick a colour, given and returned as three floats in 0..1.
extern void (*chooseColor)(float* rgb);
// The front plot's µ or n changed: its title and picture follow.
extern void (*frontParametersChanged)();
// The front plot's orbit changed: its picture follows.
extern void (*frontOrbitChanged)();

} // namespace mapServices
