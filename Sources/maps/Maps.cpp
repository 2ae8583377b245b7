// The seven maps: base formulas, derivative terms, critical points and defaults.
#include "Map.h"
#include "SlopeProducts.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Counted loops run their count down to zero; a count below zero runs nothing,
// where a plain decrement-and-test would run about four billion times.
template <typename Base>
double iterateBase(std::int32_t count, double x, Base base) {
    // Each pass applies base once, so f does `count` steps of the base map and a break returns the
    // point reached so far.
    for (std::int32_t k = count; k > 0; --k) {
        x = base(x);
        // The abandon flag is read only when k has none of the bits of columnWork::kLookEvery set,
        // not on every step.
        if ((k & columnWork::kLookEvery) == 0 && columnWork::abandoned()) break;
    }
    return x;
}

// The mean of term at the images x_1 to x_count of x under base.
template <typename Base, typename Term>
double meanOfTerms(std::int32_t count, double x, Base base, Term term) {
    // Unlike forced, term is taken after each step, at x_1 to x_count, never at x itself.
    double sum = 0;
    for (std::int32_t k = count; k > 0; --k) {
        x = base(x);
        sum += term(x);
        if ((k & columnWork::kLookEvery) == 0 && columnWork::abandoned()) break;
    }
    return sum / static_cast<double>(count);
}

// The forced steps of a base map given as base(x, mu) and its log-slope as term(x, mu).
template <typename Base, typename Term>
double forced(double x, const double* cycle, int period, int& phase, std::int32_t count, double* sum, Base base,
              Term term) {
    // term is taken at x before base moves it, so the sum covers x_0 to x_{count-1}; phase walks
    // the cycle and wraps at `period`, and since it is passed by reference the next call goes on
    // from where this one stopped.
    double s = 0;
    for (std::int32_t k = count; k > 0; --k) {
        const double mu = cycle[phase];
        if (++phase == period) phase = 0;
        if (sum) s += term(x, mu);
        x = base(x, mu);
        if ((k & columnWork::kLookEvery) == 0 && columnWork::abandoned()) break;
    }
    // Added to the caller's running total, not stored over it; with a null sum the term is never
    // used.
    if (sum) *sum += s;
    return x;
}

// A base map and its slope as one step for the sums of slopes.
template <typename Base, typename Slope>
auto stepOf(Base base, Slope slope) {
    // Adapts the two lambdas to the step(x, mu, slope) form slopes:: expects, the slope being
    // taken at the incoming x.
    return [base, slope](double x, double mu, double& d) {
        d = slope(x, mu);
        return base(x, mu);
    };
}

template <typename Base, typename Slope>
double forcedBySlopes(double x, const double* cycle, int period, int& phase, std::int32_t count, double* sum,
                      Base base, Slope slope) {
    // Without a sum only the steps matter, so a zero term stands in and is never added.
    if (!sum) return forced(x, cycle, period, phase, count, nullptr, base, [](double, double) { return 0.0; });
    return slopes::forced(x, cycle, period, phase, count, *sum, stepOf(base, slope));
}

// The mean of log|slope| at the images x_1 to x_count of x under base, by products of
// slopes::kChunk slopes as in slopes::forced, step by step where a product leaves the normal range.
template <typename Base, typename Slope>
double meanOfSlopes(std::int32_t count, double x, Base base, Slope slope) {
    // Products of up to slopes::kChunk slopes cost one logarithm per chunk; count 40 with kChunk
    // 16 gives chunks of 16, 16 and 8.
    double s = 0;
    std::int32_t sinceLook = 0;
    for (std::int32_t left = count; left > 0;) {
        // The last chunk takes whatever is left.
        const int n = left < slopes::kChunk ? static_cast<int>(left) : slopes::kChunk;
        const double start = x;
        double p = 1;
        bool exact = true;
        for (int i = 0; i < n; ++i) {
            x = base(x);
            p *= slope(x);
            // Bitwise & keeps the loop free of branches; once one product leaves the normal range
            // the whole chunk is redone.
            exact = exact & slopes::normal(p);
        }
        if (exact) {
            s += std::log(std::fabs(p));
        } else {
            // The chunk runs again from its start, one log per slope, so a zero or huge slope
            // gives the same sum as the plain logs and x ends at the same point.
            x = start;
            for (int i = 0; i < n; ++i) {
                x = base(x);
                s += std::log(std::fabs(slope(x)));
            }
        }
        left -= n;
        // The flag is looked at once more than kLookEvery steps have run since the last look,
        // never in the middle of a chunk.
        if ((sinceLook += n) > columnWork::kLookEvery) {
            sinceLook = 0;
            if (columnWork::abandoned()) break;
        }
    }
    return s / static_cast<double>(count);
}

