/*
 * Picks the cursor for the mouse's place and keeps cursorRgn, the global region where that choice
 * holds. The event loop passes cursorRgn to WaitNextEvent, so leaving it brings a mouse-moved
 * event and MaintainCursor runs again.
 */
#include "Cursors.h"

#include "Console.h"
#include "Settings.h"
#include "WindowHelpers.h"

RgnHandle cursorRgn = nullptr;

// Moves a local region to global coordinates by the window's origin; it leaves the window's port
// current.
void MakeGlobalRegion(RgnHandle rgn, WindowRef window) {
    SetPortWindowPort(window);
    Point origin = {0, 0};
    LocalToGlobal(&origin);
    OffsetRgn(rgn, origin.h, origin.v);
}

void MaintainCursor(Point where) {
    Rect desk;
    GetRegionBounds(GetGrayRgn(), &desk);
    // Created on first use, covering the whole desktop.
    if (!cursorRgn) {
        cursorRgn = NewRgn();
        RectRgn(cursorRgn, &desk);
    }
    WindowRef front = FrontWindow();
    if (!front) {
        RectRgn(cursorRgn, &desk);
        SetThemeCursor(kThemeArrowCursor);
        return;
    }
    GrafPtr saved;
    // The port is saved because SetPortWindowPort and MakeGlobalRegion change it.
    GetPort(&saved);
    SetPortWindowPort(front);
    enum { plotWindow, consoleWindow, otherWindow } kind = otherWindow;
    if (isPlot(front)) {
        kind = plotWindow;
        Rect port;
        GetLocalWindowBounds(front, port);
        RgnHandle grow = NewRgn();
        // The grow box is the 15-pixel corner square: with port right 400 and bottom 300 it spans
        // 385..400 by 285..300.
        SetRectRgn(grow, static_cast<short>(port.right - 15), static_cast<short>(port.bottom - 15),
                   port.right, port.bottom);
        RectRgn(cursorRgn, &port);
        DiffRgn(cursorRgn, grow, cursorRgn);
        DisposeRgn(grow);
        MakeGlobalRegion(cursorRgn, front);
    } else if (front == output) {
        kind = consoleWindow;
        Rect view = (**hTE).viewRect;
        RectRgn(cursorRgn, &view);
        MakeGlobalRegion(cursorRgn, front);
    }
    if (PtInRgn(where, cursorRgn)) {
        if (kind == plotWindow) {
            if (gScaleOn == 1 || gScaleOn == 2)
                showZoomCursor(gScaleOn);
            else
                SetThemeCursor(kThemeCrossCursor);
        } else if (kind == consoleWindow) {
            SetThemeCursor(kThemeIBeamCursor);
        }
    } else {
        SetThemeCursor(kThemeArrowCursor);
        RgnHandle outside = NewRgn();
        CopyRgn(GetGrayRgn(), outside);
        // Outside, the arrow holds over the desktop minus the window's region, so entering that
        // region brings a new event.
        DiffRgn(outside, cursorRgn, cursorRgn);
        DisposeRgn(outside);
    }
    SetPort(saved);
}

void showZoomCursor(long mode) {
    // Cursors are shown after every redraw; loading them each time would leak a copy.
    static CCrsrHandle cursors[2] = {nullptr, nullptr};
    // Mode 1 uses slot 0 and cursor 128; any other mode uses slot 1 and cursor 129.
    CCrsrHandle& cursor = cursors[mode == 1 ? 0 : 1];
    if (!cursor) cursor = GetCCursor(mode == 1 ? 128 : 129);
    SetCCursor(cursor);
}

void disarmZoom(Point where) {
    // With no zoom armed the cursor is left alone.
    if (gScaleOn == 0) return;
    gScaleOn = 0;
    MaintainCursor(where);
}
