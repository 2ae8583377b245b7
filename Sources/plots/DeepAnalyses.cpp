// Every plot kind for frames past the end of double precision. Pixel column i stands for
// origin + (xStart + i / xScale), added in quad-double; the orbit, f and f' run in the
// narrowest type that keeps the pixels apart, and what is drawn goes back to doubles as
// its offset from the plot's origin, where doubles are plenty.
#include "Analyses.h"

#include "Analysis.h"
#include "Colors.h"
#include "Deep.h"
#include "DrawBatch.h"
#include "ParallelColumns.h"
#include "PlotData.h"
#include "WindowHelpers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Steps of the base map between two asks of Command-period.
constexpr std::int32_t kChunk = analysis::kInnerPoll;

// Given to the column drivers as what they ask while a result is awaited. Restarting the poll
// first makes userCancel read the keys on each call.
bool notCancelledWhileWaiting() {
    restartCancelPoll();
    return !userCancel();
}

// Draws one plot kind for a deep frame, with R the type chosen for the frame's precision. Map,
// origin and frame are taken from the plot once, at construction; the frame is a copy.
template <typename R>
class DeepPlot {
public:
    // xStart_ is the local x of the rect's left edge. Example: r.left = 0, xmin = -0.001, xScale =
    // 1000 gives xStart_ = -0.001, and local(500) = 0.499.
    DeepPlot(PlotData& plot, const deep::Steps<R>& steps, Rect r)
        : plot_(plot), map_(*plot.map()), steps_(steps), origin_(plot.origin()), frame_(plot.frame()),
          width_(r.right - r.left), height_(r.bottom - r.top), xStart_(r.left / frame_.xScale + frame_.xmin) {}

    void draw() {
        // Plot kinds other than these six draw nothing.
        switch (plot_.getPlotType()) {
        case cobwebPlot: cobweb(); break;
        case bifurcationPlot: bifurcation(); break;
        case densityPlot: density(); break;
        case lyapunovPlot: lyapunov(); break;
        case exitTimePlot: exitTime(); break;
        case lyapunovPlanePlot: plane(); break;
        default: break;
        }
    }

private:
    double local(int i) const { return i / frame_.xScale + xStart_; }
    // The origin is added in quad-double and only then narrowed. Adding the small double offset
    // any other way would lose the low digits that tell neighbouring columns apart.
    R column(int i) const { return deep::narrowed<R>(origin_.x + qd_real(local(i))); }
    // Rows count from frame_.ymin; unlike columns, there is no offset from the rect.
    R row(int j) const { return deep::narrowed<R>(origin_.y + qd_real(j / frame_.yScale + frame_.ymin)); }
    double localX(const R& v) const { return to_double(qd_real(v) - origin_.x); }
    double localY(const R& v) const { return to_double(qd_real(v) - origin_.y); }
    // With a zero origin the offset is v itself, so the quad-double subtraction is skipped.
    double localY(double v) const { return origin_.y == 0.0 ? v : to_double(qd_real(v) - origin_.y); }
    double localX(double v) const { return origin_.x == 0.0 ? v : to_double(qd_real(v) - origin_.x); }

    // steps base steps from x at mu; false when stopped. On the program's own thread
    // (`poll`) Command-period is asked between chunks, elsewhere the abandon flag.
    bool iterate(R& x, const R& mu, std::int64_t steps, bool poll = false) const {
        // Stepping goes in chunks of at most kChunk, so a long run can stop between chunks.
        // Example: 2.5 × kChunk steps makes three runs, with the keys asked after the first two.
        for (std::int64_t left = steps; left > 0;) {
            const std::int32_t n = static_cast<std::int32_t>(std::min<std::int64_t>(left, kChunk));
            if (!steps_.run(x, mu, n, nullptr, R(0.0))) return false;
            left -= n;
            if (poll && left > 0 && userCancel()) return false;
        }
        return true;
    }
    // A power of zero or below makes iterate take no steps and leave x as it is.
    std::int32_t power() const { return map_.n > 0 ? map_.n : 0; }

