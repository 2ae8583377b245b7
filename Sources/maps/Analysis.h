// The analyses' arithmetic: what one column, dot or bin of a plot computes, without a
// window, so that the plots draw it and tests and benchmarks run it directly.
#pragma once

#include "Map.h"

#include <cmath>
#include <cstdint>

namespace analysis {

// Steps of the base map between two asks of `stop` inside one bifurcation column.
constexpr std::int32_t kInnerPoll = 1024;

// Puts the map's mu and n back however the work that changed them ends.
struct SavedParameters {
    Map& map;
    double mu;
    std::int32_t n;
    explicit SavedParameters(Map& m) : map(m), mu(m.mu), n(m.n) {}
    ~SavedParameters() {
        map.mu = mu;
        map.n = n;
    }
    SavedParameters(const SavedParameters&) = delete;
    SavedParameters& operator=(const SavedParameters&) = delete;
};

// The density bin of x for bins of 1/xScale from xStart: saturates instead of wrapping;
// NaN falls in no bin (-1).
inline long binOf(double x, double xStart, double xScale) {
    double b = std::trunc((x - xStart) * xScale);
    if (!(b == b) || b < -1.0) return -1;
    if (b > 2147483647.0) return 2147483647L;
    return static_cast<long>(b);
}

// The bifurcation diagram's nudge of the orbit carried into each column, away from a
// fixed point it may sit on.
inline double bifurcationNudge(double initial) { return initial >= 0 ? 1e-6 : -1e-6; }

// One column of the bifurcation diagram at the map's present mu: the orbit x, carried over
// from the column before, is nudged, runs time / 10 steps of transient, then gives time
// dots, dot(x) for each. stop() is asked after every step and ends the column early:
// false then, and the column is not whole.
template <typename Dot, typename Stop>
bool bifurcationColumn(Map& m, double& x, double nudge, Dot&& dot, Stop&& stop) {
    bool stopped = false;
    x = x + nudge;
    for (std::int32_t k = m.time / 10; k > 0 && !stopped; --k) {
        x = m.f(x);
        stopped = stop();
    }
    for (std::int32_t k = stopped ? 0 : m.time; k > 0 && !stopped; --k) {
        dot(x);
        x = m.f(x);
        stopped = stop();
    }
    return !stopped;
}

// The Lyapunov exponent at mu: the mean log-slope of the base map along `time` steps from
// x0. Leaves mu and n changed: a copy of the map, or SavedParameters, keeps the original.
inline double lyapunovAt(Map& m, double mu, double x0) {
    m.n = m.time;
    m.mu = mu;
    return m.df(x0);
}

// The exit time of x: steps of f (at most `time`) while the orbit stays in the map's x
// interval. Work abandoned through columnWork ends it early.
inline std::int32_t exitTimeOf(Map& m, double x) {
    std::int32_t j = 0;
    StepPacer look(columnWork::kLookEvery + 1, m.n);
    while (j < m.time) {
        x = m.f(x);
        if (x < m.xMin || x > m.xMax) break;
        ++j;
        if (look.due() && columnWork::abandoned()) break;
    }
    return j;
}

// Columns of the Lyapunov and exit-time plots handed to a worker at once: a whole number
// of the map's lanes, and enough of them that a lane whose exit-time orbit ends early
// takes another column of the group.
constexpr int kColumnGroup = 4 * Map::kColumnLanes;

// lyapunovAt(m, mu[i], x0) for i < count, several columns side by side where the map has
// a lane form (Map::dfColumns), one by one otherwise: the same values either way. Leaves
// n (and perhaps mu) changed, as lyapunovAt does.
inline void lyapunovColumns(Map& m, const double* mu, int count, double x0, double* out) {
    m.n = m.time;
    if (m.dfColumns(x0, mu, count, out)) return;
    for (int i = 0; i < count; ++i) {
        out[i] = lyapunovAt(m, mu[i], x0);
        if (columnWork::abandoned()) return;
    }
}

// exitTimeOf(m, x[i]) for i < count, by lanes where the map has them (Map::exitColumns).
inline void exitTimesOf(Map& m, const double* x, int count, std::int32_t* out) {
    if (m.exitColumns(x, count, out)) return;
    for (int i = 0; i < count; ++i) {
        out[i] = exitTimeOf(m, x[i]);
        if (columnWork::abandoned()) return;
    }
}

// The orbit's walk through the density bins: visit(bin, x) for each of `time` points from
// the initial one that lands in a bin 0..nBins-1, then step(), which answers false to end
// the walk early.
template <typename Visit, typename Step>
void densityWalk(Map& m, double xStart, double xScale, long nBins, Visit&& visit, Step&& step) {
    double x = m.initial;
    for (std::int32_t k = m.time; k > 0; --k) {
        long bin = binOf(x, xStart, xScale);
        if (bin >= 0 && bin < nBins) visit(bin, x);
        x = m.f(x);
        if (!step()) break;
    }
}

} // namespace analysis
