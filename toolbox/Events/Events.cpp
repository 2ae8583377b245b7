/*
 * Keeps the Event Manager's queue in a deque and serves it both to the program's event calls and
 * to the toolbox's own modal loops. postEvent appends events with a time stamp, and the readers
 * pick the first queued event whose kind is in their mask. When nothing queued matches,
 * WaitNextEvent makes activate, update and mouse-moved events from window and mouse state, then
 * lets the host pump input and tries the queue once more. Calls that poll the mouse present the
 * screen and pump the host in tracking mode, so drawing shows while a loop spins. The activate,
 * mouse-moved and TrackMouseLocation state are file globals that persist from one call to the
 * next.
 */
#include "Events/EventQueue.h"

#include "Menus/MenuRecord.h"
#include "QuickDraw/Port.h"
#include "Windows/Compositor.h"
#include "Windows/WindowRecord.h"

#include "tb/Events.h"
#include "tb/Host.h"
#include "tb/QuickDraw.h"
#include "tb/Windows.h"

#include <algorithm>
#include <cstring>
#include <deque>

namespace tb::events {
namespace {
// Events in posting order. Readers take the first match for their mask, so events of other kinds
// stay queued where they are.
std::deque<EventRecord> gQueue;
WindowRef gActive = nullptr; // the window that last got an activate event

// The last mouse-moved report, so a mouse resting outside the region is reported once
// per position and region, not on every call.
bool gMovedReported = false;
Point gMovedAt{0, 0};
std::vector<Rect> gMovedRgn;

// TrackMouseLocation's view of the last state it reported.
bool gTrackKnown = false;
Point gTrackAt{0, 0};
bool gTrackButton = false;
EventModifiers gTrackMods = 0;

// Kind k below 16 matches bit 1<<k of the mask, and high-level events match their own mask bit.
// Any other kind matches no mask at all.
bool inMask(EventMask mask, EventKind what) {
    if (what == kHighLevelEvent) return mask & highLevelEventMask;
    return what < 16 && (mask & (1u << what));
}

Host* h() { return host(); }
} // namespace

// Only the five key modifier bits from the host are kept, so btnState cannot leak in from the
// host. With no host, btnState is set, meaning the button counts as up.
EventModifiers modifiersNow() {
    EventModifiers m = h() ? h()->modifiers() : 0;
    m &= EventModifiers(cmdKey | shiftKey | alphaLock | optionKey | controlKey);
    if (!(h() && h()->button())) m |= btnState; // the classic bit is set while the button is up
    return m;
}

// Without a host the event has time 0 and the mouse at the origin.
EventRecord makeEvent(EventKind what, unsigned long message) {
    EventRecord e{};
    e.what = what;
    e.message = message;
    e.when = h() ? h()->ticks() : 0;
    e.where = h() ? h()->mouse() : Point{0, 0};
    e.modifiers = modifiersNow();
    return e;
}

// Activate and update events carry the window pointer as their message, so the pointer's value
// finds them. Events of other kinds stay even when their message is equal. Clearing gActive makes
// activateEvent activate the next front window rather than deactivate a window that is gone.
void forgetWindow(WindowRef window) {
    unsigned long msg = reinterpret_cast<unsigned long>(window);
    gQueue.erase(std::remove_if(gQueue.begin(), gQueue.end(),
                                [&](const EventRecord& e) {
                                    return (e.what == updateEvt || e.what == activateEvt) && e.message == msg;
                                }),
                 gQueue.end());
    if (gActive == window) gActive = nullptr;
}

// Only the first matching event is removed, and a null event pointer just discards it. Erasing
// invalidates the iterator, which is why the loop returns at once.
bool take(EventMask mask, EventRecord* event) {
    for (auto it = gQueue.begin(); it != gQueue.end(); ++it) {
        if (!inMask(mask, it->what)) continue;
        if (event) *event = *it;
        gQueue.erase(it);
        return true;
    }
    return false;
}

bool pending(EventMask mask) {
    return std::any_of(gQueue.begin(), gQueue.end(), [&](const EventRecord& e) { return inMask(mask, e.what); });
}

// The screen is presented before pumping, so feedback drawn in the last step is seen. A queued
// mouse-up ends the loop even while the host still reports the button down.
bool trackStep() {
    screen::present();
    if (!h()) return false;
    h()->pump(PumpMode::tracking, 0);
    return h()->button() && !pending(mUpMask) && !h()->inputEnded();
}

// The count is clamped so it fits the low 16 bits as a signed value. For example, -2 is stored as
// 0xFFFE and read back with an SInt16 cast. The message type sits in the top byte, with the
// horizontal flag OR-ed in between.
void postWheel(int notches, bool horizontal) {
    notches = std::clamp(notches, -32767, 32767);
    postEvent(makeEvent(osEvt, (UInt32(mouseWheelMessage) << 24) | (horizontal ? UInt32(mouseWheelHorizontal) : 0u) |
                                   UInt16(SInt16(notches))));
}

// Only the low byte of the button number is kept. For example, 3 gives the message type shifted
// left 24, OR 3.
void postOtherMouseDown(int button) {
    postEvent(makeEvent(osEvt, (UInt32(otherMouseDownMessage) << 24) | UInt8(button)));
}

// Removes at most one queued mouse-up, the first.
void endTracking() {
    take(mUpMask, nullptr);
    screen::present();
}

namespace {
// Activate events from a change of the front window: the deactivate comes first.
bool activateEvent(EventMask mask, EventRecord* event) {
    // One change of front window gives two events on two calls. With A active and B in front, the
    // first call deactivates A and clears gActive, and the next call activates B. With no front
    // window, only the deactivate is given.
    if (!(mask & activMask)) return false;
    WindowRef front = FrontWindow();
    if (gActive == front) return false;
    EventRecord e;
    if (gActive) {
        e = makeEvent(activateEvt, reinterpret_cast<unsigned long>(gActive));
        e.modifiers &= EventModifiers(~activeFlag);
        gActive = nullptr;
    } else {
        e = makeEvent(activateEvt, reinterpret_cast<unsigned long>(front));
        e.modifiers |= activeFlag;
        gActive = front;
    }
    if (event) *event = e;
    screen::present();
    return true;
}

// Reports the first visible window, in windowList order, whose update region is not empty. Nothing
// is cleared here, so the same window keeps coming back until its update region is emptied
// elsewhere.
bool updateEvent(EventMask mask, EventRecord* event) {
    if (!(mask & updateMask)) return false;
    for (WindowRef w : wm::windowList()) {
        if (!w->visible || w->updateRgn.rects.empty()) continue;
        if (event) *event = makeEvent(updateEvt, reinterpret_cast<unsigned long>(w));
        return true;
    }
    return false;
}

bool mouseMovedEvent(EventMask mask, EventRecord* event, RgnHandle mouseRgn) {
    // Nothing is made without osMask, a region or a host.
    if (!(mask & osMask) || !mouseRgn || !h()) return false;
    Point at = h()->mouse();
    if (PtInRgn(at, mouseRgn)) {
        // Being inside again re-arms the report, so leaving the region later reports once more.
        gMovedReported = false;
        return false;
    }
    // A repeat is suppressed only when the position and every rectangle of the region equal the
    // last report.
    if (gMovedReported && at.h == gMovedAt.h && at.v == gMovedAt.v &&
        gMovedRgn.size() == mouseRgn->rects.size() &&
        std::equal(gMovedRgn.begin(), gMovedRgn.end(), mouseRgn->rects.begin(),
                   [](const Rect& a, const Rect& b) { return EqualRect(&a, &b); }))
        return false;
    gMovedReported = true;
    gMovedAt = at;
    gMovedRgn = mouseRgn->rects;
    if (event) *event = makeEvent(osEvt, UInt32(mouseMovedMessage) << 24);
    return true;
}
} // namespace

} // namespace tb::events

