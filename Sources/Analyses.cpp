// The bifurcation diagram, the Lyapunov exponent, the orbit's density and the exit time.
#include "Map.h"

#include "Colors.h"
#include "DrawBatch.h"
#include "ParallelColumns.h"
#include "PlotData.h"
#include "WindowHelpers.h"

#include <cmath>
#include <vector>

namespace {

// Steps of the base map between polls inside one column of the bifurcation diagram.
constexpr std::int32_t kInnerPoll = 1024;

// Restores the map's mu (and n) however the drawing ends.
struct SavedParameters {
    Map& map;
    double mu;
    std::int32_t n;
    explicit SavedParameters(Map& m) : map(m), mu(m.mu), n(m.n) {}
    ~SavedParameters() {
        map.mu = mu;
        map.n = n;
    }
};

// Asked every few milliseconds while a column is awaited: too seldom for the poll's own
// thinning, so the keys are read each time.
bool notCancelledWhileWaiting() {
    restartCancelPoll();
    return !userCancel();
}

// A bin number that saturates instead of wrapping; NaN falls in no bin.
long binOf(double x, double xStart, double xScale) {
    double b = std::trunc((x - xStart) * xScale);
    if (!(b == b) || b < -1.0) return -1;
    if (b > 2147483647.0) return 2147483647L;
    return static_cast<long>(b);
}

} // namespace

void Map::bifurcation(OpaqueWindowPtr* window, double xStart, double xScale, int nPixels) {
    PlotData* plot = GetPlotData(window);
    if (!plot) return;
    SavedParameters saved(*this);
    Rect bounds;
    GetLocalWindowBounds(window, bounds);
    DotBatch dots(plot->frame(), bounds.right, bounds.bottom);
    double x = initial;
    const double nudge = x >= 0 ? 1e-6 : -1e-6;
    // A very long column polls within itself too, about every 1024 steps of the base map
    // whatever the power of the iterate, and one stopped halfway is taken back: whole
    // columns stay.
    StepPacer poll(kInnerPoll, n);
    auto stopHere = [&] { return poll.due() && userCancel(); };
    bool stopped = false;
    glColor3fv(color);
    for (int i = 0; i < nPixels && !stopped; ++i) {
        mu = i / xScale + xStart;
        const std::int32_t h = dots.column(mu);
        // The columns before this one are whole: a long diagram shows them meanwhile.
        showMeanwhile([&] { dots.drawUpTo(h); });
        dots.mark();
        x = x + nudge;
        for (std::int32_t k = time / 10; k > 0 && !stopped; --k) {
            x = f(x);
            stopped = stopHere();
        }
        for (std::int32_t k = stopped ? 0 : time; k > 0 && !stopped; --k) {
            dots.add(h, x);
            x = f(x);
            stopped = stopHere();
        }
        if (stopped)
            dots.takeBack();
        else
            stopped = userCancel();
    }
    dots.draw();
    if (plot->getShow(showCritical)) {
        glBegin(GL_LINE_STRIP);
        glColor3fv(glYELLOW);
        for (int i = 0; i < nPixels; ++i) {
            mu = i / xScale + xStart;
            plot->drawPoint(mu, xCrit());
        }
        glEnd();
    }
}

void Map::lyapunov(OpaqueWindowPtr* window, double xStart, double xScale, int nPixels) {
    PlotData* plot = GetPlotData(window);
    if (!plot) return;
    SavedParameters saved(*this);
    const double x0 = initial;
    glColor3fv(color);
    LineStrip strip(plot->frame());
    n = time;
    forEachColumn(
        *this, nPixels, true,
        [&](Map& m, int i) {
            m.n = time;
            m.mu = i / xScale + xStart;
            return m.df(x0);
        },
        [&](int i, double lambda) {
            mu = i / xScale + xStart;
            strip.add(mu, lambda);
            showMeanwhile([&] { strip.draw(); });
            return !userCancel();
        },
        notCancelledWhileWaiting);
    strip.draw();
}

void Map::density(OpaqueWindowPtr* window, double xStart, double xScale, int nPixels) {
    PlotData* plot = GetPlotData(window);
    if (!plot) return;
    std::vector<std::int32_t> counts(nPixels > 0 ? static_cast<std::size_t>(nPixels) : 0, 0);
    Rect bounds;
    GetLocalWindowBounds(window, bounds);
    BarBatch bars(plot->frame(), bounds.right, bounds.bottom, 0);
    double x = initial;
    glColor3fv(color);
    for (std::int32_t k = time; k > 0; --k) {
        long bin = binOf(x, xStart, xScale);
        if (bin >= 0 && bin < nPixels) {
            std::int32_t& c = counts[static_cast<std::size_t>(bin)];
            ++c;
            bars.add(x, c);
        }
        x = f(x);
        if (userCancel()) break;
        showMeanwhile([&] { bars.draw(); });
    }
    bars.draw();
    if (plot->getShow(showCritical)) drawCriticalLine(window);
}

void Map::exitTime(OpaqueWindowPtr* window, double xStart, double xScale, int nPixels) {
    PlotData* plot = GetPlotData(window);
    if (!plot) return;
    Rect bounds;
    GetLocalWindowBounds(window, bounds);
    BarBatch bars(plot->frame(), bounds.right, bounds.bottom, 0);
    glColor3fv(color);
    forEachColumn(
        *this, nPixels, false,
        [&](Map& m, int i) {
            double x = i / xScale + xStart;
            std::int32_t j = 0;
            StepPacer look(columnWork::kLookEvery + 1, m.n);
            while (j < m.time) {
                x = m.f(x);
                if (x < m.xMin || x > m.xMax) break;
                ++j;
                if (look.due() && columnWork::abandoned()) break;
            }
            return static_cast<double>(j);
        },
        [&](int i, double j) {
            bars.add(i / xScale + xStart, j);
            showMeanwhile([&] { bars.draw(); });
            return !userCancel();
        },
        notCancelledWhileWaiting);
    bars.draw();
    if (plot->getShow(showCritical)) drawCriticalLine(window);
}
