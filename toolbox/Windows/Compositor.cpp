#include "Windows/Compositor.h"
#include "Windows/WindowRecord.h"

#include "QuickDraw/Draw.h"
#include "tb/Host.h"

#include <algorithm>

namespace tb::screen {
namespace {
OpaqueGrafPtr gScreen;
Painter gMenuBar = nullptr;
Painter gOverlay = nullptr;
bool gHasOutline = false;
Rect gOutline{0, 0, 0, 0};
UInt32 gPresentedTicks = 0; // when the last present started
UInt32 gPresentCost = 0;    // and how long it took

constexpr RGBColor kDesktop{0x5A00, 0x6E00, 0x8C00};
constexpr RGBColor kBlack{0, 0, 0};
constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};

void defaultMenuBar(OpaqueGrafPtr* screen) {
    Rect bar{0, 0, SInt16(wm::kMenuBarHeight - 1), SInt16(screen->width)};
    qd::fillRect(screen, bar, kWhite);
    qd::fillRect(screen, Rect{SInt16(wm::kMenuBarHeight - 1), 0, SInt16(wm::kMenuBarHeight),
                              SInt16(screen->width)}, kBlack);
}

UInt32 now() { return host() ? host()->ticks() : 0; }
} // namespace

void setMenuBarPainter(Painter painter) { gMenuBar = painter; qd::screenChanged(); }
void setOverlayPainter(Painter painter) { gOverlay = painter; qd::screenChanged(); }

void setOutline(const Rect* globalRect) {
    gHasOutline = globalRect != nullptr;
    if (globalRect) gOutline = *globalRect;
    qd::screenChanged();
}

namespace {
// Composes what changed since the last composition; false when nothing did.
bool composeDamage() {
    int w = host() ? host()->screenWidth() : 0, h = host() ? host()->screenHeight() : 0;
    if (w != gScreen.width || h != gScreen.height) gScreen.resize(w, h);
    auto& list = wm::windowList();
    // A GL context's drawing lands in its port here, marking the part that changed.
    for (WindowRef win : list)
        if (win->visible) syncPort(&win->port);
    Rect area;
    if (!qd::takeDamage(gScreen.width, gScreen.height, area)) return false;

    // Everything below draws into the damaged part only; outside it the screen already
    // shows the same.
    qd::setClip(&gScreen, &area);
    qd::fillRect(&gScreen, area, kDesktop);
    WindowRef front = nullptr;
    for (WindowRef win : list)
        if (win->visible) { front = win; break; }
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        WindowRef win = *it;
        if (!win->visible) continue;
        Rect outer = wm::structureRect(win);
        InsetRect(&outer, -2, -2); // the drop shadow
        Rect overlap;
        if (!SectRect(&outer, &area, &overlap)) continue;
        bool active = win == front;
        wm::drawFrame(&gScreen, win, active, 0);
        Rect content = win->contentGlobal();
        qd::blit(&win->port, win->port.portRect, &gScreen, content);
        if (win->features.growBox) {
            Rect g = wm::growBoxRect(win);
            wm::drawGrowIcon(&gScreen, g, active);
        }
    }
    (gMenuBar ? gMenuBar : defaultMenuBar)(&gScreen);
    if (gOverlay) gOverlay(&gScreen);
    if (gHasOutline) {
        // A two-tone outline stays visible on any background.
        qd::frameRect(&gScreen, gOutline, kBlack);
        Rect inner = gOutline;
        InsetRect(&inner, 1, 1);
        qd::frameRect(&gScreen, inner, RGBColor{0x8000, 0x8000, 0x8000});
    }
    qd::setClip(&gScreen, nullptr);
    return true;
}
} // namespace

OpaqueGrafPtr* compose() {
    composeDamage();
    return &gScreen;
}

void present(bool force) {
    Host* h = host();
    if (!h || !h->wantsFrames()) return;
    // GL windows are read back and recomposed only when their context may have drawn.
    bool gl = std::any_of(wm::windowList().begin(), wm::windowList().end(),
                          [](WindowRef w) { return w->visible && portNeedsSync(&w->port); });
    UInt32 t = now();
    bool due = force || qd::damaged() || (gl && t - gPresentedTicks >= 2);
    if (!due) return;
    if (composeDamage()) h->present(gScreen.pixels.data(), gScreen.width, gScreen.height);
    // Counted from the start of the work, so the screen follows a long drawing at a steady
    // pace however long a composition takes; the cost decides how long the drawing gets
    // after it.
    gPresentedTicks = t;
    gPresentCost = std::min<UInt32>(now() - t, 60);
}

void presentThrottled() {
    // About six times a second; a composition costing more than half of that leaves the
    // drawing as much time again, so the drawing always gets at least half.
    if (now() - gPresentedTicks >= std::max<UInt32>(10, 2 * gPresentCost)) present(true);
}

} // namespace tb::screen

OSStatus QDFlushPortBuffer(CGrafPtr, RgnHandle) {
    // Flushing any port presents everything drawn so far.
    tb::screen::present(true);
    return noErr;
}
