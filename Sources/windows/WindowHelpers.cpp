/*
 * Small window helpers, and the pacing of long drawings. userCancel and timeToShow share one
 * coarse millisecond tick kept in gCancelPoll. restartCancelPoll, called as a drawing starts,
 * forces the next poll to read the clock and keys and marks the last show. timeToShow measures
 * from that mark to the latest tick, and shown moves the mark. Plot windows are those with a
 * nonzero reference constant.
 */
#include "WindowHelpers.h"

#include "Layout.h"
#include "Utilities.h"

#include <ctime>

void requestUpdate(WindowRef window) {
    if (!window) return;
    Rect bounds;
    GetLocalWindowBounds(window, bounds);
    InvalWindowRect(window, &bounds);
}

void show(WindowRef window) {
    if (!window) return;
    ShowWindow(window);
    SelectWindow(window);
}

void GetLocalWindowBounds(WindowRef window, Rect& bounds) {
    GetPortBounds(GetWindowPort(window), &bounds);
}

// The window's port becomes the current port, and the rectangle moves by where its local origin
// lies globally.
void LocalToGlobalRect(WindowRef window, Rect& r) {
    SetPortWindowPort(window);
    Point origin = {0, 0};
    LocalToGlobal(&origin);
    OffsetRect(&r, origin.h, origin.v);
}

// The local place of the global origin gives the offset the other way.
void GlobalToLocalRect(WindowRef window, Rect& r) {
    SetPortWindowPort(window);
    Point origin = {0, 0};
    GlobalToLocal(&origin);
    OffsetRect(&r, origin.h, origin.v);
}

void ForceBufferFlush(WindowRef window) {
    if (!window) window = FrontPlotWindow();
    if (window) QDFlushPortBuffer(GetWindowPort(window), nullptr);
}

void advise(short n) {
    static const unsigned char empty[] = {0};
    Str255 message;
    // String n of string list 256 becomes the alert's first parameter, the other three empty.
    GetIndString(message, 256, n);
    ParamText(message, empty, empty, empty);
    StopAlert(129, nullptr);
}

namespace {

// Drawings poll at every step, and reading the keys costs a round trip to the host: a
// poll reads them at most once per tick of the coarse clock (a few milliseconds) and
// otherwise answers what the last read saw.
struct CancelPoll {
    long tick = -1;
    unsigned calls = 0;
    bool held = false;
} gCancelPoll;

// Even the coarse clock costs more than a map step: it is looked at every eighth poll.
constexpr unsigned kClockEvery = 7;

long coarseMilliseconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return static_cast<long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

} // namespace

bool userCancel() {
    // calls & 7 is zero on every eighth call; the other seven return the last answer, unless no
    // tick has been read since a restart.
    if ((++gCancelPoll.calls & kClockEvery) != 0 && gCancelPoll.tick != -1) return gCancelPoll.held;
    const long tick = coarseMilliseconds();
    if (tick != gCancelPoll.tick) {
        gCancelPoll.tick = tick;
        KeyMap keys;
        GetKeys(keys);
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(keys);
        auto down = [bytes](int code) { return (bytes[code / 8] >> (code % 8)) & 1; };
        // Bit code % 8 of byte code / 8 is a key's state; held is true only while both keys are
        // down at once.
        gCancelPoll.held = down(47) && down(55);
    }
    return gCancelPoll.held;
}

namespace {
long gShownAt = 0;
long gShowEvery = 100;
} // namespace

void restartCancelPoll() {
    // tick -1 makes the next userCancel read the clock and keys whatever the call count.
    gCancelPoll.tick = -1;
    gShownAt = coarseMilliseconds();
}

// Only ticks read by userCancel count, so without polling the interval never passes.
bool timeToShow() { return gCancelPoll.tick - gShownAt >= gShowEvery; }

void shown() { gShownAt = gCancelPoll.tick; }

void setShowInterval(long milliseconds) { gShowEvery = milliseconds; }

Rect GetIdealWindowRect(int kind) {
    Rect screen = ScreenBounds();
    Rect front;
    const Rect* frontPlot = nullptr;
    // Only a new plot needs the front plot, its bounds made global for the cascade.
    if (kind == kPlotWindowKind) {
        if (WindowRef window = FrontPlotWindow()) {
            SetPortWindowPort(window);
            GetLocalWindowBounds(window, front);
            LocalToGlobalRect(window, front);
            frontPlot = &front;
        }
    }
    return layoutWindowRect(kind, screen, GetMBarHeight(), frontPlot);
}

bool isPlot(WindowRef window) { return window && GetWRefCon(window) != 0; }

WindowRef FrontPlotWindow() {
    for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
        if (GetWRefCon(w) != 0) return w;
    return nullptr;
}

WindowRef NextPlotWindow() {
    WindowRef front = FrontPlotWindow();
    if (!front) return nullptr;
    for (WindowRef w = GetNextWindow(front); w; w = GetNextWindow(w)) {
        if (GetWRefCon(w) != 0) {
            // The front plot goes to the back, so repeated calls cycle through the plots; with one
            // plot nothing moves and null is returned.
            SendBehind(front, nullptr);
            return w;
        }
    }
    return nullptr;
}
