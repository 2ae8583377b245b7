// Moving about a plot: the wheel zooms about the mouse, Shift with the wheel or a sideways
// wheel moves the frame, a drag with the middle button moves it with the mouse, and
// Window > Previous View and Next View go back and forth through the frames shown.
#include "Scenario.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// The first plot's content on the default screen: (2, 64), 950 by 950 pixels.
constexpr int kLeft = 2, kTop = 64, kSide = 950;

struct Bounds {
    double xmin, xmax, ymin, ymax;
    bool operator==(const Bounds&) const = default;
    double width() const { return xmax - xmin; }
    double height() const { return ymax - ymin; }
    // The physical point at a screen pixel, as the program converts it.
    double x(int sx) const { return (sx - kLeft) * width() / kSide + xmin; }
    double y(int sy) const { return ymax - (sy - kTop) * height() / kSide; }
};

std::ostream& operator<<(std::ostream& out, const Bounds& b) {
    return out << "[" << b.xmin << ", " << b.xmax << ", " << b.ymin << ", " << b.ymax << "]";
}

// A script whose FRAME lines save the document, so each frame is read back with every digit.
struct Session {
    ScenarioResult result;
    std::vector<Bounds> frames;
};

Session run(const std::string& script) {
    static int serial = 0;
    const std::string base = testing::TempDir() + "ilvaron-nav-" + std::to_string(getpid()) + "-" +
                             std::to_string(++serial) + "-";
    std::istringstream in(script);
    std::string line, expanded;
    std::vector<std::string> files;
    while (std::getline(in, line)) {
        if (line == "FRAME") {
            files.push_back(base + std::to_string(files.size()) + ".ilvaron");
            line = "save document " + files.back();
        }
        expanded += line + "\n";
    }
    Session r{runScenario(expanded + "print console\n"), {}};
    for (const std::string& f : files) {
        std::ifstream doc(f);
        std::string text;
        Bounds b{NAN, NAN, NAN, NAN};
        // The front-most plot comes first.
        while (std::getline(doc, text))
            if (text.rfind("frame = [", 0) == 0) {
                std::sscanf(text.c_str(), "frame = [%lf, %lf, %lf, %lf]", &b.xmin, &b.xmax, &b.ymin, &b.ymax);
                break;
            }
        r.frames.push_back(b);
        std::remove(f.c_str());
    }
    return r;
}

std::vector<std::string> boundsLines(const ScenarioResult& r) {
    std::vector<std::string> out;
    for (const std::string& l : r.withPrefix("console: "))
        if (l.rfind("Window Bounds: ", 0) == 0) out.push_back(l);
    return out;
}

std::string printed(const Bounds& b) {
    char text[200];
    std::snprintf(text, sizeof text, "Window Bounds: (%g,%g,%g,%g)", b.xmin, b.xmax, b.ymin, b.ymax);
    return text;
}

TEST(Navigation, WheelZoomsAboutThePointUnderTheMouse) {
    struct Case {
        int x, y, notches;
    } cases[] = {{477, 539, -1}, {100, 900, -3}, {800, 150, 2}, {3, 1012, -4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.notches);
        const std::string wheel = "wheel " + std::to_string(c.x) + " " + std::to_string(c.y) + " ";
        Session r = run("FRAME\n" + wheel + std::to_string(c.notches) + "\nFRAME\n" + wheel +
                    std::to_string(-c.notches) + "\nFRAME\n");
        ASSERT_EQ(r.result.status, 0) << r.result.errors;
        const Bounds& before = r.frames[0];
        const Bounds& zoomed = r.frames[1];
        // Away from the user (negative) zooms in, 1.25 a notch.
        const double factor = std::pow(1.25, c.notches);
        EXPECT_NEAR(zoomed.width() / before.width(), factor, 1e-12);
        EXPECT_NEAR(zoomed.height() / before.height(), factor, 1e-12);
        EXPECT_NEAR(zoomed.x(c.x), before.x(c.x), 1e-12 * before.width());
        EXPECT_NEAR(zoomed.y(c.y), before.y(c.y), 1e-12 * before.height());
        // As many notches back about the same place give the frame again.
        const Bounds& back = r.frames[2];
        EXPECT_NEAR(back.xmin, before.xmin, 1e-12);
        EXPECT_NEAR(back.xmax, before.xmax, 1e-12);
        EXPECT_NEAR(back.ymin, before.ymin, 1e-12);
        EXPECT_NEAR(back.ymax, before.ymax, 1e-12);
        // Each wheel zoom reports its frame, as a zoom by a band does.
        std::vector<std::string> lines = boundsLines(r.result);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[lines.size() - 2], printed(zoomed));
    }
}

