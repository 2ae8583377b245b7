// The bifurcation diagram, the Lyapunov exponent, the orbit's density and the exit time.
#include "Analyses.h"

#include "Analysis.h"
#include "Colors.h"
#include "DrawBatch.h"
#include "ParallelColumns.h"
#include "PlotData.h"
#include "WindowHelpers.h"

#include <vector>

namespace {

// Asked every few milliseconds while a column is awaited: too seldom for the poll's own
// thinning, so the keys are read each time.
bool notCancelledWhileWaiting() {
    restartCancelPoll();
    return !userCancel();
}

} // namespace

void bifurcation(Map& map, WindowRef window, double xStart, double xScale, int nPixels) {
    PlotData* plot = GetPlotData(window);
    if (!plot) return;
    analysis::SavedParameters saved(map);
    Rect bounds;
    GetLocalWindowBounds(window, bounds);
    DotBatch dots(plot->frame(), bounds.right, bounds.bottom);
    double x = map.initial;
    const double nudge = analysis::bifurcationNudge(x);
    // A very long column polls within itself too, about every 1024 steps of the base map
    // whatever the power of the iterate, and one stopped halfway is taken back: whole
    // columns stay.
    StepPacer poll(analysis::kInnerPoll, map.n);
    auto stopHere = [&] { return poll.due() && userCancel(); };
    bool stopped = false;
    glColor3fv(map.color);
    for (int i = 0; i < nPixels && !stopped; ++i) {
        map.mu = i / xScale + xStart;
        const std::int32_t h = dots.column(map.mu);
        // The columns before this one are whole: a long diagram shows them meanwhile.
        showMeanwhile([&] { dots.drawUpTo(h); });
        dots.mark();
        if (analysis::bifurcationColumn(map, x, nudge, [&](double y) { dots.add(h, y); }, stopHere))
            stopped = userCancel();
        else {
            dots.takeBack();
            stopped = true;
        }
    }
    dots.draw();
    if (plot->getShow(showCritical)) {
        glBegin(GL_LINE_STRIP);
        glColor3fv(glYELLOW);
        for (int i = 0; i < nPixels; ++i) {
            map.mu = i / xScale + xStart;
            plot->drawPoint(map.mu, map.xCrit());
        }
        glEnd();
    }
}

void lyapunov(Map& map, WindowRef window, double xStart, double xScale, int nPixels) {
    PlotData* plot = GetPlotData(window);
    if (!plot) return;
    analysis::SavedParameters saved(map);
    const double x0 = map.initial;
    glColor3fv(map.color);
    LineStrip strip(plot->frame());
    map.n = map.time;
    // Several columns side by side where the map can step them so: the same values.
    forEachColumnGroup(
        map, nPixels, true, analysis::kColumnGroup,
        [&](Map& m, const int* columns, int count, double* out) {
            double mu[analysis::kColumnGroup] = {};
            for (int j = 0; j < count; ++j) mu[j] = columns[j] / xScale + xStart;
            analysis::lyapunovColumns(m, mu, count, x0, out);
        },
        [&](int i, double lambda) {
            map.mu = i / xScale + xStart;
            strip.add(map.mu, lambda);
            showMeanwhile([&] { strip.draw(); });
            return !userCancel();
        },
        notCancelledWhileWaiting);
    strip.draw();
}

void density(Map& map, WindowRef window, double xStart, double xScale, int nPixels) {
    PlotData* plot = GetPlotData(window);
    if (!plot) return;
    std::vector<std::int32_t> counts(nPixels > 0 ? static_cast<std::size_t>(nPixels) : 0, 0);
    Rect bounds;
    GetLocalWindowBounds(window, bounds);
    BarBatch bars(plot->frame(), bounds.right, bounds.bottom, 0);
    glColor3fv(map.color);
    analysis::densityWalk(
        map, xStart, xScale, nPixels,
        [&](long bin, double x) {
            std::int32_t& c = counts[static_cast<std::size_t>(bin)];
            ++c;
            bars.add(x, c);
        },
        [&] {
            if (userCancel()) return false;
            showMeanwhile([&] { bars.draw(); });
            return true;
        });
    bars.draw();
    if (plot->getShow(showCritical)) drawCriticalLine(map, window);
}

void exitTime(Map& map, WindowRef window, double xStart, double xScale, int nPixels) {
    PlotData* plot = GetPlotData(window);
    if (!plot) return;
    Rect bounds;
    GetLocalWindowBounds(window, bounds);
    BarBatch bars(plot->frame(), bounds.right, bounds.bottom, 0);
    glColor3fv(map.color);
    forEachColumnGroup(
        map, nPixels, false, analysis::kColumnGroup,
        [&](Map& m, const int* columns, int count, double* out) {
            double x[analysis::kColumnGroup] = {};
            std::int32_t j[analysis::kColumnGroup] = {};
            for (int k = 0; k < count; ++k) x[k] = columns[k] / xScale + xStart;
            analysis::exitTimesOf(m, x, count, j);
            for (int k = 0; k < count; ++k) out[k] = static_cast<double>(j[k]);
        },
        [&](int i, double j) {
            bars.add(i / xScale + xStart, j);
            showMeanwhile([&] { bars.draw(); });
            return !userCancel();
        },
        notCancelledWhileWaiting);
    bars.draw();
    if (plot->getShow(showCritical)) drawCriticalLine(map, window);
}
