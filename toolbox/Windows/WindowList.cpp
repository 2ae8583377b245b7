/*
 * Keeps the window list in front-to-back order, builds windows from arguments or WIND resources,
 * and carries out the classic window calls over that list. Public calls check `isLive` first, so a
 * null or disposed window is ignored. Frame geometry comes from the content rect plus the
 * `Features` chosen from the procID. Changes to order, visibility, title or position mark the
 * screen changed or damaged so the compositor redraws them. Update regions gather invalidated
 * content in local coordinates until `BeginUpdate` empties them.
 */
#include "Windows/WindowRecord.h"

#include "Events/EventQueue.h"
#include "QuickDraw/Draw.h"
#include "QuickDraw/ResourceBytes.h"
#include "tb/Host.h"

#include <algorithm>
#include <cstring>

namespace tb::wm {

// Index 0 is the frontmost window: `insertBehind` with `kInFront` inserts at the beginning, and
// `FrontWindow` scans from there.
std::vector<WindowRef>& windowList() {
    // Never destroyed: windows open when the program exits stay reachable through it,
    // instead of the list going away under them during static destruction.
    static auto* list = new std::vector<WindowRef>;
    return *list;
}

namespace {
// Observers are kept in the order they were registered, and none is ever removed.
std::vector<DisposeObserver>& disposeObservers() {
    static std::vector<DisposeObserver> v;
    return v;
}
} // namespace

void addDisposeObserver(DisposeObserver observer) {
    // Null observers are dropped here, so `notifyDispose` can call each entry without checking it.
    if (observer) disposeObservers().push_back(observer);
}

void notifyDispose(WindowRef window) {
    // `DisposeWindow` calls this before unlinking, so observers still see the window as live.
    for (DisposeObserver o : disposeObservers()) o(window);
}

bool isLive(WindowRef window) {
    auto& l = windowList();
    // A linear search of the list; a window that has been disposed is no longer in it, so calls
    // made with it do nothing.
    return window && std::find(l.begin(), l.end(), window) != l.end();
}

// Appearance IDs of 1024 and up are matched exactly; older IDs use only their low four bits. For
// example, `dBoxProc` gives no title bar and a border of 3.
Features featuresOf(short procID, bool goAway) {
    Features f;
    auto dialogBox = [&](bool title, int border) {
        f.titleBar = title;
        f.closeBox = false;
        f.zoomBox = false;
        f.growBox = false;
        f.border = border;
    };
    if (procID >= 1024) {
        switch (procID) {
        case kWindowDocumentProc: f.growBox = false; break;
        case kWindowGrowDocumentProc: break;
        case kWindowFullZoomDocumentProc: f.growBox = false; f.zoomBox = true; break;
        case kWindowFullZoomGrowDocumentProc: f.zoomBox = true; break;
        case kWindowPlainDialogProc: dialogBox(false, 1); break;
        case kWindowShadowDialogProc:
        case kWindowModalDialogProc:
        case kWindowAlertProc: dialogBox(false, 3); break;
        case kWindowMovableModalDialogProc:
        case kWindowMovableAlertProc: dialogBox(true, 1); break;
        default: // the other Appearance document kinds zoom one way; treat them as full zoom
            // Bits 1 and 2 choose the zoom box and bit 0 the grow box; an ID whose low three bits
            // are 101 gets both.
            f.zoomBox = (procID & 6) != 0;
            f.growBox = (procID & 1) != 0;
        }
    } else {
        switch (procID & 15) {
        case documentProc: break;
        case dBoxProc: dialogBox(false, 3); break;
        case plainDBox: dialogBox(false, 1); break;
        case altDBoxProc: dialogBox(false, 2); break;
        case noGrowDocProc: f.growBox = false; break;
        case movableDBoxProc: dialogBox(true, 1); break;
        case zoomDocProc: f.zoomBox = true; break;
        case zoomNoGrow: f.zoomBox = true; f.growBox = false; break;
        default: break;
        }
    }
    // A close box survives only with a title bar and a true goAway flag; the dialog kinds have
    // already cleared it.
    f.closeBox = f.closeBox && goAway && f.titleBar;
    return f;
}

// With a title bar, the frame reaches `kTitleBarHeight` above the content and one pixel out on the
// other sides; otherwise the border is used on every side. For content (100,50,300,250) with
// border 3 and no title, the frame is (97,47,303,253).
Rect structureRect(WindowRef w) {
    Rect c = w->contentGlobal();
    int b = w->features.border;
    int top = w->features.titleBar ? c.top - kTitleBarHeight : c.top - b;
    int side = w->features.titleBar ? 1 : b;
    return Rect{SInt16(top), SInt16(c.left - side), SInt16(c.bottom + side), SInt16(c.right + side)};
}

Rect titleBarRect(WindowRef w) {
    // Windows without a title bar return an empty rect, which also empties the close and zoom
    // boxes built from it.
    if (!w->features.titleBar) return Rect{0, 0, 0, 0};
    Rect s = structureRect(w);
    Rect c = w->contentGlobal();
    // The bar spans the frame's full width, from the frame top down to the content top.
    return Rect{s.top, s.left, c.top, s.right};
}

namespace {
Rect boxAt(WindowRef w, int fromLeft, int fromRight) {
    Rect t = titleBarRect(w);
    // Each box is an 11-by-11 square, 5 pixels below the top of the title bar.
    int top = t.top + 5, bottom = top + 11;
    // A non-negative `fromLeft` measures from the left edge; otherwise `fromRight` measures from
    // the right edge.
    if (fromLeft >= 0) return Rect{SInt16(top), SInt16(t.left + fromLeft), SInt16(bottom), SInt16(t.left + fromLeft + 11)};
    return Rect{SInt16(top), SInt16(t.right - fromRight - 11), SInt16(bottom), SInt16(t.right - fromRight)};
}
} // namespace

Rect closeBoxRect(WindowRef w) {
    return w->features.closeBox ? boxAt(w, 8, -1) : Rect{0, 0, 0, 0};
}

Rect zoomBoxRect(WindowRef w) {
    return w->features.zoomBox && w->features.titleBar ? boxAt(w, -1, 8) : Rect{0, 0, 0, 0};
}

Rect growBoxRect(WindowRef w) {
    // The grow box sits in the content's bottom-right corner, in global coordinates here, unlike
    // the local box in `DrawGrowIcon`.
    if (!w->features.growBox) return Rect{0, 0, 0, 0};
    Rect c = w->contentGlobal();
    return Rect{SInt16(c.bottom - kGrowBoxSize), SInt16(c.right - kGrowBoxSize), c.bottom, c.right};
}

// This gives the content rect for zooming out. With no title bar, border 1 and available bounds
// (20,0,768,1024): contentTop is 21, contentLeft is 1, width is 1022 and height is 746.
Rect standardState(WindowRef w) {
    Rect avail;
    GetAvailableWindowPositioningBounds(GetMainDevice(), &avail);
    // The whole frame fits the usable screen; on a tiny screen the content still keeps the
    // smallest size a program may grow a window to.
    constexpr int kMinSide = 40;
    int side = w->features.titleBar ? 1 : w->features.border;
    int top = w->features.titleBar ? kTitleBarHeight : w->features.border;
    int contentTop = avail.top + top, contentLeft = avail.left + side;
    int width = std::clamp(avail.right - side - contentLeft, kMinSide, 4096);
    int height = std::clamp(avail.bottom - side - contentTop, kMinSide, 4096);
    return Rect{SInt16(contentTop), SInt16(contentLeft), SInt16(contentTop + height), SInt16(contentLeft + width)};
}

namespace {
// A frame may hang this far past the right and bottom edges and still count as on the
// screen: the program's own layout lets the console overhang by a few pixels.
constexpr int kOverhang = 8;

// The content origin that puts the frame, were the content at `origin`, within reach.
Point reachableOrigin(WindowRef w, Point origin, const Rect& avail) {
    Rect c = w->contentGlobal(), s = structureRect(w);
    // These are the frame's left and top as they would be if the content moved to `origin`.
    int left = s.left - c.left + origin.h, top = s.top - c.top + origin.v;
    int width = s.right - s.left, height = s.bottom - s.top;
    // A frame that fits is clamped between the left edge and the right edge plus the overhang.
    // With the available right edge at 800 and width 300, a frame at left 700 moves to 508, and
    // the origin shifts by -192.
    int newLeft = width <= avail.right - avail.left
                      ? std::clamp(left, int(avail.left), avail.right + kOverhang - width)
                      : avail.right - width; // the right end, with the zoom box, stays on screen
    int newTop = height <= avail.bottom - avail.top
                     ? std::clamp(top, int(avail.top), avail.bottom + kOverhang - height)
                     : int(avail.top);
    // The same shift is applied to the content origin, so the distance between frame and content
    // stays unchanged.
    return Point{SInt16(origin.v + newTop - top), SInt16(origin.h + newLeft - left)};
}

// -1 means no screen size has been seen yet.
int gScreenW = -1, gScreenH = -1;
} // namespace

void followScreenSize() {
    Host* h = host();
    if (!h) return;
    int w = h->screenWidth(), ht = h->screenHeight();
    if (w == gScreenW && ht == gScreenH) return;
    bool first = gScreenW < 0;
    gScreenW = w;
    gScreenH = ht;
    // The first size seen is only recorded; windows were placed against it already.
    if (first) return;
    Rect avail;
    GetAvailableWindowPositioningBounds(GetMainDevice(), &avail);
    for (WindowRef win : windowList()) {
        // A pushed window aims back at `home`, so growing the screen again restores where it was
        // before it was pushed.
        Point want = win->pushed ? win->home : win->port.origin;
        Point at = reachableOrigin(win, want, avail);
        if (at.h == win->port.origin.h && at.v == win->port.origin.v) continue;
        if (!win->pushed) {
            // `home` is saved only on the first push, so repeated shrinking keeps the original
            // position.
            win->pushed = true;
            win->home = win->port.origin;
        }
        win->port.origin = at;
        // Once the window is back home, it stops counting as pushed.
        if (at.h == win->home.h && at.v == win->home.v) win->pushed = false;
    }
    qd::screenChanged();
}

} // namespace tb::wm

