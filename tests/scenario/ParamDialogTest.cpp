// Numbers typed into the parameter dialog from each command that asks for one.
#include "Scenario.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Common start of each logistic-map plot title; the tests append the parameter part, so this text
// must match the program's title exactly.
const std::string kLogistic = "Logistic Map f=\xC2\xB5*x*(1-x), ";

// The title of the front-most plot after each `print windows`, in order.
std::vector<std::string> plotTitles(const ScenarioResult& r) {
    // One title per `print windows` call, so index k is the front plot after the k-th print.
    std::vector<std::string> titles;
    for (const std::string& w : r.withPrefix("window: plot ")) {
        std::size_t q = w.find('"');
        // Keeps the text between the first quote and the final character, so a line like `...
        // "abc"` gives abc. A line without a quote still adds an empty title, which keeps the
        // indices matched to the prints.
        titles.push_back(q == std::string::npos ? "" : w.substr(q + 1, w.size() - q - 2));
    }
    return titles;
}

// The items of each `print dialog`, one block per dialog, split at its OK button.
std::vector<std::vector<std::string>> dialogs(const ScenarioResult& r) {
    std::vector<std::vector<std::string>> blocks;
    for (const std::string& item : r.withPrefix("item: ")) {
        // An item numbered 1 starts a new block. Alerts also begin with item 1, so an alert counts
        // as a block of its own. Items seen before any item 1 are dropped.
        if (item.rfind("1 ", 0) == 0) blocks.emplace_back();
        if (!blocks.empty()) blocks.back().push_back(item);
    }
    return blocks;
}

std::vector<std::string> itemsOf(std::initializer_list<std::string> rest) {
    // Every parameter dialog lists OK and Cancel first. Only the items after them differ from one
    // dialog to the next.
    std::vector<std::string> items = {"1 button \"OK\"", "2 button \"Cancel\""};
    items.insert(items.end(), rest);
    return items;
}

TEST(ParamDialog, MuAndNFromTheMenuAndTheCommandKey) {
    ScenarioResult r = runScenario(
        "choose 133 1\nprint dialog\nprint windows\n"
        "type 3.2\nkey tab\ntype 2\nkey return\nprint windows\n"
        "key p cmd\nprint dialog\nkey escape\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    std::vector<std::vector<std::string>> d = dialogs(r);
    // The first block comes from the menu item. The second comes from Command-P after OK, and it
    // must show the values just accepted.
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0], itemsOf({"3 edit \"3.5699456\"", "4 edit \"1\"", "10 static \"Input \xC2\xB5 and n\"",
                             "11 static \"\xC2\xB5 =\"", "12 static \" n =\""}));
    // Two rows, in the bottom-right corner of the screen, in front of everything.
    std::vector<std::string> w = r.withPrefix("window: ");
    ASSERT_FALSE(w.empty());
    // The dialog is the first window listed, ahead of the plot.
    EXPECT_EQ(w[0], "dialog visible 885 789 1275 879 \"Ilvaron\"");
    // Index 1 is the title after OK. µ is printed with six decimals, whatever was typed.
    EXPECT_EQ(plotTitles(r)[1], kLogistic + "\xC2\xB5 = 3.200000 n = 2");
    EXPECT_EQ(d[1][2], "3 edit \"3.2\"");
    EXPECT_EQ(d[1][3], "4 edit \"2\"");
}

TEST(ParamDialog, CircleMapAsksForOmegaAndRenamesItself) {
    ScenarioResult r = runScenario(
        "choose 131 7\nchoose 133 1\nprint dialog\nprint windows\n"
        "key tab\ntype 0.25\nkey return\nprint windows\n"
        "choose 133 1\nprint dialog\nkey escape\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    std::vector<std::vector<std::string>> d = dialogs(r);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0], itemsOf({"3 edit \"0.7\"", "4 edit \"0.6180339887499\"", "5 edit \"1\"",
                             "10 static \"Input \xC2\xB5, omega and n\"", "11 static \"\xC2\xB5=\"",
                             "12 static \" om=\"", "13 static \" n=\""}));
    // The dialog's bottom edge is 854 with one field and moves down 25 pixels per extra field. Two
    // fields give 879, three give 904 and four give 929.
    EXPECT_EQ(r.withPrefix("window: dialog visible ")[0], "885 789 1275 904 \"Ilvaron\"");
    // After omega is set, the title changes from the logistic form to the circle map's own form,
    // with omega ahead of µ.
    EXPECT_EQ(plotTitles(r)[1], "Circle Map, omega= 0.250000 \xC2\xB5 = 0.700000 n = 1");
    EXPECT_EQ(d[1][3], "4 edit \"0.25\"");
}