using namespace tb::events;

// A zero time counts as unstamped and gets the host's clock. Without a host it stays 0.
void tb::postEvent(const EventRecord& event) {
    EventRecord e = event;
    if (e.when == 0 && tb::host()) e.when = tb::host()->ticks();
    gQueue.push_back(e);
}

namespace {
// The program handled an event since it last waited: it may have drawn.
bool gProgramTurn = true;

// Returns true so callers can return its value as the event call's result.
Boolean handOver() {
    gProgramTurn = true;
    return true;
}

// The caller must pass a real record, because it is dereferenced when mouse-downs are in the mask.
bool takeInput(EventMask mask, EventRecord* event) {
    if (!take(mask, event)) return false;
    if (mask & mDownMask) tb::menus::keyOpensMenu(*event);
    return true;
}
} // namespace

// The order is queued input, then made-up activate, update and mouse-moved events, so queued input
// is given before updates. After the idle pump only the queue is tried again. The made-up events
// wait for the next call, and a null event with false comes back otherwise.
Boolean WaitNextEvent(EventMask mask, EventRecord* event, UInt32 sleep, RgnHandle mouseRgn) {
    EventRecord scratch;
    if (!event) event = &scratch;
    if (gProgramTurn) {
        tb::noteProgramRan(true);
        gProgramTurn = false;
    }
    tb::wm::followScreenSize();
    tb::screen::present();
    if (takeInput(mask, event)) return handOver();
    if (activateEvent(mask, event) || updateEvent(mask, event) || mouseMovedEvent(mask, event, mouseRgn))
        return handOver();
    if (tb::host()) tb::host()->pump(tb::PumpMode::idle, sleep);
    // Checked again after pumping, since the pump may have taken new host input.
    tb::wm::followScreenSize();
    if (takeInput(mask, event)) return handOver();
    *event = makeEvent(nullEvent, 0);
    return false;
}

