// Frames past the end of double precision: typed to sixty digits, reached with the wheel,
// kept by documents, and drawn from numbers that still tell every pixel column apart.
#include "Scenario.h"

#include <qd/qd_real.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

// The period-4 superstable parameter of the logistic map: the orbit of 0.5 comes back to it.
const char* const kSuperstable = "3.49856169932770151999894538194453926788687903654442683657282363852338532124";
// The end of the period-doubling cascade.
const char* const kCascadeEnd =
    "3.5699456718709449018420051513864989367638369115148323781079755299213628875001367775263210342163";

// 64 significant digits in exponent form, as a user may type them.
std::string text(const qd_real& v) { return v.to_string(64, 0, std::ios_base::scientific); }

bool parse(const std::string& s, qd_real& v) { return qd_real::read(s.c_str(), v) == 0; }

std::string temp(const std::string& name) {
    return testing::TempDir() + "ilvaron-deep-" + std::to_string(getpid()) + "-" + name;
}

// Window > Window Bounds with the four bounds typed.
std::string typedBounds(const std::string& xmin, const std::string& xmax, const std::string& ymin,
                        const std::string& ymax) {
    return "choose 134 7\ntype " + xmin + "\nkey tab\ntype " + xmax + "\nkey tab\ntype " + ymin + "\nkey tab\ntype " +
           ymax + "\nkey return\n";
}

struct Row {
    std::string first;
    double second;
};

// The rows of an exported table, its comment and header lines left out.
std::vector<Row> table(const std::string& path) {
    std::ifstream in(path);
    std::vector<Row> rows;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (line.rfind("#", 0) == 0) continue;
        if (header) {
            header = false;
            continue;
        }
        const std::size_t comma = line.find(',');
        rows.push_back(Row{line.substr(0, comma), std::stod(line.substr(comma + 1))});
    }
    return rows;
}

std::string titleOf(const ScenarioResult& r) {
    const std::vector<std::string> plots = r.withPrefix("window: plot visible ");
    return plots.empty() ? std::string() : plots.back().substr(plots.back().find('"'));
}

std::vector<std::string> boundsLines(const ScenarioResult& r) {
    std::vector<std::string> out;
    for (const std::string& l : r.withPrefix("console: "))
        if (l.rfind("Window Bounds: ", 0) == 0) out.push_back(l);
    return out;
}

TEST(DeepZoom, TheSuperstableParameterStandsOutAtEveryDepth) {
    const qd_real R(kSuperstable);
    struct Case {
        double half;
        const char* map; // the script that picks the map
    } cases[] = {{1e-22, ""}, {1e-50, ""}, {1e-30, "choose 131 9\ntype mu*x*(1-x)\nkey return\n"}};
    for (const Case& c : cases) {
        const double half = c.half;
        SCOPED_TRACE(half);
        SCOPED_TRACE(c.map);
        const std::string data = temp("lyapunov.csv");
        ScenarioResult r = runScenario(std::string(c.map) + "choose 132 4\n" + typedBounds(text(R - half), text(R + half), "-40", "1") +
                                       "print windows\nsave data " + data + "\n");
        ASSERT_EQ(r.status, 0) << r.errors;
        const std::vector<Row> rows = table(data);
        std::remove(data.c_str());
        ASSERT_EQ(rows.size(), 950u);
        // Every column its own mu; in doubles all of them would be one number.
        std::set<std::string> mus;
        std::size_t nearest = 0;
        qd_real closest(1.0);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            mus.insert(rows[i].first);
            qd_real mu;
            ASSERT_TRUE(parse(rows[i].first, mu)) << rows[i].first;
            if (abs(mu - R) < closest) {
                closest = abs(mu - R);
                nearest = i;
            }
        }
        EXPECT_EQ(mus.size(), rows.size());
        const auto lowest = std::min_element(rows.begin(), rows.end(),
                                             [](const Row& a, const Row& b) { return a.second < b.second; });
        const long at = lowest - rows.begin();
        EXPECT_LE(std::labs(at - static_cast<long>(nearest)), 2) << "lowest lambda at column " << at;
        // A cusp, not a flat line: the exponent well above the lowest a few columns away.
        EXPECT_GT(rows[nearest > 10 ? nearest - 10 : 0].second, lowest->second + 1);
        // The title tells the two ends apart.
        const std::string title = titleOf(r);
        const std::size_t open = title.rfind('('), comma = title.rfind(','), close = title.rfind(')');
        ASSERT_NE(open, std::string::npos);
        EXPECT_NE(title.substr(open + 1, comma - open - 1), title.substr(comma + 1, close - comma - 1)) << title;
    }
}