template <typename Base, typename Slope>
void lanesBySlopes(double* x, const double* a, const double* b, const bool* isB, int period, int& phase,
                   std::int32_t count, double* sums, Base base, Slope slope) {
    // Uses the default lane count, Map::kForcedLanes.
    slopes::lanes(x, a, b, isB, period, phase, count, sums, stepOf(base, slope));
}

// Map::dfColumns of a base map given as base(x, mu) and its slope as slope(x, mu): the
// slopes at x_1 to x_n, as meanOfSlopes takes them, by products in lanes.
template <typename Base, typename Slope>
bool dfByLanes(std::int32_t n, double x0, const double* mu, int count, double* out, Base base, Slope slope) {
    // base is passed as `first`, so each column starts from the first image of x0 under its own
    // mu; the call never fails, hence true.
    slopes::meanColumns(n, x0, mu, count, out, base, stepOf(base, slope));
    return true;
}

// Map::exitColumns of a base map given as base(x, mu): f on each lane as iterateBase does
// it, n steps of the base map with its looks at the abandon flag.
template <typename Base>
bool exitByLanes(const Map& m, const double* x, int count, std::int32_t* out, Base base) {
    // mu and n are copied into the lambda so that every advance uses the values the map had when
    // the call began.
    const double mu = m.mu;
    const std::int32_t n = m.n;
    slopes::exitColumns(m, x, count, out, [mu, n, base](double* v) {
        for (std::int32_t k = n; k > 0; --k) {
            // Each of the n steps moves all kColumnLanes lanes once, so one advance equals one
            // call of f on each lane.
            for (int l = 0; l < Map::kColumnLanes; ++l) v[l] = base(v[l], mu);
            if ((k & columnWork::kLookEvery) == 0 && columnWork::abandoned()) break;
        }
    });
    return true;
}

void setName(char (&name)[60], const char* text) {
    // strncpy leaves no terminator when the text fills the buffer, so the last byte is set by
    // hand; longer texts are cut at 59 characters.
    std::strncpy(name, text, sizeof name - 1);
    name[sizeof name - 1] = '\0';
}

} // namespace

// xMin and xMax are also the bounds whose crossing ends an exit-time count in slopes::exitColumns.
logistic::logistic() {
    mu = 3.5699456;
    muMin = 0;
    muMax = 4;
    xMin = -0.05;
    xMax = 1.05;
    setName(name, "Logistic Map f=\xB5*x*(1-x),");
}

double logistic::f(double x) {
    return iterateBase(n, x, [this](double x) { return (mu * x) * (1 - x); });
}

double logistic::df(double x) {
    // The slope mu(1 - 2x) is the derivative of mu x(1 - x), taken at each image x_1 to x_n.
    return meanOfSlopes(
        n, x, [this](double x) { return (mu * x) * (1 - x); }, [this](double x) { return mu * (1 + (-2) * x); });
}

cosine::cosine() {
    mu = 1;
    muMin = 0;
    muMax = 3.14159;
    xMin = -3.2;
    xMax = 3.2;
    setName(name, "Cosine Map, f=\xB5*cos(x),");
}

double cosine::f(double x) {
    return iterateBase(n, x, [this](double x) { return mu * std::cos(x); });
}

double cosine::df(double x) {
    // mu sin(x) is the derivative with its sign flipped, which the absolute value in the log makes
    // no difference to.
    return meanOfSlopes(
        n, x, [this](double x) { return mu * std::cos(x); }, [this](double x) { return mu * std::sin(x); });
}

// Where the slope mu sin(x) is zero.
double cosine::xCrit() { return 0; }

cubic::cubic() {
    mu = 2.4;
    muMin = 0;
    muMax = 3.5;
    xMin = -2;
    xMax = 2;
    setName(name, "Cubic Map f = \xB5*x -x^3,");
}

