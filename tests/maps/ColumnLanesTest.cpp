// The Lyapunov and exit-time plots' columns computed several at a time (Map::dfColumns,
// Map::exitColumns) against the one-column forms, bit for bit, for every map, at the edges
// as well: slopes of 0 and huge ones, NaN orbits, orbits that leave at once or never, times
// of 0 and below.
#include "Analysis.h"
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

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every map: the seven built-in ones and typed formulas, compiled and interpreted.
std::vector<std::unique_ptr<Map>> everyMap() {
    std::vector<std::unique_ptr<Map>> maps;
    for (int number = 1; number <= 7; ++number) maps.emplace_back(newMap(number));
    for (const char* text : {"mu*x*(1-x)", "mu*cos(x)", "mu*sin(x) + x^3", "x < 0.5 ? mu*x : mu*(1-x)",
                             "mu*x*(1-x)^2/(x-0.3)"}) {
        expression::Result r = expression::compile(text);
        EXPECT_TRUE(r.ok) << text;
        if (!r.ok) continue;
        maps.emplace_back(new formula(text, r.program, -0.05, 1.05, 0, 4, 3));
        maps.emplace_back(new formula(text, r.program.interpreted(), -0.05, 1.05, 0, 4, 3));
    }
    return maps;
}

// Formulas of sums, products and choices alone step one column at a time: lanes would
// only slow them.
bool withoutLanes(const Map& m) {
    if (dynamic_cast<const exponential*>(&m)) return true;
    const auto* f = dynamic_cast<const formula*>(&m);
    return f && (f->text() == "mu*x*(1-x)" || f->text() == "x < 0.5 ? mu*x : mu*(1-x)");
}

// The parameters of a plot's columns, with the edges mixed in: a slope of 0 (mu = 0 and
// the logistic map's x = 0.5), huge slopes, NaN and infinite mu, negative ones.
std::vector<double> someMus(const Map& m) {
    std::vector<double> mu;
    for (int i = 0; i < 23; ++i) mu.push_back(m.muMin + (m.muMax - m.muMin) * i / 22.0);
    for (double edge : {0.0, -0.0, 2.0, 4.0, 1e-300, 1e300, -3.7, kNaN, kInf, -kInf, 1e40, 3.999999})
        mu.push_back(edge);
    return mu;
}

TEST(ColumnLanes, TheLyapunovColumnsAreTheOneColumnExponentsBitForBit) {
    for (const auto& map : everyMap()) {
        SCOPED_TRACE(map->name);
        ASSERT_NE(map->dfColumns(0.3, nullptr, 0, nullptr), withoutLanes(*map))
            << "every map but the exponential one and the cheapest formulas has a lane form";
        const std::vector<double> mu = someMus(*map);
        for (std::int32_t time : {-5, 0, 1, 2, 15, 16, 17, 33, 300})
            for (double x0 : {0.3, 0.5, 0.0, 1.0, -2.0, 7.5, kNaN, 1e200}) {
                // Every count of columns up to a few groups of lanes, and so every way a
                // last group can fall short.
                for (int count : {1, 2, 3, 4, 5, 7, 8, 9, static_cast<int>(mu.size())}) {
                    std::unique_ptr<Map> one(map->clone()), lanes(map->clone());
                    one->time = lanes->time = time;
                    std::vector<double> out(static_cast<std::size_t>(count), 12345.0);
                    analysis::lyapunovColumns(*lanes, mu.data(), count, x0, out.data());
                    for (int i = 0; i < count; ++i) {
                        const double expected = analysis::lyapunovAt(*one, mu[static_cast<std::size_t>(i)], x0);
                        EXPECT_TRUE(sameBits(out[static_cast<std::size_t>(i)], expected))
                            << "time " << time << " x0 " << x0 << " mu " << mu[static_cast<std::size_t>(i)] << ": "
                            << out[static_cast<std::size_t>(i)] << " against " << expected;
                    }
                }
            }
    }
}