TEST(DeepZoom, SixtyDigitBoundsReadBackExactly) {
    const std::string lo = "3.56994567187094490184200515138649893676383691151483237810797",
                      hi = "3.56994567187094490184200515138649893676383691151483237810799",
                      bottom = "0.89249290925074365873607764290648326787402163458919474862131",
                      top = "0.89249290925074365873607764290648326787402163458919474862133";
    ScenarioResult r = runScenario("choose 132 2\n" + typedBounds(lo, hi, bottom, top) +
                                   "choose 134 7\nprint dialog\nkey escape\nclick 477 539\nprint console\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(r.dialogSays("3 edit \"" + lo + "\"")) << "the dialog again";
    EXPECT_TRUE(r.dialogSays("4 edit \"" + hi + "\""));
    EXPECT_TRUE(r.dialogSays("5 edit \"" + bottom + "\""));
    EXPECT_TRUE(r.dialogSays("6 edit \"" + top + "\""));
    const std::vector<std::string> lines = boundsLines(r);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Window Bounds: (" + lo + "," + hi + "," + bottom + "," + top + ")");
    // A click in the middle reads the point to the digits that tell it from its neighbours.
    const std::vector<std::string> console = r.withPrefix("console: ");
    ASSERT_FALSE(console.empty());
    EXPECT_EQ(console.back().rfind("(x,y) = 3.5699456718709449018420051513864989367638369115148323781079", 0), 0u)
        << console.back();
    EXPECT_NE(console.back().find(",0.892492909250743658736077642906483267874021634589194748621"), std::string::npos)
        << console.back();
}

TEST(DeepZoom, TheCascadeKeepsItsDigitsThroughADocument) {
    const qd_real mu(kCascadeEnd);
    const std::string doc = temp("cascade.ilvaron"), data = temp("cascade.csv");
    ScenarioResult saved = runScenario("choose 132 2\nchoose 133 3\ntype 20\nkey return\n" +
                                       typedBounds(text(mu - 1e-20), text(mu + 1e-20), "0", "1") +
                                       "print windows\nprint console\nsave document " + doc + "\nsave data " + data +
                                       "\n");
    ASSERT_EQ(saved.status, 0) << saved.errors;
    std::set<std::string> columns;
    for (const Row& row : table(data)) columns.insert(row.first);
    std::remove(data.c_str());
    EXPECT_EQ(columns.size(), 950u) << "every column its own mu";
    ScenarioResult opened = runScenario("open " + doc + "\nprint windows\nprint console\n");
    std::remove(doc.c_str());
    ASSERT_EQ(opened.status, 0) << opened.errors;
    EXPECT_EQ(titleOf(opened), titleOf(saved));
    ASSERT_FALSE(boundsLines(opened).empty());
    EXPECT_EQ(boundsLines(opened).back(), boundsLines(saved).back());
    EXPECT_NE(titleOf(saved).find("3.5699456718709449018"), std::string::npos) << titleOf(saved);
}

TEST(DeepZoom, TheWheelGoesDownToTheDeepestFrameAndBackWithoutDrift) {
    // Sixty notches at a time towards the cascade's end, then past the deepest frame, a
    // band zoom and back through the history, then all the way out again.
    std::string script = "choose 132 2\nchoose 133 3\ntype 10\nkey return\n";
    // The screen pixel of mu = 3.5699 in the standard frame, 0..4 over 950 columns from x = 2.
    const int h = 2 + static_cast<int>(3.5699 / 4 * 950), v = 300;
    for (int i = 0; i < 10; ++i) script += "wheel " + std::to_string(h) + " " + std::to_string(v) + " -60\n";
    script += "print console\nwheel " + std::to_string(h) + " " + std::to_string(v) + " -30\nprint beeps\n";
    script += "choose 134 8\ndrag 300 300 600 600\nprint console\nkey [ cmd\nprint console\n";
    for (int i = 0; i < 10; ++i) script += "wheel " + std::to_string(h) + " " + std::to_string(v) + " 60\n";
    script += "print console\nprint windows\n";
    ScenarioResult r = runScenario(script);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.withPrefix("beeps: "), std::vector<std::string>{"1"}) << "the frame past 1e-60 refused";
    const std::vector<std::string> lines = boundsLines(r);
    ASSERT_GE(lines.size(), 24u);
    // At the deepest frame: the two ends differ in their text.
    const std::string deepest = lines[lines.size() - 13];
    qd_real lo, hi;
    {
        const std::size_t open = deepest.find('('), comma = deepest.find(',');
        const std::size_t second = deepest.find(',', comma + 1);
        ASSERT_TRUE(parse(deepest.substr(open + 1, comma - open - 1), lo)) << deepest;
        ASSERT_TRUE(parse(deepest.substr(comma + 1, second - comma - 1), hi)) << deepest;
    }
    EXPECT_LT(lo, hi);
    EXPECT_LT(to_double((hi - lo) / lo), 1e-57);
    EXPECT_GT(to_double((hi - lo) / lo), 1e-60);
    // Back through the history comes to the deepest frame again, to the digit.
    EXPECT_NE(lines[lines.size() - 12], lines[lines.size() - 13]) << "the band zoom";
    EXPECT_EQ(lines[lines.size() - 11], lines[lines.size() - 13]);
    // All the way out: the standard frame exactly.
    EXPECT_EQ(lines.back(), "Window Bounds: (0,4,-0.05,1.05)");
    EXPECT_NE(titleOf(r).find("(0.000000,4.000000)"), std::string::npos) << titleOf(r);
}

} // namespace
