#include "DrawBatch.h"

#include "Toolbox.h"

#include <algorithm>

namespace {

constexpr std::int32_t kEmpty = INT32_MIN; // no vertex saturates that far

void drawVertices(GLenum mode, const std::vector<std::int32_t>& vertices) {
    if (vertices.empty()) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_INT, 0, vertices.data());
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size() / 2));
    glDisableClientState(GL_VERTEX_ARRAY);
}

} // namespace

DotBatch::DotBatch(const Frame& frame, int width, int height)
    : frame_(frame), width_(std::max(width, 0)), height_(std::max(height, 0)), cols_(static_cast<std::uint32_t>(std::max(width, 0)) + 3),
      rows_(static_cast<std::uint32_t>(std::max(height, 0)) + 3),
      bits_((static_cast<std::size_t>(cols_) * rows_ + 63) / 64, 0) {}

// Past this many dots one bitmap of the window costs the software renderer less than the
// points: each point is a primitive of its own to it, the bitmap a single one.
constexpr std::size_t kBitmapFrom = 16384;

void DotBatch::draw() const {
    if (vertices_.size() / 2 >= kBitmapFrom && width_ > 0 && height_ > 0)
        drawAsBitmap();
    else
        drawVertices(GL_POINTS, vertices_);
}

// A point at vertex (h, v) lights the pixel whose lower left corner is at the floor of its
// window position: column h, and GL row height - v counted from the bottom.
void DotBatch::drawAsBitmap() const {
    const std::size_t stride = (static_cast<std::size_t>(width_) + 7) / 8;
    std::vector<GLubyte> bitmap(stride * static_cast<std::size_t>(height_), 0);
    for (std::size_t i = 0; i < vertices_.size(); i += 2) {
        const std::int32_t h = vertices_[i], row = height_ - vertices_[i + 1];
        if (h < 0 || h >= width_ || row < 0 || row >= height_) continue;
        bitmap[static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(h) / 8] |=
            static_cast<GLubyte>(0x80u >> (h % 8));
    }
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Half a pixel inside the lower left corner: a raster position on the window's very
    // edge could round outside it and be dropped.
    glRasterPos2d(0.5, height_ - 0.5);
    glBitmap(width_, height_, 0, 0, 0, 0, bitmap.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

CobwebBatch::CobwebBatch(const Frame& frame, double x0)
    : frame_(frame), h_(vertexH(frame, x0)), v_(vertexV(frame, x0)), slots_(1024, Step{kEmpty, 0, 0, 0}) {}

void CobwebBatch::insert(const Step& s) {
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
            // (x, x) -> (x, f(x)) -> (f(x), f(x))
            vertices_.insert(vertices_.end(), {s.h0, s.v0, s.h0, s.v1, s.h0, s.v1, s.h1, s.v1});
            if (++used_ * 2 > slots_.size()) grow();
            return;
        }
        if (slot.h0 == s.h0 && slot.v0 == s.v0 && slot.h1 == s.h1 && slot.v1 == s.v1) return;
    }
}

void CobwebBatch::grow() {
    std::vector<Step> old(slots_.size() * 2, Step{kEmpty, 0, 0, 0});
    old.swap(slots_);
    std::vector<std::int32_t> kept;
    kept.swap(vertices_);
    used_ = 0;
    for (const Step& s : old)
        if (s.h0 != kEmpty) insert(s);
    vertices_.swap(kept);
}

void CobwebBatch::draw() const { drawVertices(GL_LINES, vertices_); }

BarBatch::BarBatch(const Frame& frame, int width, double base)
    : frame_(frame), base_(vertexV(frame, base)),
      columns_(static_cast<std::size_t>(std::max(width, 0)) + 3, Column{base_, base_, false}) {}

void BarBatch::keepOutside(std::int32_t h, std::int32_t v) { others_.insert(others_.end(), {h, base_, h, v}); }

void BarBatch::draw() const {
    std::vector<std::int32_t> vertices(others_);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_[i];
        const std::int32_t h = static_cast<std::int32_t>(i) - 1;
        if (c.lowest < base_) vertices.insert(vertices.end(), {h, base_, h, c.lowest});
        if (c.highest > base_) vertices.insert(vertices.end(), {h, base_, h, c.highest});
        if (c.flat) vertices.insert(vertices.end(), {h, base_, h, base_});
    }
    drawVertices(GL_LINES, vertices);
}
