// The Lyapunov plane's exponent against the same orbit followed here by hand, its colours,
// and the forcing sequences a user may type.
#include "LyapunovPlane.h"
#include "Map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// The forced orbit written out for one map: f and f' given as plain functions.
template <typename F, typename D>
double byHand(double x, double a, double b, const std::string& s, int t, F f, D d) {
    auto param = [&](long k) { return s[static_cast<std::size_t>((k - 1) % static_cast<long>(s.size()))] == 'A' ? a : b; };
    long k = 1;
    for (; k <= t / 10; ++k) x = f(x, param(k));
    double sum = 0;
    for (long j = 0; j < t; ++j, ++k) {
        sum += std::log(std::fabs(d(x, param(k))));
        x = f(x, param(k));
    }
    return sum / t;
}

double logisticByHand(double a, double b, const std::string& s, int t) {
    return byHand(
        0.5, a, b, s, t, [](double x, double mu) { return mu * x * (1 - x); },
        [](double x, double mu) { return mu * (1 - 2 * x); });
}

TEST(LyapunovPlane, ExponentsAgainstTheOrbitFollowedByHand) {
    const struct {
        double a, b;
        const char* sequence;
    } cases[] = {{3.2, 3.7, "AB"}, {3.9, 2.5, "AB"}, {3.4, 3.8, "AABAB"}, {2.1, 3.99, "BBBA"}, {3.6, 3.6, "A"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sequence + std::string(" at ") + std::to_string(c.a) + ", " + std::to_string(c.b));
        logistic m;
        m.time = 600;
        EXPECT_NEAR(analysis::planeExponent(m, c.a, c.b, c.sequence), logisticByHand(c.a, c.b, c.sequence, 600), 1e-12);
        // The typed logistic map runs the same arithmetic.
        expression::Result r = expression::compile("mu*x*(1-x)");
        ASSERT_TRUE(r.ok);
        formula typed("mu*x*(1-x)", r.program, -0.05, 1.05, 0, 4, 3);
        typed.time = 600;
        EXPECT_NEAR(analysis::planeExponent(typed, c.a, c.b, c.sequence), logisticByHand(c.a, c.b, c.sequence, 600),
                    1e-12);
    }
}

// The circle map's plane is mu across and omega up, whatever the sequence.
TEST(LyapunovPlane, TheCircleMapTakesMuAndOmega) {
    const double twoPi = 6.283185307179586;
    // Slopes up to 1e40, whose products pass the largest double, are finite logarithms.
    for (double mu : {0.3, 0.9, 1.7, 1e40})
        for (double omega : {0.1, 0.5, 0.77}) {
            circle m;
            m.time = 500;
            const double expected = byHand(
                0.5, mu, mu, "A", 500,
                [&](double x, double k) {
                    double y = x + (omega + k * std::sin(twoPi * x) / twoPi);
                    return y - std::floor(y);
                },
                [&](double x, double k) { return 1 + k * std::cos(twoPi * x); });
            EXPECT_NEAR(analysis::planeExponent(m, mu, omega, "AABAB"), expected, 1e-12) << mu << " " << omega;
        }
}

// On the diagonal the forcing changes nothing: every sequence gives the one-parameter
// exponent after the transient, and with S = "A" every B gives it too.
TEST(LyapunovPlane, TheDiagonalIsTheOrdinaryExponent) {
    logistic m;
    m.time = 1000;
    for (double mu : {2.9, 3.5, 3.83, 4.0}) {
        const double ordinary = logisticByHand(mu, mu, "A", 1000);
        EXPECT_NEAR(analysis::planeExponent(m, mu, mu, "AABAB"), ordinary, 1e-12);
        EXPECT_NEAR(analysis::planeExponent(m, mu, 1.0, "A"), ordinary, 1e-12);
    }
}

