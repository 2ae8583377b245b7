// What one layer of an analysis plots, gathered over a redraw so that GL receives each
// distinct pixel or segment once, however often the orbit comes back to it. A layer has
// one colour and no blending, so drawing a pixel again would change nothing.
#pragma once

#include "CoordinateFrame.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Dots, one bit per vertex position from one pixel before the window to one past it.
// Vertices farther out lie outside the clip volume, where GL discards a point anyway.
class DotBatch {
public:
    DotBatch(const Frame& frame, int width, int height);

    std::int32_t column(double x) const { return vertexH(frame_, x); }
    void add(std::int32_t h, double y) {
        const std::uint32_t col = static_cast<std::uint32_t>(h + 1);
        const std::uint32_t row = static_cast<std::uint32_t>(vertexV(frame_, y) + 1);
        if (col >= cols_ || row >= rows_) return;
        const std::size_t bit = static_cast<std::size_t>(row) * cols_ + col;
        std::uint64_t& word = bits_[bit >> 6];
        const std::uint64_t mask = std::uint64_t{1} << (bit & 63);
        if (word & mask) return;
        word |= mask;
        vertices_.push_back(h);
        vertices_.push_back(static_cast<std::int32_t>(row) - 1);
    }
    std::size_t size() const { return vertices_.size(); }
    // Forgets the dots added since size() was n; their pixels stay marked, so only for
    // a drawing that stops there.
    void truncate(std::size_t n) { vertices_.resize(n); }
    void draw() const;

private:
    Frame frame_;
    std::uint32_t cols_, rows_;
    std::vector<std::uint64_t> bits_;
    std::vector<std::int32_t> vertices_;
};

// The segments of a line strip, each direction kept apart: GL's line rule leaves out a
// segment's last pixel, so a->b and b->a need not cover the same pixels.
class StripBatch {
public:
    explicit StripBatch(const Frame& frame);
    void add(double x, double y);
    void draw() const;

private:
    struct Segment {
        std::int32_t h0, v0, h1, v1;
    };
    void insert(const Segment& s);
    void grow();

    Frame frame_;
    bool started_ = false;
    std::int32_t lastH_ = 0, lastV_ = 0;
    std::vector<Segment> slots_; // h0 == kEmpty marks a free slot
    std::size_t used_ = 0;
    std::vector<std::int32_t> vertices_;
};

// Vertical bars from a common base, as the density plot draws them: in each column only
// the longest bar on each side of the base shows. Columns outside the window keep all.
class BarBatch {
public:
    BarBatch(const Frame& frame, int width);
    void add(double x, double base, double top);
    void draw() const;

private:
    struct Column {
        std::int32_t base, lowest, highest;
        bool any, flat;
    };
    Frame frame_;
    std::vector<Column> columns_; // vertex columns -1 to width + 1
    std::vector<std::int32_t> others_;
};
