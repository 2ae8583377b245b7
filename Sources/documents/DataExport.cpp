/*
 * Rebuilds a plot's numbers as text rows by running the map again, one loop per plot kind: each
 * loop writes a header line of column names, then one row per step, sample, bin or pixel through
 * Rows. writeDataTable runs ordinary frames in doubles and hands deep frames to writeDeepTable,
 * which runs the same walks in double-double or quad-double arithmetic and writes coordinates as
 * text. The per-pixel kinds use forEachColumn with two callbacks: one computes a value on a
 * worker's own Map, the other writes it. The Lyapunov plane goes through planeInGroups, which adds
 * batching on top of that. Cancellation is polled through a counting stop lambda or directly in
 * the write callbacks, and a false result means the table was cut short.
 */
#include "DataExport.h"

#include "Analysis.h"
#include "Deep.h"
#include "LyapunovPlane.h"
#include "ParallelColumns.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

// Writes the fields of one row with the separator between them and never before the first; end()
// closes the row so the next field starts a fresh one. It keeps a reference to the stream, so it
// must not outlive it.
class Rows {
public:
    Rows(std::ostream& out, char separator) : out_(out), sep_(separator) {}
    Rows& operator<<(double v) {
        field();
        // NaN and the infinities are written as plain words, negative infinity with its sign,
        // rather than through to_chars.
        if (std::isnan(v)) {
            out_ << "nan";
        } else if (std::isinf(v)) {
            out_ << (v > 0 ? "inf" : "-inf");
        } else {
            char buf[32];
            // to_chars with no precision gives the shortest digits that read back as the same
            // double, always with '.', so 0.1 gives "0.1"; 32 bytes holds the longest such form.
            out_.write(buf, std::to_chars(buf, buf + sizeof buf, v).ptr - buf);
        }
        return *this;
    }
    Rows& operator<<(const std::string& v) {
        field();
        out_ << v;
        return *this;
    }
    Rows& operator<<(long v) {
        field();
        char buf[24];
        // A long takes at most 20 characters with its sign, so 24 bytes are enough.
        out_.write(buf, std::to_chars(buf, buf + sizeof buf, v).ptr - buf);
        return *this;
    }
    void end() {
        out_ << '\n';
        // Reset so that the next row's first field gets no separator in front of it.
        first_ = true;
    }

private:
    void field() {
        // first_ still set means nothing has been written in this row yet.
        if (!first_) out_ << sep_;
        first_ = false;
    }
    std::ostream& out_;
    char sep_;
    bool first_ = true;
};

// A row of the Lyapunov table (kind 4) or the exit-time one: the column's mu or x, then
// lambda or the number of steps.
template <typename Place>
void columnRow(Rows& rows, const Place& place, int kind, double v) {
    rows << place;
    // Exit times reach here as a double holding a whole step count, and they go out through the
    // long overload.
    if (kind == 4)
        rows << v;
    else
        rows << static_cast<long>(v);
    rows.end();
}

// Writes the names straight to the stream, joined by the separator, without going through Rows, so
// Rows' row state is left alone: {"mu", "x"} with ',' gives "mu,x".
void header(std::ostream& out, char sep, const char* const* names, int count) {
    for (int i = 0; i < count; ++i) out << (i ? std::string(1, sep) : std::string()) << names[i];
    out << '\n';
}

// Pixels handed to the workers at a time: as the plane's drawing hands them out.
constexpr int kPlaneGroup = 16 * Map::kForcedLanes;

