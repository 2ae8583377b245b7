// The cursor's shape for the mouse's place: arrow, cross over a plot, the zoom glasses while
// a zoom is armed, the I-beam over the console text; and the region where it holds.
#pragma once

#include "Toolbox.h"

// Where the present cursor holds, in global coordinates; the event loop waits for the mouse
// to leave it.
extern RgnHandle cursorRgn;

void MaintainCursor(Point where);
// Shows the colour cursor of zoom mode 1 or 2; each is loaded once and kept.
void showZoomCursor(long mode);
void MakeGlobalRegion(RgnHandle rgn, WindowRef window);
// Forgets a zoom armed from the Window menu, and gives the cursor for where the mouse is.
void disarmZoom(Point where);
