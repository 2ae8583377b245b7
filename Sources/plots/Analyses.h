// The analyses drawn into a plot window, column by column across its pixel width: pixel
// column i samples x (or mu) = xStart + i / xScale.
#pragma once

#include "Map.h"
#include "Toolbox.h"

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
