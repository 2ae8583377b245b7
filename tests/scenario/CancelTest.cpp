// Command-period held stops a redraw however long it would take: at 10 million steps a
// full redraw of most kinds would run for minutes.
#include "Scenario.h"

#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

namespace {

constexpr int kLeft = 2, kTop = 64, kRight = 952, kBottom = 1014; // the plot on the default screen

Image shotOf(const std::string& script, const std::string& name) {
    const std::string path = "/tmp/ilvaron-cancel-" + std::to_string(::getpid()) + "-" + name + ".png";
    ScenarioResult r = runScenario(script + "shot " + path + "\n");
    EXPECT_EQ(r.status, 0) << r.errors;
    Image img;
    EXPECT_TRUE(takePng(path, img)) << name;
    return img;
}

std::string withTime(long t) { return "choose 133 3\ntype " + std::to_string(t) + "\nkey return\n"; }

TEST(Cancel, AHeldCommandPeriodStopsEveryKindAtOnce) {
    struct Row {
        int kind;
        long shortTime; // the redraw a stop at the first poll leaves: -1 when columns race the poll
        const char* name;
    };
    const Row rows[] = {
        {1, 1, "cobweb: the first step"},
        {2, 0, "bifurcation: no whole column"},
        {3, 1, "density: the first sample"},
        {4, -1, "Lyapunov"},
        {5, -1, "exit time"},
    };
    for (const Row& row : rows) {
        const std::string kind = "choose 132 " + std::to_string(row.kind) + "\n";
        // The critical overlays are drawn after a stop too. The long orbit is set up in the
        // cobweb, which draws 10 million steps quickly, and the held redraw is the kind's own.
        Image held = shotOf("choose 132 9\nchoose 132 1\n" + withTime(10000000) + "hold cmd period\n" + kind,
                            "held");
        ASSERT_GT(held.width, kRight) << row.name;
        if (row.shortTime >= 0) {
            Image brief = shotOf("choose 132 9\n" + kind + withTime(row.shortTime), "brief");
            EXPECT_EQ(differingPixels(held, brief, kLeft, kTop, kRight, kBottom), 0) << row.name;
        } else {
            // Whatever columns were ready before the first poll: a few at most.
            int columns = 0;
            for (int x = kLeft; x < kRight; ++x) {
                bool blue = false;
                for (int y = kTop; y < kBottom && !blue; ++y) blue = isBlue(held.at(x, y));
                columns += blue;
            }
            EXPECT_LT(columns, 20) << row.name;
        }
    }
}

TEST(Cancel, AHeldCommandPeriodStopsTheLyapunovPlane) {
    // Ten million steps a pixel: the whole plane would take days. Held, the stop leaves at
    // most the few coarse blocks the workers finished before the first poll.
    Image held = shotOf(withTime(10000000) + "hold cmd period\nchoose 132 12\n", "plane");
    ASSERT_GT(held.width, kRight);
    int coloured = 0;
    for (int y = kTop; y < kBottom; ++y)
        for (int x = kLeft; x < kRight; ++x) {
            const Rgb c = held.at(x, y);
            coloured += !isWhite(c) && !isBlack(c);
        }
    EXPECT_LT(coloured, 64 * 64) << "no more than a few 8 x 8 blocks";
}

TEST(Cancel, AHeldCommandPeriodStopsTheDeepFramesToo) {
    // Quad-double steps at ten million a column: held, nothing but a first few columns.
    const std::string deep = "choose 134 7\ntype 3.5699456718709449018420051513864989367638369115148323781\n"
                             "key tab\ntype 3.5699456718709449018420051513864989367638369115148323782\n"
                             "key tab\ntype 0\nkey tab\ntype 1\nkey return\n";
    for (int kind : {2, 4}) {
        SCOPED_TRACE(kind);
        Image held = shotOf("choose 132 9\nchoose 132 1\n" + withTime(10000000) + "hold cmd period\nchoose 132 " +
                                std::to_string(kind) + "\n" + deep,
                            "deep");
        ASSERT_GT(held.width, kRight);
        int columns = 0;
        for (int x = kLeft; x < kRight; ++x) {
            bool blue = false;
            for (int y = kTop; y < kBottom && !blue; ++y) blue = isBlue(held.at(x, y));
            columns += blue;
        }
        EXPECT_LT(columns, 20);
    }
}

} // namespace
