// The example scripts run as a user runs them, each making the pictures it names.
#include "Scenario.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// One picture a script asks for: its path as the script wrote it, before redirection, and the size
// in pixels the saved file must have.
struct Output {
    std::string name;
    int width, height;
};

// The script with its pictures written into dir instead of the current folder, and the
// pictures it makes: a plot on the default screen is 950 pixels square, a shot the screen.
std::string redirected(const std::string& script, const std::string& dir, std::vector<Output>& outputs) {
    std::istringstream in(script);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        // Each line is tried against both prefixes, but at most one can match since they differ in
        // their first letter. For example, "shot figs/a.png" with dir "/tmp/x" becomes "shot
        // /tmp/x/figs/a.png" and records {"figs/a.png", 1280, 1024}.
        for (const auto& [prefix, w, h] : {std::tuple{"save plot ", 950, 950}, std::tuple{"shot ", 1280, 1024}}) {
            std::string p = prefix;
            if (line.compare(0, p.size(), p) == 0) {
                outputs.push_back({line.substr(p.size()), w, h});
                line = p + dir + "/" + line.substr(p.size());
                // Creates any folder named inside the picture's path under dir, so that writing
                // the file has somewhere to go.
                fs::create_directories(fs::path(line.substr(p.size())).parent_path());
            }
        }
        // Every line, the last included, gets a newline, whether or not the original ended with
        // one.
        out += line + "\n";
    }
    return out;
}

TEST(Examples, EveryScriptMakesItsPictures) {
    // mkdtemp rewrites the XXXXXX in place, so the name must be a writable array; a null result
    // means no directory was made.
    char name[] = "/tmp/ilvaron-examples-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string dir = name;
    int scripts = 0;
    // directory_iterator visits entries in an unspecified order, so each script is checked on its
    // own and none relies on another having run.
    for (const fs::directory_entry& e : fs::directory_iterator(ILVARON_EXAMPLES)) {
        if (e.path().extension() != ".script") continue;
        ++scripts;
        std::ifstream file(e.path());
        std::stringstream text;
        text << file.rdbuf();
        std::vector<Output> outputs;
        // outputs is filled by redirected before the script runs, so it lists what the script
        // should have written.
        ScenarioResult r = runScenario(redirected(text.str(), dir, outputs));
        const std::string what = e.path().filename().string();
        // A failing script stops the whole test here, and the scripts after it are not run.
        ASSERT_EQ(r.status, 0) << what << ": " << r.errors;
        EXPECT_FALSE(outputs.empty()) << what << " makes no picture";
        for (const Output& o : outputs) {
            Image img;
            // The relative name is joined to dir exactly as redirected rewrote it.
            ASSERT_TRUE(readPng(dir + "/" + o.name, img)) << what << ": " << o.name;
            EXPECT_EQ(img.width, o.width) << o.name;
            EXPECT_EQ(img.height, o.height) << o.name;
            // Counts non-white pixels: a 950 by 950 plot has 902500 pixels, of which more than
            // 2000 must be drawn.
            int ink = 0;
            for (int y = 0; y < img.height; ++y)
                for (int x = 0; x < img.width; ++x) ink += !isWhite(img.at(x, y));
            EXPECT_GT(ink, 2000) << o.name << " is nearly empty";
        }
        if (what == "period-3-window.script") {
            // Zoomed twice, down to the window between µ = 3.82 and 3.87.
            std::vector<std::string> console = r.withPrefix("console: Window Bounds: (");
            ASSERT_FALSE(console.empty());
            // The text after the prefix starts with the lower bound, and atof stops at the comma:
            // "3.82,3.87,..." gives 3.82.
            double lo = std::atof(console.back().c_str());
            // Parsing from just past the first comma gives the second number, 3.87 in that
            // example.
            double hi = std::atof(console.back().substr(console.back().find(',') + 1).c_str());
            EXPECT_NEAR(lo, 3.82, 0.005);
            EXPECT_NEAR(hi, 3.87, 0.005);
        }
    }
    // An examples folder with too few scripts fails here instead of passing with nothing checked.
    EXPECT_GE(scripts, 5);
    std::system(("rm -rf '" + dir + "'").c_str());
}

// The examples' Makefile makes each document's figure with no script: the same picture as
// the document opened by the driver.
TEST(Examples, TheMakefileMakesEachDocumentsFigure) {
    char name[] = "/tmp/ilvaron-example-docs-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string dir = name;
    // make runs in a copy, so the figures it writes land in the temporary directory.
    fs::copy(ILVARON_EXAMPLES, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const std::string make = "make -s -C '" + dir + "' figures ILVARON_SCRIPT='" + ILVARON_SCRIPT + "' >'" + dir +
                             "/make.log' 2>&1";
    // make's output goes to make.log, which the failure message names.
    ASSERT_EQ(std::system(make.c_str()), 0) << "see " << dir << "/make.log";
    int documents = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        if (e.path().extension() != ".ilvaron") continue;
        ++documents;
        fs::path png = e.path();
        // Each document's figure is expected beside it, with the same stem and a .png extension.
        png.replace_extension(".png");
        // The same file is overwritten for each document in turn.
        const std::string opened = dir + "/opened.png";
        ScenarioResult r = runScenario("open " + e.path().string() + "\nsave plot " + opened + "\n");
        ASSERT_EQ(r.status, 0) << r.errors;
        Image made, byDriver;
        ASSERT_TRUE(readPng(png.string(), made)) << png;
        ASSERT_TRUE(readPng(opened, byDriver));
        // The sizes must match before comparing, because the comparison covers made's full extent.
        ASSERT_EQ(made.width, byDriver.width);
        ASSERT_EQ(made.height, byDriver.height);
        EXPECT_EQ(differingPixels(made, byDriver, 0, 0, made.width, made.height), 0) << png;
    }
    EXPECT_GE(documents, 1);
    fs::remove_all(dir);
}

} // namespace