// Never sleeps, and never reports mouse-moved because it passes no region.
Boolean GetNextEvent(EventMask mask, EventRecord* event) { return WaitNextEvent(mask, event, 0, nullptr); }

// Reads without removing, and neither pumps the host nor makes activate or update events.
Boolean EventAvail(EventMask mask, EventRecord* event) {
    for (const EventRecord& e : gQueue)
        if (inMask(mask, e.what)) {
            if (event) *event = e;
            return true;
        }
    if (event) *event = makeEvent(nullEvent, 0);
    return false;
}

// Removes events in whichMask until the first event in stopMask. That event and all after it are
// kept. For example, keyDown, mouseDown, keyDown with keys as which and mouseDown as stop leaves
// mouseDown and the second keyDown.
void FlushEvents(EventMask whichMask, EventMask stopMask) {
    auto in = [](EventMask m, EventKind k) { return inMask(m, k); };
    std::deque<EventRecord> kept;
    bool stopped = false;
    for (const EventRecord& e : gQueue) {
        if (!stopped && in(stopMask, e.what)) stopped = true;
        if (stopped || !in(whichMask, e.what)) kept.push_back(e);
    }
    gQueue.swap(kept);
}

void GetKeys(KeyMap keys) {
    if (!keys) return;
    // Sixteen bytes, all zero when there is no host.
    std::uint8_t map[16] = {};
    if (tb::host()) {
        tb::host()->pump(tb::PumpMode::poll, 0);
        tb::host()->keyMap(map);
    }
    std::memcpy(keys, map, 16);
    // Long computations poll the keys; let what they draw show meanwhile.
    tb::noteProgramRan(false);
    tb::screen::presentThrottled();
}

// Only the host's button is consulted. Unlike StillDown, a queued mouse-up does not make this
// false.
Boolean Button() {
    if (!tb::host()) return false;
    tb::noteProgramRan(false);
    tb::screen::present();
    tb::host()->pump(tb::PumpMode::tracking, 0);
    // A loop waiting for a press would wait for ever once the script has run out: the
    // end of input counts as the press it waits for.
    return tb::host()->button() || tb::host()->inputEnded();
}