using namespace tb::wm;

namespace {
// This marker is distinct from nullptr, which `insertBehind` takes to mean the back of the list.
const WindowRef kInFront = reinterpret_cast<WindowRef>(-1);

void insertBehind(WindowRef w, WindowRef behind) {
    auto& l = windowList();
    if (behind == kInFront) {
        l.insert(l.begin(), w);
        return;
    }
    auto it = std::find(l.begin(), l.end(), behind);
    // A null or unknown `behind` appends the window at the back.
    if (!behind || it == l.end()) l.push_back(w);
    else l.insert(it + 1, w);
}

void unlink(WindowRef w) {
    auto& l = windowList();
    // Removes every occurrence, so a window listed twice cannot stay behind.
    l.erase(std::remove(l.begin(), l.end(), w), l.end());
}

void setTitle(WindowRef w, ConstStr255Param title) {
    // The title is a Pascal string: a length byte followed by that many characters. A null title
    // gives an empty one.
    w->title.assign(title ? reinterpret_cast<const char*>(title + 1) : "", title ? title[0] : 0);
    tb::qd::screenChanged();
}

short clampSize(int v) { return short(std::clamp(v, 0, 4096)); }
Point clampOrigin(int h, int v) {
    // `Point` stores v before h, which is why the arguments are swapped here.
    return Point{SInt16(std::clamp(v, -kMaxOrigin, kMaxOrigin)), SInt16(std::clamp(h, -kMaxOrigin, kMaxOrigin))};
}

void invalidateAll(WindowRef w) { InvalWindowRect(w, &w->port.portRect); }
} // namespace

