// A zoom armed from the Window menu by mistake: Escape takes it back, the cursor is the
// plot's cross again, and the next click in the plot is a plain click.
#include "Scenario.h"

#include <gtest/gtest.h>

namespace {

TEST(ZoomEscape, EscapeDisarmsZoomInAndZoomOut) {
    // The point a plain click at (300, 300) reports.
    ScenarioResult plain = runScenario("click 300 300\nprint console\n");
    ASSERT_EQ(plain.status, 0) << plain.errors;
    std::vector<std::string> console = plain.withPrefix("console: ");
    ASSERT_FALSE(console.empty());
    const std::string point = console.back();
    ASSERT_EQ(point.rfind("(x,y) = ", 0), 0u) << point;

    struct Case {
        const char* item;
        const char* armed;
    } cases[] = {{"8", "zoomin"}, {"9", "zoomout"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ScenarioResult r = runScenario(std::string("choose 134 ") + c.item +
                                       "\nmove 300 300\nprint cursor\nkey escape\nprint cursor\n"
                                       "move 1100 300\nprint cursor\nmove 300 300\nprint cursor\n"
                                       "click 300 300\nprint console\n");
        ASSERT_EQ(r.status, 0) << r.errors;
        EXPECT_EQ(r.withPrefix("cursor: "), (std::vector<std::string>{c.armed, "cross", "arrow", "cross"}));
        // The console says just what it says after a plain click: the point, and no new
        // frame from a zoom.
        EXPECT_EQ(r.withPrefix("console: "), console);
    }

    // Left armed, the same click is taken by the zoom and reports no point.
    ScenarioResult armed = runScenario("choose 134 8\nmove 300 300\nclick 300 300\nprint console\n");
    ASSERT_EQ(armed.status, 0) << armed.errors;
    std::vector<std::string> swallowed = armed.withPrefix("console: ");
    ASSERT_FALSE(swallowed.empty());
    EXPECT_NE(swallowed.back(), point);
}

TEST(ZoomEscape, EscapeOverTheConsoleDisarmsToo) {
    // Armed, then Escape with the console in front and the mouse over its text: the I-beam;
    // back on the plot it comes to the front with a click, which is a plain one.
    ScenarioResult r = runScenario("choose 134 8\nclick 1100 54\nmove 1100 300\nkey escape\nprint cursor\n"
                                   "click 300 300\nmove 300 300\nprint cursor\nclick 300 300\nprint console\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.withPrefix("cursor: "), (std::vector<std::string>{"ibeam", "cross"}));
    std::vector<std::string> console = r.withPrefix("console: ");
    ASSERT_FALSE(console.empty());
    EXPECT_EQ(console.back().rfind("(x,y) = ", 0), 0u) << console.back();
}

} // namespace