Boolean StillDown() {
    if (!tb::host()) return false;
    tb::noteProgramRan(false);
    tb::screen::present();
    tb::host()->pump(tb::PumpMode::tracking, 0);
    return tb::host()->button() && !pending(mUpMask) && !tb::host()->inputEnded();
}

// When the press is over, one queued mouse-up is consumed, so the program's event loop does not
// see it.
Boolean WaitMouseUp() {
    if (StillDown()) return true;
    take(mUpMask, nullptr);
    return false;
}

void GetMouse(Point* where) {
    if (!where) return;
    if (tb::host()) tb::host()->pump(tb::PumpMode::poll, 0);
    *where = tb::host() ? tb::host()->mouse() : Point{0, 0};
    // Host coordinates are global. GlobalToLocal converts them for the current port.
    GlobalToLocal(where);
}

UInt32 GetCurrentButtonState() {
    if (!tb::host()) return 0;
    tb::host()->pump(tb::PumpMode::poll, 0);
    return tb::host()->buttons();
}

UInt32 TickCount() { return tb::host() ? tb::host()->ticks() : 0; }

void Delay(UInt32 ticks, UInt32* finalTicks) {
    if (tb::host()) {
        // Presented first, so what was drawn shows during the wait.
        tb::screen::present();
        tb::host()->delay(ticks);
    }
    if (finalTicks) *finalTicks = TickCount();
}

// Each call reports one change and blocks until there is one. The checks, in order, are a queued
// press or release, a change of modifiers, a change of button, a move, and the end of input. The
// first call seeds the last state from the host, so only later changes count. A null port means
// the current port, whose origin is subtracted from the point returned.
OSStatus TrackMouseLocation(GrafPtr port, Point* outPt, MouseTrackingResult* result) {
    tb::Host* h = tb::host();
    if (!h) return paramErr;
    if (!port) GetPort(&port);
    // Records what was reported, so the next call compares against it. The button state follows
    // from the result for down, dragged and up, and otherwise from the host.
    auto finish = [&](Point global, MouseTrackingResult r) {
        gTrackKnown = true;
        gTrackAt = global;
        gTrackButton = r == kMouseTrackingMouseDown || r == kMouseTrackingMouseDragged ||
                       (r != kMouseTrackingMouseUp && h->buttons() != 0);
        gTrackMods = h->modifiers();
        if (outPt) {
            *outPt = global;
            if (port) {
                outPt->h = SInt16(outPt->h - port->origin.h);
                outPt->v = SInt16(outPt->v - port->origin.v);
            }
        }
        if (result) *result = r;
        return noErr;
    };
    if (!gTrackKnown) {
        gTrackAt = h->mouse();
        gTrackButton = h->buttons() != 0;
        gTrackMods = h->modifiers();
        gTrackKnown = true;
    }
    for (;;) {
        EventRecord e;
        // Presses and releases already queued are reported, and consumed, in order.
        if (take(mDownMask | mUpMask, &e))
            return finish(e.where, e.what == mouseDown ? kMouseTrackingMouseDown : kMouseTrackingMouseUp);
        Point at = h->mouse();
        // A drag with another button is tracked as one with the primary button.
        bool down = h->buttons() != 0;
        EventModifiers mods = h->modifiers();
        if (mods != gTrackMods) return finish(at, kMouseTrackingKeyModifiersChanged);
        if (down != gTrackButton) return finish(at, down ? kMouseTrackingMouseDown : kMouseTrackingMouseUp);
        if (at.h != gTrackAt.h || at.v != gTrackAt.v)
            return finish(at, down ? kMouseTrackingMouseDragged : kMouseTrackingMouseMoved);
        // With input ended, a release is reported so a loop waiting for one can finish.
        if (h->inputEnded()) return finish(at, kMouseTrackingMouseUp);
        tb::noteProgramRan(false);
        tb::screen::present();
        h->pump(tb::PumpMode::tracking, 1);
    }
}
