// Documents: plots saved and opened again as they were, bad documents refused with what is
// wrong, and each plot kind's numbers out as a table checked against arithmetic done here.
#include "Scenario.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A scratch folder that lives as long as the object: mkdtemp makes a fresh directory, the
// destructor removes it with everything left inside, and operator/ builds paths within it.
class Folder {
public:
    Folder() {
        char name[] = "/tmp/ilvaron-documents-XXXXXX";
        // mkdtemp rewrites the X's of the buffer in place, which is why the template is a writable
        // array; on success name then holds the created folder's path.
        path_ = mkdtemp(name) ? name : "/tmp";
    }
    ~Folder() {
        // The error_code overload reports a failed removal instead of throwing, so a destructor
        // never throws.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // A plain join with a slash; dir / "" yields the folder path with a trailing slash, as used
    // for HOME and for directory_iterator below.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string contents(const std::string& path) {
    // Reads the whole file in binary, so PNG and document bytes compare exactly; a missing file
    // gives an empty string. The extra parentheses keep the first iterator from being parsed as a
    // function declaration.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// before the next scenario opens it.
void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A map by its Map menu item, the typed one through the Formula... dialog.
std::string chooseMap(int item) {
    // Item 9 goes through the Formula... dialog with a typed map; any other item is chosen
    // directly, e.g. chooseMap(3) gives "choose 131 3\n".
    return item == 9 ? "choose 131 9\ntype x*exp(mu*(1-x))\nkey return\n" : "choose 131 " + std::to_string(item) + "\n";
}

// Every plot's picture, front to back, the plots going round with Next Plot.
std::string savePlots(const Folder& dir, const std::string& prefix, int count) {
    std::string s;
    // Each step saves the front plot and then chooses Next Plot, so prefix0 is the front plot and,
    // with count equal to the number of plots, the order matches from one run to the next.
    for (int i = 0; i < count; ++i) s += "save plot " + dir / (prefix + std::to_string(i) + ".png") + "\nchoose 134 1\n";
    return s;
}

// The parameter is the Map menu item passed to chooseMap.
class RoundTrip : public testing::TestWithParam<int> {};

// Five plots of one map, one of each kind and each changed from its defaults some other way,
// come back from their document with the same windows, titles and pixels.
TEST_P(RoundTrip, EveryKindComesBackAsItWas) {
    const int map = GetParam();
    Folder dir;
    const std::string doc = dir / "plots.ilvaron";
    // Space-bar steps are drawn over the picture at once; Standard Scale draws it whole.
    std::string make = chooseMap(map) + "key up\nkey space\nkey space\nchoose 134 6\n";
    // Each later block begins with choose 129 1 and the map again, so the five blocks make five
    // plots, each then given its kind by a Plot menu item and changed once more.
    make += "choose 129 1\n" + chooseMap(map) + "choose 132 2\nkey right\nchoose 132 9\n";
    make += "choose 129 1\n" + chooseMap(map) + "choose 132 3\nchoose 134 13\n";
    make += "choose 129 1\n" + chooseMap(map) + "choose 132 4\nkey down\nchoose 132 10\n";
    make += "choose 129 1\n" + chooseMap(map) + "choose 132 5\nchoose 134 7\ntype 0.25\nkey tab\ntype 0.75\nkey return\n";
    // Two separate runs: the first builds and saves, the second only opens, so nothing but the
    // document carries the plots across.
    ScenarioResult before = runScenario(make + "print windows\nsave document " + doc + "\n" + savePlots(dir, "a", 5));
    ASSERT_EQ(before.status, 0) << before.errors;
    ScenarioResult after = runScenario("open " + doc + "\nprint windows\n" + savePlots(dir, "b", 5));
    ASSERT_EQ(after.status, 0) << after.errors;

    // The parameter dialog, kept hidden between uses, is no plot's business.
    auto shown = [](const ScenarioResult& r) {
        std::vector<std::string> w = r.withPrefix("window: ");
        // Drops the hidden dialog's line so a dialog shown in one run and not the other does not
        // fail the comparison.
        std::erase_if(w, [](const std::string& line) { return line.rfind("dialog hidden", 0) == 0; });
        return w;
    };
    EXPECT_EQ(shown(after), shown(before)) << contents(doc);
    for (int i = 0; i < 5; ++i) {
        const std::string a = contents(dir / ("a" + std::to_string(i) + ".png"));
        EXPECT_FALSE(a.empty());
        // Compared as a bool rather than with EXPECT_EQ, so a failure prints the document instead
        // of two PNG files' bytes.
        EXPECT_TRUE(a == contents(dir / ("b" + std::to_string(i) + ".png"))) << "plot " << i << "\n" << contents(doc);
    }
}

// Every Map menu item tried here, with 9 standing for a typed formula.
INSTANTIATE_TEST_SUITE_P(Maps, RoundTrip, testing::Values(1, 2, 3, 4, 5, 6, 7, 9));

TEST(Documents, AHandWrittenDocumentNeedsOnlyTheMapAndKind) {
    Folder dir;
    // The smallest document: a format line and one plot table with only map and kind, the rest
    // left to defaults.
    write(dir / "min.ilvaron", "format = 1\n[[plot]]\nmap = \"tent\"\nkind = \"lyapunov\"\n");
    ScenarioResult opened = runScenario("open " + dir / "min.ilvaron" + "\nprint windows\nsave plot " + dir / "a.png\n");
    // The same plot made from the menus; the test expects the same title and the same picture
    // bytes as the opened document.
    ScenarioResult chosen = runScenario("choose 131 6\nchoose 132 4\nprint windows\nsave plot " + dir / "b.png\n");
    ASSERT_EQ(opened.status, 0) << opened.errors;
    ASSERT_EQ(chosen.status, 0) << chosen.errors;
    EXPECT_EQ(plotTitle(opened, 0), plotTitle(chosen, 0));
    // Exactly one plot window line means the default plot was replaced, not joined, by the
    // document's plot.
    EXPECT_EQ(opened.withPrefix("window: plot").size(), 1u) << "the document's plots replace the open ones";
    EXPECT_TRUE(contents(dir / "a.png") == contents(dir / "b.png"));
}

TEST(Documents, BadDocumentsSayWhereAndWhat) {
    Folder dir;
    std::string noise;
    // Fixed bytes, the same each run: 7919 is odd, so every 256 consecutive values of i give all
    // 256 byte values, NUL and non-UTF-8 bytes among them.
    for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 7919 + 13) % 256);
    const struct {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"not-toml", "format = 1\n[[plot]\nmap = \"tent\"\n", "(line 2)"},
        {"wrong-type", "[[plot]]\nmap = \"tent\"\nmu = \"high\"\n", "(line 3): mu must be a finite number"},
        {"unknown-map", "[[plot]]\nmap = \"henon\"\n", "unknown map \"henon\""},
        {"unknown-kind", "[[plot]]\nmap = \"tent\"\nkind = \"phase\"\n", "(line 3): unknown kind \"phase\""},
        {"infinite-frame", "[[plot]]\nmap = \"tent\"\nframe = [0, inf, 0, 1]\n", "(line 3): frame must be"},
        {"reversed-frame", "[[plot]]\nmap = \"tent\"\nframe = [0, 1, 1, 0]\n", "(line 3): frame must be"},
        {"negative-time", "[[plot]]\nmap = \"tent\"\niterations = -5\n", "(line 3): iterations must be"},
        {"bad-formula", "[[plot]]\nmap = \"formula\"\nformula = \"x*(1-\"\n", "(line 3): the formula does not compile"},
        {"no-plot", "format = 1\n", "one or more [[plot]] tables"},
        {"newer-format", "format = 2\n[[plot]]\nmap = \"tent\"\n", "format 1"},
        {"noise", noise, "could not be opened"},
    };
    // Each bad document is opened from the command line with a picture to save; the run must end
    // with status 1, name the file in quotes, say the expected phrase and write no picture.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir / (std::string(c.name) + ".ilvaron");
        write(file, c.text);
        ScenarioResult r = runScenario("", {"--open", file, "--save-plot", dir / "never.png"});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.errors.find("\"" + std::string(c.name) + ".ilvaron\""), std::string::npos) << r.errors;
        EXPECT_NE(r.errors.find(c.says), std::string::npos) << r.errors;
        EXPECT_FALSE(fs::exists(dir / "never.png"));
    }
    // A path that was never written has its own message, distinct from a file that fails to parse.
    ScenarioResult missing = runScenario("", {"--open", dir / "absent.ilvaron"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.errors.find("there is no such file"), std::string::npos) << missing.errors;
}

