// What a GL context draws into a window reaches the screen and pictures of the window.
#include "HeadlessFixture.h"

#include "Windows/Compositor.h"
#include "tb/Memory.h"
#include "tb/agl.h"

#include <GL/glu.h>

#include <array>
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

} // namespace
