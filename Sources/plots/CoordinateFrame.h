// Conversions between a plot's physical coordinates and its window pixels.
#pragma once

#include "tb/Types.h"

#include <cmath>
#include <cstdint>

struct vect {
    double x;
    double y;
};

// The physical rectangle a window shows and its pixels per unit.
struct Frame {
    double xmin, xmax, ymin, ymax;
    double xScale, yScale;
};

// Truncates toward zero into 16 bits; far-off values stop at the ends of the range.
Point toWindow(const Frame& frame, vect p);
vect toPhysical(const Frame& frame, Point pt);

// Plotted vertices stay within this many pixels of the window's corner: the software
// rasterizer is exact there, and no window comes anywhere near it.
constexpr std::int32_t kVertexLimit = 1 << 20;

// A plotted vertex, rounded to the nearest pixel as the plots draw them. Values beyond
// the limit saturate in their own direction, which keeps axis-parallel segments and the
// one-column steps of the curves where they belong; a NaN gives the most negative
// value, as the processor's own conversion does, so the vertex still reaches GL.
// Inline: the analyses convert every point they plot.
inline std::int32_t saturateVertex(double v) {
    if (std::isnan(v)) return -kVertexLimit;
    v = std::trunc(v);
    if (v > kVertexLimit) return kVertexLimit;
    if (v < -kVertexLimit) return -kVertexLimit;
    return static_cast<std::int32_t>(v);
}
inline std::int32_t vertexH(const Frame& f, double x) { return saturateVertex((x - f.xmin) * f.xScale + 0.5); }
inline std::int32_t vertexV(const Frame& f, double y) { return saturateVertex((f.ymax - y) * f.yScale + 0.5); }

// The four bounds of a frame, without the window it is shown in.
struct FrameBounds {
    double xmin, xmax, ymin, ymax;
    bool operator==(const FrameBounds&) const = default;
};

// The frame scaled by `factor` about p (below 1 zooms in): p keeps its place in the frame,
// so the point under the mouse stays under it.
FrameBounds zoomedAbout(const FrameBounds& b, vect p, double factor);
// The frame moved by dx and dy in physical units.
FrameBounds shifted(const FrameBounds& b, double dx, double dy);

// True when a frame can be shown: finite bounds, each lower bound below its upper one,
// and finite, non-zero pixel scales for every window size up to 16-bit coordinates.
bool usableFrame(double xmin, double xmax, double ymin, double ymax);

// Cuts the segment a-b to the frame widened by one frame size on every side, so both
// ends convert to window pixels without leaving 16 bits while the visible part stays
// where it is. False when nothing of it is near the frame or an end is not finite.
bool clipToFrameMargin(const Frame& frame, vect& a, vect& b);
