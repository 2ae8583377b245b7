// Window order, hit testing of frames and the modal frame tracking loops.
#include "HeadlessFixture.h"

#include "QuickDraw/Draw.h"
#include "Windows/Compositor.h"

#include <array>

namespace {

// Lists windows front to back by following the toolbox's chain, skipping hidden ones, so the tests
// compare the visible order while a hidden window still holds its slot in the chain.
std::vector<WindowRef> order() {
    std::vector<WindowRef> v;
    for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
        if (IsWindowVisible(w)) v.push_back(w);
    return v;
}

// Formats a point horizontal first, both for failure messages and for the "move" and "up" lines of
// the event script.
std::string at(short h, short v) { return std::to_string(h) + " " + std::to_string(v); }

using WindowsTest = HeadlessTest;

TEST_F(WindowsTest, OrderFollowsSelectSendBehindAndHide) {
    WindowRef a = makeWindow(10, 50, 200, 200, "A");
    WindowRef b = makeWindow(30, 70, 220, 220, "B");
    WindowRef c = makeWindow(50, 90, 240, 240, "C");
    // Each new window goes in front, so creation order A, B, C reads back as C, B, A.
    EXPECT_EQ(order(), (std::vector<WindowRef>{c, b, a}));

    SelectWindow(a);
    EXPECT_EQ(order(), (std::vector<WindowRef>{a, c, b}));
    // With a null second argument, SendBehind moves the window to the back of all.
    SendBehind(a, nullptr);
    EXPECT_EQ(order(), (std::vector<WindowRef>{c, b, a}));
    // With a window given, the first goes directly behind it: C lands behind B and ahead of A.
    SendBehind(c, b);
    EXPECT_EQ(order(), (std::vector<WindowRef>{b, c, a}));

    HideWindow(b);
    EXPECT_EQ(FrontWindow(), c);
    EXPECT_FALSE(IsWindowVisible(b));
    // A hidden window keeps its place in the list.
    EXPECT_EQ(GetNextWindow(b), c);
    // FrontWindow skipped b while it was hidden; b never left the head of the chain, so showing it
    // makes it front again without a select.
    ShowWindow(b);
    EXPECT_EQ(FrontWindow(), b);

    // Behind all and in front of all at creation.
    Rect r{300, 300, 400, 400};
    // The sixth argument, false, puts the new window behind all others, as order().back()
    // confirms; makeWindow windows go in front.
    WindowRef back = NewCWindow(nullptr, &r, nullptr, true, documentProc, nullptr, false, 0);
    EXPECT_EQ(order().back(), back);
    // Disposing, unlike hiding, takes the window out of the chain altogether.
    DisposeWindow(c);
    EXPECT_EQ(order(), (std::vector<WindowRef>{b, a, back}));
}

TEST_F(WindowsTest, TitleAndRefConRoundTrip) {
    WindowRef w = makeWindow(10, 50, 200, 200, "first");
    Str255 t;
    unsigned char longTitle[256];
    // A Pascal string of the full 255 characters tests the largest title its length byte allows;
    // any shortening would show in t[0] or t[255].
    longTitle[0] = 255;
    std::memset(longTitle + 1, 'x', 255);
    SetWTitle(w, longTitle);
    GetWTitle(w, t);
    EXPECT_EQ(t[0], 255);
    EXPECT_EQ(t[255], 'x');
    // The value needs more than 32 bits, so a refcon kept in a 32-bit field would fail to compare
    // equal.
    SetWRefCon(w, 0x123456789AL);
    EXPECT_EQ(GetWRefCon(w), 0x123456789AL);
    // Calls on a window that no longer exists do nothing.
    DisposeWindow(w);
    // A stale WindowRef counts as absent: the getter yields 0 and the title comes back empty.
    EXPECT_EQ(GetWRefCon(w), 0);
    GetWTitle(w, t);
    EXPECT_EQ(t[0], 0);
}

TEST_F(WindowsTest, AbsurdPlacesAndSizesAreClamped) {
    // Left and top lie beyond right and bottom; the inside-out content collapses to zero width and
    // height instead of going negative.
    WindowRef w = makeWindow(32000, 32000, -32000, -32000, "inside out");
    Rect c;
    GetWindowBounds(w, kWindowContentRgn, &c);
    EXPECT_EQ(c.right - c.left, 0);
    EXPECT_EQ(c.bottom - c.top, 0);
    // Size and place at the very ends of the 16-bit range: the checks below hold content width to
    // 4096 at most and right above left, so the frame added around it does not wrap.
    SizeWindow(w, 32767, 32767, true);
    MoveWindow(w, 32767, -32768, false);
    GetWindowBounds(w, kWindowContentRgn, &c);
    EXPECT_LE(c.right - c.left, 4096);
    EXPECT_GT(c.right, c.left) << "no 16-bit wrap";
    Rect s;
    GetWindowBounds(w, kWindowStructureRgn, &s);
    // The frame's top still lies above the content's, so the title bar survives the clamping, and
    // the content still answers hit tests.
    EXPECT_LT(s.top, c.top);
    EXPECT_EQ(FindWindow(Point{short(c.top + 1), short(c.left + 1)}, nullptr), inContent);
    // The whole thing still composes.
    tb::screen::compose();
}

TEST_F(WindowsTest, FindWindowNamesEveryPartOfTheFrame) {
    // Content from (100,100) to (400,300): title bar above it, boxes in the title bar.
    WindowRef w = makeWindow(100, 100, 400, 300, "Parts", zoomDocProc);
    // A second window with no grow box, placed to the right, gives the misses and the corner where
    // a grow box would be.
    makeWindow(600, 100, 800, 300, "Other", noGrowDocProc);
    // Other was made last and so is in front; selecting w puts it back in front as the active
    // window.
    SelectWindow(w);
    // The box rectangles come from the window manager, so the cases aim 5 pixels inside them
    // instead of at fixed coordinates.
    Rect close = tb::wm::closeBoxRect(w), zoom = tb::wm::zoomBoxRect(w);
    // h and v are screen coordinates, horizontal first; the Point built from them below takes v
    // first, matching Point's field order.
    struct Case {
        short h, v;
        short part;
        bool hitsW;
    } cases[] = {
        {640, 10, inMenuBar, false},
        {50, 500, inDesk, false},
        {200, 200, inContent, true},
        {200, 90, inDrag, true},                                  // title bar
        {99, 200, inDrag, true},                                  // left border
        {short(close.left + 5), short(close.top + 5), inGoAway, true},
        {short(zoom.left + 5), short(zoom.top + 5), inZoomOut, true},
        {395, 295, inGrow, true},
        {385, 285, inGrow, true},
        {384, 284, inContent, true},                              // just outside the 15x15 box
        {700, 200, inContent, false},                             // the other window
        {795, 295, inContent, false},                             // no grow box there
    };
    // With content right at 400 and bottom at 300, the 15x15 grow box covers h 385 to 399 and v
    // 285 to 299, so 385,285 is its top-left pixel and 384,284 falls into content.
    for (const Case& c : cases) {
        WindowRef hit = nullptr;
        EXPECT_EQ(FindWindow(Point{c.v, c.h}, &hit), c.part) << at(c.h, c.v);
        if (c.hitsW) {
            EXPECT_EQ(hit, w) << at(c.h, c.v);
        } else if (c.part <= inMenuBar) {
            EXPECT_EQ(hit, nullptr) << at(c.h, c.v);
        }
    }
    // Once zoomed out, the same box zooms back in.
    ZoomWindow(w, inZoomOut, false);
    // Zooming moves the frame and its zoom box, so the rectangle is fetched again before the hit
    // test.
    zoom = tb::wm::zoomBoxRect(w);
    EXPECT_EQ(FindWindow(Point{short(zoom.top + 5), short(zoom.left + 5)}, nullptr), inZoomIn);
    // Grown by hand away from the standard state, it zooms out again.
    SizeWindow(w, 500, 400, false);
    zoom = tb::wm::zoomBoxRect(w);
    EXPECT_EQ(FindWindow(Point{short(zoom.top + 5), short(zoom.left + 5)}, nullptr), inZoomOut);
    // A hidden window is not hit.
    HideWindow(w);
    // FindWindow skips the hidden window, and Other lies elsewhere, so the point falls on the
    // desk.
    EXPECT_EQ(FindWindow(Point{200, 200}, nullptr), inDesk);
}

TEST_F(WindowsTest, DragMovesTheWindowByTheMouseTravel) {
    WindowRef back = makeWindow(100, 100, 400, 300, "Back");
    makeWindow(500, 500, 700, 700, "Front");
    // press and script set up the mouse input that DragWindow tracks; the start point matches the
    // Point{90, 200} (v, h) given to it.
    press(200, 90);
    script("move 200 100\nmove 260 140\nup 300 180\n");
    DragWindow(back, Point{90, 200}, nullptr);
    Rect c;
    GetWindowBounds(back, kWindowContentRgn, &c);
    // The mouse travels from (200,90) to a release at (300,180), 100 across and 90 down, so
    // content left 100 becomes 200 and top 100 becomes 190; the moves between only pass through.
    EXPECT_EQ(c.left, 200);
    EXPECT_EQ(c.top, 190);
    EXPECT_EQ(FrontWindow(), back) << "a drag selects the window";
    EXPECT_FALSE(EventAvail(mUpMask, nullptr)) << "the release belongs to the drag";
}

TEST_F(WindowsTest, DragIsLimitedToTheBoundsAndEndsWhenTheScriptRunsOut) {
    WindowRef w = makeWindow(100, 100, 400, 300);
    // No release in the script: the loop must end as a release at the last place.
    press(200, 90);
    // One move far off the desktop and no release: the drag must end at the last place, as
    // limited.
    script("move 5000 5000\n");
    DragWindow(w, Point{90, 200}, nullptr);
    Rect c;
    GetWindowBounds(w, kWindowContentRgn, &c);
    Rect gray;
    GetRegionBounds(GetGrayRgn(), &gray);
    // The grabbed point is 100 right of content left and 10 above content top, so these bounds
    // keep that point on the gray region.
    EXPECT_LE(c.left + (200 - 100), gray.right) << "the grabbed point stays on the desktop";
    EXPECT_LE(c.top - 10, gray.bottom);
    // The window still moved right, so the limit cut the travel short but did not cancel the drag.
    EXPECT_GT(c.left, 100);
}

TEST_F(WindowsTest, GrowReportsTheNewSizeWithinTheLimits) {
    WindowRef w = makeWindow(100, 100, 400, 300);
    // Read as top, left, bottom, right: minimum height and width 40, maximum height 1024 and width
    // 1280.
    Rect limits{40, 40, 1024, 1280};
    struct Case {
        const char* release;
        long expected;
    } cases[] = {
        {"up 495 445\n", (350L << 16) | 400},  // 300x200 grown by (100, 150)
        {"up 395 295\n", 0},                    // released where it started: unchanged
        {"up 0 30\n", (40L << 16) | 40},        // shrunk past the minimum
    };
    // The result packs height in the high word and width in the low: 300x200 content pressed at
    // (395,295) and released at (495,445) gives width 400 and height 350, so (350 << 16) | 400.
    for (const Case& c : cases) {
        press(395, 295);
        script(c.release);
        long r = GrowWindow(w, Point{295, 395}, &limits);
        EXPECT_EQ(r, c.expected) << c.release;
        // Each call consumes its own release, so the next press starts with no mouse-up left over.
        EXPECT_FALSE(EventAvail(mUpMask, nullptr));
    }
    // GrowWindow only measures; the window is as it was.
    Rect bounds;
    GetWindowPortBounds(w, &bounds);
    // Port bounds are local, so right 300 and bottom 200 mean the 300x200 size is unchanged after
    // all three grows.
    EXPECT_EQ(bounds.right, 300);
    EXPECT_EQ(bounds.bottom, 200);
}

TEST_F(WindowsTest, ZoomOutFillsTheUsableScreenAndZoomInRestores) {
    WindowRef w = makeWindow(100, 100, 400, 300);
    // Zooming out makes the whole frame, title bar included, equal the available bounds, whose top
    // at 22 lies below the menu bar.
    ZoomWindow(w, inZoomOut, false);
    Rect s, avail;
    GetWindowBounds(w, kWindowStructureRgn, &s);
    GetAvailableWindowPositioningBounds(GetMainDevice(), &avail);
    EXPECT_EQ(avail.top, 22);
    EXPECT_TRUE(EqualRect(&s, &avail)) << s.left << " " << s.top << " " << s.right << " " << s.bottom;
    ZoomWindow(w, inZoomIn, false);
    Rect c;
    GetWindowBounds(w, kWindowContentRgn, &c);
    // Rect fields are top, left, bottom, right, so this is the original content from (100,100) to
    // (400,300), restored exactly.
    Rect expected{100, 100, 300, 400};
    EXPECT_TRUE(EqualRect(&c, &expected));
}

TEST_F(WindowsTest, CloseAndZoomBoxesConfirmOnlyWhenReleasedInside) {
    WindowRef w = makeWindow(100, 100, 400, 300);
    Rect close = tb::wm::closeBoxRect(w), zoom = tb::wm::zoomBoxRect(w);
    // Points take v then h, so both are 4 pixels in from the box's top-left corner.
    Point inClose{short(close.top + 4), short(close.left + 4)};
    Point inZoom{short(zoom.top + 4), short(zoom.left + 4)};

    press(inClose.h, inClose.v);
    // Dragging off and releasing outside cancels, while going out and coming back before the
    // release confirms, so only the release position counts.
    script("move 300 300\nup 300 300\n");
    EXPECT_FALSE(TrackGoAway(w, inClose));
    press(inClose.h, inClose.v);
    script("move 300 300\nmove " + at(inClose.h, inClose.v) + "\nup " + at(inClose.h, inClose.v) + "\n");
    EXPECT_TRUE(TrackGoAway(w, inClose));
    press(inZoom.h, inZoom.v);
    // A release 40 pixels right of the press point, outside the zoom box, reports false.
    script("up " + at(short(inZoom.h + 40), inZoom.v) + "\n");
    EXPECT_FALSE(TrackBox(w, inZoom, inZoomOut));
    press(inZoom.h, inZoom.v);
    script("up " + at(inZoom.h, inZoom.v) + "\n");
    EXPECT_TRUE(TrackBox(w, inZoom, inZoomOut));
}

using Rgb = std::array<int, 3>;

// Composes the whole screen and reads one pixel; pixels are 4 bytes each, row-major, width pixels
// to a row.
Rgb screenAt(int h, int v) {
    OpaqueGrafPtr* s = tb::screen::compose();
    const std::uint8_t* p = &s->pixels[(std::size_t(v) * s->width + h) * 4];
    return {p[0], p[1], p[2]};
}

// Fills the top 22 rows blue, to show that the hook replaces the default white bar.
void paintMenuBarBlue(OpaqueGrafPtr* screen) {
    RGBColor blue{0, 0, 0xFFFF};
    tb::qd::fillRect(screen, Rect{0, 0, 22, SInt16(screen->width)}, blue);
}

TEST_F(WindowsTest, ScreenShowsDesktopFramesContentAndMenuBar) {
    WindowRef back = makeWindow(100, 100, 400, 300, "Back");
    WindowRef front = makeWindow(300, 200, 600, 400, "Front");
    // Paints back's whole content green through its own port; the composed screen shows it
    // wherever back is uncovered.
    SetPortWindowPort(back);
    RGBColor green{0, 0xFFFF, 0};
    RGBForeColor(&green);
    Rect all{0, 0, 200, 300};
    PaintRect(&all);

    // A desktop sample far from both windows, kept to compare against once back is hidden.
    const Rgb desktop = screenAt(1000, 900);
    EXPECT_EQ(screenAt(5, 5), (Rgb{255, 255, 255})) << "menu bar";
    EXPECT_EQ(screenAt(5, 21), (Rgb{0, 0, 0})) << "its bottom line";
    EXPECT_NE(desktop, (Rgb{255, 255, 255}));
    EXPECT_EQ(screenAt(150, 150), (Rgb{0, 255, 0})) << "back content";
    EXPECT_EQ(screenAt(350, 250), (Rgb{255, 255, 255})) << "front content covers the back";
    // h 99 is one pixel left of back's content, on its frame edge: gray while inactive, whereas
    // front's edge at h 299 is black.
    EXPECT_EQ(screenAt(99, 150), (Rgb{128, 128, 128})) << "inactive frame edge";
    EXPECT_EQ(screenAt(299, 250), (Rgb{0, 0, 0})) << "active frame edge";

    // Only the active window shows its close box.
    Rect closeFront = tb::wm::closeBoxRect(front), closeBack = tb::wm::closeBoxRect(back);
    // The pixel 5 rows down the close box's left edge is black only on the active window, and
    // turns black on back once it is selected.
    EXPECT_EQ(screenAt(closeFront.left, closeFront.top + 5), (Rgb{0, 0, 0}));
    EXPECT_NE(screenAt(closeBack.left, closeBack.top + 5), (Rgb{0, 0, 0}));
    SelectWindow(back);
    EXPECT_EQ(screenAt(closeBack.left, closeBack.top + 5), (Rgb{0, 0, 0}));
    EXPECT_EQ(screenAt(350, 250), (Rgb{0, 255, 0})) << "the back window is in front now";

    // The grow box is drawn over the content's bottom-right corner.
    EXPECT_EQ(screenAt(400 - 15, 290), (Rgb{0, 0, 0}));

    // Hiding back uncovers the desktop where its content was.
    HideWindow(back);
    EXPECT_EQ(screenAt(150, 150), desktop);

    tb::screen::setMenuBarPainter(paintMenuBarBlue);
    EXPECT_EQ(screenAt(5, 5), (Rgb{0, 0, 255}));
    // A null painter restores the default white menu bar.
    tb::screen::setMenuBarPainter(nullptr);
    EXPECT_EQ(screenAt(5, 5), (Rgb{255, 255, 255}));
}

} // namespace