    // The points x_0 .. x_{count-1} of the orbit of f^n, each as its offset from the y
    // origin, handed to dot(y) chunk by chunk; false when the user stopped it.
    template <typename Dot>
    bool dots(R& x, const R& mu, std::int32_t count, Dot&& dot) {
        std::vector<double> ys(static_cast<std::size_t>(kChunk));
        const R yOrigin = deep::narrowed<R>(origin_.y);
        for (std::int32_t left = count; left > 0;) {
            const std::int32_t n = std::min(left, kChunk);
            // For f^1 the stepper records each point's offset from yOrigin itself. Otherwise the
            // offset is taken before each advance of power() steps, so ys[k] is still x_k.
            if (power() == 1) {
                steps_.run(x, mu, n, ys.data(), yOrigin);
            } else {
                for (std::int32_t k = 0; k < n; ++k) {
                    ys[static_cast<std::size_t>(k)] = localY(x);
                    if (!iterate(x, mu, power(), true)) return false;
                }
            }
            // The chunk's dots are handed on only once the whole chunk has been computed.
            for (std::int32_t k = 0; k < n; ++k) dot(ys[static_cast<std::size_t>(k)]);
            left -= n;
            if (userCancel()) return false;
        }
        return true;
    }

    void cobweb() {
        glColor3fv(map_.color);
        const R mu(map_.mu);
        R x(map_.initial);
        // The staircase runs from (x0, x0) up or down to (x, f^n(x)) and then across to the
        // diagonal, for map_.time steps, with the keys asked every hundredth step.
        glBegin(GL_LINE_STRIP);
        plot_.drawPoint(localX(x), localY(x));
        for (std::int32_t k = map_.time; k > 0; --k) {
            R y = x;
            if (!iterate(y, mu, power(), true)) break;
            plot_.drawPoint(localX(x), localY(y));
            plot_.drawPoint(localX(y), localY(y));
            x = y;
            if (k % 100 == 0 && userCancel()) break;
        }
        glEnd();
        glColor3fv(glRED);
        glBegin(GL_LINE_STRIP);
        // The graph of f^n, one vertex per pixel column, drawn from right to left; it ends at the
        // first stop.
        for (int i = width_ - 1; i >= 0; --i) {
            R y = column(i);
            if (!iterate(y, mu, power(), true)) break;
            plot_.drawPoint(local(i), localY(y));
        }
        glEnd();
        if (plot_.getShow(showCritical)) criticalLine();
        // The diagonal, where the frames of both axes overlap.
        const DeepBounds b = plot_.deepBounds();
        // The diagonal covers only where the two ranges overlap. Example: x in [0, 2] and y in [1,
        // 3] gives a line from (1, 1) to (2, 2); with no overlap none is drawn.
        const qd_real lo = max(b.xmin, b.ymin), hi = min(b.xmax, b.ymax);
        if (lo < hi) {
            glColor3fv(glBLACK);
            plot_.drawLine(vect{to_double(lo - origin_.x), to_double(lo - origin_.y)},
                           vect{to_double(hi - origin_.x), to_double(hi - origin_.y)});
        }
    }

    void criticalLine() {
        glColor3fv(glYELLOW);
        const double x = localX(map_.xCrit());
        // The line spans the frame's local ymin to ymax at the critical point's local x.
        plot_.drawLine(vect{x, frame_.ymin}, vect{x, frame_.ymax});
    }