double cubic::f(double x) {
    return iterateBase(n, x, [this](double x) { return x * (mu - x * x); });
}

double cubic::df(double x) {
    // The slope mu - 3x² is the derivative of x(mu - x²).
    return meanOfSlopes(
        n, x, [this](double x) { return x * (mu - x * x); }, [this](double x) { return mu + ((-3) * x) * x; });
}

// The positive zero of the slope mu - 3x²; with the default mu 2.4 it is sqrt(0.8), about 0.894.
double cubic::xCrit() { return std::sqrt(mu / 3); }

exponential::exponential() {
    mu = -2.6;
    muMin = -4;
    muMax = 0;
    xMin = -1;
    xMax = 3;
    setName(name, "Exponential Map, f = x*exp(-\xB5*(1-x)),");
}

double exponential::f(double x) {
    return iterateBase(n, x, [this](double x) { return x * std::exp(-mu * (1 - x)); });
}

double exponential::df(double x) {
    // The log of the slope exp(-mu(1 - x))(1 + mu x) is written out as log|1 + mu x| - mu(1 - x),
    // so no exp is evaluated for the sum and this map goes through meanOfTerms rather than
    // meanOfSlopes.
    return meanOfTerms(
        n, x, [this](double x) { return x * std::exp(-mu * (1 - x)); },
        [this](double x) { return std::log(std::fabs(mu * x + 1)) - mu * (1 - x); });
}

// The zero of 1 + mu x; with the default mu -2.6 it is about 0.385.
double exponential::xCrit() { return -1 / mu; }

tangent::tangent() {
    mu = 1;
    muMin = 0;
    muMax = 3.14159;
    xMin = -3.2;
    xMax = 3.2;
    setName(name, "Tangent Map, f=\xB5*tan(x),");
}

double tangent::f(double x) {
    return iterateBase(n, x, [this](double x) { return mu * std::tan(x); });
}

double tangent::df(double x) {
    return meanOfSlopes(
        n, x, [this](double x) { return mu * std::tan(x); },
        [this](double x) { return mu / (std::cos(x) * std::cos(x)); });
}

double tangent::xCrit() { return 0; }

tent::tent() {
    mu = 1.8;
    muMin = 1;
    muMax = 2;
    xMin = -0.05;
    xMax = 1.05;
    setName(name, "Tent Map, f = \xB5 x<0.5, \xB5(1-x) x > 0.5");
}

double tent::f(double x) {
    // At x = 0.5 both branches give mu/2, so the choice there does not matter.
    return iterateBase(n, x, [this](double x) { return x < 0.5 ? mu * x : mu * (1 - x); });
}

// The slope has modulus mu everywhere, so no orbit is needed.
double tent::df(double) { return std::log(mu); }

circle::circle() {
    mu = 0.7;
    muMin = 0;
    muMax = 2;
    xMin = 0;
    xMax = 1;
    omega = 0.6180339887498949;
    twoPi = 6.283185307179586;
    // The constructor's format carries %lf, which nameWithOmega needs for its short form.
    nameWithOmega("Circle Map, \xBD = %lf, f = \xBD+x+\xB5sin(2\xB9x)/2\xB9");
}

void circle::nameWithOmega(const char* format) {
    // snprintf returns the length it wanted to write, or a negative value on error; only a whole
    // name that fits is kept.
    int length = std::snprintf(name, sizeof name, format, omega);
    if (length >= 0 && static_cast<std::size_t>(length) < sizeof name) return;
    // Too long for the buffer (a huge omega): the short form keeps the number whole.
    std::string shortFormat(format);
    std::size_t at = shortFormat.find("%lf");
    // Only the first %lf is replaced; %g prints a huge omega such as 1e300 in a few characters
    // where %lf writes over three hundred digits.
    if (at != std::string::npos) shortFormat.replace(at, 3, "%g");
    std::snprintf(name, sizeof name, shortFormat.c_str(), omega);
}

double circle::step(double x) const {
    double y = x + (omega + mu * std::sin(twoPi * x) / twoPi);
    // Keeps the fractional part, in [0, 1) for finite y; y = -0.25 gives 0.75.
    return y - std::floor(y);
}

