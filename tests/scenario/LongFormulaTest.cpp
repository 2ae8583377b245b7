// A formula longer than a number: Map > Formula... gives it a wide one-line field that
// shows 60 characters whole, and the number dialogs keep their own narrow layout.
#include "Scenario.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <sstream>

namespace {

// 60 characters; the end edited away below leaves 50, which the plot's title shows whole.
const std::string kFormula = "mu*x*(1-x) + 0.05*sin(2*pi*x) - 0.02*cos(4*pi*x)*exp(-x*x*x)";

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The content rectangle of the first `window: dialog visible` line.
Box dialogBox(const ScenarioResult& r) {
    Box b;
    for (const std::string& w : r.withPrefix("window: dialog visible ")) {
        std::istringstream in(w);
        in >> b.left >> b.top >> b.right >> b.bottom;
        break;
    }
    return b;
}

bool dark(const Rgb& c) { return c.r < 110 && c.g < 110 && c.b < 110; }

// Dark pixels of the formula field in a screen shot: their first and last column, and how
// many lie under the field's one line of text.
struct Ink {
    int first = -1, last = -1, below = 0;
};
Ink fieldInk(const Image& img, const Box& d) {
    const int left = d.left + 120, right = d.right - 110, top = d.top + 40, bottom = d.top + 58;
    Ink ink;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            if (!dark(img.at(x, y))) continue;
            if (y >= top + 16) ++ink.below;
            if (ink.first < 0 || x < ink.first) ink.first = x;
            ink.last = std::max(ink.last, x);
        }
    return ink;
}

TEST(LongFormula, SixtyCharactersShowWholeOnOneLineAndEditAtTheirEnd) {
    ASSERT_EQ(kFormula.size(), 60u);
    std::string shot = "/tmp/ilvaron-long-formula-" + std::to_string(getpid()) + ".png";
    std::string backspaces;
    for (int i = 0; i < 12; ++i) backspaces += "key backspace\n";
    ScenarioResult r = runScenario("choose 131 9\ntype " + kFormula + "\nprint dialog\nprint windows\nshot " + shot +
                                   "\nkey home\nkey end\n" + backspaces + "type *x\nkey return\nprint windows\n" +
                                   "choose 133 1\nprint windows\nkey escape\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(r.dialogSays("3 edit \"" + kFormula + "\""));
    Box d = dialogBox(r);
    ASSERT_GT(d.right, d.left);
    Image img;
    ASSERT_TRUE(takePng(shot, img));

    // The field: from the labels' right to the buttons' left, one row tall.
    const int left = d.left + 120, right = d.right - 110;
    Ink ink = fieldInk(img, d);
    EXPECT_LT(ink.first, left + 5) << "the formula's start shows";
    EXPECT_GT(ink.last, left + 300) << "and its end, far past where a number field ends";
    EXPECT_LT(ink.last, right - 20) << "with room to spare: nothing is cut at the edge";
    EXPECT_EQ(ink.below, 0) << "nothing wraps onto a second line";
    // The number rows keep their fields: the frame of the next row ends where it always did.
    EXPECT_FALSE(isWhite(img.at(d.left + 282, d.top + 75)));
    for (int x = d.left + 283; x < right; ++x) ASSERT_TRUE(isWhite(img.at(x, d.top + 75))) << x - d.left;

    // End went back to the end, twelve characters were taken away there and two typed.
    EXPECT_EQ(plotTitle(r, 1), "\"f(x) = mu*x*(1-x) + 0.05*sin(2*pi*x) - 0.02*cos(4*pi*x)*x, \xC2\xB5 = 3.569946 n = 1\"");
    // A dialog of numbers afterwards has its own width and place again.
    std::vector<std::string> w = r.withPrefix("window: dialog visible ");
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[1], "885 789 1275 879 \"Ilvaron\"");
}

TEST(LongFormula, AFormulaWiderThanItsFieldSlidesWithTheCaret) {
    // 101 characters: more than the field shows at once.
    const std::string longer = kFormula + " + 0.001*x*x*x*x - 0.002*sin(6*pi*x)*mu";
    std::string atEnd = "/tmp/ilvaron-slide-end-" + std::to_string(getpid()) + ".png";
    std::string atStart = "/tmp/ilvaron-slide-start-" + std::to_string(getpid()) + ".png";
    ScenarioResult r = runScenario("choose 131 9\ntype " + longer + "\nprint windows\nshot " + atEnd +
                                   "\nkey home\nshot " + atStart +
                                   // Shift with the arrows takes "mu*" at the start, End and
                                   // Shift-left the "mu" at the end; both are typed anew.
                                   "\nkey right shift\nkey right shift\nkey right shift\ntype 3.9*\n"
                                   "key end\nkey left shift\nkey left shift\ntype 2\nprint dialog\nkey escape\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    Box d = dialogBox(r);
    Image end, start;
    ASSERT_TRUE(takePng(atEnd, end));
    ASSERT_TRUE(takePng(atStart, start));
    const int left = d.left + 120, right = d.right - 110;
    Ink e = fieldInk(end, d), s = fieldInk(start, d);
    // Typed to its end, the field shows the end, the caret at its right edge.
    EXPECT_EQ(e.last, right - 1);
    EXPECT_EQ(e.below, 0);
    // Home shows the start again, the text running on past the right edge.
    EXPECT_LT(s.first, left + 3);
    EXPECT_GT(s.last, right - 10);
    EXPECT_EQ(s.below, 0);
    EXPECT_GT(differingPixels(end, start, left, d.top + 40, right, d.top + 58), 100);
    EXPECT_TRUE(r.dialogSays("3 edit \"3.9*x*(1-x) + 0.05*sin(2*pi*x) - 0.02*cos(4*pi*x)*exp(-x*x*x) + "
                             "0.001*x*x*x*x - 0.002*sin(6*pi*x)*2\""));
}

TEST(LongFormula, ANarrowScreenKeepsTheWideDialogOnIt) {
    // 700 pixels: the dialog grows only as far as the screen allows, and comes back narrow.
    ScenarioResult r = runScenario("choose 131 9\nprint windows\nkey escape\nchoose 133 1\nprint windows\nkey escape\n",
                                   {"--screen", "700x600"});
    ASSERT_EQ(r.status, 0) << r.errors;
    std::vector<std::string> w = r.withPrefix("window: dialog visible ");
    ASSERT_EQ(w.size(), 2u);
    std::istringstream wide(w[0]), narrow(w[1]);
    Box a, b;
    wide >> a.left >> a.top >> a.right >> a.bottom;
    narrow >> b.left >> b.top >> b.right >> b.bottom;
    EXPECT_GE(a.left, 0);
    EXPECT_LE(a.right, 700);
    EXPECT_GT(a.right - a.left, b.right - b.left);
    EXPECT_EQ(b.right - b.left, 390);
    EXPECT_EQ(b.right, a.right);
}

} // namespace