TEST(Navigation, ManyNotchesOneByOneReturnWhereTheyStarted) {
    std::string script = "choose 132 2\nFRAME\n";
    for (int i = 0; i < 12; ++i) script += "wheel 640 300 -1\n";
    script += "FRAME\n";
    for (int i = 0; i < 12; ++i) script += "wheel 640 300 1\n";
    script += "FRAME\nprint windows\n";
    Session r = run(script);
    ASSERT_EQ(r.result.status, 0) << r.result.errors;
    EXPECT_NEAR(r.frames[1].width(), r.frames[0].width() * std::pow(0.8, 12), 1e-12);
    for (double d : {r.frames[2].xmin - r.frames[0].xmin, r.frames[2].xmax - r.frames[0].xmax,
                     r.frames[2].ymin - r.frames[0].ymin, r.frames[2].ymax - r.frames[0].ymax})
        EXPECT_NEAR(d, 0, 1e-12);
    // The bifurcation diagram's title carries the frame it now shows.
    char range[100];
    std::snprintf(range, sizeof range, "(%f,%f)", r.frames[2].xmin, r.frames[2].xmax);
    EXPECT_NE(plotTitle(r.result, 0).find(range), std::string::npos) << plotTitle(r.result, 0);
}

TEST(Navigation, ShiftWheelAndSidewaysWheelMoveTheFrame) {
    struct Case {
        const char* line;
        double share; // of the frame's width, to the right
    } cases[] = {{"wheel 500 500 2 shift", 0.2}, {"wheel 500 500 -1 shift", -0.1}, {"hwheel 500 500 -3", -0.3},
                 {"hwheel 500 500 1", 0.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Session r = run(std::string("FRAME\n") + c.line + "\nFRAME\n");
        ASSERT_EQ(r.result.status, 0) << r.result.errors;
        const Bounds& a = r.frames[0];
        const Bounds& b = r.frames[1];
        EXPECT_NEAR(b.xmin - a.xmin, c.share * a.width(), 1e-12);
        EXPECT_NEAR(b.xmax - a.xmax, c.share * a.width(), 1e-12);
        EXPECT_EQ(b.ymin, a.ymin);
        EXPECT_EQ(b.ymax, a.ymax);
    }
}

TEST(Navigation, MiddleDragCarriesThePointUnderTheMouse) {
    struct Case {
        int x1, y1, x2, y2;
    } cases[] = {{300, 300, 420, 240}, {800, 900, 100, 950}, {477, 539, 477, 700}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << " " << c.y1 << " -> " << c.x2 << " " << c.y2);
        std::ostringstream s;
        s << "FRAME\ndrag " << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2 << " middle\nFRAME\n";
        Session r = run(s.str());
        ASSERT_EQ(r.result.status, 0) << r.result.errors;
        const Bounds& a = r.frames[0];
        const Bounds& b = r.frames[1];
        EXPECT_NEAR(b.x(c.x2), a.x(c.x1), 1e-12);
        EXPECT_NEAR(b.y(c.y2), a.y(c.y1), 1e-12);
        EXPECT_NEAR(b.width(), a.width(), 1e-12);
        EXPECT_NEAR(b.height(), a.height(), 1e-12);
        // One frame, reported once, however many steps the drag took.
        EXPECT_EQ(boundsLines(r.result).size(), 2u);
    }
}

TEST(Navigation, MiddleClickAndPlainDragLeaveTheFrame) {
    Session r = run("FRAME\nclick 400 400 middle\ndrag 300 300 500 500\nFRAME\n");
    ASSERT_EQ(r.result.status, 0) << r.result.errors;
    EXPECT_EQ(r.frames[1], r.frames[0]);
    EXPECT_EQ(boundsLines(r.result).size(), 1u);
    // The middle button is no click: only the plain press reports its point.
    int points = 0;
    for (const std::string& l : r.result.withPrefix("console: ")) points += l.rfind("(x,y) = ", 0) == 0;
    EXPECT_EQ(points, 1);
}

