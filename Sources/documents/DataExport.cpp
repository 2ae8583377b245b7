#include "DataExport.h"

#include "Analysis.h"
#include "LyapunovPlane.h"
#include "ParallelColumns.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace {

class Rows {
public:
    Rows(std::ostream& out, char separator) : out_(out), sep_(separator) {}
    Rows& operator<<(double v) {
        field();
        if (std::isnan(v)) {
            out_ << "nan";
        } else if (std::isinf(v)) {
            out_ << (v > 0 ? "inf" : "-inf");
        } else {
            char buf[32];
            out_.write(buf, std::to_chars(buf, buf + sizeof buf, v).ptr - buf);
        }
        return *this;
    }
    Rows& operator<<(long v) {
        field();
        char buf[24];
        out_.write(buf, std::to_chars(buf, buf + sizeof buf, v).ptr - buf);
        return *this;
    }
    void end() {
        out_ << '\n';
        first_ = true;
    }

private:
    void field() {
        if (!first_) out_ << sep_;
        first_ = false;
    }
    std::ostream& out_;
    char sep_;
    bool first_ = true;
};

void header(std::ostream& out, char sep, const char* const* names, int count) {
    for (int i = 0; i < count; ++i) out << (i ? std::string(1, sep) : std::string()) << names[i];
    out << '\n';
}

} // namespace

std::uint64_t estimatedTableBytes(const DataTable& t) {
    const std::uint64_t columns = t.nPixels > 0 ? static_cast<std::uint64_t>(t.nPixels) : 0;
    const std::uint64_t time = t.map && t.map->time > 0 ? static_cast<std::uint64_t>(t.map->time) : 0;
    // About 22 bytes a number with its separator.
    switch (t.kind) {
    case 1: return (time + 1) * 28;
    case 2: return columns * time * 44;
    case 3: return columns * 50;
    case 12: return columns * static_cast<std::uint64_t>(t.nRows > 0 ? t.nRows : 0) * 66;
    default: return columns * 44;
    }
}

bool writeDataTable(const DataTable& t, std::ostream& out, char sep, const std::function<bool()>& cancelled) {
    if (!t.map) return false;
    Map& m = *t.map;
    analysis::SavedParameters saved(m);
    Rows rows(out, sep);
    if (sep == ',') {
        out << "# " << t.title << "\n# frame (left, right, bottom, top): ";
        Rows frame(out, ',');
        for (double v : t.frame) frame << v;
        out << '\n';
    }
    // Cancel is asked about every this many rows or steps.
    constexpr long kAskEvery = 4096;
    long sinceAsked = 0;
    auto stop = [&] {
        if (++sinceAsked < kAskEvery) return false;
        sinceAsked = 0;
        return cancelled() || !out;
    };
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
            if (k < m.time) x = m.f(x);
        }
        break;
    }
    case 2: {
        static const char* const names[] = {"mu", "x"};
        header(out, sep, names, 2);
        double x = m.initial;
        const double nudge = analysis::bifurcationNudge(x);
        bool stopped = false;
        for (int i = 0; i < t.nPixels && !stopped; ++i) {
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
                if (t.kind == 4) return analysis::lyapunovAt(own, columnMu(i), x0);
                return static_cast<double>(analysis::exitTimeOf(own, columnMu(i)));
            },
            [&](int i, double v) {
                rows << columnMu(i);
                if (t.kind == 4)
                    rows << v;
                else
                    rows << static_cast<long>(v);
                rows.end();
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
        bool whole = true;
        // Row by row from the bottom, each from the left.
        forEachColumn(
            m, static_cast<int>(count), false,
            [&](Map& own, int k) {
                return analysis::planeExponent(own, columnMu(k % width), (k / width) / t.yScale + t.yStart, t.sequence);
            },
            [&](int k, double lambda) {
                rows << columnMu(k % width) << (k / width) / t.yScale + t.yStart << lambda;
                rows.end();
                return whole = !stop() && !!out;
            },
            [&] { return whole = !cancelled(); });
        if (!whole) return false;
        break;
    }
    default: return false;
    }
    return !!out;
}