    void bifurcation() {
        // The critical curve below writes map_.mu column by column; `saved` is held for the whole
        // method around it.
        analysis::SavedParameters saved(map_);
        DotBatch batch(frame_, width_, height_);
        R x(map_.initial);
        const double nudge = analysis::bifurcationNudge(map_.initial);
        // The transient counts base steps: with time = 1000 and n = 2, that is 100 × 2 = 200.
        const std::int64_t transient = static_cast<std::int64_t>(map_.time / 10) * power();
        glColor3fv(map_.color);
        for (int i = 0; i < width_; ++i) {
            const R mu = column(i);
            const std::int32_t h = batch.column(local(i));
            // Columns already finished are shown while this one is computed, and mark() lets its
            // dots be withdrawn together.
            showMeanwhile([&] { batch.drawUpTo(h); });
            batch.mark();
            // x carries over from the previous column's orbit, moved by the nudge before the
            // transient.
            x = x + nudge;
            if (!iterate(x, mu, transient, true) || userCancel() ||
                !dots(x, mu, map_.time, [&](double y) { batch.add(h, y); })) {
                // A column that stops partway loses all its dots, so only whole columns stay in
                // the picture.
                batch.takeBack();
                break;
            }
        }
        batch.draw();
        if (plot_.getShow(showCritical)) {
            glBegin(GL_LINE_STRIP);
            glColor3fv(glYELLOW);
            for (int i = 0; i < width_; ++i) {
                map_.mu = to_double(column(i));
                plot_.drawPoint(local(i), localY(map_.xCrit()));
            }
            glEnd();
        }
    }

    void density() {
        // counts[i] is how often the orbit has landed in pixel column i; each landing adds a bar
        // that rises to the new count.
        std::vector<std::int32_t> counts(static_cast<std::size_t>(std::max(width_, 0)), 0);
        BarBatch bars(frame_, width_, height_, localY(0.0));
        glColor3fv(map_.color);
        R x(map_.initial);
        const R mu(map_.mu);
        const R xOrigin = deep::narrowed<R>(origin_.x);
        std::vector<double> xs(static_cast<std::size_t>(kChunk));
        for (std::int32_t left = map_.time; left > 0;) {
            std::int32_t n = std::min(left, kChunk);
            bool stopped = false;
            if (power() == 1) {
                steps_.run(x, mu, n, xs.data(), xOrigin);
            } else {
                // Each point is counted once visited, as the walk in doubles counts it.
                for (std::int32_t k = 0; k < n; ++k) {
                    xs[static_cast<std::size_t>(k)] = localX(x);
                    if (!iterate(x, mu, power(), true)) {
                        // The point recorded before the failed advance is still counted, so n
                        // covers it.
                        n = k + 1;
                        stopped = true;
                        break;
                    }
                }
            }
            for (std::int32_t k = 0; k < n; ++k) {
                const double v = xs[static_cast<std::size_t>(k)];
                const long bin = analysis::binOf(v, xStart_, frame_.xScale);
                // Points that fall outside the window's columns are dropped uncounted.
                if (bin < 0 || bin >= width_) continue;
                const std::int32_t c = ++counts[static_cast<std::size_t>(bin)];
                // BarBatch keeps only the tallest bar per column. Example: three landings in one
                // bin add bars to 1, 2 and 3, and the one to 3 shows.
                bars.add(v, localY(static_cast<double>(c)));
            }
            left -= n;
            if (stopped || userCancel()) break;
            showMeanwhile([&] { bars.draw(); });
        }
        bars.draw();
        if (plot_.getShow(showCritical)) criticalLine();
    }

    void lyapunov() {
        glColor3fv(map_.color);
        LineStrip strip(frame_);
        const R x0(map_.initial);
        const std::int32_t time = map_.time;
        forEachColumnGroup(
            map_, width_, true, analysis::kColumnGroup,
            [&](Map&, const int* columns, int count, double* out) {
                R mu[analysis::kColumnGroup];
                for (int j = 0; j < count; ++j) mu[j] = column(columns[j]);
                // Every column starts from the same x0, with its own mu, for `time` steps.
                steps_.lyapunovColumns(mu, count, x0, time, out);
            },
            [&](int i, double lambda) {
                strip.add(local(i), localY(lambda));
                showMeanwhile([&] { strip.draw(); });
                // Returning false stops the remaining columns.
                return !userCancel();
            },
            notCancelledWhileWaiting);
        strip.draw();
    }