// The Lyapunov plane's count pixels computed in groups on every core, each group by
// values(map, first, n, lambdas), and written one by one in order by write(k, lambda),
// which returns false to stop. False when stopped or cancelled.
template <typename Values, typename Write>
bool planeInGroups(const Map& m, long count, Values&& values, Write&& write, const std::function<bool()>& cancelled) {
    // A million pixels at a time, so that what waits to be written stays small however
    // large the window.
    constexpr long kBatch = 1L << 20;
    // One batch's buffer, never more than kBatch doubles, reused by every batch; a count of 0 or
    // less gives an empty buffer and the loop below never runs.
    std::vector<double> lambdas(static_cast<std::size_t>(std::min(std::max(count, 0L), kBatch)));
    bool whole = true;
    // Batches run one after another. A false write or a cancel clears whole, which ends the loop
    // after the current batch. For example, a count of 2,500,000 gives batches starting at 0,
    // 1,048,576 and 2,097,152, the last one 402,848 pixels long.
    for (long start = 0; start < count && whole; start += kBatch) {
        const long size = std::min(kBatch, count - start);
        // The group count rounds up, so the last group of a batch may be short and is trimmed
        // where it is used.
        forEachColumn(
            m, static_cast<int>((size + kPlaneGroup - 1) / kPlaneGroup), false,
            [&](Map& own, int g) {
                // first counts from the batch's start and indexes lambdas; start + first is the
                // pixel's index in the whole plane.
                const long first = static_cast<long>(g) * kPlaneGroup;
                const int n = static_cast<int>(std::min<long>(kPlaneGroup, size - first));
                values(own, start + first, n, &lambdas[static_cast<std::size_t>(first)]);
                // The return value is ignored; the results travel through the lambdas buffer.
                return 0.0;
            },
            [&](int g, double) {
                const long first = static_cast<long>(g) * kPlaneGroup;
                // min trims the last, short group to the batch's end, so no slot past size is
                // read.
                const long last = std::min<long>(first + kPlaneGroup, size);
                for (long k = first; k < last; ++k)
                    if (!(whole = write(start + k, lambdas[static_cast<std::size_t>(k)]))) return false;
                return true;
            },
            [&] { return whole = !cancelled(); });
    }
    return whole;
}

