// The pictures of every map and plot kind over a table of settings must stay exactly the
// pictures recorded in pictures.txt: a hash of every pixel of the plot's GL drawing.
// ILVARON_RECORD_PIXELS=FILE adds each test's part of the table to FILE instead of
// checking it.
#include "Map.h"
#include "PlotData.h"
#include "WindowHelpers.h"
#include "InProgram.h"

#include "tb/Driver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum FrameKind { standard = 0, zoomed = 1, wide = 2 };

struct Case {
    int map;      // 1 to 7, or 9 for the logistic map typed as a formula
    int kind;     // plot kind 1 to 5, or 12 for the Lyapunov plane
    int n;
    long time;
    int frame;    // FrameKind
    bool extras;  // critical overlay, box and scale on
    bool colour;  // an orange map on a plot without axes

    std::string name() const {
        std::ostringstream s;
        s << "map" << map << "-kind" << kind << "-n" << n << "-T" << time << "-frame" << frame
          << (extras ? "-extras" : "") << (colour ? "-colour" : "");
        return s.str();
    }
};

std::vector<Case> cases(int map) {
    std::vector<Case> all;
    for (int kind = 1; kind <= 5; ++kind) {
        for (int n : {1, 3})
            for (long t : {0L, 1L, 500L, 5000L}) {
                if (map == 9 && t != 500) continue;
                all.push_back({map, kind, n, t, standard, false, false});
            }
        all.push_back({map, kind, 1, 500, zoomed, true, false});
        // Four times the standard frame each way: poles, escapes and far-off vertices.
        all.push_back({map, kind, 1, 500, wide, true, false});
        all.push_back({map, kind, 3, 500, standard, false, true});
    }
    // The plane computes every pixel: a short orbit keeps it quick under the sanitizers.
    all.push_back({map, 12, 1, 50, standard, false, false});
    all.push_back({map, 12, 1, 50, zoomed, true, false});
    return all;
}

int gMap = 1;
std::map<std::string, std::string> gDrawn;

std::string hashOfPixels(int width, int height) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](unsigned char c) {
        h ^= c;
        h *= 1099511628211ull;
    };
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c) mix(rgba[i + c]);
    char text[64];
    std::snprintf(text, sizeof text, "%dx%d-%016llx", width, height, static_cast<unsigned long long>(h));
    return text;
}

void useMap(PlotData& plot, int map) {
    if (map != 9) return plot.setMap(map);
    expression::Result r = expression::compile("mu*x*(1-x)");
    std::unique_ptr<Map> like(newMap(1));
    plot.setFormulaMap(
        new formula("mu*x*(1-x)", r.program, like->xMin, like->xMax, like->muMin, like->muMax, like->mu));
}

void setShow(PlotData& plot, plotEnum what, bool on) {
    if ((plot.getShow(what) != 0) != on) plot.toggleShow(what);
}

// `print pictures`: draws every case in the front plot and keeps its hash.
bool drawAll(const tb::driver::Words&, std::ostream&) {
    PlotData* plot = GetPlotData();
    if (!plot) return false;
    // Long drawings send their parts as often as the clock allows: the parts must add up to
    // the picture drawn at once.
    setShowInterval(1);
    for (const Case& c : cases(gMap)) {
        useMap(*plot, c.map);
        plot->toggleShow(static_cast<plotEnum>(c.kind));
        Map& m = *plot->map();
        m.n = c.n;
        m.time = static_cast<std::int32_t>(c.time);
        if (c.colour) {
            m.color[0] = 1;
            m.color[1] = 0.5f;
            m.color[2] = 0;
        }
        setShow(*plot, showAxes, !c.colour);
        setShow(*plot, showCritical, c.extras);
        setShow(*plot, showBox, c.extras);
        setShow(*plot, showScale, c.extras);
        double x0, x1, y0, y1;
        plot->getCoordinates(&x0, &x1, &y0, &y1);
        const double w = x1 - x0, h = y1 - y0;
        if (c.frame == zoomed) plot->setCoordinates(x0 + 0.4 * w, x0 + 0.55 * w, y0 + 0.3 * h, y0 + 0.7 * h);
        if (c.frame == wide) plot->setCoordinates(x0 - 1.5 * w, x1 + 1.5 * w, y0 - 1.5 * h, y1 + 1.5 * h);
        Rect r;
        GetLocalWindowBounds(plot->window(), r);
        plot->draw(r);
        glFinish();
        gDrawn[c.name()] = hashOfPixels(r.right - r.left, r.bottom - r.top);
    }
    return true;
}

std::map<std::string, std::string> readTable(const std::string& path) {
    std::map<std::string, std::string> table;
    std::ifstream in(path);
    std::string name, hash;
    while (in >> name >> hash) table[name] = hash;
    return table;
}

// One map per test: each runs the program once, and the maps run side by side.
class Pictures : public testing::TestWithParam<int> {};

// ctest runs each map in a process of its own; the driver runs once per process.
TEST_P(Pictures, EveryCaseDrawsTheRecordedPixels) {
    gMap = GetParam();
    gDrawn.clear();
    std::string printed;
    const int status = runInProgram("print pictures\n", "pictures", drawAll, printed);
    ASSERT_EQ(status, 0) << printed;
    ASSERT_EQ(gDrawn.size(), cases(gMap).size()) << printed;

    if (const char* record = std::getenv("ILVARON_RECORD_PIXELS")) {
        std::ofstream out(record, std::ios::app);
        for (const auto& [caseName, hash] : gDrawn) out << caseName << ' ' << hash << '\n';
        GTEST_SKIP() << "added " << gDrawn.size() << " pictures to " << record;
    }
    const std::map<std::string, std::string> table = readTable(PIXEL_TABLE);
    for (const auto& [caseName, hash] : gDrawn) {
        auto it = table.find(caseName);
        ASSERT_NE(it, table.end()) << caseName << " is not in " << PIXEL_TABLE;
        EXPECT_EQ(hash, it->second) << caseName;
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, Pictures, testing::Values(1, 2, 3, 4, 5, 6, 7, 9),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param == 9 ? std::string("formula") : "map" + std::to_string(info.param);
                         });

} // namespace