// Long runs, where products of slopes leave the normal range now and then and the step
// by step logarithms take over within a chunk.
TEST(ColumnLanes, LongLyapunovColumnsAreTheSameToo) {
    for (const auto& map : everyMap()) {
        SCOPED_TRACE(map->name);
        std::vector<double> mu;
        for (int i = 0; i < 61; ++i) mu.push_back(map->muMin + (map->muMax - map->muMin) * i / 60.0);
        std::unique_ptr<Map> one(map->clone()), lanes(map->clone());
        one->time = lanes->time = 5000;
        std::vector<double> out(mu.size());
        analysis::lyapunovColumns(*lanes, mu.data(), static_cast<int>(mu.size()), lanes->initial, out.data());
        for (std::size_t i = 0; i < mu.size(); ++i)
            EXPECT_TRUE(sameBits(out[i], analysis::lyapunovAt(*one, mu[i], one->initial))) << mu[i];
    }
}

// The lanes leave the map's own mu as it was.
TEST(ColumnLanes, TheLanesLeaveMuAlone) {
    logistic m;
    m.mu = 3.3;
    const double mu[5] = {1, 2, 3, 3.5, 3.9};
    double out[5];
    m.time = 100;
    analysis::lyapunovColumns(m, mu, 5, 0.4, out);
    EXPECT_EQ(m.mu, 3.3);
    EXPECT_EQ(m.n, 100);
}

TEST(ColumnLanes, TheExitColumnsAreTheOneColumnExitTimes) {
    for (const auto& map : everyMap()) {
        SCOPED_TRACE(map->name);
        ASSERT_NE(map->exitColumns(nullptr, 0, nullptr), withoutLanes(*map));
        // Points across the interval and beyond it: orbits that leave in the first step,
        // late, or never, and NaN ones (which never compare as outside).
        std::vector<double> x;
        const double lo = map->xMin, hi = map->xMax;
        for (int i = 0; i < 97; ++i) x.push_back(lo - 0.5 + (hi - lo + 1) * i / 96.0);
        for (double edge : {kNaN, kInf, -kInf, 0.5, 0.0, 1.0, 1e300, -1e300}) x.push_back(edge);
        for (std::int32_t time : {-3, 0, 1, 2, 7, 400})
            for (std::int32_t n : {1, 2, 3})
                for (double mu : {map->mu, map->muMax, map->muMin, 0.5 * (map->muMin + map->muMax)}) {
                    for (int count : {1, 3, 4, 6, static_cast<int>(x.size())}) {
                        std::unique_ptr<Map> one(map->clone()), lanes(map->clone());
                        one->time = lanes->time = time;
                        one->n = lanes->n = n;
                        one->mu = lanes->mu = mu;
                        std::vector<std::int32_t> out(static_cast<std::size_t>(count), -99);
                        analysis::exitTimesOf(*lanes, x.data(), count, out.data());
                        for (int i = 0; i < count; ++i)
                            EXPECT_EQ(out[static_cast<std::size_t>(i)],
                                      analysis::exitTimeOf(*one, x[static_cast<std::size_t>(i)]))
                                << "time " << time << " n " << n << " mu " << mu << " x "
                                << x[static_cast<std::size_t>(i)];
                    }
                }
    }
}

// Neighbouring columns whose orbits end at very different times: the lanes of short ones
// take on the next columns, and each count is still its own.
TEST(ColumnLanes, LanesThatEndEarlyTakeTheNextColumns) {
    logistic m;
    m.mu = 4.0;
    m.time = 3000;
    m.n = 1;
    std::vector<double> x;
    for (int i = 0; i < 200; ++i) x.push_back(i % 3 == 0 ? 1.2 : -0.05 + 1.1 * i / 199.0);
    std::vector<std::int32_t> out(x.size());
    analysis::exitTimesOf(m, x.data(), static_cast<int>(x.size()), out.data());
    bool long_ = false, short_ = false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const std::int32_t expected = analysis::exitTimeOf(m, x[i]);
        EXPECT_EQ(out[i], expected) << x[i];
        long_ = long_ || expected == 3000;
        short_ = short_ || expected == 0;
    }
    EXPECT_TRUE(long_);
    EXPECT_TRUE(short_);
}

} // namespace