// The table of a deep frame: each parameter or point of an axis that doubles cannot tell
// apart written with the digits that keep its pixels apart, the orbit and the sums in R.
template <typename R>
bool writeDeepTable(const DataTable& t, const deep::Steps<R>& steps, Rows& rows, const std::function<bool()>& stop,
                    const std::function<bool()>& cancelled, std::ostream& out, char sep) {
    Map& m = *t.map;
    const DeepBounds& f = t.deepFrame;
    // Every coordinate is written with one digit more than digitsFor gives for the frame's bounds.
    const int xDigits = deepframe::digitsFor(f.xmin, f.xmax) + 1, yDigits = deepframe::digitsFor(f.ymin, f.ymax) + 1;
    // The pixel's offset is worked out in doubles, counted from origin as deep frames are laid
    // out. Adding that offset to origin in quad-double gives the full coordinate.
    const auto across = [&](int i) { return t.origin.x + qd_real(i / t.xScale + t.xStart); };
    const auto up = [&](int j) { return t.origin.y + qd_real(j / t.yScale + t.yStart); };
    const auto xText = [&](const qd_real& v) { return deepframe::text(v, xDigits); };
    const auto yText = [&](const qd_real& v) { return deepframe::text(v, yDigits); };
    // A negative n is run as no steps at all.
    const std::int32_t n = m.n > 0 ? m.n : 0;
    // f^n, n base steps.
    const auto iterate = [&](R& x, const R& mu) { return steps.run(x, mu, n, nullptr, R(0.0)); };
    switch (t.kind) {
    case 1: {
        static const char* const names[] = {"step", "x"};
        header(out, sep, names, 2);
        R x(m.initial);
        const R mu(m.mu);
        // Writes time + 1 rows: the starting point, then the point after each step. The last row
        // is not followed by a step.
        for (long k = 0; k <= m.time; ++k) {
            rows << k << xText(qd_real(x));
            rows.end();
            if (stop()) return false;
            // A step that fails ends the table with false.
            if (k < m.time && !iterate(x, mu)) return false;
        }
        return true;
    }
    case 2: {
        static const char* const names[] = {"mu", "x"};
        header(out, sep, names, 2);
        // x carries on from column to column, so each column starts where the last one ended,
        // moved by the nudge.
        R x(m.initial);
        const double nudge = analysis::bifurcationNudge(m.initial);
        for (int i = 0; i < t.nPixels; ++i) {
            const qd_real mu = across(i);
            const R muR = deep::narrowed<R>(mu);
            const std::string muText = xText(mu);
            x = x + nudge;
            // m.time / 10 steps are run and thrown away before any rows are written. With time
            // 1000 that drops 100 steps and then writes 1000 rows per column.
            for (std::int32_t k = m.time / 10; k > 0; --k)
                if (!iterate(x, muR) || stop()) return false;
            for (std::int32_t k = m.time; k > 0; --k) {
                // The row is written before the step, so the first row is the point right after
                // the discarded steps.
                rows << muText << yText(qd_real(x));
                rows.end();
                if (!iterate(x, muR) || stop()) return false;
            }
        }
        return true;
    }
    case 3: {
        static const char* const names[] = {"x_from", "x_to", "count"};
        header(out, sep, names, 3);
        std::vector<long> counts(t.nPixels > 0 ? static_cast<std::size_t>(t.nPixels) : 0, 0);
        R x(m.initial);
        const R mu(m.mu);
        // The orbit stays in R; only its distance from origin is narrowed to a double for binning,
        // because xStart and xScale are doubles counted from origin.
        const R xOrigin = deep::narrowed<R>(t.origin.x);
        for (std::int32_t k = m.time; k > 0; --k) {
            // The point is counted before each step, so time points are counted, starting with the
            // initial one; bins outside 0 to nPixels-1 are dropped.
            const long bin = analysis::binOf(to_double(x - xOrigin), t.xStart, t.xScale);
            if (bin >= 0 && bin < t.nPixels) ++counts[static_cast<std::size_t>(bin)];
            if (!iterate(x, mu) || stop()) return false;
        }
        for (int i = 0; i < t.nPixels; ++i) {
            // Each row holds a bin's left and right edges; the right edge is the next bin's left.
            rows << xText(across(i)) << xText(across(i + 1)) << counts[static_cast<std::size_t>(i)];
            rows.end();
        }
        return true;
    }
    case 4:
    case 5: {
        static const char* const lyapunov[] = {"mu", "lambda"};
        static const char* const exits[] = {"x", "steps"};
        header(out, sep, t.kind == 4 ? lyapunov : exits, 2);
        const R x0(m.initial), mu(m.mu);
        bool whole = true;
        // One column per pixel. The worker's Map is not needed here because steps carries the
        // arithmetic.
        forEachColumn(
            m, t.nPixels, false,
            [&](Map&, int i) {
                const R v = deep::narrowed<R>(across(i));
                if (t.kind == 4) return steps.lyapunov(v, x0, m.time);
                // With a single base step, steps.exitTime does the count; otherwise the steps of
                // f^n are counted below.
                if (n == 1) return static_cast<double>(steps.exitTime(v, mu, m.time));
                R x = v;
                std::int32_t j = 0;
                while (j < m.time && iterate(x, mu) && !(x < m.xMin || x > m.xMax)) ++j;
                return static_cast<double>(j);
            },
            [&](int i, double v) {
                columnRow(rows, xText(across(i)), t.kind, v);
                // Asks cancelled() on every row instead of going through stop, and a failed stream
                // also stops the table.
                return whole = !cancelled() && !!out;
            },
            [&] { return whole = !cancelled(); });
        return whole;
    }
    case 12: {
        static const char* const names[] = {"a", "b", "lambda"};
        header(out, sep, names, 3);
        const int width = t.nPixels > 0 ? t.nPixels : 0, height = t.nRows > 0 ? t.nRows : 0;
        const auto count = static_cast<long>(width) * height;
        // A plane of more than 0x7fffffff pixels is refused with false once the header is already
        // written.
        if (count > 0x7fffffffL) return false;
        return planeInGroups(
            m, count,
            [&](Map&, long first, int n, double* lambdas) {
                for (int i = 0; i < n; ++i) {
                    const long k = first + i;
                    // Pixel k is column k % width of row k / width, with rows counted from the
                    // bottom: with width 300, k 650 is column 50 of row 2.
                    lambdas[i] = steps.planeExponent(deep::narrowed<R>(across(static_cast<int>(k % width))),
                                                     deep::narrowed<R>(up(static_cast<int>(k / width))), t.sequence);
                }
            },
            [&](long k, double lambda) {
                rows << xText(across(static_cast<int>(k % width))) << yText(up(static_cast<int>(k / width))) << lambda;
                rows.end();
                // stop counts rows and asks about cancelling only on every kAskEvery-th one.
                return !stop() && !!out;
            },
            cancelled);
    }
    default: return false;
    }
}

} // namespace

