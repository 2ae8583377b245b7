// The Edit menu: a plot copied as a picture (and its PNG on the host clipboard), console
// text cut, copied, pasted and cleared, and what a hostile or huge clipboard text does.
#include "Scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

// The plot window's content and the console's title bar on the default 1280x1024 screen.
constexpr int kPlotLeft = 2, kPlotTop = 64, kPlotSide = 950;
// The grow box, which the window frame draws over the content's bottom-right corner.
constexpr int kGrowBox = 16;
bool inGrowBox(int x, int y) { return x >= kPlotSide - kGrowBox && y >= kPlotSide - kGrowBox; }
const std::string kConsoleFront = "click 1100 54\n";
// Line 0 of the console, from its left edge to the start of line 1: the line and its return.
const std::string kSelectFirstLine = "drag 959 69 959 80\n";
const std::string kFirstLine = "Window Bounds: (-0.05,1.05,-0.05,1.05)";

std::string tempFile(const std::string& name) {
    return testing::TempDir() + "ilvaron-edit-" + name;
}

// Lines with the prefix (removed) between the echoed lines from and to; "" is the start or the end.
std::vector<std::string> between(const ScenarioResult& r, const std::string& from, const std::string& to,
                                 const std::string& prefix) {
    auto a = from.empty() ? r.lines.begin() : std::find(r.lines.begin(), r.lines.end(), from);
    auto b = to.empty() ? r.lines.end() : std::find(a, r.lines.end(), to);
    std::vector<std::string> out;
    for (auto it = a; it != b; ++it)
        if (it->rfind(prefix, 0) == 0) out.push_back(it->substr(prefix.size()));
    return out;
}

int countRed(const Image& image, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += isRed(image.at(x, y));
    return n;
}

TEST(EditMenu, CutAndCopyWithAPlotInFrontPutItsFramedPictureAndItsNumbers) {
    for (int item : {3, 4}) {
        SCOPED_TRACE("Edit item " + std::to_string(item));
        std::string clip = tempFile("clip-" + std::to_string(item) + ".png");
        std::string shot = tempFile("shot-" + std::to_string(item) + ".png");
        ScenarioResult r = runScenario("clipboard text from elsewhere\n"
                                       "choose 130 " + std::to_string(item) + "\n"
                                       "print clipboard\n"
                                       "save clipboard " + clip + "\n"
                                       "shot " + shot + "\n");
        ASSERT_EQ(r.status, 0) << r.errors;
        // The picture and the cobweb's table: the text that was there is gone.
        std::vector<std::string> flavours = r.withPrefix("clipboard: ");
        ASSERT_EQ(flavours.size(), 2u);
        EXPECT_EQ(flavours[0].rfind("PICT ", 0), 0u) << flavours[0];
        EXPECT_EQ(flavours[1].rfind("TEXT ", 0), 0u) << flavours[1];
        std::vector<std::string> text = r.withPrefix("clipboard-text: ");
        ASSERT_EQ(text.size(), 502u) << "the header and steps 0 to 500";
        EXPECT_EQ(text[0], "step\tx");
        EXPECT_EQ(text[1], "0\t0.5");
        EXPECT_EQ(r.withPrefix("clipboard-image: "),
                  std::vector<std::string>{std::to_string(kPlotSide) + " " + std::to_string(kPlotSide)});

        Image picture, screen;
        ASSERT_TRUE(readPng(clip, picture));
        ASSERT_TRUE(readPng(shot, screen));
        ASSERT_EQ(picture.width, kPlotSide);
        ASSERT_EQ(picture.height, kPlotSide);
        int border = 0, inside = 0;
        for (int i = 0; i < kPlotSide; ++i) {
            for (Rgb c : {picture.at(i, 0), picture.at(i, kPlotSide - 1), picture.at(0, i),
                          picture.at(kPlotSide - 1, i)})
                border += !(c.r == 0 && c.g == 0 && c.b == 0);
        }
        for (int y = 1; y < kPlotSide - 1; ++y)
            for (int x = 1; x < kPlotSide - 1; ++x) {
                Rgb a = picture.at(x, y), b = screen.at(kPlotLeft + x, kPlotTop + y);
                inside += !inGrowBox(x, y) && (a.r != b.r || a.g != b.g || a.b != b.b);
            }
        EXPECT_EQ(border, 0) << "pixels of the border that are not black";
        EXPECT_EQ(inside, 0) << "pixels inside that differ from the window";
        // The plot itself, still on the screen after a cut: its red graph of f^n.
        EXPECT_GT(countRed(screen, kPlotLeft + 1, kPlotTop + 1, kPlotLeft + kPlotSide - 1, kPlotTop + kPlotSide - 1),
                  500);
        std::remove(clip.c_str());
        std::remove(shot.c_str());
    }
}

