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
// A turn of the mouse wheel: scrolls the console when it lies under the mouse.
void wheelEvent(EventRecord event);
void MaintainCursor(Point where);
// Shows the colour cursor of zoom mode 1 or 2; each is loaded once and kept.
void showZoomCursor(long mode);
void MakeGlobalRegion(RgnHandle rgn, WindowRef window);
void doInstallAEHandlers();
OSErr doHasGotRequiredParams(const AppleEvent* event);
OSErr doQuitAppEvent(const AppleEvent* event, AppleEvent* reply, long refcon);
// One pass of the loop; false when no event was there.
bool handleNextEvent();
