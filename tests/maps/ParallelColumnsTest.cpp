/*
 * Checks forEachColumn and forEachColumnGroup, which compute columns on clones of a map and hand
 * each value, in column order, to a draw callback. The draw callback returning false stops the
 * drawing. A third callback is asked whether to keep waiting, and its false cancels the wait.
 * Results are compared with a one-thread run on fresh clones. Cancelled workers must see
 * columnWork::abandoned() once their step returns.
 */
#include "Analysis.h"
#include "ParallelColumns.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

// Overwrites both n and mu on every call, so the result depends only on the column. Column 475
// gives mu 2.0, and column 949 gives about 3.996.
double lyapunovColumn(Map& m, int i) {
    m.n = 500;
    m.mu = i / 237.5 + 0.0;
    return m.df(0.5);
}

TEST(ParallelColumns, SameValuesInTheSameOrderAsOneThread) {
    for (int number : {1, 2, 7}) {
        std::unique_ptr<Map> map(newMap(number));
        const int n = 950;
        std::vector<double> alone;
        // The reference runs from the highest column down, each on its own clone, to match the
        // right-to-left order passed below.
        for (int i = n - 1; i >= 0; --i) {
            std::unique_ptr<Map> copy(map->clone());
            alone.push_back(lyapunovColumn(*copy, i));
        }
        std::vector<int> order;
        std::vector<double> got;
        forEachColumn(
            *map, n, true, lyapunovColumn,
            [&](int i, double v) {
                order.push_back(i);
                got.push_back(v);
                return true;
            },
            [] { return true; });
        ASSERT_EQ(order.size(), std::size_t(n));
        // Right to left, the k-th column drawn is n - 1 - k: 949, 948, ... 0.
        for (int k = 0; k < n; ++k) EXPECT_EQ(order[k], n - 1 - k);
        // Bit for bit: NaN columns compare as NaN.
        for (int k = 0; k < n; ++k)
            EXPECT_TRUE(got[k] == alone[k] || (got[k] != got[k] && alone[k] != alone[k])) << k;
        std::unique_ptr<Map> fresh(newMap(number));
        // Workers set n and mu only on clones, so the shown map keeps the mu of a newly made one.
        EXPECT_DOUBLE_EQ(map->mu, fresh->mu) << "the shown map itself is left alone";
    }
}

TEST(ParallelColumns, ACancelStopsTheDrawingAndTheWorkers) {
    std::unique_ptr<Map> map(newMap(1));
    int drawn = 0;
    forEachColumn(
        *map, 950, false, [](Map& m, int i) { return m.f(i / 950.0); },
        [&](int, double) { return ++drawn < 10; }, [] { return true; });
    EXPECT_EQ(drawn, 10);
    // Columns that would take many seconds each (2^31 - 1 steps, as a Lyapunov column at
    // the largest T): the wait itself is cancelled, and the columns under way are abandoned
    // rather than waited for.
    expression::Result typed = expression::compile("mu*x*(1-x)");
    ASSERT_TRUE(typed.ok);
    for (int number : {1, 7, 9}) {
        std::unique_ptr<Map> slow(number == 9 ? new formula("mu*x*(1-x)", typed.program, 0, 1, 0, 4, 3.7)
                                              : newMap(number));
        // 2^31 - 1 steps per column, so no column finishes before the wait is cancelled.
        slow->n = 2147483647;
        int asked = 0;
        std::atomic<int> cutShort{0};
        drawn = 0;
        forEachColumn(
            *slow, 8, true,
            [&](Map& m, int i) {
                // Odd columns run f and even ones df, so both kinds of long loop must notice the
                // abandon.
                const double v = i % 2 ? m.f(0.3) : m.df(0.3);
                if (columnWork::abandoned()) ++cutShort;
                return v;
            },
            [&](int, double) { return ++drawn > 0; }, [&] { return ++asked < 3; });
        EXPECT_EQ(drawn, 0);
        EXPECT_EQ(asked, 3);
        // At least one worker returned early and saw the flag set.
        EXPECT_GT(cutShort.load(), 0) << number;
        EXPECT_FALSE(columnWork::abandoned()) << "this thread's own work is never abandoned";
    }
}