TEST(EditMenu, PasteWithAPlotInFrontDoesNothingAndClearErasesUntilTheNextUpdate) {
    std::string pasted = tempFile("pasted.png"), cleared = tempFile("cleared.png"),
                redrawn = tempFile("redrawn.png");
    ScenarioResult r = runScenario("choose 130 4\n"
                                   "print console\necho pasted\n"
                                   "choose 130 5\n"
                                   "print clipboard\nprint console\nshot " + pasted + "\necho cleared\n"
                                   "choose 130 6\n"
                                   "print clipboard\nshot " + cleared + "\necho redrawn\n"
                                   "choose 134 14\n"
                                   "shot " + redrawn + "\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    std::vector<std::string> before = between(r, "", "pasted", "console: ");
    EXPECT_EQ(between(r, "pasted", "cleared", "console: "), before);
    std::vector<std::string> afterPaste = between(r, "pasted", "cleared", "clipboard: ");
    std::vector<std::string> afterClear = between(r, "cleared", "redrawn", "clipboard: ");
    ASSERT_EQ(afterPaste.size(), 2u);
    EXPECT_EQ(afterPaste[0].rfind("PICT ", 0), 0u);
    EXPECT_EQ(afterClear, afterPaste);

    Image a, b, c;
    ASSERT_TRUE(readPng(pasted, a));
    ASSERT_TRUE(readPng(cleared, b));
    ASSERT_TRUE(readPng(redrawn, c));
    const int x1 = kPlotLeft + kPlotSide, y1 = kPlotTop + kPlotSide;
    EXPECT_GT(countRed(a, kPlotLeft, kPlotTop, x1, y1), 500);
    // Cleared to the white background: nothing of the plot is left ...
    int notWhite = 0;
    for (int y = kPlotTop + 1; y < y1 - 1; ++y)
        for (int x = kPlotLeft + 1; x < x1 - 1; ++x)
            notWhite += !inGrowBox(x - kPlotLeft, y - kPlotTop) && !isWhite(b.at(x, y));
    EXPECT_EQ(notWhite, 0);
    // ... until the window is next drawn.
    EXPECT_GT(countRed(c, kPlotLeft, kPlotTop, x1, y1), 500);
    for (const std::string& f : {pasted, cleared, redrawn}) std::remove(f.c_str());
}

TEST(EditMenu, ConsoleCopyCutPasteAndClearThroughTheClipboard) {
    ScenarioResult r = runScenario(kConsoleFront + "print console\necho copy\n" + kSelectFirstLine +
                                   "choose 130 4\n"
                                   "print clipboard\nprint console\necho cut\n"
                                   "choose 130 3\n"
                                   "print clipboard\nprint console\necho paste\n"
                                   // The cut left the insertion point where the line was.
                                   "choose 130 5\nchoose 130 5\n"
                                   "print clipboard\nprint console\necho clear\n"
                                   // A click leaves an empty selection: Clear still empties all.
                                   "click 1000 100\nchoose 130 6\n"
                                   "print clipboard\nprint console\necho end\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    std::vector<std::string> start = between(r, "", "copy", "console: ");
    ASSERT_GE(start.size(), 2u);
    ASSERT_EQ(start[0], kFirstLine);
    const std::vector<std::string> lineOnClipboard{"TEXT " + std::to_string(kFirstLine.size() + 1)};

    EXPECT_EQ(between(r, "copy", "cut", "clipboard: "), lineOnClipboard);
    EXPECT_EQ(between(r, "copy", "cut", "clipboard-text: "), std::vector<std::string>{kFirstLine});
    EXPECT_EQ(between(r, "copy", "cut", "console: "), start);

    std::vector<std::string> rest(start.begin() + 1, start.end());
    EXPECT_EQ(between(r, "cut", "paste", "clipboard: "), lineOnClipboard);
    EXPECT_EQ(between(r, "cut", "paste", "console: "), rest);

    std::vector<std::string> twice = start;
    twice.insert(twice.begin(), kFirstLine);
    EXPECT_EQ(between(r, "paste", "clear", "clipboard: "), lineOnClipboard);
    EXPECT_EQ(between(r, "paste", "clear", "console: "), twice);

    EXPECT_EQ(between(r, "clear", "end", "clipboard: "), lineOnClipboard);
    EXPECT_TRUE(between(r, "clear", "end", "console: ").empty());
}

TEST(EditMenu, PastedTextFromAnotherProgramIsCleanedAndReplacesTheSelection) {
    // CR LF, LF, NUL, a bell, tab, a Han character, e acute and a byte that is never UTF-8.
    ScenarioResult r = runScenario(kConsoleFront + kSelectFirstLine +
                                   "clipboard one\\r\\ntwo\\nth\\x00r\\x07ee\\t\\xe4\\xb8\\xad\\xc3\\xa9\\xff!\\n\n"
                                   "choose 130 5\nprint clipboard\nprint console\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.withPrefix("clipboard: "), std::vector<std::string>{"TEXT 19"});
    std::vector<std::string> console = r.withPrefix("console: ");
    ASSERT_GE(console.size(), 4u);
    EXPECT_EQ(console[0], "one");
    EXPECT_EQ(console[1], "two");
    EXPECT_EQ(console[2], "three\t?\xC3\xA9?!");
    EXPECT_EQ(console[3].rfind("Ilvaron: ", 0), 0u) << "the text after the selection";
}

TEST(EditMenu, PasteNearTheConsoleLimitWarnsAndPastesIntoTheEmptiedConsole) {
    // The first paste fills the console to about 20400 of its 32767 characters; the
    // second, of 20000 more, no longer fits.
    const std::string text(20000, 'x');
    ScenarioResult r = runScenario(kConsoleFront + "clipboard " + text + "\n" +
                                   "choose 130 5\nchoose 130 5\nprint dialog\nkey return\n"
                                   "print console\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(r.dialogSays("console is full"));
    // Only the second paste is left, with nothing after it: the erase took the rest.
    EXPECT_EQ(r.withPrefix("console: "), std::vector<std::string>{text});
}

TEST(EditMenu, TextLongerThanTheConsoleCanHoldIsRefusedWhole) {
    ScenarioResult r = runScenario(kConsoleFront + "print console\necho paste\nclipboard " +
                                   std::string(40000, 'y') + "\n" +
                                   "choose 130 5\nprint dialog\nkey return\nprint console\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(r.dialogSays("nothing was pasted"));
    EXPECT_EQ(between(r, "paste", "", "console: "), between(r, "", "paste", "console: "));
}

TEST(EditMenu, WithNoWindowOpenEveryItemDoesNothing) {
    // File 2 closes the plot, then hides the console.
    ScenarioResult r = runScenario("choose 129 2\nchoose 129 2\nclipboard kept\n"
                                   "choose 130 3\nchoose 130 4\nchoose 130 5\nchoose 130 6\n"
                                   "print windows\nprint clipboard\nchoose 134 2\nprint console\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    for (const std::string& w : r.withPrefix("window: "))
        EXPECT_NE(w.find(" hidden "), std::string::npos) << w;
    EXPECT_EQ(r.withPrefix("clipboard: "), std::vector<std::string>{"TEXT 4"});
    EXPECT_EQ(r.withPrefix("clipboard-text: "), std::vector<std::string>{"kept"});
    std::vector<std::string> console = r.withPrefix("console: ");
    ASSERT_FALSE(console.empty());
    EXPECT_EQ(console[0], kFirstLine);
}

TEST(EditMenu, NoMemoryForThePictureBeepsSaysSoAndLeavesTheClipboard) {
    ScenarioResult r = runScenario("clipboard kept\nprint beeps\nfail memory\nkey c cmd\n"
                                   "print beeps\nprint clipboard\nsave clipboard " + tempFile("none.png") + "\n"
                                   "print console\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.withPrefix("beeps: "), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(r.withPrefix("clipboard: "), std::vector<std::string>{"TEXT 4"});
    EXPECT_EQ(r.withPrefix("clipboard-text: "), std::vector<std::string>{"kept"});
    EXPECT_EQ(r.withPrefix("clipboard-image: "), std::vector<std::string>{"none"});
    std::vector<std::string> console = r.withPrefix("console: ");
    ASSERT_FALSE(console.empty());
    EXPECT_EQ(console.back(), "Out of memory--couldn't copy the picture");
}

TEST(EditMenu, TheLargestPlotWindowCopiesWhole) {
    // On a screen this large the plot window gets the largest port the toolbox makes.
    std::string clip = tempFile("largest.png");
    ScenarioResult r = runScenario("choose 130 4\nprint clipboard\nsave clipboard " + clip + "\n",
                                   {"--screen", "4200x4200"});
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.withPrefix("clipboard-image: "), std::vector<std::string>{"4096 4096"});
    std::vector<std::string> flavours = r.withPrefix("clipboard: ");
    ASSERT_EQ(flavours.size(), 2u);
    EXPECT_GT(std::stoll(flavours[0].substr(5)), 4096LL * 4096 * 4);
    Image picture;
    ASSERT_TRUE(readPng(clip, picture));
    for (Rgb c : {picture.at(0, 0), picture.at(4095, 0), picture.at(0, 4095), picture.at(4095, 2000)})
        EXPECT_TRUE(c.r == 0 && c.g == 0 && c.b == 0);
    EXPECT_GT(countRed(picture, 1, 1, 4095, 4095), 1000);
    std::remove(clip.c_str());
}

} // namespace