// Every map against its orbit followed by hand with a logarithm per step, also where a
// slope is 0, huge or NaN (the sums taken over chunks of steps must mean the same there);
// and points taken side by side give what each gives alone, to the last bit.
TEST(LyapunovPlane, EveryMapByHandAndSideBySide) {
    using Fn = double (*)(double, double);
    const struct Case {
        int map;
        Fn f, d;
        std::vector<double> a, b;
    } cases[] = {
        {1, [](double x, double mu) { return mu * x * (1 - x); }, [](double x, double mu) { return mu * (1 - 2 * x); },
         // 2 is superstable (slope 0 at x = 0.5): -infinity; 1e200 overflows to NaN; slopes
         // of 1e-40 are finite logarithms whose products pass below the smallest double.
         {3.2, 2.0, 3.9, 1e200, 3.7, -1.5, 0.0, 1e-40}, {3.7, 3.3, 2.0, 3.5, 1e-300, 3.9, 4.0, 1e-40}},
        {2, [](double x, double mu) { return mu * std::cos(x); }, [](double x, double mu) { return -mu * std::sin(x); },
         {2.2, 1.0, 3.0, 0.0, 2.9}, {2.7, 2.9, 1.1, 2.0, 3.0}},
        {3, [](double x, double mu) { return x * (mu - x * x); }, [](double x, double mu) { return mu - 3 * x * x; },
         {2.5, 1.9, 2.95, 3.0}, {2.9, 2.2, 1.0, 3.0}},
        {5, [](double x, double mu) { return mu * std::tan(x); },
         [](double x, double mu) { return mu / (std::cos(x) * std::cos(x)); }, {1.1, 2.0, 0.5, 3.0}, {2.3, 1.4, 3.0, 0.9}},
        {6, [](double x, double mu) { return x < 0.5 ? mu * x : mu * (1 - x); }, [](double, double mu) { return mu; },
         {1.5, 2.0, 0.5, 1.99}, {1.9, 1.2, 2.0, 1.0}},
        // The typed logistic map: its machine code in the same sums.
        {kFormulaItem, [](double x, double mu) { return mu * x * (1 - x); },
         [](double x, double mu) { return mu * (1 - 2 * x); }, {3.2, 2.0, 3.9, 3.7, 0.0, 1e-40},
         {3.7, 3.3, 2.0, 1e-300, 4.0, 1e-40}},
    };
    const std::string sequence = "AABAB";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        std::unique_ptr<Map> m(newMap(c.map));
        if (c.map == kFormulaItem) {
            expression::Result r = expression::compile("mu*x*(1-x)");
            ASSERT_TRUE(r.ok);
            m.reset(new formula("mu*x*(1-x)", r.program, -0.05, 1.05, 0, 4, 3));
        }
        m->time = 400;
        std::vector<double> alone;
        for (std::size_t i = 0; i < c.a.size(); ++i) {
            alone.push_back(analysis::planeExponent(*m, c.a[i], c.b[i], sequence));
            const double hand = byHand(m->initial, c.a[i], c.b[i], sequence, 400, c.f, c.d);
            if (std::isfinite(hand)) {
                EXPECT_NEAR(alone[i], hand, 1e-12) << c.a[i] << " " << c.b[i];
            } else if (std::isnan(hand)) {
                EXPECT_TRUE(std::isnan(alone[i])) << c.a[i];
            } else {
                EXPECT_EQ(alone[i], hand) << c.a[i];
            }
        }
        // Every count, so that groups and the points left over are both met.
        for (int n = 1; n <= static_cast<int>(c.a.size()); ++n) {
            std::vector<double> together(static_cast<std::size_t>(n), -7);
            analysis::planeExponents(*m, c.a.data(), c.b.data(), n, sequence, together.data());
            for (int i = 0; i < n; ++i) {
                std::uint64_t x, y;
                std::memcpy(&x, &together[static_cast<std::size_t>(i)], sizeof x);
                std::memcpy(&y, &alone[static_cast<std::size_t>(i)], sizeof y);
                EXPECT_EQ(x, y) << "point " << i << " of " << n;
            }
        }
    }
}

TEST(LyapunovPlane, ColoursOfOrderChaosAndNothing) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double lambda;
        float r, g, b;
    } cases[] = {
        {-inf, 1, 0.85f, 0},
        {std::log(0.5), 0.5f, 0.425f, 0},
        {-0.0, 0, 0, 0},
        {0.0, 0, 0, 0},
        {std::log(2.0), 0, 0, 0.5f},
        {inf, 0, 0, 1},
        {std::numeric_limits<double>::quiet_NaN(), 0.5f, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        float rgb[3];
        analysis::planeColour(c.lambda, rgb);
        EXPECT_FLOAT_EQ(rgb[0], c.r) << c.lambda;
        EXPECT_FLOAT_EQ(rgb[1], c.g) << c.lambda;
        EXPECT_FLOAT_EQ(rgb[2], c.b) << c.lambda;
    }
}

TEST(LyapunovPlane, ForcingSequences) {
    const struct {
        std::string typed;
        bool ok;
        const char* kept;
    } cases[] = {
        {"AB", true, "AB"},      {"aabab", true, "AABAB"}, {"B", true, "B"},
        {std::string(64, 'a'), true, nullptr},           {std::string(65, 'A'), false, nullptr},
        {"", false, nullptr},    {"ABC", false, nullptr},  {"A B", false, nullptr},
    };
    for (const auto& c : cases) {
        std::string s = "unchanged";
        EXPECT_EQ(analysis::parseForcingSequence(c.typed, s), c.ok) << c.typed;
        if (c.kept) {
            EXPECT_EQ(s, c.kept);
        }
        if (!c.ok) {
            EXPECT_EQ(s, "unchanged");
        }
    }
}

} // namespace
