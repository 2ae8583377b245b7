// What `print menus` shows is what a user sees on opening a menu: the marks follow the
// front plot's map and kind at once, with no menu opened by hand in between.
#include "Scenario.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The checked items of one menu among the `menu:` lines after the `echo block NAME` line.
std::vector<std::string> checked(const ScenarioResult& r, const std::string& block, const std::string& menu) {
    std::vector<std::string> items;
    bool inBlock = false;
    for (const std::string& line : r.lines) {
        if (line.rfind("block ", 0) == 0) inBlock = line == "block " + block;
        if (!inBlock || line.rfind("menu: " + menu + " ", 0) != 0) continue;
        std::istringstream in(line.substr(6));
        std::string id, item, mark;
        in >> id >> item >> mark;
        if (mark == "check") items.push_back(item);
    }
    return items;
}

TEST(MenuMarks, PrintMenusFollowsTheFrontPlotAtOnce) {
    ScenarioResult r = runScenario("echo block start\nprint menus\n"
                                   "choose 132 2\necho block bifurcation\nprint menus\n"
                                   "choose 131 3\necho block map\nprint menus\n"
                                   "choose 132 9\necho block toggle\nprint menus\n"
                                   "choose 132 1\nchoose 129 1\necho block new\nprint menus\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    struct Case {
        const char* block;
        std::vector<std::string> map, plot;
    } cases[] = {
        {"start", {"1"}, {"1", "7"}},
        {"bifurcation", {"1"}, {"2", "7"}},
        {"map", {"3"}, {"2", "7"}},
        {"toggle", {"3"}, {"2", "7", "9"}},
        // A new plot in front: its own map and kind, not the last plot's.
        {"new", {"1"}, {"1", "7"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checked(r, c.block, "131"), c.map) << c.block;
        EXPECT_EQ(checked(r, c.block, "132"), c.plot) << c.block;
    }
}

} // namespace