// A rough estimate from the table's shape; a null map or a time of 0 or less counts as no steps. A
// bifurcation table of 600 columns and time 1000 comes to 600 × 1000 × 44 = 26,400,000 bytes;
// kinds 4, 5 and any others use the default of 44 bytes a column.
std::uint64_t estimatedTableBytes(const DataTable& t) {
    const std::uint64_t columns = t.nPixels > 0 ? static_cast<std::uint64_t>(t.nPixels) : 0;
    const std::uint64_t time = t.map && t.map->time > 0 ? static_cast<std::uint64_t>(t.map->time) : 0;
    // About 22 bytes a number with its separator.
    switch (t.kind) {
    // time + 1 rows of two fields.
    case 1: return (time + 1) * 28;
    // time rows per column, since the discarded steps are not written.
    case 2: return columns * time * 44;
    case 3: return columns * 50;
    // Three numbers per pixel.
    case 12: return columns * static_cast<std::uint64_t>(t.nRows > 0 ? t.nRows : 0) * 66;
    default: return columns * 44;
    }
}

bool writeDataTable(const DataTable& t, std::ostream& out, char sep, const std::function<bool()>& cancelled) {
    if (!t.map) return false;
    Map& m = *t.map;
    // saved holds the map's parameters for as long as the call runs. The bifurcation loop sets
    // m.mu column by column, and DataTable promises that mu and n come back as they were.
    analysis::SavedParameters saved(m);
    Rows rows(out, sep);
    // Only comma-separated files get comment lines; tab-separated clipboard tables start straight
    // with the header.
    if (sep == ',') {
        out << "# " << t.title << "\n# frame (left, right, bottom, top): ";
        // The frame's four numbers are always separated by commas, whatever separator the table
        // uses.
        Rows frame(out, ',');
        if (t.deep)
            for (const qd_real* v : {&t.deepFrame.xmin, &t.deepFrame.xmax, &t.deepFrame.ymin, &t.deepFrame.ymax})
                frame << deepframe::text(*v, 64);
        else
            for (double v : t.frame) frame << v;
        out << '\n';
    }
    // Cancel is asked about every this many rows or steps.
    constexpr long kAskEvery = 4096;
    long sinceAsked = 0;
    // Returns true only on every kAskEvery-th call, and then only if the export was cancelled or
    // the stream failed; up to 4095 rows go out between checks.
    auto stop = [&] {
        if (++sinceAsked < kAskEvery) return false;
        sinceAsked = 0;
        return cancelled() || !out;
    };
    if (t.deep) {
        const deep::Precision p =
            deepframe::precisionFor(t.deepFrame, t.nPixels, t.nRows, t.kind == 1 || t.kind == 2 || t.kind == 12);
        bool whole = false;
        if (p == deep::Precision::QuadDouble) {
            // If no step set can be made for the map, whole stays false and nothing past the
            // comment lines is written.
            if (auto steps = deep::qdSteps(m)) whole = writeDeepTable(t, *steps, rows, stop, cancelled, out, sep);
        } else if (auto steps = deep::ddSteps(m)) {
            whole = writeDeepTable(t, *steps, rows, stop, cancelled, out, sep);
        }
        return whole && !!out;
    }
    // Column i's value: mu for most kinds, x for the density and exit-time tables.
    const auto columnMu = [&](int i) { return i / t.xScale + t.xStart; };
    switch (t.kind) {
    case 1: {
        static const char* const names[] = {"step", "x"};
        header(out, sep, names, 2);
        double x = m.initial;
        for (long k = 0; k <= m.time; ++k) {
            rows << k << x;
            rows.end();
            if (stop()) return false;
            // No step after the last row, so exactly m.time steps are taken.
            if (k < m.time) x = m.f(x);
        }
        break;
    }
    case 2: {
        static const char* const names[] = {"mu", "x"};
        header(out, sep, names, 2);
        double x = m.initial;
        const double nudge = analysis::bifurcationNudge(x);
        // Once stop() says yes, stopped stays true and later calls no longer ask it.
        bool stopped = false;
        for (int i = 0; i < t.nPixels && !stopped; ++i) {
            // Changing m.mu per column is why the parameters are saved above.
            m.mu = columnMu(i);
            const double mu = m.mu;
            analysis::bifurcationColumn(
                m, x, nudge,
                [&](double y) {
                    rows << mu << y;
                    rows.end();
                },
                [&] { return stopped = stopped || stop(); });
        }
        if (stopped) return false;
        break;
    }
    case 3: {
        static const char* const names[] = {"x_from", "x_to", "count"};
        header(out, sep, names, 3);
        std::vector<long> counts(t.nPixels > 0 ? static_cast<std::size_t>(t.nPixels) : 0, 0);
        bool stopped = false;
        analysis::densityWalk(
            m, t.xStart, t.xScale, t.nPixels, [&](long bin, double) { ++counts[static_cast<std::size_t>(bin)]; },
            [&] { return !(stopped = stop()); });
        if (stopped) return false;
        for (int i = 0; i < t.nPixels; ++i) {
            // Each row holds a bin's left and right edges.
            rows << columnMu(i) << columnMu(i + 1) << counts[static_cast<std::size_t>(i)];
            rows.end();
        }
        break;
    }
    case 4:
    case 5: {
        static const char* const lyapunov[] = {"mu", "lambda"};
        static const char* const exits[] = {"x", "steps"};
        header(out, sep, t.kind == 4 ? lyapunov : exits, 2);
        const double x0 = m.initial;
        bool whole = true;
        forEachColumn(
            m, t.nPixels, false,
            [&](Map& own, int i) {
                // Each worker computes with its own Map, because m.mu is set there per column.
                if (t.kind == 4) return analysis::lyapunovAt(own, columnMu(i), x0);
                return static_cast<double>(analysis::exitTimeOf(own, columnMu(i)));
            },
            [&](int i, double v) {
                columnRow(rows, columnMu(i), t.kind, v);
                // Cancelling and stream failure are checked on every row here, not through stop.
                return whole = !cancelled() && !!out;
            },
            [&] { return whole = !cancelled(); });
        if (!whole) return false;
        break;
    }
    case 12: {
        static const char* const names[] = {"a", "b", "lambda"};
        header(out, sep, names, 3);
        const int width = t.nPixels > 0 ? t.nPixels : 0, height = t.nRows > 0 ? t.nRows : 0;
        const auto count = static_cast<long>(width) * height;
        if (count > 0x7fffffffL) return false;
        // Row by row from the bottom, each from the left, the pixels to the workers in
        // groups as the drawing hands them out: one at a time, the hand-off outweighs them.
        bool whole = planeInGroups(
            m, count,
            [&](Map& own, long first, int n, double* lambdas) {
                // A group never has more than kPlaneGroup pixels, so fixed arrays are big enough.
                double a[kPlaneGroup], b[kPlaneGroup];
                for (int i = 0; i < n; ++i) {
                    a[i] = columnMu(static_cast<int>((first + i) % width));
                    // The row index is turned into an int before it is divided by yScale, as in
                    // the write callback below, so both give the same b.
                    b[i] = static_cast<int>((first + i) / width) / t.yScale + t.yStart;
                }
                analysis::planeExponents(own, a, b, n, t.sequence, lambdas);
            },
            [&](long k, double lambda) {
                rows << columnMu(static_cast<int>(k % width)) << static_cast<int>(k / width) / t.yScale + t.yStart
                     << lambda;
                rows.end();
                return !stop() && !!out;
            },
            cancelled);
        if (!whole) return false;
        break;
    }
    default: return false;
    }
    // The stream's state decides the result, so a write that failed anywhere gives false.
    return !!out;
}