double circle::f(double x) {
    return iterateBase(n, x, [this](double x) { return step(x); });
}

double circle::df(double x) {
    // The slope 1 + mu cos(2πx) is the derivative of step.
    return meanOfSlopes(
        n, x, [this](double x) { return step(x); }, [this](double x) { return 1 + mu * std::cos(twoPi * x); });
}

// The sum goes through slopes::forced, one log per chunk, while a null sum takes the plain steps
// only.
double logistic::forcedSteps(double x, const double* cycle, int period, int& phase, std::int32_t count, double* sum) {
    return forcedBySlopes(
        x, cycle, period, phase, count, sum, [](double x, double mu) { return (mu * x) * (1 - x); },
        [](double x, double mu) { return mu * (1 + (-2) * x); });
}

bool logistic::forcedLanes(double* x, const double* a, const double* b, const bool* isB, int period, int& phase,
                     std::int32_t count, double* sums) {
    lanesBySlopes(
        x, a, b, isB, period, phase, count, sums, [](double x, double mu) { return (mu * x) * (1 - x); },
        [](double x, double mu) { return mu * (1 + (-2) * x); });
    return true;
}

double cosine::forcedSteps(double x, const double* cycle, int period, int& phase, std::int32_t count, double* sum) {
    return forcedBySlopes(
        x, cycle, period, phase, count, sum, [](double x, double mu) { return mu * std::cos(x); },
        [](double x, double mu) { return mu * std::sin(x); });
}

bool cosine::forcedLanes(double* x, const double* a, const double* b, const bool* isB, int period, int& phase,
                     std::int32_t count, double* sums) {
    lanesBySlopes(
        x, a, b, isB, period, phase, count, sums, [](double x, double mu) { return mu * std::cos(x); },
        [](double x, double mu) { return mu * std::sin(x); });
    return true;
}

double cubic::forcedSteps(double x, const double* cycle, int period, int& phase, std::int32_t count, double* sum) {
    return forcedBySlopes(
        x, cycle, period, phase, count, sum, [](double x, double mu) { return x * (mu - x * x); },
        [](double x, double mu) { return mu + ((-3) * x) * x; });
}

bool cubic::forcedLanes(double* x, const double* a, const double* b, const bool* isB, int period, int& phase,
                     std::int32_t count, double* sums) {
    lanesBySlopes(
        x, a, b, isB, period, phase, count, sums, [](double x, double mu) { return x * (mu - x * x); },
        [](double x, double mu) { return mu + ((-3) * x) * x; });
    return true;
}

double exponential::forcedSteps(double x, const double* cycle, int period, int& phase, std::int32_t count, double* sum) {
    // Exponential keeps its written-out log term, so its sums go through forced rather than
    // products of slopes.
    return forced(
        x, cycle, period, phase, count, sum, [](double x, double mu) { return x * std::exp(-mu * (1 - x)); },
        [](double x, double mu) { return std::log(std::fabs(mu * x + 1)) - mu * (1 - x); });
}

double tangent::forcedSteps(double x, const double* cycle, int period, int& phase, std::int32_t count, double* sum) {
    return forcedBySlopes(
        x, cycle, period, phase, count, sum, [](double x, double mu) { return mu * std::tan(x); },
        [](double x, double mu) { return mu / (std::cos(x) * std::cos(x)); });
}

bool tangent::forcedLanes(double* x, const double* a, const double* b, const bool* isB, int period, int& phase,
                     std::int32_t count, double* sums) {
    lanesBySlopes(
        x, a, b, isB, period, phase, count, sums, [](double x, double mu) { return mu * std::tan(x); },
        [](double x, double mu) { return mu / (std::cos(x) * std::cos(x)); });
    return true;
}

double tent::forcedSteps(double x, const double* cycle, int period, int& phase, std::int32_t count, double* sum) {
    return forcedBySlopes(
        x, cycle, period, phase, count, sum, [](double x, double mu) { return x < 0.5 ? mu * x : mu * (1 - x); },
        [](double, double mu) { return mu; });
}

bool tent::forcedLanes(double* x, const double* a, const double* b, const bool* isB, int period, int& phase,
                     std::int32_t count, double* sums) {
    lanesBySlopes(
        x, a, b, isB, period, phase, count, sums, [](double x, double mu) { return x < 0.5 ? mu * x : mu * (1 - x); },
        [](double, double mu) { return mu; });
    return true;
}

