// The event loop: every event to where it belongs, the cursor, and the Quit event.
#pragma once

#include "Toolbox.h"

[[noreturn]] void eventLoop();
void DoOSEvent(EventRecord event);
void mouseDownEvent(EventRecord event);
void keyDownEvent(char ch);
// A turn of the mouse wheel: scrolls the console when it lies under the mouse, zooms a
// plot there about the mouse, or with Shift (or a sideways wheel) moves its frame.
void wheelEvent(EventRecord event);
// A press of another button than the primary: the middle button drags a plot's frame.
void otherMouseDownEvent(EventRecord event);
void doInstallAEHandlers();
OSErr doHasGotRequiredParams(const AppleEvent* event);
OSErr doQuitAppEvent(const AppleEvent* event, AppleEvent* reply, long refcon);
// One pass of the loop; false when no event was there.
bool handleNextEvent();
