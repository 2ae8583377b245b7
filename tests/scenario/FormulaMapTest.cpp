// A map typed as a formula, as a person types it: the dialog, its faults, and the
// plots it gives.
#include "Scenario.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

namespace {

// Replaces the selected first field's text and confirms: the dialog selects it on opening.
std::string typeFormula(const std::string& text) { return "choose 131 9\ntype " + text + "\nkey return\n"; }

TEST(FormulaMap, TheDialogStartsFromTheLogisticMapAndMarksItem9) {
    ScenarioResult r = runScenario("choose 131 9\nprint dialog\nprint windows\nkey return\n"
                                   "choose 131 8\nprint menus\nprint windows\nprint console\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    std::vector<std::string> items = r.withPrefix("item: ");
    // Item 9 is absent from the items the dialog prints.
    std::vector<std::string> want = {
        "1 button \"OK\"",           "2 button \"Cancel\"",   "3 edit \"mu*x*(1-x)\"",
        "4 edit \"-0.05\"",          "5 edit \"1.05\"",       "6 edit \"0.0e+0\"",
        "7 edit \"4\"",              "8 edit \"3.5699456\"",  "10 static \"Input a map f(x) of x and \xC2\xB5\"",
        "11 static \"f(x) =\"",      "12 static \" x from\"", "13 static \" to\"",
        "14 static \" \xC2\xB5 from\"", "15 static \" to\"",  "16 static \" \xC2\xB5 =\""};
    EXPECT_EQ(items, want);
    std::vector<std::string> w = r.withPrefix("window: ");
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(w[0].rfind("dialog visible", 0), 0u) << w[0];
    // µ is shown with six decimals, so 3.5699456 appears as 3.569946.
    EXPECT_EQ(plotTitle(r, 1), "\"f(x) = mu*x*(1-x), \xC2\xB5 = 3.569946 n = 1\"");
    std::vector<std::string> marked;
    // The prefix is cut off, so the text before the first space is the item number; only items
    // carrying " check " are kept.
    for (const std::string& m : r.withPrefix("menu: 131 "))
        if (m.find(" check ") != std::string::npos) marked.push_back(m.substr(0, m.find(' ')));
    EXPECT_EQ(marked, (std::vector<std::string>{"9"}));
    std::vector<std::string> console = r.withPrefix("console: ");
    ASSERT_FALSE(console.empty());
    // Both axes of the frame take the default x interval, -0.05 to 1.05.
    EXPECT_EQ(console.back(), "Window Bounds: (-0.05,1.05,-0.05,1.05)");
}

TEST(FormulaMap, ATypedMapWithItsIntervalsTitleAndFrame) {
    // The Ricker map on x from 0 to 4 and mu from 0 to 4, at mu = 2.5: Tab moves on.
    ScenarioResult r = runScenario("choose 131 9\ntype x*exp(mu*(1-x))\nkey tab\ntype 0\nkey tab\ntype 4\n"
                                   "key tab\ntype 0\nkey tab\ntype 4\nkey tab\ntype 2.5\nkey return\n"
                                   "print windows\nprint console\nkey up\nprint windows\n"
                                   "choose 132 2\nprint console\nchoose 131 9\nprint dialog\nkey escape\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(plotTitle(r, 0), "\"f(x) = x*exp(mu*(1-x)), \xC2\xB5 = 2.500000 n = 1\"");
    // The up arrow raises µ by 0.1, so 2.5 becomes 2.6 in the second title.
    EXPECT_EQ(plotTitle(r, 1), "\"f(x) = x*exp(mu*(1-x)), \xC2\xB5 = 2.600000 n = 1\"");
    std::vector<std::string> console = r.withPrefix("console: ");
    ASSERT_GE(console.size(), 2u);
    EXPECT_EQ(console[console.size() - 2], "Window Bounds: (0,4,0,4)");
    EXPECT_EQ(console.back(), "Window Bounds: (0,4,0,4)") << "the bifurcation frame from the mu interval";
    // Opened again, the dialog holds the plot's typed map.
    std::vector<std::string> items = r.withPrefix("item: ");
    // Index 2 is item 3, the formula, and index 7 is item 8, µ; µ reads 2.6 because it follows the
    // key press, not the 2.5 that was typed.
    ASSERT_GE(items.size(), 8u);
    EXPECT_EQ(items[2], "3 edit \"x*exp(mu*(1-x))\"");
    EXPECT_EQ(items[7], "8 edit \"2.6\"");
}

TEST(FormulaMap, MistakesKeepWhatWasTypedAndCancelChangesNothing) {
    ScenarioResult r = runScenario(typeFormula("mu*x*(1-y)") + "print dialog\nkey return\nprint dialog\n"
                                   "key tab\ntype 2\nkey tab\ntype 1\nkey return\nprint dialog\nkey return\n"
                                   "print dialog\nkey escape\nprint windows\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    std::vector<std::string> items = r.withPrefix("item: ");
    auto has = [&](const std::string& item) {
        for (const std::string& i : items)
            if (i == item) return true;
        return false;
    };
    // Position 9 counts from 1: in "mu*x*(1-y)", y is the ninth character.
    EXPECT_TRUE(has("2 static \"Unknown name \\\"y\\\" at position 9: use x, mu, pi, e and the functions sin cos "
                    "tan asin acos atan sinh cosh tanh exp log ln log10 sqrt abs floor ceil sign min max pow\""));
    EXPECT_TRUE(has("3 edit \"mu*x*(1-y)\"")) << "the text came back as typed";
    // x from 2 to 1 is no interval: message 7, and the dialog again with 2 and 1 in it.
    EXPECT_TRUE(has("4 edit \"2\""));
    EXPECT_TRUE(has("5 edit \"1\""));
    // The first title is still the logistic map, since neither mistake nor Escape changed the
    // plot.
    EXPECT_EQ(plotTitle(r, 0), "\"Logistic Map f=\xC2\xB5*x*(1-x), \xC2\xB5 = 3.569946 n = 1\"");
}

TEST(FormulaMap, ParameterDialogAndArrowKeysChangeMuAndN) {
    ScenarioResult r = runScenario(typeFormula("mu*cos(x)") + "choose 133 1\nprint dialog\nkey tab\ntype 2\n"
                                   "key return\nprint windows\nkey right\nprint windows\nkey left\nkey down\n"
                                   "print windows\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    std::vector<std::string> items = r.withPrefix("item: ");
    ASSERT_GE(items.size(), 4u);
    // Items 3 and 4 are µ and n as they stood before Tab moved to n and 2 was typed there.
    EXPECT_EQ(items[2], "3 edit \"3.5699456\"");
    EXPECT_EQ(items[3], "4 edit \"1\"");
    EXPECT_EQ(plotTitle(r, 0), "\"f(x) = mu*cos(x), \xC2\xB5 = 3.569946 n = 2\"");
    // The right arrow raises n from 2 to 3.
    EXPECT_EQ(plotTitle(r, 1), "\"f(x) = mu*cos(x), \xC2\xB5 = 3.569946 n = 3\"");
    // The left arrow brings n back to 2, and the down arrow lowers µ by 0.1: 3.569946 becomes
    // 3.469946.
    EXPECT_EQ(plotTitle(r, 2), "\"f(x) = mu*cos(x), \xC2\xB5 = 3.469946 n = 2\"");
}

TEST(FormulaMap, TheLogisticFormulaDrawsWhatTheBuiltInMapDraws) {
    for (int kind = 1; kind <= 5; ++kind) {
        SCOPED_TRACE(kind);
        // The process id in the file names keeps test runs at the same time from sharing files.
        std::string builtIn = "/tmp/ilvaron-formula-" + std::to_string(getpid()) + "-b.png";
        std::string typed = "/tmp/ilvaron-formula-" + std::to_string(getpid()) + "-f.png";
        std::string k = std::to_string(kind);
        // The formula dialog opens on the logistic formula, so Return alone switches to a typed
        // map equal to the built-in one.
        ScenarioResult r = runScenario("choose 132 " + k + "\nshot " + builtIn + "\nchoose 131 9\nkey return\n" +
                                       "choose 132 " + k + "\nshot " + typed + "\n");
        ASSERT_EQ(r.status, 0) << r.errors;
        Image a, b;
        ASSERT_TRUE(takePng(builtIn, a));
        ASSERT_TRUE(takePng(typed, b));
        // The rectangle from (2, 64) to (952, 1014) is the 950-pixel-square plot content on the
        // default screen, which leaves the titles out of the comparison.
        EXPECT_EQ(differingPixels(a, b, 2, 64, 952, 1014), 0);
    }
}

TEST(FormulaMap, TheTentAsAFormulaHasTheTentsLyapunovExponent) {
    // log mu in every column, like the built-in tent: the two plots are the same picture.
    std::string builtIn = "/tmp/ilvaron-tent-" + std::to_string(getpid()) + "-b.png";
    std::string typed = "/tmp/ilvaron-tent-" + std::to_string(getpid()) + "-f.png";
    // The three Tabs move past the two x fields to µ from, so µ runs from 1 to 2 with µ = 1.8.
    ScenarioResult r = runScenario("choose 131 6\nchoose 132 4\nshot " + builtIn +
                                   "\nchoose 131 9\ntype x<0.5 ? mu*x : mu*(1-x)\nkey tab\nkey tab\nkey tab\n"
                                   "type 1\nkey tab\ntype 2\nkey tab\ntype 1.8\nkey return\nchoose 132 4\nshot " +
                                   typed + "\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    Image a, b;
    ASSERT_TRUE(takePng(builtIn, a));
    ASSERT_TRUE(takePng(typed, b));
    EXPECT_EQ(differingPixels(a, b, 2, 64, 952, 1014), 0);
    // Counting blue pixels makes sure the two matching pictures are not both empty.
    int blue = 0;
    for (int y = 64; y < 1014; ++y)
        for (int x = 2; x < 952; ++x) blue += isBlue(b.at(x, y));
    EXPECT_GT(blue, 500);
}

} // namespace
