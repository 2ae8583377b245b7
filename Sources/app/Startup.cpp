/*
 * Starts the program. It sets the locale and installs resources, toolbox managers and Apple event
 * handlers, then shows a splash window that is captioned step by step while the menus, the console
 * and the first plot are made and the system versions are checked. The console then prints
 * keyboard help, a document named at start is posted as an Open Documents event, and control
 * passes to the event loop, which does not return. The console must exist before printInfo writes
 * to it.
 */
#include "Startup.h"

#include "Connections.h"

#include "Console.h"
#include "EventLoop.h"
#include "MenuCommands.h"
#include "PlotWindows.h"
#include "AppResources.h"
#include "Toolbox.h"
#include "tb/AppleEvents.h"
#include "Utilities.h"
#include "WindowHelpers.h"

#include <clocale>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Draws one caption in the current font, so the caller must first make the splash the current
// port.
void caption(const char* text, short left, short top, short right, short bottom,
             WindowRef splash) {
    Rect box;
    SetRect(&box, left, top, right, bottom);
    // Our faces run wider than the ones the places were chosen for: a caption that
    // would wrap out of its box grows to the left instead, inside the window.
    short length = static_cast<short>(std::strlen(text));
    short needed = static_cast<short>(TextWidth(text, 0, length) + 4);
    if (needed > box.right - box.left) {
        Rect port;
        GetLocalWindowBounds(splash, port);
        // A caption needing 120 pixels in the 90-wide box from 220 to 310, in a window 400 wide:
        // 340 stays inside, so right stays 310 and left becomes 190.
        if (box.left + needed > port.right - 4) box.right = static_cast<short>(port.right - 4);
        box.left = static_cast<short>(box.right - needed);
        if (box.left < port.left) box.left = port.left;
    }
    TETextBox(text, length, &box, teFlushDefault);
    // Flushed at once so each caption shows during start-up.
    ForceBufferFlush(splash);
}

// Shows alert message and quits, so it never returns to its caller.
void failCheck(short message) {
    advise(message);
    ExitToShell();
}

} // namespace

namespace {
// Set by openAtStart before ilvaronMain runs; empty means nothing is opened.
std::string gStartDocument;
} // namespace

void openAtStart(const std::string& utf8Path) { gStartDocument = utf8Path; }

int ilvaronMain() {
    // Number formatting follows the user's locale.
    std::setlocale(LC_ALL, "");
    registerApplicationResources();
    initializeMac();
    initializeWindows();
    printInfo();
    // After the start's own windows, as if the desktop had sent it: nothing flushes it now.
    if (!gStartDocument.empty()) tb::postOpenDocumentEvent(gStartDocument);
    eventLoop();
    return 0;
}

void initializeMac() {
    connectSubsystems();
    InitCursor();
    MoreMasterPointers(150);
    doInstallAEHandlers();
}

void initializeWindows() {
    WindowRef splash = GetNewCWindow(258, nullptr, kFirstWindowOfClass);
    SetPortWindowPort(splash);
    Rect bounds;
    GetLocalWindowBounds(splash, bounds);
    if (PicHandle picture = GetPicture(128)) DrawPicture(picture, &bounds);
    ForceBufferFlush(splash);

    SetThemeCursor(kThemeWatchCursor);
    TextFont(20);
    TextSize(16);
    TextFace(bold | italic);
    caption("Initializing...", 220, 15, 310, 38, splash);

    setupMenus();
    Delay(10, nullptr);

    TextSize(20);
    caption("1 Dimensional", 7, 50, 175, 70, splash);

    SInt32 response = 0;
    // failCheck exits, so each check runs only after the earlier ones pass: system above 0x05FF
    // and QuickDraw above 0x00FF.
    if (Gestalt(FOUR_CHAR("vers"), &response) != noErr) failCheck(1);
    if (Gestalt(FOUR_CHAR("sysv"), &response) != noErr || response <= 0x05FF) failCheck(1);
    if (Gestalt(FOUR_CHAR("qd  "), &response) != noErr || response <= 0x00FF) failCheck(2);

    SetDialogFont(3);
    createOutput();
    Delay(20, nullptr);

    // createOutput left the console as the current port, so the splash port is set again before
    // each caption.
    SetPortWindowPort(splash);
    caption("Dynamical", 135, 325, 250, 348, splash);

    WindowRef plot = createPlot();

    SetPortWindowPort(splash);
    caption("Systems", 170, 365, 255, 388, splash);
    Delay(60, nullptr);

    // The splash goes only once both windows exist; FlushEvents then drops the clicks and keys
    // made during start-up.
    DisposeWindow(splash);
    show(output);
    show(plot);
    FlushEvents(everyEvent, 0);
}

void printInfo() {
    printToText("Ilvaron: a desktop explorer for one-dimensional iterated maps");
    printToText("Keyboard shortcuts:");
    printToText("\t spacebar: iterate one step");
    printToText("\t upArrow: increment \xB5");
    printToText("\t downArrow: decrement \xB5");
    printToText("\t rightArrow: f^n -> f^{n+1}");
    printToText("\t leftArrow: f^n -> f^{n-1}");
    printToText("\t Command . to cancel long operations");
    printToText("Otherwise check the menus for command key equivalents.");
}

