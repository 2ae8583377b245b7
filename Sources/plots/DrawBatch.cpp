#include "DrawBatch.h"

#include "Toolbox.h"

#include <algorithm>

namespace {

constexpr std::int32_t kEmpty = INT32_MIN; // no vertex saturates that far

// Sends the vertices (pairs of coordinates) from the first-th on.
void drawVertices(GLenum mode, const std::vector<std::int32_t>& vertices, std::size_t first = 0) {
    const std::size_t count = vertices.size() / 2;
    if (count <= first) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_INT, 0, vertices.data());
    glDrawArrays(mode, static_cast<GLint>(first), static_cast<GLsizei>(count - first));
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Sends rectangles, four corners each, as one array of quadrilaterals.
void drawRects(const std::vector<std::int32_t>& corners) { drawVertices(GL_QUADS, corners); }

// Draws a bitmap of the whole window, its rows from the bottom, in the current colour.
void drawBitmap(int width, int height, const std::vector<GLubyte>& bitmap) {
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Half a pixel inside the lower left corner: a raster position on the window's very
    // edge could round outside it and be dropped.
    glRasterPos2d(0.5, height - 0.5);
    glBitmap(width, height, 0, 0, 0, 0, bitmap.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

// Past this many rectangles one bitmap of the window costs the software renderer less:
// each rectangle is a primitive of its own to it, the bitmap a single one.
constexpr std::size_t kBitmapFrom = 12000;

void addRect(std::vector<std::int32_t>& corners, std::int32_t left, std::int32_t top, std::int32_t right,
             std::int32_t bottom) {
    corners.insert(corners.end(), {left, top, right, top, right, bottom, left, bottom});
}

} // namespace

DotBatch::DotBatch(const Frame& frame, int width, int height)
    : frame_(frame), width_(static_cast<std::uint32_t>(std::max(width, 0))),
      height_(static_cast<std::uint32_t>(std::max(height, 0))),
      bits_((static_cast<std::size_t>(width_) * height_ + 63) / 64, 0) {}

void DotBatch::takeBack() {
    for (std::size_t bit : fresh_) bits_[bit >> 6] &= ~(std::uint64_t{1} << (bit & 63));
    fresh_.clear();
}

void DotBatch::drawUpTo(std::int32_t column) {
    const std::uint32_t last = static_cast<std::uint32_t>(std::clamp<std::int32_t>(column, 0, static_cast<std::int32_t>(width_)));
    if (last <= sentUpTo_) return;
    std::vector<std::int32_t> corners;
    auto bitAt = [this](std::size_t b) { return (bits_[b >> 6] >> (b & 63)) & 1; };
    for (std::uint32_t col = sentUpTo_; col < last; ++col) {
        const std::size_t first = static_cast<std::size_t>(col) * height_, end = first + height_;
        std::size_t b = first;
        while (b < end) {
            // Whole empty words are passed over at once.
            const std::uint64_t rest = bits_[b >> 6] >> (b & 63);
            if (rest == 0) {
                b = (b | 63) + 1;
                continue;
            }
            b += static_cast<std::size_t>(__builtin_ctzll(rest));
            if (b >= end) break;
            std::size_t run = b + 1;
            while (run < end && bitAt(run)) ++run;
            const std::int32_t c = static_cast<std::int32_t>(col);
            addRect(corners, c, static_cast<std::int32_t>(b - first), c + 1, static_cast<std::int32_t>(run - first));
            b = run;
        }
    }
    sentUpTo_ = last;
    if (corners.size() / 8 < kBitmapFrom) return drawRects(corners);
    const std::size_t stride = (static_cast<std::size_t>(width_) + 7) / 8;
    std::vector<GLubyte> bitmap(stride * height_, 0);
    for (std::size_t i = 0; i < corners.size(); i += 8) {
        const std::int32_t col = corners[i];
        const GLubyte bit = static_cast<GLubyte>(0x80u >> (col % 8));
        for (std::int32_t row = corners[i + 1]; row < corners[i + 5]; ++row)
            bitmap[(height_ - 1 - static_cast<std::size_t>(row)) * stride + static_cast<std::size_t>(col) / 8] |= bit;
    }
    drawBitmap(static_cast<int>(width_), static_cast<int>(height_), bitmap);
}

CobwebBatch::CobwebBatch(const Frame& frame, double x0)
    : frame_(frame), h_(vertexH(frame, x0)), v_(vertexV(frame, x0)), slots_(1024, Step{kEmpty, 0, 0, 0}) {}

bool CobwebBatch::place(const Step& s) {
    const std::uint64_t a = static_cast<std::uint64_t>(static_cast<std::uint32_t>(s.h0)) << 32 |
                            static_cast<std::uint32_t>(s.v0);
    const std::uint64_t b = static_cast<std::uint64_t>(static_cast<std::uint32_t>(s.h1)) << 32 |
                            static_cast<std::uint32_t>(s.v1);
    const std::uint64_t key = (a * 0x9E3779B97F4A7C15ull ^ b) * 0xC2B2AE3D27D4EB4Full;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(key >> 40) & mask;; i = (i + 1) & mask) {
        Step& slot = slots_[i];
        if (slot.h0 == kEmpty) {
            slot = s;
            return true;
        }
        if (slot.h0 == s.h0 && slot.v0 == s.v0 && slot.h1 == s.h1 && slot.v1 == s.v1) return false;
    }
}

void CobwebBatch::insert(const Step& s) {
    if (!place(s)) return;
    // (x, x) -> (x, f(x)) -> (f(x), f(x))
    vertices_.insert(vertices_.end(), {s.h0, s.v0, s.h0, s.v1, s.h0, s.v1, s.h1, s.v1});
    if (++used_ * 2 <= slots_.size()) return;
    std::vector<Step> old(slots_.size() * 2, Step{kEmpty, 0, 0, 0});
    old.swap(slots_);
    for (const Step& kept : old)
        if (kept.h0 != kEmpty) place(kept);
}

void CobwebBatch::draw() {
    // Every segment of the strip is vertical or horizontal. GL lights a vertical line's
    // pixel column h - 1 and a horizontal line's pixel row v, between the ends; a segment
    // of no length lights nothing.
    std::vector<std::int32_t> corners, others;
    for (std::size_t i = sent_; i < vertices_.size(); i += 4) {
        const std::int32_t h0 = vertices_[i], v0 = vertices_[i + 1], h1 = vertices_[i + 2], v1 = vertices_[i + 3];
        if (h0 == h1)
            addRect(corners, h0 - 1, std::min(v0, v1), h0, std::max(v0, v1));
        else if (v0 == v1)
            addRect(corners, std::min(h0, h1), v0, std::max(h0, h1), v0 + 1);
        else
            others.insert(others.end(), {h0, v0, h1, v1});
    }
    sent_ = vertices_.size();
    drawRects(corners);
    drawVertices(GL_LINES, others);
}

void LineStrip::draw() {
    const std::size_t count = vertices_.size() / 2;
    if (count < sent_ + 2) return;
    drawVertices(GL_LINE_STRIP, vertices_, sent_);
    sent_ = count - 1;
}

BarBatch::BarBatch(const Frame& frame, int width, int height, double base)
    : frame_(frame), height_(std::max(height, 0)), base_(vertexV(frame, base)),
      columns_(static_cast<std::size_t>(std::max(width, 0)), Column{base_, base_}) {}

void BarBatch::draw() const {
    // Each side of the base as pixel rows [top, bottom), cut to the window; neighbouring
    // columns with the same rows make one rectangle.
    std::vector<std::int32_t> corners;
    for (int side = 0; side < 2; ++side) {
        std::int32_t runTop = 0, runBottom = 0, runLeft = -1;
        auto flush = [&](std::int32_t right) {
            if (runLeft >= 0) addRect(corners, runLeft, runTop, right, runBottom);
            runLeft = -1;
        };
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            const Column& c = columns_[i];
            std::int32_t top = side ? c.lowest : base_, bottom = side ? base_ : c.highest;
            top = std::max(top, 0);
            bottom = std::min(bottom, height_);
            const std::int32_t col = static_cast<std::int32_t>(i);
            if (top >= bottom) {
                flush(col);
                continue;
            }
            if (runLeft >= 0 && (top != runTop || bottom != runBottom)) flush(col);
            if (runLeft < 0) {
                runLeft = col;
                runTop = top;
                runBottom = bottom;
            }
        }
        flush(static_cast<std::int32_t>(columns_.size()));
    }
    drawRects(corners);
}