// The storage argument is ignored and the record is always allocated here. Without bounds, the
// content defaults to 300 by 200 at (64,64).
WindowRef NewCWindow(void*, const Rect* bounds, ConstStr255Param title, Boolean visible,
                     short procID, WindowRef behind, Boolean goAwayFlag, long refCon) {
    auto* w = new OpaqueWindowPtr;
    w->port.window = w;
    w->procID = procID;
    w->features = featuresOf(procID, goAwayFlag);
    w->refCon = refCon;
    Rect r = bounds ? *bounds : Rect{64, 64, 264, 364};
    w->port.origin = clampOrigin(r.left, r.top);
    w->port.resize(clampSize(r.right - r.left), clampSize(r.bottom - r.top));
    // The zoom-in state starts as the initial content rect.
    w->userState = w->contentGlobal();
    setTitle(w, title);
    // The window must be in the list before `ShowWindow`, which ignores windows that are not live.
    insertBehind(w, behind);
    if (visible) ShowWindow(w);
    return w;
}

WindowRef NewWindow(void* storage, const Rect* bounds, ConstStr255Param title, Boolean visible,
                    short procID, WindowRef behind, Boolean goAwayFlag, long refCon) {
    return NewCWindow(storage, bounds, title, visible, procID, behind, goAwayFlag, refCon);
}

