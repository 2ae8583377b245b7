// The Lyapunov plane in the program: its menu item and title, the forcing sequence's
// dialog and its faults, a click's read-out, and its table against the orbit followed here.
#include "Scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A small screen and a short orbit keep every pixel's work small.
const std::vector<std::string> kSmall = {"--screen", "400x300"};
const std::string kShort = "choose 133 3\ntype 60\nkey return\n";

TEST(LyapunovPlane, TheMenuItemTitleAndSequenceDialog) {
    ScenarioResult r = runScenario(kShort + "choose 132 12\nprint windows\nchoose 133 8\nprint dialog\ntype abc\nkey return\n"
                                            "print dialog\nkey return\nprint dialog\ntype aabab\nkey return\nprint windows\n"
                                            "choose 133 8\nkey escape\nprint windows\nprint menus\n",
                                   kSmall);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(plotTitle(r, 0), "\"Logistic Map f=\xC2\xB5*x*(1-x), Lyapunov Plane AB, A= (0.000000,4.000000) B= (0.000000,4.000000)\"");
    EXPECT_TRUE(r.dialogSays("Input a sequence of A and B"));
    EXPECT_TRUE(r.dialogSays("A forcing sequence is 1 to 64 letters A or B, such as AB or AABAB."));
    // The dialog comes back with what was typed.
    std::vector<std::string> items = r.withPrefix("item: ");
    EXPECT_NE(std::find(items.begin(), items.end(), "3 edit \"abc\""), items.end());
    EXPECT_EQ(plotTitle(r, 1), "\"Logistic Map f=\xC2\xB5*x*(1-x), Lyapunov Plane AABAB, A= (0.000000,4.000000) B= (0.000000,4.000000)\"");
    EXPECT_EQ(plotTitle(r, 2), plotTitle(r, 1)) << "Cancel keeps the sequence";
    std::vector<std::string> menus = r.withPrefix("menu: 132 12 ");
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_NE(menus[0].find("\"Lyapunov Plane\""), std::string::npos);
    std::vector<std::string> sequence = r.withPrefix("menu: 133 8 ");
    ASSERT_EQ(sequence.size(), 1u);
    EXPECT_NE(sequence[0].find("\"Forcing Sequence...\""), std::string::npos);
}

TEST(LyapunovPlane, TheCircleMapsPlaneIsMuAndOmega) {
    ScenarioResult r = runScenario(kShort + "choose 131 7\nchoose 132 12\nprint windows\nclick 100 150\nprint console\n", kSmall);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(plotTitle(r, 0).find("Lyapunov Plane, \xC2\xB5= (0.000000,2.000000) \xCE\xA9= (0.000000,1.000000)"),
              std::string::npos)
        << plotTitle(r, 0);
    std::vector<std::string> console = r.withPrefix("console: ");
    ASSERT_FALSE(console.empty());
    EXPECT_EQ(console.back().rfind("\xC2\xB5 = ", 0), 0u) << console.back();
    EXPECT_NE(console.back().find(", \xCE\xA9 = "), std::string::npos) << console.back();
    EXPECT_NE(console.back().find(", lambda = "), std::string::npos) << console.back();
}

double logisticPlane(double a, double b, const std::string& s, int t) {
    auto param = [&](long k) { return s[static_cast<std::size_t>((k - 1) % static_cast<long>(s.size()))] == 'A' ? a : b; };
    double x = 0.5;
    long k = 1;
    for (; k <= t / 10; ++k) x = param(k) * x * (1 - x);
    double sum = 0;
    for (long j = 0; j < t; ++j, ++k) {
        sum += std::log(std::fabs(param(k) * (1 - 2 * x)));
        x = param(k) * x * (1 - x);
    }
    return sum / t;
}