double circle::forcedSteps(double x, const double* cycle, int period, int& phase, std::int32_t count, double* sum) {
    // omega and twoPi are copied so that the lambdas capture values rather than the map.
    const double w = omega, tp = twoPi;
    return forcedBySlopes(
        x, cycle, period, phase, count, sum,
        [w, tp](double x, double mu) {
            double y = x + (w + mu * std::sin(tp * x) / tp);
            return y - std::floor(y);
        },
        [tp](double x, double mu) { return 1 + mu * std::cos(tp * x); });
}

bool logistic::dfColumns(double x0, const double* mu, int count, double* out) {
    return dfByLanes(
        n, x0, mu, count, out, [](double x, double mu) { return (mu * x) * (1 - x); },
        [](double x, double mu) { return mu * (1 + (-2) * x); });
}

bool logistic::exitColumns(const double* x, int count, std::int32_t* out) {
    return exitByLanes(*this, x, count, out, [](double x, double mu) { return (mu * x) * (1 - x); });
}

bool cosine::dfColumns(double x0, const double* mu, int count, double* out) {
    return dfByLanes(
        n, x0, mu, count, out, [](double x, double mu) { return mu * std::cos(x); },
        [](double x, double mu) { return mu * std::sin(x); });
}

bool cosine::exitColumns(const double* x, int count, std::int32_t* out) {
    return exitByLanes(*this, x, count, out, [](double x, double mu) { return mu * std::cos(x); });
}

bool cubic::dfColumns(double x0, const double* mu, int count, double* out) {
    return dfByLanes(
        n, x0, mu, count, out, [](double x, double mu) { return x * (mu - x * x); },
        [](double x, double mu) { return mu + ((-3) * x) * x; });
}

bool cubic::exitColumns(const double* x, int count, std::int32_t* out) {
    return exitByLanes(*this, x, count, out, [](double x, double mu) { return x * (mu - x * x); });
}

bool tangent::dfColumns(double x0, const double* mu, int count, double* out) {
    return dfByLanes(
        n, x0, mu, count, out, [](double x, double mu) { return mu * std::tan(x); },
        [](double x, double mu) { return mu / (std::cos(x) * std::cos(x)); });
}

bool tangent::exitColumns(const double* x, int count, std::int32_t* out) {
    return exitByLanes(*this, x, count, out, [](double x, double mu) { return mu * std::tan(x); });
}

// As tent::df: no orbit at all.
bool tent::dfColumns(double, const double* mu, int count, double* out) {
    // One log per column; x0 and the orbit play no part.
    for (int i = 0; i < count; ++i) out[i] = std::log(mu[i]);
    return true;
}

bool tent::exitColumns(const double* x, int count, std::int32_t* out) {
    return exitByLanes(*this, x, count, out, [](double x, double mu) { return x < 0.5 ? mu * x : mu * (1 - x); });
}

bool circle::dfColumns(double x0, const double* mu, int count, double* out) {
    const double w = omega, tp = twoPi;
    return dfByLanes(
        n, x0, mu, count, out,
        [w, tp](double x, double mu) {
            double y = x + (w + mu * std::sin(tp * x) / tp);
            return y - std::floor(y);
        },
        [tp](double x, double mu) { return 1 + mu * std::cos(tp * x); });
}

bool circle::exitColumns(const double* x, int count, std::int32_t* out) {
    const double w = omega, tp = twoPi;
    // The same step as circle::step, written out because the lambda holds copies of omega and
    // twoPi instead of the map.
    return exitByLanes(*this, x, count, out, [w, tp](double x, double mu) {
        double y = x + (w + mu * std::sin(tp * x) / tp);
        return y - std::floor(y);
    });
}

// 2 to 7 pick a map and any other number, 1 and 0 among them, gives the logistic map; the caller
// owns the object made with new.
Map* newMap(int number) {
    switch (number) {
    case 2: return new cosine;
    case 3: return new cubic;
    case 4: return new exponential;
    case 5: return new tangent;
    case 6: return new tent;
    case 7: return new circle;
    default: return new logistic;
    }
}
