// The mouse in the front plot: a click reports its point, an armed drag zooms, the wheel
// zooms about the mouse and a drag with the middle button moves the frame.
#pragma once

#include "Toolbox.h"

class PlotData;

void getInitialPoint(Point where);
void dragCoordinates(int mode);
void dragRect(Point& start, Point& end);
void Constrain(Point* corner, Point anchor);
// Notches of the wheel at a global point of the plot's content: towards the user (positive)
// out, away in, the point under the mouse staying there.
void wheelZoom(PlotData& plot, Point where, int notches);
// A sideways wheel, or the wheel with Shift: the frame moves right for positive notches.
void wheelPan(PlotData& plot, int notches);
// A press of the middle button at a global point of the front plot: the frame follows the
// mouse until the button is let go.
void panFrame(Point where);
