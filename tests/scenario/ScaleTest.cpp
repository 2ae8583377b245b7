// The numbered scale a plot shows on request: where its ticks and labels land, and that
// without it the picture is exactly as before.
#include "Scenario.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <set>

namespace {

// The first plot's content on the default screen.
constexpr int kLeft = 2, kTop = 64, kSize = 950;

std::string shotPath(const std::string& name) {
    return "/tmp/ilvaron-scale-" + std::to_string(getpid()) + "-" + name + ".png";
}

struct Shots {
    Image off, on;
};

// Runs SETUP, shoots the screen, turns the scale on, shoots again.
Shots shootWithAndWithout(const std::string& setup, ScenarioResult* result = nullptr) {
    Shots s;
    std::string off = shotPath("off"), on = shotPath("on");
    ScenarioResult r = runScenario(setup + "shot " + off + "\nchoose 132 10\nshot " + on + "\nprint console\n");
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(takePng(off, s.off));
    EXPECT_TRUE(takePng(on, s.on));
    if (result) *result = r;
    return s;
}

bool differs(const Shots& s, int x, int y) {
    Rgb a = s.off.at(x, y), b = s.on.at(x, y);
    return a.r != b.r || a.g != b.g || a.b != b.b;
}

// Columns where the scale changed the row `depth` pixels above the bottom edge: only the
// long ticks reach that high.
std::vector<int> majorColumns(const Shots& s, int right, int bottom) {
    std::vector<int> out;
    for (int x = kLeft; x < right; ++x)
        if (differs(s, x, bottom - 6) && differs(s, x, bottom - 1)) out.push_back(x - kLeft);
    return out;
}

std::vector<int> majorRows(const Shots& s, int bottom) {
    std::vector<int> out;
    for (int y = kTop; y < bottom; ++y)
        if (differs(s, kLeft + 5, y) && differs(s, kLeft, y)) out.push_back(y - kTop);
    return out;
}

int position(double v, double lo, double hi, int size) {
    return static_cast<int>(std::trunc((v - lo) * size / (hi - lo) + 0.5));
}

TEST(Scale, TicksOfTheStandardFrames) {
    struct Case {
        int kind;
        double xlo, xhi, xstep, ylo, yhi, ystep;
    } cases[] = {
        {1, -0.05, 1.05, 0.1, -0.05, 1.05, 0.1},
        {2, 0, 4, 0.5, -0.05, 1.05, 0.1},
        {3, -0.05, 1.05, 0.1, 0, 100, 10},
        {4, 0, 4, 0.5, -5, 1, 1},
        {5, -0.05, 1.05, 0.1, 0, 100, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Shots s = shootWithAndWithout("choose 132 " + std::to_string(c.kind) + "\n");
        std::vector<int> want;
        for (double k = std::ceil(c.xlo / c.xstep); k * c.xstep <= c.xhi + 1e-12; ++k) {
            int h = position(k * c.xstep, c.xlo, c.xhi, kSize);
            if (h < kSize) want.push_back(h);
        }
        EXPECT_EQ(majorColumns(s, kLeft + kSize, kTop + kSize), want);
        std::vector<int> wantRows;
        for (double k = std::floor(c.yhi / c.ystep); k * c.ystep >= c.ylo - 1e-12; --k) {
            int v = position(c.yhi - k * c.ystep, 0, c.yhi - c.ylo, kSize);
            if (v < kSize) wantRows.push_back(v);
        }
        EXPECT_EQ(majorRows(s, kTop + kSize), wantRows);
        // A label's ink just above each long tick of the bottom edge, away from the ends.
        for (int h : want) {
            if (h < 40 || h > kSize - 40) continue;
            int ink = 0;
            for (int y = kTop + kSize - 22; y < kTop + kSize - 9; ++y)
                for (int x = kLeft + h - 12; x <= kLeft + h + 12; ++x) ink += differs(s, x, y);
            EXPECT_GT(ink, 8) << "no label over the tick at column " << h;
        }
    }
}

TEST(Scale, OffByDefaultAndOffAgainRestoresThePicture) {
    std::string first = shotPath("first"), again = shotPath("again");
    ScenarioResult r = runScenario("choose 132 2\nshot " + first +
                                   "\nchoose 132 10\nchoose 131 3\nchoose 132 2\nchoose 131 1\nchoose 132 10\nshot " +
                                   again + "\nchoose 132 10\nchoose 132 6\nprint menus\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    Image a, b;
    ASSERT_TRUE(takePng(first, a));
    ASSERT_TRUE(takePng(again, b));
    // The toggle survived a change of map and of plot kind; turned off, nothing of it stays
    // in the plot (the console below has more lines by now).
    EXPECT_EQ(differingPixels(a, b, kLeft, kTop, kLeft + kSize, kTop + kSize), 0);
    bool marked = false;
    for (const std::string& m : r.withPrefix("menu: "))
        if (m.rfind("132 10 ", 0) == 0) marked = m.find(" check ") != std::string::npos;
    EXPECT_TRUE(marked) << "item 10 carries the mark while the scale is on";
}

// Labels on the bottom edge: clusters of changed pixels in the band above the ticks.
std::vector<std::pair<int, int>> labelClusters(const Shots& s, int right, int bottom) {
    std::vector<std::pair<int, int>> out;
    int start = -1, lastInk = -100;
    for (int x = kLeft; x < right; ++x) {
        bool ink = false;
        for (int y = bottom - 22; y < bottom - 9 && !ink; ++y) ink = differs(s, x, y);
        if (!ink) continue;
        if (x - lastInk > 3) {
            if (start >= 0) out.push_back({start, lastInk});
            start = x;
        }
        lastInk = x;
    }
    if (start >= 0) out.push_back({start, lastInk});
    return out;
}

TEST(Scale, DeepAndWideZoomsAndAGrownWindow) {
    // Zoom in six times on a ten-pixel band around µ = 3.5699 of the bifurcation
    // diagram: about 1e-11 wide. Zoom out ten times with one-pixel bands: very wide.
    std::string deep = "choose 132 2\n";
    for (int i = 0; i < 6; ++i) deep += "choose 134 8\ndrag 846 500 856 510\n";
    std::string wide = "choose 132 4\n";
    for (int i = 0; i < 4; ++i) wide += "choose 134 9\ndrag 400 500 401 501\n";
    struct Case {
        const char* name;
        std::string setup;
        int right, bottom;
    } cases[] = {
        {"deep", deep, kLeft + kSize, kTop + kSize},
        {"wide", wide, kLeft + kSize, kTop + kSize},
        {"grown", "drag 944 1006 544 606\n", kLeft + 550, kTop + 550},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenarioResult r;
        Shots s = shootWithAndWithout(c.setup, &r);
        std::vector<int> cols = majorColumns(s, c.right, c.bottom);
        ASSERT_GE(cols.size(), 2u);
        for (std::size_t i = 1; i < cols.size(); ++i) EXPECT_GE(cols[i] - cols[i - 1], 75);
        std::vector<std::pair<int, int>> labels = labelClusters(s, c.right, c.bottom);
        EXPECT_GE(labels.size(), 2u);
        for (std::size_t i = 1; i < labels.size(); ++i)
            EXPECT_GT(labels[i].first - labels[i - 1].second, 3) << "labels touch";
        EXPECT_GE(majorRows(s, c.bottom).size(), 2u);
    }
}

TEST(Scale, LabelsReadOverDenseDataOnAPlateOfTheBackground) {
    // The chaotic end of the logistic map's diagram: blue on nearly every pixel.
    for (const char* background : {"1.0", "0.0"}) {
        SCOPED_TRACE(background);
        const bool white = background[0] == '1';
        std::string doc = shotPath("dense") + ".ilvaron";
        std::FILE* f = std::fopen(doc.c_str(), "w");
        ASSERT_TRUE(f);
        std::fprintf(f, "format = 1\n[[plot]]\nmap = \"logistic\"\nkind = \"bifurcation\"\niterations = 2000\n"
                        "frame = [3.88, 4.0, -0.05, 1.05]\nbackground = [%s, %s, %s]\n",
                     background, background, background);
        std::fclose(f);
        Shots s = shootWithAndWithout("open " + doc + "\n");
        std::remove(doc.c_str());
        // The left edge's labels 0.3, 0.5 and 0.7: the middle rows of their glyphs.
        for (double value : {0.3, 0.5, 0.7}) {
            const int v = kTop + position(1.05 - value, 0, 1.1, kSize);
            int blueBefore = 0, ink = 0, other = 0;
            for (int y = v - 3; y <= v + 3; ++y)
                for (int x = kLeft + 10; x < kLeft + 28; ++x) {
                    blueBefore += isBlue(s.off.at(x, y));
                    Rgb c = s.on.at(x, y);
                    if (white ? isBlack(c) : isWhite(c)) ++ink;
                    else if (!(white ? isWhite(c) : isBlack(c))) ++other;
                }
            EXPECT_GT(blueBefore, 40) << "the data is dense under the label " << value;
            EXPECT_GT(ink, 10) << "the label " << value << " shows";
            EXPECT_EQ(other, 0) << "only the plate and the glyphs under the label " << value;
        }
    }
}

} // namespace
