// The Lyapunov exponent over a plane of two parameters: the map driven by a periodic
// sequence of A and B (the circle map: mu = A, omega = B), and the colour it is shown in.
#pragma once

#include "Map.h"

#include <string>

namespace analysis {

// The sequence the user typed as the plot keeps it: 1 to 64 letters A or B, lower case
// taken as upper; false for anything else.
bool parseForcingSequence(const std::string& text, std::string& sequence);

// True for the circle map, whose plane is mu across and omega up.
bool planeOfOmega(const Map& m);

// lambda at the point (a, b): from the map's initial point, time / 10 steps of transient,
// then the mean of log|f'| over the next time steps, each slope taken at the parameter
// of the step it starts. Step k (from 1) uses A or B as letter (k - 1) mod the
// sequence's length says. Changes the map's mu (and the circle's omega).
double planeExponent(Map& m, double a, double b, const std::string& sequence);

// planeExponent at n points (a[i], b[i]) into out[0..n), the same values to the last bit;
// Map::kForcedLanes points at a time where the map has a form for it.
void planeExponents(Map& m, const double* a, const double* b, int n, const std::string& sequence, double* out);

// Gold for order (lambda < 0), darker towards 0, full at -infinity; blue for chaos,
// brighter as lambda grows; grey for NaN.
void planeColour(double lambda, float rgb[3]);

} // namespace analysis
