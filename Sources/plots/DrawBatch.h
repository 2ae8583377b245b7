// What one layer of an analysis plots, gathered over a redraw so that GL receives each
// distinct pixel or segment once, however often the orbit comes back to it. A layer has
// one colour and no blending, so drawing a pixel again would change nothing.
#pragma once

#include "CoordinateFrame.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Where GL puts what the plots send it (gluOrtho2D over the window, integer vertices on
// pixel corners): a point at vertex (h, v) lights the pixel of column h and row v - 1 from
// the top; a vertical line along vertex column h lights the pixel column h - 1 between
// its ends' rows, a horizontal one along vertex row v the pixel row v between its ends'
// columns. Whatever lands outside the window GL discards. The batches below keep
// the pixels themselves and send them back as rectangles, which light exactly the pixels
// whose centres they cover: one rectangle for each run of pixels.

// Dots, one bit per pixel of the window, column by column.
class DotBatch {
public:
    DotBatch(const Frame& frame, int width, int height);

    std::int32_t column(double x) const { return vertexH(frame_, x); }
    void add(std::int32_t h, double y) {
        const std::uint32_t col = static_cast<std::uint32_t>(h);
        const std::uint32_t row = static_cast<std::uint32_t>(vertexV(frame_, y) - 1);
        if (col >= width_ || row >= height_) return;
        const std::size_t bit = static_cast<std::size_t>(col) * height_ + row;
        std::uint64_t& word = bits_[bit >> 6];
        const std::uint64_t mask = std::uint64_t{1} << (bit & 63);
        if (word & mask) return;
        word |= mask;
        fresh_.push_back(bit);
    }
    // Dots added from here on can be taken back together (a column stopped halfway).
    void mark() { fresh_.clear(); }
    void takeBack();
    // Sends the pixel columns from the last sending up to `column`, not included.
    void drawUpTo(std::int32_t column);
    void draw() { drawUpTo(static_cast<std::int32_t>(width_)); }

private:
    Frame frame_;
    std::uint32_t width_, height_;
    std::vector<std::uint64_t> bits_;
    std::vector<std::size_t> fresh_;
    std::uint32_t sentUpTo_ = 0;
};

// The cobweb's strip: from (x, x) up or down to (x, f(x)), across to (f(x), f(x)), and on
// from there. A step's two segments depend only on the four pixel coordinates of x and
// f(x), so each distinct step is kept once, its segments in the strip's own direction
// (GL leaves out a segment's last pixel, so a->b and b->a need not cover the same pixels).
class CobwebBatch {
public:
    CobwebBatch(const Frame& frame, double x0);
    void step(double y) {
        const std::int32_t h = vertexH(frame_, y), v = vertexV(frame_, y);
        insert(Step{h_, v_, h, v});
        h_ = h;
        v_ = v;
    }
    // Sends the steps not sent yet.
    void draw();

private:
    struct Step {
        std::int32_t h0, v0, h1, v1; // the pixels of x and of f(x)
    };
    // Puts the step in its slot: false when it was there already.
    bool place(const Step& s);
    void insert(const Step& s);

    Frame frame_;
    std::int32_t h_, v_;
    std::vector<Step> slots_; // h0 == kEmpty marks a free slot
    std::size_t used_ = 0;
    std::vector<std::int32_t> vertices_;
    std::size_t sent_ = 0;
};

// A line strip sent in parts as it grows; each part starts at the last vertex sent, so the
// segments are the whole strip's.
class LineStrip {
public:
    explicit LineStrip(const Frame& frame) : frame_(frame) {}
    void add(double x, double y) {
        vertices_.push_back(vertexH(frame_, x));
        vertices_.push_back(vertexV(frame_, y));
    }
    void draw();

private:
    Frame frame_;
    std::vector<std::int32_t> vertices_;
    std::size_t sent_ = 0; // vertices sent, less the one the next part starts at
};

// Vertical bars from a common base, as the density plot draws them: in each column only
// the longest bar on each side of the base shows.
class BarBatch {
public:
    BarBatch(const Frame& frame, int width, int height, double base);
    void add(double x, double top) {
        const std::int32_t h = vertexH(frame_, x), v = vertexV(frame_, top);
        const std::uint32_t i = static_cast<std::uint32_t>(h - 1);
        if (i >= columns_.size()) return;
        Column& c = columns_[i];
        if (v < c.lowest) c.lowest = v;
        if (v > c.highest) c.highest = v;
    }
    void draw() const;

private:
    struct Column {
        std::int32_t lowest, highest; // the bars' far ends, the base when there are none
    };

    Frame frame_;
    std::int32_t height_;
    std::int32_t base_;
    std::vector<Column> columns_; // pixel columns of the window
};
