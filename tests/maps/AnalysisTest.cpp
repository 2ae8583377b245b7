// The analyses' arithmetic run directly, with no window, against values worked out here.
#include "Analysis.h"
#include "Map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The two points of the logistic map's 2-cycle, from the quadratic f(f(x)) = x less the
// fixed points.
void logisticTwoCycle(double mu, double& a, double& b) {
    const double root = std::sqrt((mu - 3) * (mu + 1));
    a = (mu + 1 - root) / (2 * mu);
    b = (mu + 1 + root) / (2 * mu);
}

TEST(Analysis, LyapunovExponentAgainstClosedForms) {
    {
        // Every slope of the tent map is mu.
        tent m;
        m.time = 1000;
        EXPECT_NEAR(analysis::lyapunovAt(m, 1.7, 0.3), std::log(1.7), 1e-12);
    }
    {
        // On the stable 2-cycle the mean log-slope is half the log of the cycle's multiplier.
        logistic m;
        m.time = 200000;
        double a, b;
        logisticTwoCycle(3.2, a, b);
        const double expected = 0.5 * std::log(std::fabs(3.2 * (1 - 2 * a) * 3.2 * (1 - 2 * b)));
        EXPECT_NEAR(analysis::lyapunovAt(m, 3.2, 0.3), expected, 1e-3);
    }
    {
        // Fully chaotic: ln 2, approached like one over the square root of the steps.
        logistic m;
        m.time = 400000;
        EXPECT_NEAR(analysis::lyapunovAt(m, 4.0, 0.3), std::log(2.0), 0.02);
    }
}

TEST(Analysis, SavedParametersComeBackHoweverTheWorkEnds) {
    logistic m;
    m.mu = 2.5;
    m.n = 3;
    {
        analysis::SavedParameters saved(m);
        analysis::lyapunovAt(m, 3.9, 0.5);
        EXPECT_EQ(m.n, m.time);
    }
    EXPECT_EQ(m.mu, 2.5);
    EXPECT_EQ(m.n, 3);
}

// The tent map at mu = 3 throws out the middle third at once, the middle thirds of the two
// outer thirds one step later, and keeps its fixed points for ever.
TEST(Analysis, ExitTimesOfTheTentMapsCantorSet) {
    tent m;
    m.mu = 3;
    m.time = 500;
    const struct {
        double x;
        std::int32_t steps;
    } cases[] = {{0.4, 0}, {0.6, 0}, {0.2, 1}, {0.15, 1}, {0.05, 2}, {0.0, 500}, {0.75, 500}, {2.0, 0}};
    for (const auto& c : cases) EXPECT_EQ(analysis::exitTimeOf(m, c.x), c.steps) << "x = " << c.x;
}

TEST(Analysis, BifurcationColumnOnATwoCycle) {
    logistic m;
    m.mu = 3.2;
    m.time = 500;
    double a, b;
    logisticTwoCycle(m.mu, a, b);
    double x = 0.5;
    std::vector<double> dots;
    ASSERT_TRUE(analysis::bifurcationColumn(
        m, x, analysis::bifurcationNudge(x), [&](double y) { dots.push_back(y); }, [] { return false; }));
    ASSERT_EQ(dots.size(), 500u);
    for (double y : dots) EXPECT_LT(std::min(std::fabs(y - a), std::fabs(y - b)), 1e-9) << y;

    // Stopped within the transient: no dot at all, and the column says it is not whole.
    int asked = 0;
    dots.clear();
    EXPECT_FALSE(analysis::bifurcationColumn(m, x, 0.0, [&](double y) { dots.push_back(y); },
                                             [&] { return ++asked == 10; }));
    EXPECT_TRUE(dots.empty());
    EXPECT_EQ(asked, 10);
}

TEST(Analysis, DensityCountsAddUpToTheOrbitsPointsInRange) {
    tent m;
    m.mu = 1.9;
    m.time = 10000;
    m.initial = 0.3;
    std::vector<long> counts(10, 0);
    long steps = 0;
    analysis::densityWalk(
        m, 0.0, 10.0, 10, [&](long bin, double x) {
            ++counts[static_cast<std::size_t>(bin)];
            EXPECT_EQ(bin, static_cast<long>(x * 10));
        },
        [&] { return ++steps > 0; });
    long total = 0;
    for (long c : counts) total += c;
    EXPECT_EQ(total, 10000);
    EXPECT_EQ(steps, 10000);

    // A walk told to stop after its first step counts only the initial point.
    long one = 0;
    analysis::densityWalk(m, 0.0, 10.0, 10, [&](long, double) { ++one; }, [] { return false; });
    EXPECT_EQ(one, 1);
}

TEST(Analysis, BinsSaturateAndNaNFallsInNone) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double x;
        long bin;
    } cases[] = {{0.05, 0}, {0.95, 9}, {1.0, 10}, {-0.05, 0}, {-0.15, -1}, {-5.0, -1},
                 {1e300, 2147483647L}, {inf, 2147483647L}, {-inf, -1}, {nan, -1}};
    for (const auto& c : cases) EXPECT_EQ(analysis::binOf(c.x, 0.0, 10.0), c.bin) << "x = " << c.x;
}

} // namespace
