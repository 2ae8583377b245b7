// The program pushed to its extremes: endless zooming out, curves that run off to
// infinity, endless redraws with a zoom armed, a script that ends inside the About box.
#include "Scenario.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// On an 800 by 600 screen the first plot's content is (2, 64) to (528, 590).
const std::vector<std::string> kSmallScreen = {"--screen", "800x600"};
constexpr int kLeft = 2, kTop = 64, kSize = 526;

std::vector<double> numbersIn(const std::string& text) {
    std::vector<double> v;
    const char* p = text.c_str();
    while (*p) {
        char* end = nullptr;
        double d = std::strtod(p, &end);
        if (end == p) {
            ++p;
            continue;
        }
        v.push_back(d);
        p = end;
    }
    return v;
}

std::string zoomOuts(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += "choose 134 9\ndrag 300 300 301 301\n";
    return s;
}

TEST(Extremes, ZoomingOutForEverKeepsTheFrameFinite) {
    // A bifurcation plot, then a cobweb plot, each zoomed out 130 times with a one-pixel
    // band, which multiplies the frame by its width in pixels every time: far past the
    // largest double. Command-period keeps the many redraws short.
    ScenarioResult r = runScenario("hold cmd period\nchoose 132 2\n" + zoomOuts(130) +
                                       "print windows\nchoose 132 1\n" + zoomOuts(130) +
                                       "print windows\nclick 300 300\nprint console\n",
                                   kSmallScreen);
    ASSERT_EQ(r.status, 0) << r.errors;
    std::vector<std::string> bounds = r.withPrefix("console: Window Bounds: ");
    ASSERT_GT(bounds.size(), 100u);
    for (const std::string& line : bounds) {
        std::vector<double> v = numbersIn(line);
        ASSERT_EQ(v.size(), 4u) << line;
        EXPECT_TRUE(std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) && std::isfinite(v[3]))
            << line;
        EXPECT_LE(v[0], v[1]) << line;
        EXPECT_LE(v[2], v[3]) << line;
    }
    // The last frame shown is about as far out as a frame can go.
    EXPECT_GT(numbersIn(bounds.back())[1], 1e250);
    for (const std::string& w : r.withPrefix("window: plot ")) {
        EXPECT_EQ(w.find("inf"), std::string::npos) << w;
        EXPECT_EQ(w.find("nan"), std::string::npos) << w;
    }
    std::vector<std::string> clicks = r.withPrefix("console: (x,y) = ");
    ASSERT_EQ(clicks.size(), 1u);
    std::vector<double> p = numbersIn(clicks[0]);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1])) << clicks[0];
}

TEST(Extremes, LyapunovCurveLeavesThroughTheTopWhereTheOrbitEscapes) {
    // Zooming out into a band over the left nine tenths of the Lyapunov plot lets µ run
    // past 4, where the logistic orbit escapes and the exponent is +infinity.
    ScenarioResult r = runScenario("choose 132 4\nchoose 134 9\ndrag 2 64 475 589\nprint console\n"
                                   "shot /tmp/ilvaron-lyapunov-escape.png\n",
                                   kSmallScreen);
    ASSERT_EQ(r.status, 0) << r.errors;
    std::vector<std::string> bounds = r.withPrefix("console: Window Bounds: ");
    ASSERT_FALSE(bounds.empty());
    std::vector<double> f = numbersIn(bounds.back());
    ASSERT_EQ(f.size(), 4u);
    ASSERT_GT(f[1], 4.1);
    Image img;
    ASSERT_TRUE(readPng("/tmp/ilvaron-lyapunov-escape.png", img));
    std::remove("/tmp/ilvaron-lyapunov-escape.png");
    // The column of µ = 4, and the rows from the top edge down to λ = 0.8: the strip
    // climbs there from the last finite column to the edge, one column to the right.
    const int h4 = kLeft + static_cast<int>((4 - f[0]) * kSize / (f[1] - f[0]));
    const int v08 = kTop + static_cast<int>((f[3] - 0.8) * kSize / (f[3] - f[2]));
    ASSERT_GT(v08, kTop + 5);
    for (int y = kTop; y < v08; ++y) {
        bool found = false;
        for (int x = h4 - 3; x <= h4 + 3; ++x) found |= isBlue(img.at(x, y));
        EXPECT_TRUE(found) << "row " << y - kTop << " near column " << h4 - kLeft;
    }
    // Right of it every column is +infinity: nothing is drawn inside the window there.
    int blueRight = 0;
    for (int y = kTop + 2; y < kTop + kSize; ++y)
        for (int x = h4 + 6; x < kLeft + kSize; ++x) blueRight += isBlue(img.at(x, y));
    EXPECT_EQ(blueRight, 0);
}

TEST(Extremes, ArmedRedrawsLoadTheZoomCursorOnce) {
    // Every redraw with a zoom armed and the mouse over the plot shows the zoom cursor
    // again; under the leak checker any copy loaded and dropped is reported at the end.
    std::string script = "choose 134 8\nmove 300 300\n";
    for (int i = 0; i < 250; ++i) script += "key up\nkey down\n";
    script += "print cursor\nchoose 134 9\nmove 300 300\nkey up\nprint cursor\n";
    ScenarioResult r = runScenario(script, kSmallScreen);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.withPrefix("cursor: "), (std::vector<std::string>{"zoomin", "zoomout"}));
    EXPECT_EQ(r.errors.find("LeakSanitizer"), std::string::npos) << r.errors;
}

TEST(Extremes, AScriptMayEndInsideTheAboutBox) {
    ScenarioResult r = runScenario("choose 128 1\nprint windows\n", kSmallScreen);
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.lastLine(), "exit: 0");
    std::vector<std::string> w = r.withPrefix("window: ");
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(w[0].rfind("other visible", 0), 0u) << "the About box is up: " << w[0];
}

} // namespace
