#include "CoordinateFrame.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <utility>

namespace {

short saturate16(double v) {
    if (std::isnan(v)) return 0;
    v = std::trunc(v);
    if (v > SHRT_MAX) return SHRT_MAX;
    if (v < SHRT_MIN) return SHRT_MIN;
    return static_cast<short>(v);
}

// Every 16-bit window point must also map back to a finite physical point.
bool usableRange(double lo, double hi) {
    constexpr double kPixels = 32768;
    const double span = hi - lo;
    return std::isfinite(lo) && std::isfinite(hi) && lo < hi && std::isfinite(kPixels / span) &&
           std::isfinite(std::max(std::fabs(lo), std::fabs(hi)) + span * kPixels);
}

} // namespace

Point toWindow(const Frame& f, vect p) {
    Point pt;
    pt.h = saturate16((p.x - f.xmin) * f.xScale);
    pt.v = saturate16((f.ymax - p.y) * f.yScale);
    return pt;
}

vect toPhysical(const Frame& f, Point pt) {
    return vect{pt.h / f.xScale + f.xmin, f.ymax - pt.v / f.yScale};
}

FrameBounds zoomedAbout(const FrameBounds& b, vect p, double factor) {
    // Each edge keeps its distance to p in proportion, so zooming out by the same factor
    // about the same point returns to the frame within rounding.
    return FrameBounds{p.x - (p.x - b.xmin) * factor, p.x + (b.xmax - p.x) * factor,
                       p.y - (p.y - b.ymin) * factor, p.y + (b.ymax - p.y) * factor};
}

FrameBounds shifted(const FrameBounds& b, double dx, double dy) {
    return FrameBounds{b.xmin + dx, b.xmax + dx, b.ymin + dy, b.ymax + dy};
}

bool usableFrame(double xmin, double xmax, double ymin, double ymax) {
    return usableRange(xmin, xmax) && usableRange(ymin, ymax);
}

bool clipToFrameMargin(const Frame& f, vect& a, vect& b) {
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
        return false;
    const double w = f.xmax - f.xmin, h = f.ymax - f.ymin;
    const double lo[2] = {f.xmin - w, f.ymin - h};
    const double hi[2] = {f.xmax + w, f.ymax + h};
    const double p0[2] = {a.x, a.y};
    const double d[2] = {b.x - a.x, b.y - a.y};
    // Liang-Barsky: the part of the segment's parameter range inside the box.
    double t0 = 0, t1 = 1;
    for (int k = 0; k < 2; ++k) {
        if (d[k] == 0) {
            if (p0[k] < lo[k] || p0[k] > hi[k]) return false;
            continue;
        }
        double ta = (lo[k] - p0[k]) / d[k];
        double tb = (hi[k] - p0[k]) / d[k];
        if (ta > tb) std::swap(ta, tb);
        if (ta > t0) t0 = ta;
        if (tb < t1) t1 = tb;
        if (t0 > t1) return false;
    }
    const vect start = a;
    if (t0 > 0) a = vect{start.x + t0 * d[0], start.y + t0 * d[1]};
    if (t1 < 1) b = vect{start.x + t1 * d[0], start.y + t1 * d[1]};
    return true;
}
