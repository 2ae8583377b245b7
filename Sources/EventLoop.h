// The event loop: every event to where it belongs, the cursor, and the Quit event.
#pragma once

#include "Toolbox.h"

extern RgnHandle cursorRgn;
extern long gScaleOn;
extern double gDelta;

[[noreturn]] void eventLoop();
void DoOSEvent(EventRecord event);
void mouseDownEvent(EventRecord event);
void keyDownEvent(char ch);
void MaintainCursor(Point where);
// Colour cursor 128 (zoom in) or 129 (zoom out), read once and kept for the whole run:
// the cursor is set on every mouse movement, and a fresh copy each time would pile up.
CCrsrHandle zoomCursor(short id);
void MakeGlobalRegion(RgnHandle rgn, WindowRef window);
void doInstallAEHandlers();
OSErr doHasGotRequiredParams(const AppleEvent* event);
OSErr doQuitAppEvent(const AppleEvent* event, AppleEvent* reply, long refcon);
// One pass of the loop; false when no event was there.
bool handleNextEvent();
