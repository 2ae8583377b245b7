// Random event storms: whatever a person throws at the program, it stays whole, its
// frames stay finite and ordered, and it ends as asked.
#include "Scenario.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// The screen the storms run on: small, so that the many redraws stay cheap. Its first
// plot has content (2, 64) to (528, 590), the console (531, 64) to (800, 560).
constexpr int kWidth = 800, kHeight = 600;

struct Spot {
    int x, y;
};
// Window frames: the plot's close box, zoom box, title bar and grow box, the console's
// close box, title bar and scroll bar.
const Spot kFrameSpots[] = {{14, 53},  {515, 53},  {250, 53}, {520, 582},
                            {543, 53}, {660, 53}, {792, 300}, {792, 552}};

struct MenuItem {
    int menu, item;
};

// Every item of every menu but Quit, which would end the storm early.
std::vector<MenuItem> menuItems() {
    std::vector<MenuItem> all{{128, 1}, {129, 1}, {129, 2}};
    for (int i = 1; i <= 6; ++i) all.push_back({130, i});
    for (int i = 1; i <= 7; ++i) all.push_back({131, i});
    for (int i = 1; i <= 9; ++i) all.push_back({132, i});
    for (int i = 1; i <= 6; ++i) all.push_back({133, i});
    for (int i = 1; i <= 14; ++i) all.push_back({134, i});
    return all;
}

class StormWriter {
public:
    explicit StormWriter(std::uint32_t seed) : rng_(seed), items_(menuItems()) {}

    std::string script(int events) {
        std::string s;
        for (int i = 1; i <= events; ++i) {
            s += event();
            if (i % 60 == 0) s += "print console\nprint windows\n";
        }
        s += "print console\nprint windows\n";
        return s;
    }

private:
    int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }

    std::string mods() {
        std::string m;
        for (const char* name : {" cmd", " shift", " option", " control"})
            if (chance(20)) m += name;
        return m;
    }

    std::string point(Spot p) { return std::to_string(p.x) + " " + std::to_string(p.y); }
    Spot anywhere() { return Spot{below(kWidth), below(kHeight)}; }
    Spot frameSpot() {
        Spot s = kFrameSpots[below(static_cast<int>(std::size(kFrameSpots)))];
        return Spot{s.x + below(7) - 3, s.y + below(7) - 3};
    }
    Spot inPlot() { return Spot{2 + below(526), 64 + below(526)}; }

    std::string key() {
        static const char* named[] = {"space", "return", "enter",  "escape", "tab",  "backspace",
                                      "delete", "left",  "right", "up",     "down"};
        // No q: with Command, held or not, it quits and would end the storm early.
        static const std::string printable = "abcdefghijklmnoprstuvwxyz0123456789.,-=`[];'/ABZ";
        std::string name;
        if (chance(40)) name = named[below(static_cast<int>(std::size(named)))];
        else name = std::string(1, printable[below(static_cast<int>(printable.size()))]);
        return "key " + name + mods() + "\n";
    }

    std::string drag(Spot a, Spot b, const std::string& m) { return "drag " + point(a) + " " + point(b) + m + "\n"; }

    // An armed zoom and a band of any size, from none to well past the window.
    std::string zoom() {
        static const int sizes[] = {0, 1, 1, 2, 3, 8, 40, 150, 400, 900};
        Spot a = inPlot();
        int size = sizes[below(static_cast<int>(std::size(sizes)))];
        int dx = chance(50) ? size : -size, dy = chance(50) ? size : -size;
        if (chance(20)) dy = 0;
        Spot b{a.x + dx, a.y + dy};
        return "choose 134 " + std::string(chance(50) ? "8" : "9") + "\n" + drag(a, b, chance(20) ? " shift" : "");
    }

    std::string event() {
        int roll = below(100);
        if (roll < 18) return key();
        if (roll < 24) return chance(50) ? "key escape\n" : "key return\n";
        if (roll < 34) return "click " + point(anywhere()) + mods() + "\n";
        if (roll < 42) return chance(50) ? "click " + point(frameSpot()) + "\n"
                                         : drag(frameSpot(), anywhere(), "");
        if (roll < 48) return drag(anywhere(), anywhere(), chance(30) ? mods() : "");
        if (roll < 52) return "click " + std::to_string(below(kWidth)) + " " + std::to_string(below(22)) + "\n";
        if (roll < 66) {
            // New plots now and then, so that closed ones do not leave the storm idle.
            const MenuItem& m = chance(15) ? items_[1] : items_[below(static_cast<int>(items_.size()))];
            return "choose " + std::to_string(m.menu) + " " + std::to_string(m.item) + "\n";
        }
        if (roll < 71) return chance(50) ? "hold cmd period\n" : "release cmd period\n";
        if (roll < 86) return zoom();
        if (roll < 89) return "wait " + std::to_string(below(120)) + "\n";
        if (roll < 93) return "type 0.5\n";
        Spot a = anywhere(), b = anywhere();
        return "down " + point(a) + "\nmove " + point(b) + "\nup " + point(b) + "\n";
    }

    std::mt19937 rng_;
    std::vector<MenuItem> items_;
};

// The four numbers of "(a,b,c,d)" or the two of "(a,b)" at the end of a line.
std::vector<double> boundsAtEnd(const std::string& line) {
    std::vector<double> v;
    std::size_t open = line.rfind('(');
    if (open == std::string::npos || line.back() != ')') return v;
    const char* p = line.c_str() + open + 1;
    for (;;) {
        char* end = nullptr;
        double d = std::strtod(p, &end);
        if (end == p) return {};
        v.push_back(d);
        if (*end != ',') break;
        p = end + 1;
    }
    return v;
}

// Printed with six digits, a narrow frame shows equal bounds; inverted ones never show.
bool finiteOrdered(const std::vector<double>& v) {
    if (v.size() != 2 && v.size() != 4) return false;
    for (std::size_t i = 0; i < v.size(); i += 2)
        if (!std::isfinite(v[i]) || !std::isfinite(v[i + 1]) || !(v[i] <= v[i + 1])) return false;
    return true;
}

class Storm : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(Storm, RandomEventsLeaveTheProgramWhole) {
    const std::uint32_t seed = GetParam();
    const std::string script = StormWriter(seed).script(300);
    ScenarioResult r = runScenario(script, {"--screen", std::to_string(kWidth) + "x" + std::to_string(kHeight)});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.lastLine(), "exit: 0");
    EXPECT_EQ(r.errors.find("Sanitizer"), std::string::npos) << r.errors;
    EXPECT_EQ(r.errors.find("runtime error"), std::string::npos) << r.errors;
    int frames = 0;
    for (const std::string& line : r.withPrefix("console: Window Bounds: ")) {
        ++frames;
        EXPECT_TRUE(finiteOrdered(boundsAtEnd(line))) << line;
    }
    EXPECT_GT(frames, 0);
    // The bifurcation and analysis titles end with the frame's horizontal range.
    for (const std::string& line : r.withPrefix("window: plot ")) {
        std::string title = line.substr(0, line.size() - 1);
        if (title.size() > 1 && title.back() == ')') {
            EXPECT_TRUE(finiteOrdered(boundsAtEnd(title))) << line;
        }
    }
    if (HasFailure()) std::printf("--- storm script of seed %u ---\n%s", seed, script.c_str());
}

INSTANTIATE_TEST_SUITE_P(Seeds, Storm, ::testing::Range(1u, 9u));

} // namespace
