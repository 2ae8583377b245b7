// The map typed as a formula: the same arithmetic shape as the seven built-in maps.
#include "Map.h"
#include "SlopeProducts.h"

#include <cmath>
#include <cstring>

namespace {

// Cells of the grid on which xCrit looks for the slope's change of sign.
constexpr int kCritCells = 2000;

// Steps of a power run at once between two looks at the abandon flag.
constexpr std::int32_t kPart = columnWork::kLookEvery + 1;

} // namespace

formula::formula(const std::string& text, expression::Program program, double xLo, double xHi,
                 double muLo, double muHi, double mu0)
    : text_(text), program_(std::move(program)) {
    xMin = xLo;
    xMax = xHi;
    muMin = muLo;
    muMax = muHi;
    mu = mu0;
    std::string title = "f(x) = " + text + ",";
    std::strncpy(name, title.c_str(), sizeof name - 1);
    name[sizeof name - 1] = '\0';
}

double formula::f(double x) {
    // A long power runs in parts, so that work abandoned on another thread ends soon.
    std::int32_t left = n;
    for (; left > kPart; left -= kPart) {
        x = program_.iterate(x, mu, kPart);
        if (columnWork::abandoned()) return x;
    }
    return program_.iterate(x, mu, left);
}

double formula::df(double x) {
    // As for the built-in maps: the slope is taken at each image x_1 to x_n, so one
    // evaluation gives both the next image and the slope at the present one.
    // The sum is taken by products of slopes, as for the forced steps.
    if (n <= 0) return 0.0 / static_cast<double>(n);
    double sum = 0;
    const double cycle[1] = {mu};
    int phase = 0;
    slopes::forced(program_.value(x, mu), cycle, 1, phase, n, sum, slopeStep());
    return sum / static_cast<double>(n);
}

double formula::xCrit() {
    const double lo = xMin, hi = xMax, middle = lo + (hi - lo) * 0.5;
    if (!(lo < hi) || !std::isfinite(lo) || !std::isfinite(hi)) return middle;
    auto slope = [this](double x) {
        double v = 0, d = 0;
        program_.valueAndSlope(x, mu, v, d);
        return d;
    };
    // The sign change nearest to the middle, found on a fine grid.
    double bestA = 0, bestB = 0, bestDistance = INFINITY;
    double a = lo, da = slope(a);
    for (int i = 1; i <= kCritCells; ++i) {
        double b = i == kCritCells ? hi : lo + (hi - lo) * i / kCritCells;
        double db = slope(b);
        bool change = (da < 0 && db >= 0) || (da > 0 && db <= 0) || da == 0;
        if (change) {
            double at = da == 0 ? a : (a + b) / 2;
            double distance = std::fabs(at - middle);
            if (distance < bestDistance) {
                bestDistance = distance;
                bestA = a;
                bestB = da == 0 ? a : b;
            }
        }
        a = b;
        da = db;
    }
    if (bestDistance == INFINITY) return middle;
    // Bisection down to neighbouring doubles.
    double sa = slope(bestA);
    if (sa == 0) return bestA;
    for (int i = 0; i < 200; ++i) {
        double m = bestA + (bestB - bestA) / 2;
        if (m <= bestA || m >= bestB) break;
        double sm = slope(m);
        if (sm == 0) return m;
        if ((sm < 0) == (sa < 0)) {
            bestA = m;
            sa = sm;
        } else {
            bestB = m;
        }
    }
    double sb = slope(bestB);
    return std::fabs(sa) <= std::fabs(sb) ? bestA : bestB;
}

double formula::forcedSteps(double x, const double* cycle, int period, int& phase, std::int32_t count, double* sum) {
    if (sum) return slopes::forced(x, cycle, period, phase, count, *sum, slopeStep());
    for (std::int32_t k = count; k > 0; --k) {
        const double m = cycle[phase];
        if (++phase == period) phase = 0;
        x = program_.value(x, m);
        if ((k & columnWork::kLookEvery) == 0 && columnWork::abandoned()) break;
    }
    return x;
}

bool formula::forcedLanes(double* x, const double* a, const double* b, const bool* isB, int period, int& phase,
                          std::int32_t count, double* sums) {
    if (sums) slopes::lanes(x, a, b, isB, period, phase, count, sums, slopeStep());
    else slopes::lanes(x, a, b, isB, period, phase, count, nullptr, valueStep());
    return true;
}

bool formula::costly() const {
    // A division or a function call takes long enough that independent orbits side by side
    // hide it; a formula of sums and products alone already keeps the processor busy, and
    // the lanes' bookkeeping would only slow it.
    using expression::Op;
    for (const expression::Instr& i : program_.instructions())
        if (i.op == Op::Div || i.op == Op::DivL || i.op == Op::Pow || (i.op >= Op::Sin && i.op <= Op::Sqrt))
            return true;
    return false;
}

bool formula::dfColumns(double x0, const double* mu, int count, double* out) {
    if (!costly()) return false;
    // As df: the first image of x0, then the slopes at x_1 to x_n.
    slopes::meanColumns(
        n, x0, mu, count, out, [this](double x, double m) { return program_.value(x, m); }, slopeStep());
    return true;
}

bool formula::exitColumns(const double* x, int count, std::int32_t* out) {
    if (!costly()) return false;
    // f for each lane as f computes it, a long power in parts with a look between them.
    const double m = mu;
    const std::int32_t power = n;
    slopes::exitColumns(*this, x, count, out, [this, m, power](double* v) {
        for (int l = 0; l < kColumnLanes; ++l) {
            double y = v[l];
            std::int32_t left = power;
            bool abandoned = false;
            for (; left > kPart; left -= kPart) {
                y = program_.iterate(y, m, kPart);
                if ((abandoned = columnWork::abandoned())) break;
            }
            v[l] = abandoned ? y : program_.iterate(y, m, left);
        }
    });
    return true;
}