// Opened from a script, a bad document is an alert, and the plots stay as they were.
TEST(Documents, ABadDocumentLeavesThePlotsAlone) {
    Folder dir;
    write(dir / "bad.ilvaron", "[[plot]]\nmap = \"tent\"\nn = 0\n");
    ScenarioResult r = runScenario("choose 132 2\nprint windows\nopen " + dir / "bad.ilvaron" +
                                   "\nprint dialog\nkey return\nprint windows\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    // The dialog text is printed with its quotes escaped, hence the backslash before the closing
    // quote of the file name.
    EXPECT_TRUE(r.dialogSays("bad.ilvaron\\\" could not be opened (line 3): n must be a whole number"));
    std::vector<std::string> windows = r.withPrefix("window: ");
    // The windows are printed once before and once after the failed open, so the lines split into
    // two equal halves that must match.
    ASSERT_EQ(windows.size() % 2, 0u);
    const std::size_t half = windows.size() / 2;
    EXPECT_EQ(std::vector<std::string>(windows.begin(), windows.begin() + half),
              std::vector<std::string>(windows.begin() + half, windows.end()));
}

// The rows of a CSV file without its comment lines and header, split at commas.
std::vector<std::vector<std::string>> rows(const std::string& path, std::string& header) {
    // header is filled only while it is empty, so a caller must clear it before reading a second
    // export, as EachKindsTableHoldsItsNumbers does.
    std::vector<std::vector<std::string>> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("# ", 0) == 0) continue;
        if (header.empty()) {
            header = line;
            continue;
        }
        std::vector<std::string> fields;
        std::stringstream s(line);
        for (std::string f; std::getline(s, f, ',');) fields.push_back(f);
        out.push_back(fields);
    }
    return out;
}

