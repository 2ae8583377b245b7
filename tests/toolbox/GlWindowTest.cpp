// What a GL context draws into a window reaches the screen and pictures of the window.
#include "HeadlessFixture.h"

#include "QuickDraw/Draw.h"
#include "Windows/Compositor.h"
#include "tb/Memory.h"
#include "tb/agl.h"

#include <GL/glu.h>

#include <array>
#include <functional>
#include <sstream>
#include <vector>
#include <cstdlib>

namespace {

using Rgb = std::array<int, 3>;

class GlWindowTest : public HeadlessTest {
protected:
    static void SetUpTestSuite() { setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1); }

    void TearDown() override {
        aglSetCurrentContext(nullptr);
        if (ctx) aglDestroyContext(ctx);
        HeadlessTest::TearDown();
    }

    void attach(WindowRef w) {
        const GLint attribs[] = {AGL_RGBA, AGL_NONE};
        AGLPixelFormat pix = aglChoosePixelFormat(nullptr, 0, attribs);
        ASSERT_NE(pix, nullptr);
        ctx = aglCreateContext(pix, nullptr);
        aglDestroyPixelFormat(pix);
        ASSERT_NE(ctx, nullptr);
        ASSERT_TRUE(aglSetDrawable(ctx, GetWindowPort(w)));
        ASSERT_TRUE(aglSetCurrentContext(ctx));
    }

    // A red left half and a blue right half, in window coordinates.
    static void drawHalves(int w, int h) {
        glViewport(0, 0, w, h);
        glLoadIdentity();
        gluOrtho2D(0, w, h, 0);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 0, 0);
        glBegin(GL_QUADS);
        glVertex2i(0, 0);
        glVertex2i(w / 2, 0);
        glVertex2i(w / 2, h);
        glVertex2i(0, h);
        glEnd();
        glFlush();
    }

    static Rgb screenAt(int h, int v) {
        OpaqueGrafPtr* s = tb::screen::compose();
        const std::uint8_t* p = &s->pixels[(std::size_t(v) * s->width + h) * 4];
        return {p[0], p[1], p[2]};
    }

    AGLContext ctx = nullptr;
};

TEST_F(GlWindowTest, ComposedScreenShowsWhatGlDrew) {
    WindowRef w = makeWindow(100, 100, 300, 200);
    attach(w);
    drawHalves(200, 100);
    EXPECT_EQ(screenAt(110, 150), (Rgb{255, 0, 0}));
    EXPECT_EQ(screenAt(250, 110), (Rgb{0, 0, 255}));
    // Moved: the pixels go with the window, no redraw needed.
    MoveWindow(w, 400, 300, false);
    aglUpdateContext(ctx);
    EXPECT_EQ(screenAt(410, 350), (Rgb{255, 0, 0}));
    EXPECT_EQ(screenAt(550, 310), (Rgb{0, 0, 255}));
}

TEST_F(GlWindowTest, PictureOfTheWindowHoldsTheGlPixels) {
    WindowRef w = makeWindow(100, 100, 300, 200);
    attach(w);
    drawHalves(200, 100);
    SetPortWindowPort(w);
    Rect bounds;
    GetWindowPortBounds(w, &bounds);
    PicHandle pic = OpenPicture(&bounds);
    const BitMap* bits = GetPortBitMapForCopyBits(GetWindowPort(w));
    CopyBits(bits, bits, &bounds, &bounds, srcCopy, nullptr);
    FrameRect(&bounds);
    ClosePicture();

    // Replay into a plain window of the same size.
    WindowRef plain = makeWindow(500, 500, 700, 600);
    SetPortWindowPort(plain);
    DrawPicture(pic, &bounds);
    KillPicture(pic);
    EXPECT_EQ(screenAt(500 + 10, 500 + 50), (Rgb{255, 0, 0}));
    EXPECT_EQ(screenAt(500 + 150, 500 + 50), (Rgb{0, 0, 255}));
    EXPECT_EQ(screenAt(500 + 150, 500), (Rgb{0, 0, 0})) << "the one-pixel black border";
    EXPECT_EQ(screenAt(500 + 199, 500 + 50), (Rgb{0, 0, 0}));
}

