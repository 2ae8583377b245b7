// The screen changing size under the program, as when the user resizes the host window.
#include "Scenario.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>

namespace {

struct Placed {
    std::string kind;
    int left = 0, top = 0, right = 0, bottom = 0;
    std::array<int, 4> box() const { return {left, top, right, bottom}; }
};

// The `print windows` lines printed right after the echoed marker.
std::vector<Placed> windowsOf(const ScenarioResult& r, const std::string& after) {
    std::vector<Placed> out;
    bool on = after.empty();
    for (const std::string& l : r.lines) {
        if (l == after) {
            on = true;
            out.clear();
            continue;
        }
        if (!on || l.rfind("window: ", 0) != 0) {
            if (on && !out.empty()) break;
            continue;
        }
        std::istringstream in(l.substr(8));
        Placed p;
        std::string visibility;
        in >> p.kind >> visibility >> p.left >> p.top >> p.right >> p.bottom;
        out.push_back(p);
    }
    return out;
}

TEST(ScreenSize, WindowsStayReachableZoomFitsAndTheConsoleGoesHome) {
    ScenarioResult r = runScenario(
        "screen 800 600\necho small\nprint windows\n"
        "click 786 32\n" // the plot's zoom box, at the right end of its title bar
        "echo zoomed\nprint windows\n"
        "screen 1280 1024\necho large\nprint windows\n"
        "print console\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    std::vector<Placed> small = windowsOf(r, "small");
    ASSERT_EQ(small.size(), 2u);
    // The plot keeps its size: only its title bar's right end is brought onto the screen.
    EXPECT_EQ(small[0].kind, "plot");
    EXPECT_EQ(small[0].right, 799);
    EXPECT_EQ(small[0].top, 42);
    EXPECT_EQ(small[0].right - small[0].left, 950);
    EXPECT_EQ(small[1].kind, "console");
    EXPECT_GE(small[1].left, 1);
    EXPECT_LE(small[1].right, 800 + 8);
    // The zoom fills the small screen, and the plot's frame follows.
    std::vector<Placed> zoomed = windowsOf(r, "zoomed");
    ASSERT_EQ(zoomed.size(), 2u);
    EXPECT_EQ(zoomed[0].box(), (std::array<int, 4>{1, 42, 799, 599}));
    std::vector<std::string> console = r.withPrefix("console: ");
    ASSERT_FALSE(console.empty());
    EXPECT_EQ(console.back(), "Window Bounds: (-0.05,1.05,-0.05,1.05)");
    EXPECT_EQ(console.size(), 11u); // the nine help lines and the frame, printed again by the zoom
    // Back on the large screen the console returns to its place; the zoomed plot stays.
    std::vector<Placed> large = windowsOf(r, "large");
    ASSERT_EQ(large.size(), 2u);
    EXPECT_EQ(large[0].right, 799);
    EXPECT_EQ(large[1].box(), (std::array<int, 4>{955, 64, 1280, 984}));
}

TEST(ScreenSize, TinyAndHugeScreensAndBadLines) {
    ScenarioResult r = runScenario(
        "screen 200 150\nclick 186 32\necho tiny\nprint windows\n"
        "screen 4096 4096\nkey R\nscreen 1280 1024\necho back\nprint windows\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    std::vector<Placed> tiny = windowsOf(r, "tiny");
    ASSERT_EQ(tiny.size(), 2u);
    // Zoomed on the tiny screen, the plot still has room for its frame arithmetic.
    EXPECT_EQ(tiny[0].right - tiny[0].left, 198);
    EXPECT_EQ(tiny[0].bottom - tiny[0].top, 107);
    EXPECT_EQ(tiny[1].right, 199); // the console's zoom box stays on screen
    EXPECT_EQ(tiny[1].top, 42);
    std::vector<Placed> back = windowsOf(r, "back");
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].left, 955);

    for (const char* bad : {"screen 63 600\n", "screen 800\n", "screen 800 9000\n", "screen a b\n",
                            "wheel 10 10\n", "wheel 10 10 x\n", "key f13\n"}) {
        ScenarioResult b = runScenario(bad);
        EXPECT_EQ(b.status, 2) << bad;
        EXPECT_NE(b.errors.find("line 1"), std::string::npos) << bad << b.errors;
    }
}

} // namespace