// A field that does not parse reads as 0.
double number(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

std::vector<std::vector<std::string>> exportOf(const Folder& dir, const std::string& document, std::string& header) {
    write(dir / "doc.ilvaron", "format = 1\n[[plot]]\n" + document);
    // A comma locale must not change the decimal point.
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    ScenarioResult r = runScenario("", {"--open", dir / "doc.ilvaron", "--save-data", dir / "out.csv"});
    unsetenv("LC_ALL");
    EXPECT_EQ(r.status, 0) << r.errors;
    return rows(dir / "out.csv", header);
}

TEST(Documents, EachKindsTableHoldsItsNumbers) {
    Folder dir;
    std::string header;
    {
        auto t = exportOf(dir, "map = \"logistic\"\nmu = 3.7\ninitial = 0.3\niterations = 200\n", header);
        EXPECT_EQ(header, "step,x");
        ASSERT_EQ(t.size(), 201u);
        // Step 0 is the initial value itself; 200 iterations add 200 more rows.
        EXPECT_EQ(number(t[0][1]), 0.3);
        for (std::size_t k = 1; k < t.size(); ++k) {
            const double x = number(t[k - 1][1]);
            // Exact equality: each step is recomputed here from the previous printed value, so the
            // export must print enough digits to give back the same double.
            EXPECT_EQ(number(t[k][1]), 3.7 * x * (1 - x)) << "step " << k;
        }
    }
    header.clear();
    {
        auto t = exportOf(dir, "map = \"logistic\"\nmu = 3.8\niterations = 5000\nkind = \"density\"\n", header);
        EXPECT_EQ(header, "x_from,x_to,count");
        ASSERT_EQ(t.size(), 950u) << "every column, empty ones too";
        long total = 0;
        for (const auto& row : t) total += std::atol(row[2].c_str());
        // Every iterate lands in exactly one of the 950 bins, so the counts add up to the 5000
        // iterations.
        EXPECT_EQ(total, 5000);
        // Bins of equal width over a range 1.1 wide, about 0.001158 each.
        EXPECT_NEAR(number(t[0][1]) - number(t[0][0]), 1.1 / 950, 1e-12);
    }
    header.clear();
    {
        auto t = exportOf(dir, "map = \"tent\"\nkind = \"lyapunov\"\n", header);
        EXPECT_EQ(header, "mu,lambda");
        ASSERT_EQ(t.size(), 950u);
        // Each column's exponent is compared with ln mu, the expected value for the tent map at
        // that mu.
        for (const auto& row : t) EXPECT_NEAR(number(row[1]), std::log(number(row[0])), 1e-12) << row[0];
    }
    header.clear();
    {
        // Starting at mu = 4 exactly: the fully chaotic logistic map's exponent is ln 2.
        auto t = exportOf(dir, "map = \"logistic\"\nkind = \"lyapunov\"\ninitial = 0.3\niterations = 200000\nframe = [4, 5, -5, 1]\n",
                          header);
        ASSERT_FALSE(t.empty());
        // The frame's left edge, 4, is the first column's mu exactly.
        EXPECT_EQ(number(t[0][0]), 4.0);
        EXPECT_NEAR(number(t[0][1]), std::log(2.0), 0.01);
    }
    header.clear();
    {
        auto t = exportOf(dir, "map = \"logistic\"\nkind = \"bifurcation\"\niterations = 300\n", header);
        EXPECT_EQ(header, "mu,x");
        // Every iterate of every column is a row: 950 × 300 = 285000.
        ASSERT_EQ(t.size(), 950u * 300u);
        for (const auto& row : t) {
            const double mu = number(row[0]);
            // A stable fixed point at 1 - 1/mu.
            if (mu > 1.5 && mu < 2.5) {
                // For example mu = 2 gives x = 0.5; below 2.5 the orbit sits there and every row
                // must agree to 1e-6.
                EXPECT_NEAR(number(row[1]), 1 - 1 / mu, 1e-6) << row[0];
            }
        }
    }
    header.clear();
    {
        auto t = exportOf(dir, "map = \"tent\"\nmu = 3\nkind = \"exit-time\"\n", header);
        EXPECT_EQ(header, "x,steps");
        ASSERT_EQ(t.size(), 950u);
        for (const auto& row : t) {
            const double x = number(row[0]);
            // The middle leaves at once: 3x > 1.05 from x = 0.35 to 0.65.
            if (x > 0.36 && x < 0.64) {
                EXPECT_EQ(row[1], "0") << row[0];
            }
            // No row may report more than 500 steps.
            EXPECT_LE(std::atol(row[1].c_str()), 500);
        }
    }
}

TEST(Documents, AFailedSaveSaysWhyAndLeavesNoFile) {
    Folder dir;
    ScenarioResult r = runScenario("save document " + dir / "no/such/folder/a.ilvaron\n");
    // Status 2 here, unlike the 1 of a document that cannot be opened.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.errors.find("the folder does not exist"), std::string::npos) << r.errors;
    fs::create_directories(dir / "taken.ilvaron");
    r = runScenario("save document " + dir / "taken.ilvaron\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.errors.find("it is a folder"), std::string::npos) << r.errors;
    std::size_t left = 0;
    // Adds 1 for every entry other than the folder made to block the save.
    for (const auto& e : fs::directory_iterator(dir / "")) left += e.path().filename() != "taken.ilvaron";
    EXPECT_EQ(left, 0u) << "no temporary file left behind";
}

// A bifurcation diagram of 50,000 iterations is two gigabytes of table: the export asks
// first, and Command-period held while it runs leaves no file behind, not even a part.
TEST(Documents, AHugeExportAsksFirstAndCommandPeriodLeavesNoFile) {
    Folder dir;
    // The save dialog starts in the home folder: this test's own.
    setenv("HOME", (dir / "").c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    unsetenv("XDG_CONFIG_HOME");
    const std::string make = "choose 132 2\nchoose 133 3\ntype 50000\nkey return\nchoose 129 11\ntype big\nkey return\n";
    // Only the size question is looked at; Escape dismisses it.
    ScenarioResult asked = runScenario(make + "print dialog\nkey escape\n");
    // The alert's Export button, where the alert is centred on the 1280x1024 screen.
    ScenarioResult stopped = runScenario(make + "hold cmd period\nclick 800 422\nrelease cmd period\n");
    unsetenv("HOME");
    ASSERT_EQ(asked.status, 0) << asked.errors;
    ASSERT_EQ(stopped.status, 0) << stopped.errors;
    EXPECT_TRUE(asked.dialogSays("The table will be about 2090 MB. Export it?"));
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir / "")) left.push_back(e.path().filename().string());
    // The message is only evaluated when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(left.empty()) << left.front();
}

// Export Picture... writes the very picture the driver's save plot writes.
TEST(Documents, ExportPictureWritesThePlotsPixels) {
    Folder dir;
    setenv("HOME", (dir / "").c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    unsetenv("XDG_CONFIG_HOME");
    ScenarioResult r = runScenario("choose 131 7\nchoose 132 4\nchoose 129 10\ntype exported\nkey return\nsave plot " +
                                   dir / "saved.png" + "\n");
    unsetenv("HOME");
    ASSERT_EQ(r.status, 0) << r.errors;
    Image exported, saved;
    ASSERT_TRUE(readPng(dir / "exported.png", exported));
    ASSERT_TRUE(readPng(dir / "saved.png", saved));
    ASSERT_EQ(exported.width, saved.width);
    ASSERT_EQ(exported.height, saved.height);
    // Every pixel of the whole image is compared, the border included.
    EXPECT_EQ(differingPixels(exported, saved, 0, 0, saved.width, saved.height), 0);
}

// Quit with a changed document asks first; each answer does what it says.
TEST(Documents, QuitAsksBeforeChangesAreLost) {
    Folder dir;
    const std::string doc = dir / "kept.ilvaron";
    write(doc, "format = 1\n[[plot]]\nmap = \"tent\"\nkind = \"cobweb\"\n");
    const std::string before = contents(doc);
    const std::string changed = "open " + doc + "\nchoose 132 2\nquit\n";
    // Where the question stands: Don't Save is its fourth item, at its lower left.
    ScenarioResult asked = runScenario(changed + "print dialog\nprint windows\nkey escape\n");
    ASSERT_EQ(asked.status, 0) << asked.errors;
    EXPECT_TRUE(asked.dialogSays("Save changes to kept.ilvaron?"));
    int left = 0, top = 0;
    for (const std::string& w : asked.withPrefix("window: alert visible ")) {
        // The first two numbers after the prefix are the alert's left and top; only the first
        // alert line is read.
        std::istringstream(w) >> left >> top;
        break;
    }
    ASSERT_GT(left, 0);
    // Don't Save lies 120 pixels right and 110 down from the alert's corner.
    const std::string dontSave = "click " + std::to_string(left + 120) + " " + std::to_string(top + 110) + "\n";
    const struct {
        const char* name;
        std::string answer;
        bool ends, written;
    } cases[] = {
        {"save", "key return\n", true, true},
        {"don't save", dontSave, true, false},
        {"cancel", "key escape\n", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(doc, before);
        // The echo runs only if the program is still going after the answer, which tells a quit
        // from a cancel.
        ScenarioResult r = runScenario(changed + c.answer + "echo still here\n");
        ASSERT_EQ(r.status, 0) << r.errors;
        const std::vector<std::string> lines = r.lines;
        const bool ranOn = std::find(lines.begin(), lines.end(), "still here") != lines.end();
        EXPECT_EQ(ranOn, !c.ends) << "the program went on after the answer";
        EXPECT_EQ(contents(doc) != before, c.written);
        if (c.written) {
            // The saved document writes the changed kind in single quotes, unlike the double
            // quotes of the hand-written file.
            EXPECT_NE(contents(doc).find("kind = 'bifurcation'"), std::string::npos) << contents(doc);
        }
    }
}

} // namespace
