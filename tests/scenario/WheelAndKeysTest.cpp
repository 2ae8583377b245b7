// The console scrolled by the mouse wheel and by Page Up, Page Down, Home and End, in the
// same steps as its scroll bar's arrows and page areas.
#include "Scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <unistd.h>

namespace {

// The console on the default screen: content (955, 64) to (1280, 984); its scroll bar's
// up arrow and, with the thumb at the bottom, its page-up area.
constexpr int kLeft = 955, kTop = 64, kRight = 1280, kBottom = 984;
const char* const kUpArrow = "1272 70";
const char* const kPageUpArea = "1272 200";

// The console's pixels from a `shot` file.
std::vector<unsigned char> consolePixels(const std::string& path) {
    Image image;
    std::vector<unsigned char> out;
    if (!readPng(path, image)) return out;
    for (int y = kTop; y < kBottom; ++y)
        for (int x = kLeft; x < kRight; ++x) {
            Rgb c = image.at(x, y);
            out.insert(out.end(), {static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                                   static_cast<unsigned char>(c.b)});
        }
    return out;
}

TEST(WheelAndKeys, ConsoleScrollsLikeItsScrollBar) {
    std::string dir = "/tmp/ilvaron-wheel-" + std::to_string(getpid());
    auto shot = [&](const std::string& name) { return "shot " + dir + "-" + name + ".png\n"; };
    std::string script;
    for (int i = 0; i < 100; ++i) script += "key R\n";
    script += "click 1100 54\n"; // the console's title bar: the console comes to the front
    script += shot("bottom");
    script += "wheel 1100 500 -1\n" + shot("wheel-up");
    script += "wheel 1100 500 1\n" + shot("wheel-back");
    script += std::string("click ") + kUpArrow + "\nclick " + kUpArrow + "\nclick " + kUpArrow + "\n" +
              shot("arrows-up");
    script += "key end\n" + shot("end");
    script += "key pageup\n" + shot("pageup");
    script += "key end\nclick " + std::string(kPageUpArea) + "\n" + shot("page-area");
    script += "key home\n" + shot("home");
    script += "key end\nwheel 1100 500 -1000\n" + shot("wheel-top");
    // Outside the console the wheel leaves it alone (over a plot's content it zooms the
    // plot, which prints the new frame; over its title bar it does nothing).
    script += "wheel 500 50 5\n" + shot("over-plot");
    script += "key pagedown\nkey pagedown\nkey pagedown\nkey pagedown\n" + shot("pagedown");
    ScenarioResult r = runScenario(script);
    ASSERT_EQ(r.status, 0) << r.errors;

    std::map<std::string, std::vector<unsigned char>> seen;
    for (const char* name : {"bottom", "wheel-up", "wheel-back", "arrows-up", "end", "pageup", "page-area", "home",
                             "wheel-top", "over-plot", "pagedown"}) {
        std::string path = dir + "-" + name + ".png";
        seen[name] = consolePixels(path);
        std::remove(path.c_str());
        ASSERT_FALSE(seen[name].empty()) << name;
    }
    // One notch is three arrow steps; back down gives the bottom again.
    EXPECT_NE(seen["wheel-up"], seen["bottom"]);
    EXPECT_EQ(seen["wheel-back"], seen["bottom"]);
    EXPECT_EQ(seen["arrows-up"], seen["wheel-up"]);
    EXPECT_EQ(seen["end"], seen["bottom"]);
    // Page Up is the page area's step.
    EXPECT_NE(seen["pageup"], seen["bottom"]);
    EXPECT_NE(seen["pageup"], seen["wheel-up"]);
    EXPECT_EQ(seen["page-area"], seen["pageup"]);
    // Home is the top, however far the wheel turns.
    EXPECT_NE(seen["home"], seen["bottom"]);
    EXPECT_EQ(seen["wheel-top"], seen["home"]);
    EXPECT_EQ(seen["over-plot"], seen["home"]);
    EXPECT_NE(seen["pagedown"], seen["home"]);
}

TEST(WheelAndKeys, PlotKeysStillReachThePlotBehindTheConsole) {
    ScenarioResult r = runScenario("click 1100 54\nkey pageup\nkey home\nkey up\nprint windows\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    std::vector<std::string> windows = r.withPrefix("window: ");
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0].rfind("console", 0), 0u);
    EXPECT_NE(windows[1].find("\xC2\xB5 = 3.669946"), std::string::npos) << windows[1];
}

} // namespace