// A smaller screen (the host window shrunk) and back again, as `screen W H` lines give it.
class ScreenChangeTest : public HeadlessTest {
protected:
    void resize(int w, int h) {
        drain(); // the toolbox has seen the screen it had before
        // The screen line is sent between two drains, so the test reads positions only after the
        // toolbox has handled the change.
        script("screen " + std::to_string(w) + " " + std::to_string(h) + "\n");
        drain();
    }
    static Rect content(WindowRef w) {
        Rect r;
        GetWindowBounds(w, kWindowContentRgn, &r);
        return r;
    }
    static Rect frame(WindowRef w) {
        Rect r;
        GetWindowBounds(w, kWindowStructureRgn, &r);
        return r;
    }
    // The title bar's zoom box lies wholly on a w by h screen, below the menu bar.
    static bool zoomBoxReachable(WindowRef w, int width, int height) {
        Rect z = tb::wm::zoomBoxRect(w);
        return z.left >= 0 && z.right <= width && z.top >= tb::wm::kMenuBarHeight && z.bottom <= height;
    }
};

TEST_F(ScreenChangeTest, WindowsComeBackWithinReachAndGoHomeWhenTheScreenGrows) {
    struct Case {
        const char* what;
        Rect content; // top, left, bottom, right
    } cases[] = {
        {"at the right", {100, 900, 400, 1200}},
        {"at the bottom", {700, 100, 1000, 300}},
        {"larger than the new screen", {64, 2, 1014, 952}},
        {"already within the new screen", {100, 100, 300, 300}},
    };
    std::vector<WindowRef> windows;
    for (const Case& c : cases)
        windows.push_back(makeWindow(c.content.left, c.content.top, c.content.right, c.content.bottom, c.what));
    HideWindow(windows[1]); // hidden windows are kept within reach too
    resize(640, 480);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        WindowRef w = windows[i];
        const Rect& was = cases[i].content;
        Rect now = content(w), f = frame(w);
        // Nothing is resized behind the program's back.
        EXPECT_EQ(now.right - now.left, was.right - was.left) << cases[i].what;
        EXPECT_EQ(now.bottom - now.top, was.bottom - was.top) << cases[i].what;
        EXPECT_TRUE(zoomBoxReachable(w, 640, 480)) << cases[i].what;
        EXPECT_GE(f.top, tb::wm::kMenuBarHeight) << cases[i].what;
        // A frame wider than 640 cannot fit, so only narrower frames must start at 0 or to its
        // right; the wide one is held by its right end instead.
        if (f.right - f.left <= 640) {
            EXPECT_GE(f.left, 0) << cases[i].what;
        }
    }
    Rect within = content(windows[3]);
    EXPECT_TRUE(EqualRect(&cases[3].content, &within));
    Rect big = frame(windows[2]);
    EXPECT_EQ(big.right, 640); // the title bar's right end, with its zoom box, on screen
    EXPECT_EQ(big.top, tb::wm::kMenuBarHeight);
    // Growing the screen back returns every window, the hidden one too, to its exact original
    // content.
    resize(1280, 1024);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        Rect now = content(windows[i]);
        EXPECT_TRUE(EqualRect(&now, &cases[i].content)) << cases[i].what;
    }
}

