// The maps' steps in double-double and quad-double: where doubles suffice they give the
// double maps' numbers; past them they still tell neighbouring parameters apart.
#include "Analysis.h"
#include "Deep.h"
#include "FormulaDeep.h"
#include "LyapunovPlane.h"
#include "Map.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

formula typed(const std::string& text, double xLo, double xHi, double mu0) {
    expression::Result r = expression::compile(text);
    EXPECT_TRUE(r.ok) << text << ": " << r.message;
    return formula(text, r.program, xLo, xHi, 0, 4, mu0);
}

bool close(double a, double b, double tolerance) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    if (std::isinf(a) || std::isinf(b)) return a == b;
    return std::fabs(a - b) <= tolerance * std::max(1.0, std::fabs(b));
}

template <typename R>
std::unique_ptr<deep::Steps<R>> stepsOf(const Map& m) {
    if constexpr (std::is_same_v<R, dd_real>) return deep::ddSteps(m);
    else return deep::qdSteps(m);
}

// One map at ordinary parameters: lambda where the orbit is periodic or the count short
// enough that rounding has not grown, exit times where orbits leave the x interval, and
// a point of the plane.
struct Case {
    const char* name;
    std::function<Map*()> make;
    double lyapunovMu;
    std::int32_t count;
    double exitMu;
    double a, b;
    const char* sequence;
};

const Case kCases[] = {
    {"logistic", [] { return newMap(1); }, 3.2, 500, 4.3, 3.1, 3.3, "AB"},
    {"cosine", [] { return newMap(2); }, 1.0, 500, 3.5, 1.0, 1.2, "AAB"},
    {"cubic", [] { return newMap(3); }, 1.8, 500, 3.2, 1.8, 1.6, "AB"},
    {"exponential", [] { return newMap(4); }, -1.5, 500, -3.5, -1.5, -1.2, "AB"},
    {"tangent", [] { return newMap(5); }, 0.5, 500, 1.5, 0.5, 0.6, "AB"},
    {"tent", [] { return newMap(6); }, 1.8, 500, 2.3, 1.3, 1.5, "ABB"},
    {"circle", [] { return newMap(7); }, 0.7, 500, 0.9, 0.7, 0.3, "AB"},
    {"typed piecewise", [] { return new formula(typed("x<0.5 ? mu*x : mu*(1-x)", -0.05, 1.05, 0.9)); }, 0.9, 500,
     2.4, 0.8, 0.9, "AB"},
    {"typed with sin, exp and pow",
     [] { return new formula(typed("mu*sin(pi*x)*exp(-x/2) + pow(x, 3)/10 - 0.05*x^2", -0.5, 1.5, 1.2)); }, 1.2, 30,
     2.6, 1.1, 1.3, "AB"},
};

template <typename R>
void agreesWithTheDoubleMap(const Case& c) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Map> m(c.make());
    auto steps = stepsOf<R>(*m);
    ASSERT_TRUE(steps);

    // The orbit, dot by dot, and where it ends.
    m->mu = c.lyapunovMu;
    m->n = 1;
    constexpr int kDots = 20;
    double dots[kDots];
    R x(m->initial);
    const R origin(0.25);
    ASSERT_TRUE(steps->run(x, R(c.lyapunovMu), kDots, dots, origin));
    double y = m->initial;
    for (int k = 0; k < kDots; ++k) {
        EXPECT_TRUE(close(dots[k], y - 0.25, 1e-10)) << "dot " << k << ": " << dots[k] << " against " << y - 0.25;
        y = m->f(y);
    }
    EXPECT_TRUE(close(to_double(x), y, 1e-10));

    // lambda from the initial point and from another.
    for (double x0 : {m->initial, m->xMin + 0.37 * (m->xMax - m->xMin)}) {
        std::unique_ptr<Map> copy(m->clone());
        copy->time = c.count;
        const double expected = analysis::lyapunovAt(*copy, c.lyapunovMu, x0);
        EXPECT_NEAR(steps->lyapunov(R(c.lyapunovMu), R(x0), c.count), expected, 1e-9) << "from " << x0;
    }

    // Exit times over a grid of the x interval.
    {
        std::unique_ptr<Map> copy(m->clone());
        copy->mu = c.exitMu;
        copy->n = 1;
        copy->time = 25;
        int exits = 0;
        for (int i = 0; i < 101; ++i) {
            const double x0 = copy->xMin + (copy->xMax - copy->xMin) * (i + 0.5) / 101;
            const std::int32_t expected = analysis::exitTimeOf(*copy, x0);
            exits += expected < copy->time;
            EXPECT_EQ(steps->exitTime(R(x0), R(c.exitMu), copy->time), expected) << "from " << x0;
        }
        if (!dynamic_cast<circle*>(m.get())) {
            EXPECT_GT(exits, 0) << "the parameter lets orbits leave";
        }
    }

    // The plane, its sequence (the circle: mu and omega).
    {
        std::unique_ptr<Map> copy(m->clone());
        copy->time = c.count;
        auto planeSteps = stepsOf<R>(*copy);
        const double expected = analysis::planeExponent(*copy, c.a, c.b, c.sequence);
        EXPECT_NEAR(planeSteps->planeExponent(R(c.a), R(c.b), c.sequence), expected, 1e-9);
    }
}

