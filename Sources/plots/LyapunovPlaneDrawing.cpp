// The Lyapunov plane, drawn coarse to fine: one value for each 8x8 block first, then the
// pixels the coarser passes left out, so the picture shows at once and no pixel is
// computed twice. Every pixel's value depends on that pixel alone, so the picture is the
// same whatever the passes, the order and the number of cores.
#include "Analyses.h"

#include "Colors.h"
#include "LyapunovPlane.h"
#include "ParallelColumns.h"
#include "PlotData.h"
#include "WindowHelpers.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int kCoarsest = 8;

// A key or a click waiting means a new picture is coming: this one is abandoned at once.
bool inputWaiting() {
    EventRecord event;
    return EventAvail(mDownMask | keyDownMask | autoKeyMask, &event);
}

// The queue is looked at each time the pixels drawn pass a multiple of this.
constexpr unsigned kLookEvery = 1024;

// Asked every few milliseconds while a pixel is awaited: the keys are read each time.
bool notCancelledWhileWaiting() {
    restartCancelPoll();
    return !userCancel();
}

// The window's picture, bottom row first, as GL takes it.
class PlaneImage {
public:
    PlaneImage(int width, int height) : width_(width), height_(height) {
        float clear[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        const std::uint8_t c[4] = {byte(clear[0]), byte(clear[1]), byte(clear[2]), 255};
        rgba_.resize(static_cast<std::size_t>(width) * height * 4);
        for (std::size_t i = 0; i < rgba_.size(); i += 4) std::copy(c, c + 4, &rgba_[i]);
    }
    void fill(int i, int j, int size, double lambda) {
        float rgb[3];
        analysis::planeColour(lambda, rgb);
        const std::uint8_t c[4] = {byte(rgb[0]), byte(rgb[1]), byte(rgb[2]), 255};
        const int right = std::min(i + size, width_), top = std::min(j + size, height_);
        for (int y = j; y < top; ++y)
            for (int x = i; x < right; ++x) std::copy(c, c + 4, &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4]);
    }
    void draw() const {
        if (width_ <= 0 || height_ <= 0) return;
        GLint alignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // A quarter of a pixel inside the lower left corner: at half a pixel the renderer
        // rounds up, and the picture would sit one column right and one row up of its place.
        glRasterPos2d(0.25, height_ - 0.25);
        glDrawPixels(width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba_.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    }

private:
    static std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
    int width_, height_;
    std::vector<std::uint8_t> rgba_;
};

} // namespace

void lyapunovPlane(Map& map, WindowRef window, const std::string& sequence, double xStart, double xScale,
                   int nRows, double yStart, double yScale) {
    lyapunovPlane(
        map, window,
        [&](Map& m, const int* columns, const int* rows, int n, double* out) {
            double a[kPlaneGroup], b[kPlaneGroup];
            for (int i = 0; i < n; ++i) {
                a[i] = columns[i] / xScale + xStart;
                b[i] = rows[i] / yScale + yStart;
            }
            analysis::planeExponents(m, a, b, n, sequence, out);
        },
        nRows);
}

void lyapunovPlane(Map& map, WindowRef window, const PlaneValues& values, int nRows) {
    PlotData* plot = GetPlotData(window);
    if (!plot) return;
    Rect bounds;
    GetLocalWindowBounds(window, bounds);
    const int width = bounds.right - bounds.left, height = std::min(nRows, bounds.bottom - bounds.top);
    if (width <= 0 || height <= 0) return;
    PlaneImage image(width, height);
    std::vector<std::int32_t> pixels;
    std::vector<double> lambdas;
    bool stopped = false, abandoned = false;
    unsigned drawn = 0;
    for (int size = kCoarsest; size >= 1 && !stopped; size /= 2) {
        // This pass's pixels: on its grid, and not on the coarser one already done.
        pixels.clear();
        for (int j = 0; j < height; j += size)
            for (int i = 0; i < width; i += size)
                if (size == kCoarsest || i % (2 * size) != 0 || j % (2 * size) != 0)
                    pixels.push_back(j * width + i);
        constexpr int kGroup = kPlaneGroup;
        const int count = static_cast<int>(pixels.size());
        lambdas.assign(pixels.size(), 0.0);
        forEachColumn(
            map, (count + kGroup - 1) / kGroup, false,
            [&](Map& m, int g) {
                int columns[kGroup], rows[kGroup];
                const int first = g * kGroup, n = std::min(kGroup, count - first);
                for (int i = 0; i < n; ++i) {
                    const std::int32_t p = pixels[static_cast<std::size_t>(first + i)];
                    columns[i] = p % width;
                    rows[i] = p / width;
                }
                values(m, columns, rows, n, &lambdas[static_cast<std::size_t>(first)]);
                return 0.0;
            },
            [&](int g, double) {
                const int first = g * kGroup, n = std::min(kGroup, count - first);
                for (int i = 0; i < n; ++i) {
                    const std::int32_t p = pixels[static_cast<std::size_t>(first + i)];
                    image.fill(p % width, p / width, size, lambdas[static_cast<std::size_t>(first + i)]);
                }
                showMeanwhile([&] { image.draw(); });
                const unsigned before = drawn;
                drawn += static_cast<unsigned>(n);
                if (drawn / kLookEvery != before / kLookEvery && inputWaiting()) stopped = abandoned = true;
                return !(stopped = stopped || userCancel());
            },
            [&] { return !(stopped = !notCancelledWhileWaiting()); });
    }
    image.draw();
    // Drawn again, whole, once the waiting input has been handled.
    if (abandoned) requestUpdate(window);
}
