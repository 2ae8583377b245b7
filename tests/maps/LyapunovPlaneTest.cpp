// The Lyapunov plane's exponent against the same orbit followed here by hand, its colours,
// and the forcing sequences a user may type.
#include "LyapunovPlane.h"
#include "Map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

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
    for (double mu : {0.3, 0.9, 1.7})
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