TEST(DeepSteps, EveryMapGivesItsDoubleNumbersWhereDoublesSuffice) {
    for (const Case& c : kCases) {
        agreesWithTheDoubleMap<dd_real>(c);
        agreesWithTheDoubleMap<qd_real>(c);
    }
}

// Orbits side by side give each column's one-orbit exponent to the last bit, for every
// count of columns, including the edges where a chunk is summed again step by step.
template <typename R>
void columnsAreOneByOne(const Case& c) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Map> m(c.make());
    auto steps = stepsOf<R>(*m);
    ASSERT_TRUE(steps);
    std::vector<R> mu;
    for (int i = 0; i < 9; ++i) mu.push_back(R(m->muMin + (m->muMax - m->muMin) * i / 8.0));
    mu.push_back(R(0.0));
    mu.push_back(R(c.lyapunovMu) + R(1e-25));
    for (double x0 : {m->initial, 0.5, 0.0}) {
        for (std::int32_t count : {0, 1, 17, 300}) {
            std::vector<double> together(mu.size());
            steps->lyapunovColumns(mu.data(), static_cast<int>(mu.size()), R(x0), count, together.data());
            for (std::size_t i = 0; i < mu.size(); ++i) {
                const double alone = steps->lyapunov(mu[i], R(x0), count);
                EXPECT_TRUE(std::memcmp(&alone, &together[i], sizeof alone) == 0 || (std::isnan(alone) && std::isnan(together[i])))
                    << "column " << i << " from " << x0 << " over " << count << ": " << alone << " against " << together[i];
            }
        }
    }
}

TEST(DeepSteps, ColumnsSideBySideAreTheColumnsOneByOne) {
    for (const Case& c : kCases) {
        columnsAreOneByOne<dd_real>(c);
        columnsAreOneByOne<qd_real>(c);
    }
}

// An orbit that runs off to infinity has the double map's exponent, not NaN.
TEST(DeepSteps, AnEscapingOrbitHasTheDoubleExponent) {
    const struct {
        std::function<Map*()> make;
        double mu, x0;
    } cases[] = {
        {[] { return newMap(1); }, 4.3, 0.3},
        {[] { return newMap(3); }, 3.2, 2.5},
        {[] { return newMap(4); }, -3.5, -0.5},
        {[] { return new formula(typed("mu*x*(1-x)", -0.05, 1.05, 3)); }, 4.3, 0.3},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Map> m(c.make());
        m->time = 500;
        const double expected = analysis::lyapunovAt(*m, c.mu, c.x0);
        EXPECT_TRUE(close(deep::ddSteps(*m)->lyapunov(dd_real(c.mu), dd_real(c.x0), 500), expected, 1e-9)) << m->name;
        EXPECT_TRUE(close(deep::qdSteps(*m)->lyapunov(qd_real(c.mu), qd_real(c.x0), 500), expected, 1e-9)) << m->name;
    }
}

// The circle's omega is the map's own outside the plane.
TEST(DeepSteps, TheCircleKeepsItsOmega) {
    circle m;
    m.omega = 0.25;
    m.mu = 0.4;
    m.n = 1;
    auto steps = deep::qdSteps(m);
    qd_real x(0.1);
    ASSERT_TRUE(steps->run(x, qd_real(0.4), 3, nullptr, qd_real(0.0)));
    EXPECT_NEAR(to_double(x), m.f(m.f(m.f(0.1))), 1e-14);
}

TEST(DeepSteps, OnlyTheMapsWithStepsHaveThem) {
    Map identity;
    EXPECT_FALSE(deep::ddSteps(identity));
    EXPECT_FALSE(deep::qdSteps(identity));
}

// The logistic map's superstable parameter of period 4: the orbit of the critical point
// returns to it. Doubles hold R only to 1e-16; the wide types hold it, and the parameter
// a few units of their last place away is told apart, the exponent deepest at R.
const char* const kSuperstable4 =
    "3.49856169932770151999894538194453926788687903654442683657282363852338532124";

template <typename R>
void superstableCycle(double returns, double detune, double away, double spacing) {
    logistic m;
    auto steps = stepsOf<R>(m);
    const R r(kSuperstable4);
    R x(0.5);
    ASSERT_TRUE(steps->run(x, r, 4, nullptr, R(0.0)));
    EXPECT_LT(std::fabs(to_double(x - 0.5)), returns);
    x = R(0.5);
    ASSERT_TRUE(steps->run(x, R(r + detune), 4, nullptr, R(0.0)));
    EXPECT_GT(std::fabs(to_double(x - 0.5)), away);

    int deepest = 0;
    double lowest = INFINITY;
    for (int k = -5; k <= 5; ++k) {
        const double lambda = steps->lyapunov(R(r + spacing * k), R(0.5), 400);
        EXPECT_LT(lambda, 0) << k;
        if (lambda < lowest) {
            lowest = lambda;
            deepest = k;
        }
    }
    EXPECT_LE(std::abs(deepest), 1) << "the exponent is lowest at the superstable parameter";
}

