// The analyses drawn into a plot window, column by column across its pixel width: pixel
// column i samples x (or mu) = xStart + i / xScale.
#pragma once

#include "DeepFrame.h"
#include "Map.h"
#include "Toolbox.h"

#include <functional>
#include <string>

// The cobweb plot's layers: the orbit, the graph of f^n and the critical line.
void cobweb(Map& map, WindowRef window);
void drawF(Map& map, WindowRef window, double xStart, double xScale, int nPixels);
void drawCriticalLine(Map& map, WindowRef window);
// One more cobweb step, drawn at once, and the orbit advanced by it.
void iterate(Map& map, WindowRef window);

void bifurcation(Map& map, WindowRef window, double xStart, double xScale, int nPixels);
void lyapunov(Map& map, WindowRef window, double xStart, double xScale, int nPixels);
void density(Map& map, WindowRef window, double xStart, double xScale, int nPixels);
void exitTime(Map& map, WindowRef window, double xStart, double xScale, int nPixels);
// The Lyapunov exponent of the forced map over the plane of A (across) and B (up), pixel
// row j from the bottom at B = yStart + j / yScale; coarse blocks first, then finer.
void lyapunovPlane(Map& map, WindowRef window, const std::string& sequence, double xStart, double xScale,
                   int nRows, double yStart, double yScale);
// Pixels go to the workers in groups: large enough that handing them out costs little, a
// whole number of the orbits a map can step side by side.
constexpr int kPlaneGroup = 16 * Map::kForcedLanes;
// lambda at n (at most kPlaneGroup) pixels, columns[k] and rows[k] from the lower left
// corner, into out, on a map of the worker's own.
using PlaneValues = std::function<void(Map& m, const int* columns, const int* rows, int n, double* out)>;
void lyapunovPlane(Map& map, WindowRef window, const PlaneValues& values, int nRows);

class PlotData;
// The plot drawn in extended precision, for a frame past where doubles keep its pixels
// apart (PlotData::deep()); false, having drawn nothing, for any other.
bool drawDeep(PlotData& plot, Rect r);
// lambda of the Lyapunov plane at (a, b) in the numbers the plot's deep frame needs.
double deepPlaneExponent(PlotData& plot, const qd_real& a, const qd_real& b);