TEST(ParamDialog, IterationsInitialPointAndIncrement) {
    // The first vertical cobweb step from the new initial point 0.2: x = 0.2, y from 0.2 up.
    const int h = 2 + static_cast<int>(std::trunc((0.2 + 0.05) * 950 / 1.1));
    // v counts down from the top edge: 64 + trunc(0.65·950/1.1) = 64 + 561 = 625.
    const int v = 64 + static_cast<int>(std::trunc((1.05 - 0.4) * 950 / 1.1));
    ScenarioResult r = runScenario(
        "choose 133 3\nprint dialog\nprint windows\ntype 1000\nkey return\n"
        "choose 133 3\nprint dialog\ntype -5\nkey return\n"
        "choose 133 3\nprint dialog\nkey escape\n"
        "choose 133 3\ntype 500\nkey return\n"
        "choose 133 5\nprint dialog\ntype 0.2\nkey return\n" + probe(h, v, 1) +
        "choose 133 5\nprint dialog\nkey escape\n"
        "choose 133 6\nprint dialog\ntype 0.5\nkey return\nkey up\nprint windows\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    std::vector<std::vector<std::string>> d = dialogs(r);
    // Six printed dialogs. The iterations dialog appears as first shown, after 1000, after -5 and
    // before the 500 typed without a print. The initial-condition dialog appears before and after
    // 0.2. The increment dialog appears last.
    ASSERT_EQ(d.size(), 6u);
    EXPECT_EQ(d[0], itemsOf({"3 edit \"500\"", "10 static \"Number of iterations\"", "11 static \"t =\""}));
    EXPECT_EQ(r.withPrefix("window: dialog visible ")[0], "885 789 1275 854 \"Ilvaron\"");
    EXPECT_EQ(d[1][2], "3 edit \"1000\"");
    // A negative count is stored as none at all.
    EXPECT_EQ(d[2][2], "3 edit \"0\"");
    EXPECT_EQ(d[3], itemsOf({"3 edit \"0.5\"", "10 static \"Initial Condition\"", "11 static \"x=\""}));
    EXPECT_TRUE(anyNear(r, h, v, 1, isBlue));
    EXPECT_EQ(d[4][2], "3 edit \"0.2\"");
    EXPECT_EQ(d[5], itemsOf({"3 edit \"0.1\"", "10 static \"Choose Parameter Increment\"", "11 static \"dx=\""}));
    // Key up adds the new increment 0.5 to µ: 3.569946 + 0.5 = 4.069946.
    EXPECT_EQ(plotTitles(r).back(), kLogistic + "\xC2\xB5 = 4.069946 n = 1");
}

TEST(ParamDialog, WindowBoundsAndTheirRefusal) {
    ScenarioResult r = runScenario(
        "choose 134 7\nprint dialog\nprint windows\n"
        "type 0\nkey tab\ntype 2\nkey tab\ntype -1\nkey tab\ntype 1\nkey return\n"
        "key m cmd\ntype 3\nkey return\nprint windows\nprint dialog\nkey return\n"
        "print console\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    std::vector<std::vector<std::string>> d = dialogs(r);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0], itemsOf({"3 edit \"-0.05\"", "4 edit \"1.05\"", "5 edit \"-0.05\"", "6 edit \"1.05\"",
                             "10 static \"Choose Window Bounds\"", "11 static \"xmn=\"", "12 static \" xmx=\"",
                             "13 static \" ymn=\"", "14 static \" ymx=\""}));
    EXPECT_EQ(r.withPrefix("window: dialog visible ")[0], "885 789 1275 929 \"Ilvaron\"");
    // xmn = 3 is not below xmx = 2: message 7, and the frame stays.
    EXPECT_EQ(r.withPrefix("window: alert visible ").size(), 1u);
    // The second block is the alert, not a dialog, so it has only OK and the message.
    EXPECT_EQ(d[1], (std::vector<std::string>{
                        "1 button \"OK\"",
                        "2 static \"Window bounds rejected: each lower bound must be below its upper bound.\""}));
    std::vector<std::string> console = r.withPrefix("console: ");
    // A fresh run prints ten console lines. The single accepted bounds change adds the eleventh,
    // and the refused one adds nothing.
    ASSERT_EQ(console.size(), 11u);
    EXPECT_EQ(console.back(), "Window Bounds: (0,2,-1,1)");
}

