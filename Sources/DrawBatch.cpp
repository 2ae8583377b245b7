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
    : frame_(frame), cols_(static_cast<std::uint32_t>(std::max(width, 0)) + 3),
      rows_(static_cast<std::uint32_t>(std::max(height, 0)) + 3),
      bits_((static_cast<std::size_t>(cols_) * rows_ + 63) / 64, 0) {}

void DotBatch::draw() const { drawVertices(GL_POINTS, vertices_); }

StripBatch::StripBatch(const Frame& frame) : frame_(frame), slots_(1024, Segment{kEmpty, 0, 0, 0}) {}

void StripBatch::add(double x, double y) {
    const std::int32_t h = vertexH(frame_, x), v = vertexV(frame_, y);
    if (started_) insert(Segment{lastH_, lastV_, h, v});
    started_ = true;
    lastH_ = h;
    lastV_ = v;
}

void StripBatch::insert(const Segment& s) {
    std::uint64_t key = static_cast<std::uint32_t>(s.h0) * 0x9E3779B97F4A7C15ull;
    key = (key ^ static_cast<std::uint32_t>(s.v0)) * 0xC2B2AE3D27D4EB4Full;
    key = (key ^ static_cast<std::uint32_t>(s.h1)) * 0x165667B19E3779F9ull;
    key = (key ^ static_cast<std::uint32_t>(s.v1)) * 0x9E3779B97F4A7C15ull;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(key >> 32) & mask;; i = (i + 1) & mask) {
        Segment& slot = slots_[i];
        if (slot.h0 == kEmpty) {
            slot = s;
            vertices_.insert(vertices_.end(), {s.h0, s.v0, s.h1, s.v1});
            if (++used_ * 2 > slots_.size()) grow();
            return;
        }
        if (slot.h0 == s.h0 && slot.v0 == s.v0 && slot.h1 == s.h1 && slot.v1 == s.v1) return;
    }
}

void StripBatch::grow() {
    std::vector<Segment> old(slots_.size() * 2, Segment{kEmpty, 0, 0, 0});
    old.swap(slots_);
    std::vector<std::int32_t> kept;
    kept.swap(vertices_);
    used_ = 0;
    for (const Segment& s : old)
        if (s.h0 != kEmpty) insert(s);
    // The order GL gets them in does not matter, but keep the strip's own for clarity.
    vertices_.swap(kept);
}

void StripBatch::draw() const { drawVertices(GL_LINES, vertices_); }

BarBatch::BarBatch(const Frame& frame, int width)
    : frame_(frame), columns_(static_cast<std::size_t>(std::max(width, 0)) + 3, Column{0, 0, 0, false, false}) {}

void BarBatch::add(double x, double base, double top) {
    const std::int32_t h = vertexH(frame_, x), v0 = vertexV(frame_, base), v1 = vertexV(frame_, top);
    const std::uint32_t i = static_cast<std::uint32_t>(h + 1);
    if (i >= columns_.size() || (columns_[i].any && columns_[i].base != v0)) {
        others_.insert(others_.end(), {h, v0, h, v1});
        return;
    }
    Column& c = columns_[i];
    if (!c.any) c = Column{v0, v0, v0, true, false};
    if (v1 == v0) c.flat = true;
    c.lowest = std::min(c.lowest, v1);
    c.highest = std::max(c.highest, v1);
}

void BarBatch::draw() const {
    std::vector<std::int32_t> vertices(others_);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_[i];
        if (!c.any) continue;
        const std::int32_t h = static_cast<std::int32_t>(i) - 1;
        if (c.lowest < c.base) vertices.insert(vertices.end(), {h, c.base, h, c.lowest});
        if (c.highest > c.base) vertices.insert(vertices.end(), {h, c.base, h, c.highest});
        if (c.flat) vertices.insert(vertices.end(), {h, c.base, h, c.base});
    }
    drawVertices(GL_LINES, vertices);
}