TEST_F(ScreenChangeTest, ZoomThenFitsTheNewScreenAndAMovedWindowStaysWhereItWasPut) {
    // Content 950 by 950 at (2,64) cannot fit 800 by 600, so its zoom box must still be reachable
    // to bring it onto the screen.
    WindowRef big = makeWindow(2, 64, 952, 1014, "Big");
    WindowRef moved = makeWindow(900, 100, 1200, 400, "Moved");
    resize(800, 600);
    Rect z = tb::wm::zoomBoxRect(big);
    WindowRef hit = nullptr;
    // ASSERT, because the zoom and checks below need this hit.
    ASSERT_EQ(FindWindow(Point{SInt16(z.top + 3), SInt16(z.left + 3)}, &hit), inZoomOut);
    EXPECT_EQ(hit, big);
    ZoomWindow(big, inZoomOut, false);
    Rect f = frame(big);
    // Zooming out afterwards fits the smaller screen, grow box included.
    EXPECT_TRUE(f.left >= 0 && f.top >= tb::wm::kMenuBarHeight && f.right <= 800 && f.bottom <= 600);
    Rect g = tb::wm::growBoxRect(big);
    EXPECT_LE(g.bottom, 600);
    EXPECT_LE(g.right, 800);
    // The user (or the program) places a window: a larger screen leaves it there.
    MoveWindow(moved, 300, 200, false);
    // Moved while the screen was small, the window is not sent back to where it was before.
    resize(1280, 1024);
    EXPECT_EQ(content(moved).left, 300);
    EXPECT_EQ(content(moved).top, 200);
}

TEST_F(ScreenChangeTest, TinyAndHugeScreensKeepEveryWindowUsable) {
    WindowRef w = makeWindow(2, 64, 952, 1014, "W");
    // From 64 by 64 up to 4096 and back to 1280 by 1024, the zoom box stays on screen and the
    // standard state keeps at least 40 by 40.
    for (auto [width, height] : {std::pair{200, 150}, std::pair{64, 64}, std::pair{4096, 4096}, std::pair{1280, 1024}}) {
        resize(width, height);
        EXPECT_TRUE(zoomBoxReachable(w, width, height)) << width << "x" << height;
        Rect s = tb::wm::standardState(w);
        EXPECT_GE(s.right - s.left, 40) << width << "x" << height;
        EXPECT_GE(s.bottom - s.top, 40) << width << "x" << height;
    }
}