// Columns handed out a group at a time are drawn one by one, in the same order and with
// the same values as single columns, whatever the group and the direction; a stop ends
// the drawing at the column it says.
TEST(ParallelColumns, GroupsDrawTheSameColumnsInTheSameOrder) {
    std::unique_ptr<Map> map(newMap(2));
    // The column counts include 1, a count that isn't a multiple of 16 (17), and groups larger
    // than n.
    for (bool rightToLeft : {true, false})
        for (int n : {1, 5, 16, 17, 950})
            for (int group : {1, 4, 16, 64, 1000}) {
                SCOPED_TRACE(std::to_string(n) + " columns, groups of " + std::to_string(group));
                std::vector<int> order, groupedOrder;
                std::vector<double> got, grouped;
                forEachColumn(
                    *map, n, rightToLeft, lyapunovColumn,
                    [&](int i, double v) {
                        order.push_back(i);
                        got.push_back(v);
                        return true;
                    },
                    [] { return true; });
                forEachColumnGroup(
                    *map, n, rightToLeft, group,
                    [](Map& m, const int* columns, int count, double* out) {
                        // Even when a group of 1000 is asked for, each batch holds at most
                        // kMaxColumnGroup columns.
                        EXPECT_LE(count, kMaxColumnGroup);
                        for (int j = 0; j < count; ++j) out[j] = lyapunovColumn(m, columns[j]);
                    },
                    [&](int i, double v) {
                        groupedOrder.push_back(i);
                        grouped.push_back(v);
                        return true;
                    },
                    [] { return true; });
                EXPECT_EQ(groupedOrder, order);
                ASSERT_EQ(grouped.size(), got.size());
                for (std::size_t k = 0; k < got.size(); ++k)
                    EXPECT_TRUE(got[k] == grouped[k] || (got[k] != got[k] && grouped[k] != grouped[k])) << k;
                int drawn = 0;
                forEachColumnGroup(
                    *map, n, rightToLeft, group,
                    [](Map& m, const int* columns, int count, double* out) {
                        for (int j = 0; j < count; ++j) out[j] = lyapunovColumn(m, columns[j]);
                    },
                    [&](int, double) { return ++drawn < 3; }, [] { return true; });
                // The stop comes on the third draw, so drawn is 3, or n when there are fewer
                // columns.
                EXPECT_EQ(drawn, n < 3 ? n : 3);
            }
}

// The Lyapunov and exit-time columns stepped side by side end soon after a cancel too:
// lanes of 2^31 - 1 steps each look at the abandon flag between chunks.
TEST(ParallelColumns, ACancelAbandonsColumnsStepsSideBySide) {
    expression::Result typed = expression::compile("mu*x*(1-x)");
    ASSERT_TRUE(typed.ok);
    for (int number : {1, 2, 7, 9})
        for (bool exit : {false, true}) {
            SCOPED_TRACE(std::to_string(number) + (exit ? " exit time" : " Lyapunov"));
            std::unique_ptr<Map> slow(number == 9 ? new formula("mu*x*(1-x)", typed.program, 0, 1, 0, 4, 3.7)
                                                  : newMap(number));
            // At the map's own mu every orbit from 0.3 on stays within the interval.
            slow->time = 2147483647;
            // With the time at 2^31 - 1, a lane runs that many steps unless it is abandoned.
            slow->n = 1;
            int asked = 0, drawn = 0;
            std::atomic<int> cutShort{0};
            forEachColumnGroup(
                *slow, 64, false, analysis::kColumnGroup,
                [&](Map& m, const int* columns, int count, double* out) {
                    // For exit times, at holds starting points 0.3 + column / 1000. For Lyapunov
                    // columns it is overwritten with mu values, such as 3.663 for column 63, and
                    // every orbit starts from 0.3.
                    double at[kMaxColumnGroup] = {};
                    for (int j = 0; j < count; ++j) at[j] = 0.3 + columns[j] * 1e-3;
                    if (exit) {
                        // The exit times are discarded: only the abandon check below matters.
                        std::int32_t steps[kMaxColumnGroup] = {};
                        analysis::exitTimesOf(m, at, count, steps);
                    } else {
                        for (int j = 0; j < count; ++j) at[j] = 3.6 + columns[j] * 1e-3;
                        analysis::lyapunovColumns(m, at, count, 0.3, out);
                    }
                    if (columnWork::abandoned()) ++cutShort;
                },
                [&](int, double) { return ++drawn > 0; }, [&] { return ++asked < 3; });
            // Same cancel pattern as above: no column drawn, three asks, and at least one worker
            // cut short.
            EXPECT_EQ(drawn, 0);
            EXPECT_EQ(asked, 3);
            EXPECT_GT(cutShort.load(), 0);
        }
}

} // namespace
