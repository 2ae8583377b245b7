// ilvaron-script as a user's tool: pictures of a plot, its help, and scripts it refuses.
#include "Scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

struct TempDir {
    std::string path;
    TempDir() {
        char name[] = "/tmp/ilvaron-script-test-XXXXXX";
        if (mkdtemp(name)) path = name;
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string file(const std::string& name) const { return path + "/" + name; }
};

// The first plot's content on the default screen.
constexpr int kLeft = 2, kTop = 64, kSize = 950;

TEST(SavePlot, WritesExactlyTheContentOfTheFrontPlotWhateverCoversIt) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    // The About box lies over the plot while the second picture is taken.
    ScenarioResult r = runScenario("choose 132 2\n"
                                   "shot " + dir.file("screen.png") + "\n"
                                   "save plot " + dir.file("plot.png") + "\n"
                                   "choose 128 1\n"
                                   "save plot \"" + dir.file("under about.png") + "\"\n"
                                   "click 300 300\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    Image screen, plot, covered;
    ASSERT_TRUE(readPng(dir.file("screen.png"), screen));
    ASSERT_TRUE(readPng(dir.file("plot.png"), plot));
    ASSERT_TRUE(readPng(dir.file("under about.png"), covered));
    ASSERT_EQ(plot.width, kSize);
    ASSERT_EQ(plot.height, kSize);
    int differing = 0, blue = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            Rgb a = plot.at(x, y), s = screen.at(kLeft + x, kTop + y);
            // The screen shows the grow box over the content's corner; the picture does not.
            bool growBox = x >= kSize - 15 && y >= kSize - 15;
            if (!growBox && (a.r != s.r || a.g != s.g || a.b != s.b)) ++differing;
            blue += isBlue(a);
        }
    EXPECT_EQ(differing, 0) << "the picture is not the window's content on the screen";
    EXPECT_GT(blue, 10000) << "no bifurcation diagram in the picture";
    EXPECT_EQ(covered.rgba, plot.rgba) << "the About box got into the plot's picture";
}

TEST(SavePlot, TheFrontMostPlotCountsEvenBehindTheConsole) {
    TempDir dir;
    // A second plot in front (a cobweb), then the console brought to the front.
    ScenarioResult r = runScenario("choose 132 2\nkey n cmd\nkey o cmd\nprint windows\n"
                                   "save plot " + dir.file("front.png") + "\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    std::vector<std::string> windows = r.withPrefix("window: ");
    ASSERT_GE(windows.size(), 3u);
    EXPECT_EQ(windows[0].rfind("console", 0), 0u) << windows[0];
    Image front;
    ASSERT_TRUE(readPng(dir.file("front.png"), front));
    int red = 0;
    for (std::size_t i = 0; i + 3 < front.rgba.size(); i += 4)
        red += isRed(Rgb{front.rgba[i], front.rgba[i + 1], front.rgba[i + 2]});
    EXPECT_GT(red, 100) << "the picture is not the cobweb's, with its red graph of f";
}

// A line that cannot be carried out stops the script: its number and the reason on
// standard error, status 2, and nothing after it runs.
TEST(ScriptErrors, NameTheLineAndTheReason) {
    TempDir dir;
    struct Case {
        std::string line, reason;
    } cases[] = {
        {"save plot /nonexistent-folder/x.png", "cannot write /nonexistent-folder/x.png"},
        {"shot " + dir.path + "/no/such/folder.png", "cannot write"},
        {"save plot", "missing arguments"},
        {"save plot a.png b.png", "too many arguments"},
        {"click 10 1x", "not a coordinate: 1x"},
        {"drag 1 2 3 99999", "not a coordinate: 99999"},
        {"wait 1.5", "not a tick count: 1.5"},
        {"pixel 10", "missing arguments"},
        {"sav plot x.png", "unknown command"},
    };
    for (const Case& c : cases) {
        ScenarioResult r = runScenario("echo before\n" + c.line + "\necho after\n");
        EXPECT_EQ(r.status, 2) << c.line;
        EXPECT_EQ(r.lines, (std::vector<std::string>{"before", "exit: 2"})) << c.line;
        EXPECT_NE(r.errors.find("line 2: " + c.reason), std::string::npos) << c.line << "\n" << r.errors;
    }
    // With every window closed there is no plot to save.
    ScenarioResult r = runScenario("key w cmd\nkey w cmd\nsave plot " + dir.file("none.png") + "\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.errors.find("line 3: no plot window"), std::string::npos) << r.errors;
}

TEST(ScriptErrors, EmptyGarbageAndRunawayInputEndCleanly) {
    EXPECT_EQ(runScenario("").lastLine(), "exit: 0");
    EXPECT_EQ(runScenario("\n\n# only a comment\n   \n").lastLine(), "exit: 0");

    std::string garbage;
    unsigned seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245u + 12345u;
        garbage += static_cast<char>(seed >> 16);
    }
    ScenarioResult g = runScenario(garbage);
    EXPECT_EQ(g.status, 2);
    EXPECT_EQ(g.lastLine(), "exit: 2");
    EXPECT_NE(g.errors.find("ilvaron-script: line "), std::string::npos) << g.errors;

    // A line of eight megabytes: refused with a message of readable length.
    std::string runaway = "click " + std::string(8u << 20, '7') + " 1\n";
    ScenarioResult big = runScenario(runaway);
    EXPECT_EQ(big.status, 2);
    EXPECT_NE(big.errors.find("line 1: not a coordinate"), std::string::npos);
    EXPECT_LT(big.errors.size(), 1000u);
    // The same length as a comment is only a comment.
    EXPECT_EQ(runScenario("#" + std::string(8u << 20, 'x') + "\necho fine\n").lines,
              (std::vector<std::string>{"fine", "exit: 0"}));
}

TEST(ScriptHelp, ListsTheOptionsAndLinesWithoutReadingAScript) {
    ScenarioResult r = runScenario("echo never\n", {"--help"});
    EXPECT_EQ(r.status, 0);
    std::string all;
    for (const std::string& l : r.lines) all += l + "\n";
    for (const char* word : {"usage: ilvaron-script", "--screen WxH", "--gestalt", "--fail", "key NAME",
                             "choose MENU ITEM", "shot FILE", "save plot FILE", "print console"})
        EXPECT_NE(all.find(word), std::string::npos) << word;
    EXPECT_EQ(all.find("never"), std::string::npos);
    EXPECT_TRUE(r.withPrefix("exit: ").empty()) << "the program ran";
}

} // namespace
