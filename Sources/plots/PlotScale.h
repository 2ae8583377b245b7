// The numbered scale a plot can show along its bottom and left edges: which ticks, where,
// and the text of each label.
#pragma once

#include "DeepFrame.h"

#include <string>
#include <vector>

struct ScaleTick {
    double value;
    double offset;     // pixels from the low end of the range
    bool labelled;
    std::string label; // empty for the small ticks between labels
};

struct AxisScale {
    double step = 0;   // between labelled ticks; 0 when the range allows no scale
    std::vector<ScaleTick> ticks;
};

// Steps of 1, 2 or 5 times a power of ten, the smallest whose labels sit at least
// minSpacing pixels apart and never touch (labels charWidth pixels a character when
// `across`, that is laid along the axis; one line high otherwise). A range that is not
// finite, empty or reversed gets no ticks.
AxisScale chooseScale(double lo, double hi, int pixels, int charWidth, bool across,
                      char decimalSeparator = '.', int minSpacing = 80);

// The labels of ticks k * step: as few digits as tell neighbours apart, in fixed or
// exponent form, whichever is shorter for the whole axis.
std::vector<std::string> tickLabels(const std::vector<double>& values, double step,
                                    char decimalSeparator = '.');

// chooseScale for a deep axis, from lo to hi in physical coordinates: the ticks fall on
// multiples of the step in physical coordinates, each tick's value is its place in the
// plot's coordinates (counting from origin), and each label has the digits down to the
// step's.
AxisScale chooseDeepScale(const qd_real& lo, const qd_real& hi, const qd_real& origin, int pixels, int charWidth,
                          bool across, char decimalSeparator = '.', int minSpacing = 80);