namespace tb {
bool windowTemplate(short id, WindowTemplate* out) {
    std::vector<std::uint8_t> d;
    // Eighteen bytes cover the bounds, procID, visible, goAway and the 32-bit refCon at offset 14,
    // all big-endian.
    if (!out || !resourceBytes(FOUR_CHAR("WIND"), id, d) || d.size() < 18) return false;
    out->boundsRect = Rect{SInt16(be16(&d[0])), SInt16(be16(&d[2])), SInt16(be16(&d[4])), SInt16(be16(&d[6]))};
    out->procID = short(be16(&d[8]));
    out->visible = be16(&d[10]) != 0;
    out->goAwayFlag = be16(&d[12]) != 0;
    out->refCon = SInt32(be32(&d[14]));
    // The title length is clamped to the bytes actually present: with 22 bytes and a length byte
    // of 10, only 3 characters are copied.
    std::size_t n = d.size() > 18 ? std::min<std::size_t>(d[18], d.size() - 19) : 0;
    out->title[0] = static_cast<unsigned char>(n);
    if (n) std::memcpy(out->title + 1, &d[19], n);
    return true;
}
} // namespace tb

WindowRef GetNewCWindow(short templateID, void* storage, WindowRef behind) {
    WindowTemplate t;
    // Returns null when the resource is missing or too short.
    if (!tb::windowTemplate(templateID, &t)) return nullptr;
    return NewCWindow(storage, &t.boundsRect, t.title, t.visible, t.procID, behind, t.goAwayFlag, t.refCon);
}

WindowRef GetNewWindow(short templateID, void* storage, WindowRef behind) {
    return GetNewCWindow(templateID, storage, behind);
}

void DisposeWindow(WindowRef window) {
    // The order matters: observers run while the window is still live, then it leaves the list and
    // the event queue, and a current port pointing into it is cleared before the delete.
    if (!isLive(window)) return;
    notifyDispose(window);
    unlink(window);
    tb::events::forgetWindow(window);
    GrafPtr current;
    GetPort(&current);
    if (current == &window->port) SetPort(nullptr);
    delete window;
    tb::qd::screenChanged();
}

void ShowWindow(WindowRef window) {
    if (!isLive(window) || window->visible) return;
    window->visible = true;
    // The whole content is invalidated so the program redraws it on its next update.
    invalidateAll(window);
    tb::qd::screenChanged();
}

void HideWindow(WindowRef window) {
    if (!isLive(window) || !window->visible) return;
    window->visible = false;
    tb::qd::screenChanged();
}

void SelectWindow(WindowRef window) { BringToFront(window); }

void BringToFront(WindowRef window) {
    if (!isLive(window)) return;
    unlink(window);
    insertBehind(window, kInFront);
    tb::qd::screenChanged();
}