    void exitTime() {
        BarBatch bars(frame_, width_, height_, localY(0.0));
        glColor3fv(map_.color);
        const R mu(map_.mu);
        const std::int32_t time = map_.time, n = power();
        const double lo = map_.xMin, hi = map_.xMax;
        forEachColumn(
            map_, width_, false,
            [&](Map&, int i) {
                // Counts the steps of f^n whose result stays within [xMin, xMax], up to `time`.
                // Example: an orbit that leaves on its third step gives j = 2.
                if (n == 1) return static_cast<double>(steps_.exitTime(column(i), mu, time));
                R x = column(i);
                std::int32_t j = 0;
                // iterate runs without `poll` here; the columnWork::abandoned check ends the walk
                // instead.
                while (j < time && iterate(x, mu, n) && !(x < lo || x > hi)) {
                    ++j;
                    if (columnWork::abandoned()) break;
                }
                return static_cast<double>(j);
            },
            [&](int i, double j) {
                bars.add(local(i), localY(j));
                showMeanwhile([&] { bars.draw(); });
                return !userCancel();
            },
            notCancelledWhileWaiting);
        bars.draw();
        if (plot_.getShow(showCritical)) criticalLine();
    }

    void plane() {
        const std::string sequence = plot_.sequence();
        lyapunovPlane(
            map_, plot_.window(),
            [&](Map&, const int* columns, const int* rows, int n, double* out) {
                // Each pixel's exponent comes from its own column and row in R, taken from the
                // same frame as the rest of the plot.
                for (int k = 0; k < n; ++k) out[k] = steps_.planeExponent(column(columns[k]), row(rows[k]), sequence);
            },
            height_);
    }

    PlotData& plot_;
    Map& map_;
    const deep::Steps<R>& steps_;
    DeepPoint origin_;
    Frame frame_;
    int width_, height_;
    double xStart_;
};

template <typename R>
bool drawWith(PlotData& plot, std::unique_ptr<deep::Steps<R>> steps, Rect r) {
    // False when no stepper could be made for the map.
    if (!steps) return false;
    DeepPlot<R>(plot, *steps, r).draw();
    return true;
}

} // namespace

bool drawDeep(PlotData& plot, Rect r) {
    // False for plots that are not deep or have no map.
    if (!plot.deep() || !plot.map()) return false;
    const plotEnum kind = plot.getPlotType();
    // Where the vertical axis shows the orbit or a second parameter, it needs its digits too.
    const deep::Precision p =
        deepframe::precisionFor(plot.deepBounds(), r.right - r.left, r.bottom - r.top,
                                kind == cobwebPlot || kind == bifurcationPlot || kind == lyapunovPlanePlot);
    // Quad-double is used only when the frame needs it. If qdSteps yields nothing, the result is
    // false, with no retry in double-double.
    if (p == deep::Precision::QuadDouble) return drawWith(plot, deep::qdSteps(*plot.map()), r);
    return drawWith(plot, deep::ddSteps(*plot.map()), r);
}

// The exponent at a single point (a, b), at the precision the current window size calls for. NaN
// comes back when no stepper can be made.
double deepPlaneExponent(PlotData& plot, const qd_real& a, const qd_real& b) {
    Rect r;
    GetLocalWindowBounds(plot.window(), r);
    const deep::Precision p = deepframe::precisionFor(plot.deepBounds(), r.right - r.left, r.bottom - r.top, true);
    if (p == deep::Precision::QuadDouble) {
        if (auto steps = deep::qdSteps(*plot.map())) return steps->planeExponent(a, b, plot.sequence());
    } else if (auto steps = deep::ddSteps(*plot.map())) {
        return steps->planeExponent(to_dd_real(a), to_dd_real(b), plot.sequence());
    }
    return std::nan("");
}