// Composing only what changed must give the picture a whole composition gives, after
// each of a run of operations: drawing into ports (partly hidden, partly off the port),
// GL drawing, moves, sizes, order, visibility and the tracking outline.
TEST_F(GlWindowTest, ComposingTheDamagedPartEqualsComposingTheWhole) {
    WindowRef gl = makeWindow(100, 100, 300, 200, "GL");
    attach(gl);
    drawHalves(200, 100);
    WindowRef back = makeWindow(250, 150, 450, 350, "Back");
    WindowRef top = makeWindow(350, 250, 500, 400, "Top");
    const auto paint = [](WindowRef w, Rect r, RGBColor c) {
        SetPortWindowPort(w);
        RGBForeColor(&c);
        PaintRect(&r);
    };
    const Rect outline{40, 600, 300, 900};
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"first composition", [] {}},
        {"paint a window partly under another", [&] { paint(back, Rect{50, 50, 180, 190}, {0xFFFF, 0, 0xFFFF}); }},
        {"paint past the port's edges", [&] { paint(top, Rect{-20, -20, 40, 400}, {0, 0x8000, 0}); }},
        {"a line and text", [&] {
             SetPortWindowPort(back);
             MoveTo(-5, 190);
             LineTo(250, 3);
             MoveTo(20, 30);
             DrawString(reinterpret_cast<const unsigned char*>("\006Damage"));
         }},
        {"GL draws in a window behind", [&] {
             ASSERT_TRUE(aglSetCurrentContext(ctx));
             glClearColor(1, 1, 0, 1);
             glClear(GL_COLOR_BUFFER_BIT);
             glFlush();
         }},
        {"GL draws a few rows", [&] {
             glEnable(GL_SCISSOR_TEST);
             glScissor(0, 40, 200, 7);
             glClearColor(0, 1, 1, 1);
             glClear(GL_COLOR_BUFFER_BIT);
             glDisable(GL_SCISSOR_TEST);
             glFlush();
             tb::noteProgramRan(false);
         }},
        {"move a window", [&] { MoveWindow(top, 120, 150, false); }},
        {"move a window behind others, partly off the screen", [&] { MoveWindow(back, 560, -40, false); }},
        {"move the front window to the front", [&] { MoveWindow(top, 600, 500, true); }},
        {"bring one to the front", [&] { SelectWindow(gl); }},
        {"resize", [&] { SizeWindow(back, 120, 300, true); }},
        {"hide", [&] { HideWindow(top); }},
        {"show", [&] { ShowWindow(top); }},
        {"outline", [&] { tb::screen::setOutline(&outline); }},
        {"no outline", [&] { tb::screen::setOutline(nullptr); }},
        {"paint the front window", [&] { paint(gl, Rect{10, 10, 20, 190}, {0, 0, 0}); }},
    };
    for (const auto& [what, step] : steps) {
        SCOPED_TRACE(what);
        step();
        const std::vector<std::uint8_t> damagedOnly = tb::screen::compose()->pixels;
        tb::qd::screenChanged();
        const std::vector<std::uint8_t>& whole = tb::screen::compose()->pixels;
        ASSERT_EQ(damagedOnly.size(), whole.size());
        int differ = 0;
        for (std::size_t i = 0; i < whole.size(); i += 4) differ += !std::equal(&whole[i], &whole[i + 3], &damagedOnly[i]);
        EXPECT_EQ(differ, 0) << "pixels differ from a whole composition";
    }
}

// A composition of an unchanged screen writes no pixel; one after a drawing writes only
// where it drew.
TEST_F(GlWindowTest, ComposingAnUnchangedScreenDrawsNothing) {
    WindowRef gl = makeWindow(100, 100, 300, 200, "GL");
    attach(gl);
    drawHalves(200, 100);
    WindowRef plain = makeWindow(500, 100, 700, 300, "Plain");
    OpaqueGrafPtr* s = tb::screen::compose();
    const auto mark = [&](int h, int v) {
        std::uint8_t* p = &s->pixels[(std::size_t(v) * s->width + h) * 4];
        p[0] = 1, p[1] = 2, p[2] = 3;
    };
    const auto marked = [&](int h, int v) {
        const std::uint8_t* p = &s->pixels[(std::size_t(v) * s->width + h) * 4];
        return p[0] == 1 && p[1] == 2 && p[2] == 3;
    };
    mark(5, 5);          // the desktop
    mark(150, 150);      // GL content, not drawn again
    mark(600, 290);      // the plain window, far from what is painted below
    EXPECT_EQ(tb::screen::compose(), s);
    EXPECT_TRUE(marked(5, 5) && marked(150, 150) && marked(600, 290)) << "an unchanged screen was composed again";

    SetPortWindowPort(plain);
    const Rect r{0, 0, 10, 10};
    PaintRect(&r);
    tb::screen::compose();
    EXPECT_TRUE(marked(5, 5) && marked(150, 150) && marked(600, 290)) << "more than the painted part was composed";
    EXPECT_EQ(screenAt(505, 105), (Rgb{0, 0, 0}));
    tb::qd::screenChanged();
    tb::screen::compose();
    EXPECT_FALSE(marked(5, 5));
}

