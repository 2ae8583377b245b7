// What the software renderer charges for the primitives a plot is made of, apart from
// any arithmetic: the floor under each redraw. The plots' own kind of context (the
// toolbox's GL context on a window's port, gluOrtho2D over its pixels), a port of the
// default plot's size, each operation finished with glFinish.
//
//   bench_renderer [--benchmark_filter=...]
//
// Times are the process's processor time (the renderer's threads included) and wall
// time; "pixels" counts the pixels an operation lights, so the per-pixel rate of thin
// runs can be set against that of one filled window.
#include "QuickDraw/Port.h"
#include "tb/agl.h"

#include <benchmark/benchmark.h>

#include <GL/glu.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kWidth = 950, kHeight = 950;

// One context for the whole run, on a port as the window manager builds a window's;
// the first use compiles the renderer's shaders.
bool context() {
    static const bool ready = [] {
        static OpaqueGrafPtr port;
        port.width = kWidth;
        port.height = kHeight;
        port.pixels.assign(static_cast<std::size_t>(kWidth) * kHeight * 4, 0);
        port.portRect = Rect{0, 0, kHeight, kWidth};
        const GLint attribs[] = {AGL_RGBA, AGL_NONE};
        AGLPixelFormat pix = aglChoosePixelFormat(nullptr, 0, attribs);
        if (!pix) return false;
        AGLContext ctx = aglCreateContext(pix, nullptr);
        aglDestroyPixelFormat(pix);
        if (!ctx || !aglSetDrawable(ctx, &port) || !aglSetCurrentContext(ctx)) return false;
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluOrtho2D(0, kWidth, kHeight, 0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glColor3f(1, 0, 0);
        std::printf("%s, window %d x %d\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)), kWidth,
                    kHeight);
        return true;
    }();
    return ready;
}

template <class Draw> void run(benchmark::State& state, double pixels, Draw draw) {
    if (!context()) return state.SkipWithError("no OpenGL context");
    draw();
    glFinish();
    for (auto _ : state) {
        draw();
        glFinish();
    }
    if (pixels <= 0) return;
    state.counters["pixels"] = pixels;
    state.counters["ns_per_pixel"] =
        benchmark::Counter(pixels * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void sendQuads(const std::vector<GLint>& corners) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_INT, 0, corners.data());
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(corners.size() / 2));
    glDisableClientState(GL_VERTEX_ARRAY);
}

// An empty redraw's share of the renderer: the clear, and reading the window back.
void clearAndRead(benchmark::State& state) {
    std::vector<GLubyte> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
    run(state, 0, [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    });
}
BENCHMARK(clearAndRead)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// One rectangle over the whole window: the cheapest way to light many pixels.
void fillWindow(benchmark::State& state) {
    run(state, double(kWidth) * kHeight, [] { sendQuads({0, 0, kWidth, 0, kWidth, kHeight, 0, kHeight}); });
}
BENCHMARK(fillWindow)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// Runs one pixel wide, as the cobweb's segments, a bifurcation column's dots and the
// bars are: 1000 of them, each as long as the argument, spread over the window.
void thinRuns(benchmark::State& state) {
    const int length = static_cast<int>(state.range(0));
    std::vector<GLint> corners;
    for (int i = 0; i < 1000; ++i) {
        const int h = (i * 7) % kWidth, top = (i * 37) % (kHeight - length);
        corners.insert(corners.end(), {h, top, h + 1, top, h + 1, top + length, h, top + length});
    }
    run(state, 1000.0 * length, [&] { sendQuads(corners); });
}
BENCHMARK(thinRuns)->Arg(1)->Arg(16)->Arg(256)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// One bitmap of the whole window in the current colour, as the densest dots go.
void bitmapWindow(benchmark::State& state) {
    const std::size_t stride = (kWidth + 7) / 8;
    std::vector<GLubyte> bits(stride * kHeight, 0);
    double lit = 0;
    for (std::size_t i = 0; i < bits.size(); i += 3) {
        bits[i] = 0x11;
        lit += 2;
    }
    run(state, lit, [&] {
        glRasterPos2d(0.5, kHeight - 0.5);
        glBitmap(kWidth, kHeight, 0, 0, 0, 0, bits.data());
    });
}
BENCHMARK(bitmapWindow)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// A colour image of the whole window, the other way to hand GL finished pixels.
void imageWindow(benchmark::State& state) {
    std::vector<GLubyte> image(static_cast<std::size_t>(kWidth) * kHeight * 4, 255);
    run(state, double(kWidth) * kHeight, [&] {
        glRasterPos2d(0.5, kHeight - 0.5);
        glDrawPixels(kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    });
}
BENCHMARK(imageWindow)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