TEST(Navigation, PictureSlidesWithTheMiddleButtonHeld) {
    // Mid-drag the picture drawn so far moves with the mouse: the red curve of f and the
    // axes are found again 60 pixels right and 40 up.
    const std::string dir = testing::TempDir() + "ilvaron-nav-slide-" + std::to_string(getpid());
    ScenarioResult r = runScenario("shot " + dir + "-a.png\ndown 400 500 middle\nmove 430 480\nmove 460 460\n"
                                   "shot " + dir + "-b.png\nup 460 460 middle\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    Image a, b;
    ASSERT_TRUE(takePng(dir + "-a.png", a));
    ASSERT_TRUE(takePng(dir + "-b.png", b));
    int same = 0, differentUnshifted = 0, total = 0;
    for (int y = 200; y < 800; y += 3)
        for (int x = 100; x < 800; x += 3) {
            Rgb before = a.at(x, y), shiftedAfter = b.at(x + 60, y - 40), after = b.at(x, y);
            ++total;
            same += before.r == shiftedAfter.r && before.g == shiftedAfter.g && before.b == shiftedAfter.b;
            differentUnshifted += before.r != after.r || before.g != after.g || before.b != after.b;
        }
    EXPECT_EQ(same, total);
    EXPECT_GT(differentUnshifted, 0);
}

TEST(Navigation, PreviousAndNextViewGoThroughTheFrames) {
    Session r = run("key r\nFRAME\nprint menus\n"
                "wheel 300 300 -2\nFRAME\n"
                "choose 134 8\ndrag 400 400 700 600\nFRAME\n"
                "key [ cmd\nFRAME\nprint menus\n"
                "key [ cmd\nFRAME\nprint menus\n"
                "key [ cmd\nFRAME\n"
                "key ] cmd\nFRAME\n"
                "choose 134 17\nFRAME\nprint menus\n"
                "choose 134 16\nchoose 134 16\nFRAME\n"
                "hwheel 500 500 1\nFRAME\nprint menus\n"
                "key ] cmd\nFRAME\n"
                "key [ cmd\nFRAME\n");
    ASSERT_EQ(r.result.status, 0) << r.result.errors;
    const std::vector<Bounds>& f = r.frames;
    ASSERT_EQ(f.size(), 12u);
    const Bounds standard = f[0], wheeled = f[1], banded = f[2];
    EXPECT_NE(wheeled, standard);
    EXPECT_NE(banded, wheeled);
    EXPECT_EQ(f[3], wheeled);  // back
    EXPECT_EQ(f[4], standard); // back
    EXPECT_EQ(f[5], standard); // nothing further back
    EXPECT_EQ(f[6], wheeled);  // forward
    EXPECT_EQ(f[7], banded);   // forward, from the menu
    EXPECT_EQ(f[8], standard); // back twice, from the menu
    const Bounds moved = f[9];
    EXPECT_NEAR(moved.xmin - standard.xmin, 0.1 * standard.width(), 1e-12);
    EXPECT_EQ(f[10], moved);    // a new frame after going back dropped the ones ahead
    EXPECT_EQ(f[11], standard); // and back is where it was made

    // Previous View, Next View: enabled when there is somewhere to go.
    std::vector<std::string> states;
    for (const std::string& m : r.result.withPrefix("menu: 134 "))
        if (m.rfind("16 ", 0) == 0 || m.rfind("17 ", 0) == 0) states.push_back(m);
    EXPECT_EQ(states, (std::vector<std::string>{
                          "16 - disabled \"Previous View\"", "17 - disabled \"Next View\"", // standard, again
                          "16 - enabled \"Previous View\"", "17 - enabled \"Next View\"",   // back once
                          "16 - disabled \"Previous View\"", "17 - enabled \"Next View\"",  // at the start
                          "16 - enabled \"Previous View\"", "17 - disabled \"Next View\"",  // at the end
                          "16 - enabled \"Previous View\"", "17 - disabled \"Next View\"",  // new frame
                      }));
    // A view changes the frame and says so; going nowhere says nothing.
    EXPECT_EQ(boundsLines(r.result).size(), 12u);
}

TEST(Navigation, TheItemsFollowInTheWindowMenuAfterASeparator) {
    ScenarioResult r = runScenario("print menus\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    std::vector<std::string> window;
    for (const std::string& m : r.withPrefix("menu: 134 ")) window.push_back(m);
    ASSERT_EQ(window.size(), 17u);
    EXPECT_EQ(window[13], "14 - enabled \"White Background\"");
    EXPECT_EQ(window[14], "15 - disabled \"-\"");
    EXPECT_EQ(window[15], "16 - disabled \"Previous View\"");
    EXPECT_EQ(window[16], "17 - disabled \"Next View\"");
}

TEST(Navigation, HistoryBelongsToEachPlotAndItsKind) {
    Session r = run("wheel 300 300 -1\n"
                "key n cmd\nprint menus\n"       // a new plot has no views behind it
                "key ` cmd\nkey [ cmd\nFRAME\n" // the first plot still goes back
                "wheel 300 300 -1\nchoose 132 2\nprint menus\n");
    ASSERT_EQ(r.result.status, 0) << r.result.errors;
    std::vector<std::string> previous;
    for (const std::string& m : r.result.withPrefix("menu: 134 16 ")) previous.push_back(m);
    // Another plot kind starts afresh: a frame of the cobweb means nothing in a diagram of µ.
    EXPECT_EQ(previous, (std::vector<std::string>{"- disabled \"Previous View\"", "- disabled \"Previous View\""}));
    EXPECT_EQ(r.frames[0], (Bounds{-0.05, 1.05, -0.05, 1.05}));
}

TEST(Navigation, AZoomBeyondWhatCanBeShownIsRefused) {
    struct Case {
        const char* line;
    } cases[] = {{"wheel 400 400 -32767"}, {"wheel 400 400 32767"}, {"wheel 400 400 -700"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Refused with a beep: the frame, the console and the history stay as they were.
        Session r = run(std::string("wheel 400 400 -1\nFRAME\n") + c.line + "\nFRAME\nprint beeps\nkey [ cmd\nFRAME\n");
        ASSERT_EQ(r.result.status, 0) << r.result.errors;
        EXPECT_EQ(r.frames[1], r.frames[0]);
        EXPECT_EQ(r.result.withPrefix("beeps: "), std::vector<std::string>{"1"});
        EXPECT_EQ(boundsLines(r.result).size(), 3u);
        EXPECT_EQ(r.frames[2], (Bounds{-0.05, 1.05, -0.05, 1.05}));
    }
}

} // namespace