void SendBehind(WindowRef window, WindowRef behind) {
    // A `behind` that is not live sends the window to the back of the list.
    if (!isLive(window) || window == behind) return;
    unlink(window);
    insertBehind(window, isLive(behind) ? behind : nullptr);
    tb::qd::screenChanged();
}

void HiliteWindow(WindowRef window, Boolean hilite) {
    if (isLive(window)) window->hilited = hilite;
    tb::qd::screenChanged();
}

WindowRef FrontWindow() {
    // Hidden windows are skipped, even when they are in front.
    for (WindowRef w : windowList())
        if (w->visible) return w;
    return nullptr;
}

WindowRef FrontNonFloatingWindow() { return FrontWindow(); }

// Returns the next window in the list whatever its visibility; null for the last window or one not
// in the list.
WindowRef GetNextWindow(WindowRef window) {
    auto& l = windowList();
    auto it = std::find(l.begin(), l.end(), window);
    if (it == l.end() || ++it == l.end()) return nullptr;
    return *it;
}

Boolean IsWindowVisible(WindowRef window) { return isLive(window) && window->visible; }
Boolean IsWindowHilited(WindowRef window) { return isLive(window) && window == FrontWindow(); }

void SetWTitle(WindowRef window, ConstStr255Param title) {
    if (isLive(window)) setTitle(window, title);
}

void GetWTitle(WindowRef window, Str255 title) {
    if (!title) return;
    title[0] = 0;
    if (!isLive(window)) return;
    // Longer titles are cut to 255 characters to fit the length byte.
    std::size_t n = std::min<std::size_t>(window->title.size(), 255);
    title[0] = static_cast<unsigned char>(n);
    std::memcpy(title + 1, window->title.data(), n);
}

void SetWRefCon(WindowRef window, long refCon) {
    if (isLive(window)) window->refCon = refCon;
}
long GetWRefCon(WindowRef window) { return isLive(window) ? window->refCon : 0; }
void SetWindowKind(WindowRef window, short kind) {
    if (isLive(window)) window->windowKind = kind;
}
short GetWindowKind(WindowRef window) { return isLive(window) ? window->windowKind : 0; }

CGrafPtr GetWindowPort(WindowRef window) { return isLive(window) ? &window->port : nullptr; }

void SetPortWindowPort(WindowRef window) {
    if (isLive(window)) SetPort(&window->port);
}

Rect* GetWindowPortBounds(WindowRef window, Rect* bounds) {
    if (!bounds) return nullptr;
    *bounds = isLive(window) ? window->port.portRect : Rect{0, 0, 0, 0};
    return bounds;
}

void MoveWindow(WindowRef window, short h, short v, Boolean front) {
    if (!isLive(window)) return;
    // Where it was and where it goes, frame and shadow included, are composed again.
    const auto markFrame = [window] {
        Rect r = tb::wm::structureRect(window);
        InsetRect(&r, -2, -2);
        tb::qd::damageScreen(r);
    };
    markFrame();
    window->port.origin = clampOrigin(h, v);
    // A window moved explicitly is no longer pushed, so a later screen resize treats its new place
    // as home.
    window->pushed = false;
    markFrame();
    if (front) SelectWindow(window);
}

void SizeWindow(WindowRef window, short width, short height, Boolean fUpdate) {
    if (!isLive(window)) return;
    int oldW = window->port.width, oldH = window->port.height;
    window->port.resize(clampSize(width), clampSize(height));
    // Only the newly exposed strips are invalidated: going from 200x100 to 300x150 marks
    // (0,200,150,300) and (100,0,150,300).
    if (fUpdate) {
        Rect right{0, SInt16(oldW), SInt16(window->port.height), SInt16(window->port.width)};
        Rect below{SInt16(oldH), 0, SInt16(window->port.height), SInt16(window->port.width)};
        InvalWindowRect(window, &right);
        InvalWindowRect(window, &below);
    }
    // The update region never reaches outside the content.
    RgnHandle bounds = NewRgn();
    RectRgn(bounds, &window->port.portRect);
    // Intersecting with the new portRect drops any update area left outside after shrinking.
    SectRgn(&window->updateRgn, bounds, &window->updateRgn);
    DisposeRgn(bounds);
}