TEST(ParamDialog, CancelAndEscapeChangeNothing) {
    // Each dialog is dismissed a different way: Escape, a click at 1225 839 inside the iterations
    // dialog, and Command-period. The typed 9 must be dropped every time.
    ScenarioResult r = runScenario(
        "choose 133 1\ntype 9\nkey escape\n"
        "choose 133 3\ntype 9\nclick 1225 839\n"
        "choose 133 5\ntype 9\nkey . cmd\n"
        "choose 133 6\ntype 9\nkey escape\n"
        "choose 134 7\ntype 9\nkey escape\n"
        "key up\nprint windows\nprint console\n"
        "choose 133 3\nprint dialog\nkey escape\nchoose 133 5\nprint dialog\nkey escape\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    // The increment is still 0.1 and mu moved only by it.
    EXPECT_EQ(plotTitles(r)[0], kLogistic + "\xC2\xB5 = 3.669946 n = 1");
    EXPECT_EQ(r.withPrefix("console: ").size(), 10u);
    std::vector<std::vector<std::string>> d = dialogs(r);
    ASSERT_EQ(d.size(), 2u);
    // Iteration count and initial point keep their defaults, 500 and 0.5.
    EXPECT_EQ(d[0][2], "3 edit \"500\"");
    EXPECT_EQ(d[1][2], "3 edit \"0.5\"");
}

TEST(ParamDialog, UnreadableAndOutOfRangeNumbersGiveTheAlert) {
    const char* const scripts[] = {
        "choose 133 1\ntype abc\nkey return\n",
        "choose 133 1\nkey tab\ntype 40000\nkey return\n",
        "choose 133 3\ntype 3000000000\nkey return\n",
        "choose 134 7\nkey tab\ntype 1.0.5\nkey return\n",
    };
    for (const char* s : scripts) {
        // After each bad entry, the alert is dismissed with Return. The iterations dialog is then
        // reopened, so its default can be checked as the last printed block.
        ScenarioResult r = runScenario(std::string(s) +
                                       "print windows\nprint dialog\nkey return\nprint windows\nprint console\n"
                                       "choose 133 3\nprint dialog\nkey escape\n");
        ASSERT_EQ(r.status, 0) << r.errors;
        EXPECT_EQ(r.withPrefix("window: alert visible ").size(), 1u) << s;
        std::vector<std::string> items = r.withPrefix("item: ");
        ASSERT_GE(items.size(), 2u) << s;
        // items[1] is the alert's message, the second item of the first block.
        EXPECT_EQ(items[1], "2 static \"Error reading data (bad format?). Please try again\"") << s;
        EXPECT_EQ(plotTitles(r).back(), kLogistic + "\xC2\xB5 = 3.569946 n = 1") << s;
        EXPECT_EQ(r.withPrefix("console: ").size(), 10u) << s;
        // The last block is the iterations dialog: OK, Cancel, edit 3, static 10, static 11. Its
        // edit field is therefore third from the end.
        EXPECT_EQ(items.back(), "11 static \"t =\"") << s;
        EXPECT_EQ(items[items.size() - 3], "3 edit \"500\"") << s;
    }
}

// Holding Command-period while OK is pressed must abandon the recomputation. The plot and the
// stored values then stay as they were before the dialog.
TEST(ParamDialog, CommandPeriodStopsALongRecomputation) {
    ScenarioResult r = runScenario(
        // 2^31 - 1 steps would take minutes; Command-period held when OK is pressed stops them.
        "choose 133 3\ntype 2147483647\nhold cmd period\nkey return\nrelease cmd period\nprint windows\n"
        "choose 133 3\nprint dialog\nkey escape\n"
        // With 100000 steps, n = 32767 is as long: mu and n stay as they were.
        "choose 133 3\ntype 100000\nkey return\n"
        "choose 133 1\ntype 3.8\nkey tab\ntype 32767\nhold cmd period\nkey return\nrelease cmd period\n"
        "print windows\nchoose 133 1\nprint dialog\nkey escape\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    std::vector<std::string> titles = plotTitles(r);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0], kLogistic + "\xC2\xB5 = 3.569946 n = 1");
    EXPECT_EQ(titles[1], kLogistic + "\xC2\xB5 = 3.569946 n = 1");
    std::vector<std::vector<std::string>> d = dialogs(r);
    ASSERT_EQ(d.size(), 2u);
    // The stopped 2147483647 was never stored, so the count is still 500.
    EXPECT_EQ(d[0][2], "3 edit \"500\"");
    // µ and n keep their earlier values, even though 3.8 and 32767 were typed before the stop.
    EXPECT_EQ(d[1][2], "3 edit \"3.5699456\"");
    EXPECT_EQ(d[1][3], "4 edit \"1\"");

    // The circle map keeps its omega and its name too.
    ScenarioResult circle = runScenario(
        "choose 131 7\nprint windows\nchoose 133 3\ntype 100000\nkey return\n"
        "choose 133 1\nkey tab\ntype 0.25\nkey tab\ntype 32767\nhold cmd period\nkey return\n"
        "release cmd period\nprint windows\nchoose 133 1\nprint dialog\nkey escape\n");
    ASSERT_EQ(circle.status, 0) << circle.errors;
    titles = plotTitles(circle);
    ASSERT_EQ(titles.size(), 2u);
    // The title before and after the stopped run is the same, so the circle map keeps its name.
    EXPECT_EQ(titles[1], titles[0]);
    d = dialogs(circle);
    // This run prints only one dialog, the µ, omega and n one reopened at the end.
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0][3], "4 edit \"0.6180339887499\"");
    EXPECT_EQ(d[0][4], "5 edit \"1\"");
}

} // namespace
