// Sums of log|f'| along forced orbits taken as the logarithm of products of slopes: a
// logarithm costs more than all the rest of a step. Shared by the built-in maps and the
// formula map; step(x, mu, slope) returns the next point and sets the slope at x.
#pragma once

#include "Map.h"

#include <cmath>
#include <cstdint>

namespace slopes {

// kChunk slopes to a product. A chunk whose running product leaves the range where every
// product is a normal double (or meets 0, infinity or NaN) is summed again from its start
// step by step, so the sum means the same as the logs' at every edge; elsewhere the two
// differ only in rounding, far below 1e-12 in the mean.
constexpr int kChunk = 16;
constexpr double kTiny = 1e-290, kHuge = 1e290;

inline bool normal(double product) {
    const double a = std::fabs(product);
    return (a > kTiny) & (a < kHuge);
}

// Map::forcedSteps with a sum.
template <typename Step>
double forced(double x, const double* cycle, int period, int& phase, std::int32_t count, double& sum, Step step) {
    double s = 0, d = 0;
    std::int32_t sinceLook = 0;
    for (std::int32_t left = count; left > 0;) {
        const int n = left < kChunk ? static_cast<int>(left) : kChunk;
        const double start = x;
        const int startPhase = phase;
        double p = 1;
        bool exact = true;
        for (int i = 0; i < n; ++i) {
            const double mu = cycle[phase];
            if (++phase == period) phase = 0;
            x = step(x, mu, d);
            p *= d;
            exact = exact & normal(p);
        }
        if (exact) {
            s += std::log(std::fabs(p));
        } else {
            x = start;
            phase = startPhase;
            for (int i = 0; i < n; ++i) {
                const double mu = cycle[phase];
                if (++phase == period) phase = 0;
                x = step(x, mu, d);
                s += std::log(std::fabs(d));
            }
        }
        left -= n;
        if ((sinceLook += n) > columnWork::kLookEvery) {
            sinceLook = 0;
            if (columnWork::abandoned()) break;
        }
    }
    sum += s;
    return x;
}

// Map::forcedLanes: forced() for Map::kForcedLanes orbits at once, each lane doing exactly
// what it does for one orbit, chunk by chunk, so that each lane's sum is the same to the
// last bit. Without sums, the steps only.
// L orbits: Map::kForcedLanes for the plane, Map::kColumnLanes for the plots' columns.
template <int L = Map::kForcedLanes, typename Step>
void lanes(double* x, const double* a, const double* b, const bool* isB, int period, int& phase, std::int32_t count,
           double* sums, Step step) {
    double v[L], s[L] = {}, p[L], start[L], d[L];
    bool exact[L];
    for (int l = 0; l < L; ++l) v[l] = x[l];
    std::int32_t sinceLook = 0;
    for (std::int32_t left = count; left > 0;) {
        const int n = left < kChunk ? static_cast<int>(left) : kChunk;
        const int startPhase = phase;
        for (int l = 0; l < L; ++l) {
            start[l] = v[l];
            p[l] = 1;
            exact[l] = true;
        }
        for (int i = 0; i < n; ++i) {
            const double* mu = isB[phase] ? b : a;
            if (++phase == period) phase = 0;
            for (int l = 0; l < L; ++l) v[l] = step(v[l], mu[l], d[l]);
            if (sums)
                for (int l = 0; l < L; ++l) {
                    p[l] *= d[l];
                    exact[l] = exact[l] & normal(p[l]);
                }
        }
        if (sums)
            for (int l = 0; l < L; ++l) {
                if (exact[l]) {
                    s[l] += std::log(std::fabs(p[l]));
                    continue;
                }
                double y = start[l], slope = 0;
                int ph = startPhase;
                for (int i = 0; i < n; ++i) {
                    const double mu = isB[ph] ? b[l] : a[l];
                    if (++ph == period) ph = 0;
                    y = step(y, mu, slope);
                    s[l] += std::log(std::fabs(slope));
                }
            }
        left -= n;
        if ((sinceLook += n) > columnWork::kLookEvery) {
            sinceLook = 0;
            if (columnWork::abandoned()) break;
        }
    }
    for (int l = 0; l < L; ++l) {
        x[l] = v[l];
        if (sums) sums[l] += s[l];
    }
}

// Map::dfColumns by lanes: for each mu[i], the mean log|slope| along count steps from
// first(x0, mu[i]) (the first image of x0), slope by slope as step(x, mu, slope) gives
// them, Map::kColumnLanes columns at a time. Each lane does what forced() does for one
// orbit, so out[i] is the one-column df's to the last bit. A last group of fewer columns
// repeats its last mu in the lanes left over.
template <typename First, typename Step>
void meanColumns(std::int32_t count, double x0, const double* mu, int columns, double* out, First first, Step step) {
    constexpr int L = Map::kColumnLanes;
    const bool isB[1] = {false};
    for (int i = 0; i < columns; i += L) {
        double m[L], x[L], sums[L] = {};
        for (int l = 0; l < L; ++l) {
            m[l] = mu[i + l < columns ? i + l : columns - 1];
            x[l] = first(x0, m[l]);
        }
        int phase = 0;
        lanes<L>(x, m, m, isB, 1, phase, count, sums, step);
        for (int l = 0; l < L && i + l < columns; ++l) out[i + l] = sums[l] / static_cast<double>(count);
        if (columnWork::abandoned()) return;
    }
}

// Map::exitColumns by lanes: analysis::exitTimeOf for each x[i], Map::kColumnLanes orbits
// side by side; a lane whose orbit leaves [xMin, xMax] (or reaches `time` steps) takes the
// next column. advance(v) applies f to each of the L values in v exactly as f would, so
// every lane's orbit, and its count, are the one-column ones.
template <typename Advance>
void exitColumns(const Map& m, const double* x, int columns, std::int32_t* out, Advance advance) {
    constexpr int L = Map::kColumnLanes;
    if (columns <= 0) return;
    if (m.time <= 0) {
        for (int i = 0; i < columns; ++i) out[i] = 0;
        return;
    }
    const double lo = m.xMin, hi = m.xMax;
    const std::int32_t time = m.time;
    double v[L];
    std::int32_t j[L];
    int column[L], next = 0, live = 0;
    for (int l = 0; l < L; ++l) {
        j[l] = 0;
        column[l] = next < columns ? next++ : -1;
        v[l] = x[column[l] >= 0 ? column[l] : 0];
        live += column[l] >= 0;
    }
    StepPacer look(columnWork::kLookEvery + 1, m.n);
    while (live > 0) {
        advance(v);
        for (int l = 0; l < L; ++l) {
            if (column[l] < 0) continue;
            const bool left = v[l] < lo || v[l] > hi;
            if (!left && ++j[l] < time) continue;
            out[column[l]] = j[l];
            j[l] = 0;
            if (next < columns) {
                column[l] = next;
                v[l] = x[next++];
            } else {
                column[l] = -1;
                --live;
            }
        }
        if (look.due() && columnWork::abandoned()) return;
    }
}

} // namespace slopes