// A headless screen that is shown somewhere: it counts what it is given.
class PresentingHost : public tb::headless::HeadlessHost {
public:
    using HeadlessHost::HeadlessHost;
    bool wantsFrames() const override { return true; }
    void present(const std::uint8_t* rgba, int width, int height) override {
        ++presents;
        last.assign(rgba, rgba + std::size_t(width) * height * 4);
        lastWidth = width;
    }
    Rgb at(int h, int v) const {
        const std::uint8_t* p = &last[(std::size_t(v) * lastWidth + h) * 4];
        return {p[0], p[1], p[2]};
    }
    int presents = 0;
    int lastWidth = 0;
    std::vector<std::uint8_t> last;
};

TEST_F(GlWindowTest, AnIdleLoopPresentsNothingAndADrawingShowsOnce) {
    std::ostringstream o, e;
    PresentingHost shown(640, 480, o, e);
    shown.setQuitAtEnd(false);
    tb::setHost(&shown);
    WindowRef w = makeWindow(100, 100, 300, 200);
    attach(w);
    drawHalves(200, 100);
    EventRecord ev;
    // Activate and update events first; then the loop is idle.
    for (int i = 0; i < 20 && WaitNextEvent(everyEvent, &ev, 0, nullptr); ++i) {
        if (ev.what == updateEvt) {
            BeginUpdate(reinterpret_cast<WindowRef>(ev.message));
            EndUpdate(reinterpret_cast<WindowRef>(ev.message));
        }
    }
    WaitNextEvent(everyEvent, &ev, 0, nullptr);
    EXPECT_EQ(shown.at(110, 150), (Rgb{255, 0, 0}));
    const int settled = shown.presents;
    for (int i = 0; i < 50; ++i) {
        shown.delay(1); // time passes as it does for a program at rest
        EXPECT_FALSE(WaitNextEvent(everyEvent, &ev, 0, nullptr));
    }
    EXPECT_EQ(shown.presents, settled) << "an idle loop composed and presented the screen again";

    // The program draws anew, as after an event: selected, drawn, back to waiting.
    ASSERT_TRUE(aglSetCurrentContext(ctx));
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glFlush();
    shown.delay(2); // the screen follows a drawing at most every other tick
    WaitNextEvent(everyEvent, &ev, 0, nullptr);
    EXPECT_EQ(shown.presents, settled + 1);
    EXPECT_EQ(shown.at(110, 150), (Rgb{0, 255, 0}));
    for (int i = 0; i < 50; ++i) {
        shown.delay(1);
        WaitNextEvent(everyEvent, &ev, 0, nullptr);
    }
    EXPECT_EQ(shown.presents, settled + 1);
    tb::setHost(host.get());
}

// While a drawing polls the keys, the screen follows it at least five times a second even
// when a composition takes a while, and the drawing keeps most of the time.
TEST_F(GlWindowTest, APollingDrawingIsShownFiveTimesASecond) {
    std::ostringstream o, e;
    // A composition that takes four ticks, a quarter of the throttle's interval.
    class SlowHost : public PresentingHost {
    public:
        using PresentingHost::PresentingHost;
        void present(const std::uint8_t* rgba, int width, int height) override {
            PresentingHost::present(rgba, width, height);
            delay(4);
        }
    } shown(640, 480, o, e);
    shown.setQuitAtEnd(false);
    tb::setHost(&shown);
    WindowRef w = makeWindow(100, 100, 300, 200);
    attach(w);
    drawHalves(200, 100);
    const int before = shown.presents;
    const UInt32 start = shown.ticks();
    int steps = 0;
    KeyMap keys;
    for (int column = 0; shown.ticks() - start < 120; ++column, ++steps) {
        // One step of a drawing, a tick long, then the poll for Command-period.
        glColor3f(float(column % 2), 0, 1);
        glBegin(GL_LINES);
        glVertex2i(column % 200, 0);
        glVertex2i(column % 200, 100);
        glEnd();
        shown.delay(1);
        GetKeys(keys);
    }
    EXPECT_GE(shown.presents - before, 10) << "fewer than five presents a second over two seconds";
    EXPECT_GE(steps, 60) << "the drawing got less than half the time";
    tb::setHost(host.get());
}

} // namespace