void ZoomWindow(WindowRef window, short part, Boolean front) {
    if (!isLive(window)) return;
    Rect target;
    if (part == inZoomOut) {
        // Zooming out first saves the current content rect so that zooming in can return to it.
        window->userState = window->contentGlobal();
        target = standardState(window);
    } else if (part == inZoomIn) {
        target = window->userState;
    } else {
        // Any other part code leaves the window unchanged.
        return;
    }
    MoveWindow(window, target.left, target.top, front);
    SizeWindow(window, short(target.right - target.left), short(target.bottom - target.top), true);
    invalidateAll(window);
}

OSStatus GetWindowBounds(WindowRef window, UInt16 regionCode, Rect* bounds) {
    if (!isLive(window) || !bounds) return paramErr;
    *bounds = regionCode == kWindowStructureRgn ? structureRect(window) : window->contentGlobal();
    return noErr;
}

void InvalWindowRect(WindowRef window, const Rect* bounds) {
    if (!isLive(window) || !bounds) return;
    Rect r;
    // Bounds are local and clipped to the content; a rect entirely outside it adds nothing.
    if (!SectRect(bounds, &window->port.portRect, &r)) return;
    OpaqueRgnHandle add;
    RectRgn(&add, &r);
    UnionRgn(&window->updateRgn, &add, &window->updateRgn);
}

void InvalWindowRgn(WindowRef window, RgnHandle region) {
    if (!isLive(window) || !region) return;
    for (const Rect& r : region->rects) InvalWindowRect(window, &r);
}

void ValidWindowRect(WindowRef window, const Rect* bounds) {
    if (!isLive(window) || !bounds) return;
    OpaqueRgnHandle cut;
    RectRgn(&cut, bounds);
    // No clipping is needed here, because subtracting from the region can only shrink it.
    DiffRgn(&window->updateRgn, &cut, &window->updateRgn);
}

void BeginUpdate(WindowRef window) {
    // Every port keeps its own pixels, so nothing outside the update region needs
    // protecting: the region is simply handed over as done.
    if (isLive(window)) SetEmptyRgn(&window->updateRgn);
}

void EndUpdate(WindowRef window) {
    // Marking the screen changed lets what the program drew during the update be composed.
    if (isLive(window)) tb::qd::screenChanged();
}

void DrawGrowIcon(WindowRef window) {
    if (!isLive(window) || !window->features.growBox) return;
    Rect c = window->port.portRect;
    // The box is in local coordinates and is drawn into the window's own port rather than onto the
    // screen.
    Rect box{SInt16(c.bottom - kGrowBoxSize), SInt16(c.right - kGrowBoxSize), c.bottom, c.right};
    drawGrowIcon(&window->port, box, window == FrontWindow());
}

OSStatus TransitionWindow(WindowRef window, WindowTransitionEffect, WindowTransitionAction action,
                          const Rect*) {
    if (!isLive(window)) return paramErr;
    // The effect and rect are ignored; actions other than show and hide return noErr without doing
    // anything.
    if (action == kWindowShowTransitionAction) ShowWindow(window);
    else if (action == kWindowHideTransitionAction) HideWindow(window);
    return noErr;
}

struct GDevice {
    // The device points to itself, so the address of `self` can serve as a handle to the device.
    GDevice* self;
};

GDHandle GetMainDevice() {
    static GDevice device{&device};
    return &device.self;
}

OSStatus GetAvailableWindowPositioningBounds(GDHandle, Rect* bounds) {
    if (!bounds) return paramErr;
    tb::Host* h = tb::host();
    int w = h ? h->screenWidth() : 0, ht = h ? h->screenHeight() : 0;
    *bounds = Rect{SInt16(kMenuBarHeight), 0, SInt16(std::min(ht, 32767)), SInt16(std::min(w, 32767))};
    return noErr;
}

short GetMBarHeight() { return kMenuBarHeight; }