// Every pixel of the window, row by row from the bottom, with the exponent the orbit gives.
TEST(LyapunovPlane, TheTableHoldsEveryPixelsExponent) {
    char name[] = "/tmp/ilvaron-plane-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string dir = name;
    std::ofstream(dir + "/p.ilvaron") << "format = 1\n[[plot]]\nmap = \"logistic\"\nkind = \"lyapunov-plane\"\n"
                                         "sequence = \"AABAB\"\niterations = 80\nframe = [3.4, 3.9, 3.3, 3.8]\n";
    ScenarioResult r = runScenario("", {"--screen", "400x300", "--open", dir + "/p.ilvaron", "--save-data", dir + "/p.csv"});
    ASSERT_EQ(r.status, 0) << r.errors;
    std::ifstream in(dir + "/p.csv");
    std::string line, header;
    long rows = 0, checked = 0;
    double firstB = NAN, lastB = NAN;
    while (std::getline(in, line)) {
        if (line.rfind("# ", 0) == 0) continue;
        if (header.empty()) {
            header = line;
            continue;
        }
        double a, b, lambda;
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%lf,%lf", &a, &b, &lambda), 3) << line;
        if (rows == 0) firstB = b;
        lastB = b;
        // Every 97th row, so that the check stays quick.
        if (rows++ % 97 == 0) {
            EXPECT_NEAR(lambda, logisticPlane(a, b, "AABAB", 80), 1e-12) << line;
            ++checked;
        }
    }
    EXPECT_EQ(header, "a,b,lambda");
    // The plot's content on a 400x300 screen is over 200 pixels square.
    EXPECT_GT(rows, 40000);
    EXPECT_GT(checked, 300);
    EXPECT_EQ(firstB, 3.3);
    EXPECT_LT(firstB, lastB);
    std::filesystem::remove_all(dir);
}

TEST(LyapunovPlane, TheSamePictureWithOneWorkerAndWithMany) {
    // Every analysis whose columns run on several threads: a plane of the logistic map and
    // one of the circle map, the Lyapunov plot and the exit-time plot, of built-in and
    // typed maps.
    const struct Case {
        const char* name;
        std::string script;
    } cases[] = {
        {"plane", "choose 132 12\nchoose 133 8\ntype AABAB\nkey return\n"},
        {"circle", "choose 131 7\nchoose 132 12\n"},
        {"lyapunov", "choose 132 4\n"},
        {"exit", "choose 131 5\nchoose 132 5\n"},
        // Their columns run several side by side where the map can step them so: the
        // cosine map's and typed maps' as well (the time set again for the map chosen).
        {"lyapunov-cosine", "choose 131 2\n" + kShort + "choose 132 4\n"},
        {"lyapunov-formula", "choose 131 9\ntype mu*cos(x)\nkey return\n" + kShort + "choose 132 4\n"},
        {"exit-formula", "choose 131 9\ntype mu*x*(1-x)\nkey return\n" + kShort + "choose 132 5\n"},
    };
    const std::string base = "/tmp/ilvaron-workers-" + std::to_string(getpid()) + "-";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Image> pictures;
        for (const char* workers : {"1", "3", ""}) {
            const std::string png = base + c.name + workers + ".png";
            if (*workers) setenv("ILVARON_WORKERS", workers, 1);
            else unsetenv("ILVARON_WORKERS");
            ScenarioResult r = runScenario(kShort + c.script + "save plot " + png + "\n", kSmall);
            unsetenv("ILVARON_WORKERS");
            ASSERT_EQ(r.status, 0) << r.errors;
            Image image;
            ASSERT_TRUE(takePng(png, image));
            std::remove(png.c_str());
            pictures.push_back(image);
        }
        for (std::size_t i = 1; i < pictures.size(); ++i) {
            ASSERT_EQ(pictures[i].width, pictures[0].width);
            ASSERT_EQ(pictures[i].height, pictures[0].height);
            EXPECT_EQ(differingPixels(pictures[i], pictures[0], 0, 0, pictures[0].width, pictures[0].height), 0) << i;
        }
    }
}

TEST(LyapunovPlane, ABadWorkerCountIsSaidAndIgnored) {
    setenv("ILVARON_WORKERS", "many", 1);
    ScenarioResult r = runScenario(kShort + "choose 132 12\nprint windows\n", kSmall);
    unsetenv("ILVARON_WORKERS");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(r.errors.find("ILVARON_WORKERS is a number from 1 to 64, not \"many\""), std::string::npos) << r.errors;
    EXPECT_FALSE(plotTitle(r, 0).empty());
}

} // namespace
