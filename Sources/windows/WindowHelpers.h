// Window operations every part of the program uses: redraw requests, showing, bounds,
// placement, the program's stop alert and the Command-period poll.
#pragma once

#include "Toolbox.h"

void requestUpdate(WindowRef window);
void show(WindowRef window);
void GetLocalWindowBounds(WindowRef window, Rect& bounds);
void LocalToGlobalRect(WindowRef window, Rect& r);
void GlobalToLocalRect(WindowRef window, Rect& r);
void ForceBufferFlush(WindowRef window);
// Stop alert 129 with message n of string list 256.
void advise(short n);
// True while Command and period are both held.
bool userCancel();
// The next userCancel() reads the keys whatever the clock says, and the time to the first
// showing (below) starts again: a drawing starts with it.
void restartCancelPoll();
// A long drawing sends what it has gathered to GL now and then, so that the screen, which
// is presented while the drawing polls, shows it growing: timeToShow() is true when the
// last such showing (or the drawing's start) is a tenth of a second old by the poll's own
// clock, shown() notes one. Costs a comparison, no clock of its own.
bool timeToShow();
void shown();
// Sends (by calling send) and notes a showing when one is due.
template <typename Send>
void showMeanwhile(Send send) {
    if (!timeToShow()) return;
    send();
    shown();
}
// Tests shorten the interval to show partial drawings as often as possible.
void setShowInterval(long milliseconds);
// A window is a plot window exactly when its reference constant (its plot record) is set.
bool isPlot(WindowRef window);
WindowRef FrontPlotWindow();
// Sends the front plot behind the others and answers the plot that comes forward, or null
// when there is no other.
WindowRef NextPlotWindow();
// Kind 1 the console's place, 2 a new plot's, any other the whole usable area.
Rect GetIdealWindowRect(int kind);