TEST(DeepSteps, QuadDoubleFindsTheSuperstableParameter) { superstableCycle<qd_real>(1e-60, 1e-40, 1e-45, 1e-52); }

TEST(DeepSteps, DoubleDoubleFindsTheSuperstableParameter) { superstableCycle<dd_real>(1e-28, 1e-20, 1e-25, 1e-22); }

// Work abandoned on another thread ends each long loop early.
TEST(DeepSteps, AbandonedWorkEnds) {
    std::atomic<bool> stop{true};
    columnWork::abandon = &stop;
    circle m;
    m.time = 2147483647;
    auto steps = deep::ddSteps(m);
    dd_real x(0.3);
    EXPECT_FALSE(steps->run(x, dd_real(0.7), 2147483647, nullptr, dd_real(0.0)));
    EXPECT_LT(steps->exitTime(dd_real(0.3), dd_real(0.7), 2147483647), 2147483647);
    steps->lyapunov(dd_real(0.7), dd_real(0.3), 2147483647);
    steps->planeExponent(dd_real(0.7), dd_real(0.3), "AB");
    columnWork::abandon = nullptr;
}

// The interpreter over the wide types computes what the double one does, operation by
// operation, inputs outside a function's domain included.
template <typename R>
void interpreterAgrees(const std::string& text, double x, double mu) {
    expression::Result r = expression::compile(text);
    ASSERT_TRUE(r.ok) << text << ": " << r.message;
    const expression::Program plain = r.program.interpreted();
    const deep::FormulaProgram<R> wide(r.program);
    double v = 0, d = 0;
    plain.valueAndSlope(x, mu, v, d);
    R wv, wd;
    wide.valueAndSlope(R(x), R(mu), wv, wd);
    EXPECT_TRUE(close(to_double(wide.value(R(x), R(mu))), v, 1e-13)) << text << " at " << x << ": "
                                                                    << to_double(wide.value(R(x), R(mu))) << " against " << v;
    EXPECT_TRUE(close(to_double(wv), v, 1e-13)) << text << " at " << x;
    EXPECT_TRUE(close(to_double(wd), d, 1e-12)) << text << " slope at " << x << ": " << to_double(wd) << " against "
                                                << d;
}

TEST(DeepSteps, TheInterpreterAgreesWithTheDoubleOne) {
    const char* texts[] = {
        "mu*x*(1-x)", "x<0.5 ? mu*x : mu*(1-x)", "-x/mu + 1/x - (2-x) / (x+mu)",
        "x^3 - 2^x + x^x + x^mu + (-x)^0.5", "pow(x, -2) + pow(-x, 3) + pow(x, 0)",
        "asin(x/4) + acos(x/4) + atan(x)", "sinh(x) + cosh(x) + tanh(x)", "sin(x) * cos(x) + tan(x)",
        "log(x) + ln(abs(x)) + log10(x) + sqrt(x) + abs(x - 1)", "floor(x) + ceil(x) + sign(x)",
        "min(x, mu) - max(x, 1 - x) + min(max(x, -1), 1)",
        "(x < 1) + (x <= 1) + (x > 1) + (x >= 1) + (x == 1) + (x != 1) + (x && mu) + (x || 0)",
        "x > 1 ? (x > 2 ? sin(x) : x*x) : x < -1 ? cos(x) * mu : mu", "x/0 + 0*x", "asin(x) + acos(x)",
        "exp(x) + exp(-x) + tanh(200*x) + sinh(800*x)", "mu", "3",
    };
    const double xs[] = {-3, -1, -0.5, -0.0, 0, 1e-300, 0.3, 0.5, 1, 1.5, 2, 2.5, 4, 1e300};
    for (const char* text : texts)
        for (double x : xs) {
            interpreterAgrees<dd_real>(text, x, 2);
            interpreterAgrees<qd_real>(text, x, 2);
        }
}

// Values outside every function's domain give the double answers (NaN, infinities),
// without a word on the error stream and without a crash.
TEST(DeepSteps, TheInterpreterTakesEveryInputQuietly) {
    const char* texts[] = {"sin(x) + cos(x) + tan(x)", "exp(x) / log(x)", "sqrt(x) + asin(x) + x^0.5", "floor(x) * sign(x)"};
    const double xs[] = {INFINITY, -INFINITY, NAN, 1e200, -1e200};
    testing::internal::CaptureStderr();
    for (const char* text : texts)
        for (double x : xs) {
            expression::Result r = expression::compile(text);
            ASSERT_TRUE(r.ok);
            const deep::FormulaProgram<qd_real> wide(r.program);
            qd_real v, d;
            wide.valueAndSlope(qd_real(x), qd_real(2.0), v, d);
            const double plain = r.program.interpreted().value(x, 2);
            EXPECT_EQ(std::isnan(to_double(v)), std::isnan(plain)) << text << " at " << x;
        }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
