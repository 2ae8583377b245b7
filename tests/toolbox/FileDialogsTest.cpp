// Open and save dialogs over a temporary folder, answered by scripted keys and clicks:
// the listing, moving about, choosing, naming, replacing, and folders that refuse.
#include "HeadlessFixture.h"

#include "FileDialogs/Browser.h"
#include "FileDialogs/Places.h"
#include "FileDialogs/ReplaceAlert.h"
#include "tb/Driver.h"
#include "tb/FileDialogs.h"
#include "tb/Processes.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include <dirent.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
// The selected row's text starts with a bullet.
const std::string kMark = "\xE2\x80\xA2 ";
using tb::filedialogs::Mode;
namespace layout = tb::filedialogs::layout;

// Root reads every folder whatever its mode; without these two capabilities it is held
// to the modes like anyone else, so an unreadable folder stays unreadable.
class WithoutOverride {
  public:
    // A process that is not root is already bound by the modes, so nothing is changed. For root,
    // capget fills saved_ (two 32-bit words in version 3), and both capabilities are numbered
    // below 32, so clearing them from word 0's effective set is enough. The permitted set is left
    // as it was, which lets the destructor restore the saved sets. If capget fails, ok_ stays
    // false and the caller skips the test.
    WithoutOverride() {
        if (geteuid() != 0) {
            ok_ = true;
            return;
        }
        header_ = {_LINUX_CAPABILITY_VERSION_3, 0};
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct less[2] = {saved_[0], saved_[1]};
        less[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        ok_ = syscall(SYS_capset, &header_, less) == 0;
        dropped_ = ok_;
    }
    // Restores only after a drop that succeeded; a failed restore is ignored.
    ~WithoutOverride() {
        if (dropped_) syscall(SYS_capset, &header_, saved_);
    }
    WithoutOverride(const WithoutOverride&) = delete;
    WithoutOverride& operator=(const WithoutOverride&) = delete;
    bool ok() const { return ok_; }

  private:
    // ok_ says whether folder modes are in force; dropped_ says whether there is anything to
    // restore.
    bool ok_ = false, dropped_ = false;
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
};

// Each test gets a fresh mkdtemp folder as HOME, has the XDG variables saved and cleared, forgets
// any remembered folder, and holds a fixed set of folders and files; TearDown puts all of this
// back.
class FileDialogTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // mkdtemp replaces the XXXXXX in place, so tmpl holds the real path afterwards.
        char tmpl[] = "/tmp/FileDialogTest.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        // Each variable is saved as an optional so that TearDown can tell a variable that was
        // unset from one that was empty, and restore either.
        for (const char* name : {"HOME", "XDG_DOCUMENTS_DIR", "XDG_CONFIG_HOME"}) {
            const char* v = std::getenv(name);
            savedEnv.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
            unsetenv(name);
        }
        setenv("HOME", root.c_str(), 1);
        tb::filedialogs::forgetFolder();
        // The expected listings show what these exist for: the dot entries must not be listed, A
        // and b sort regardless of case, and run9 sorts before run10.
        for (const char* dir : {"alpha", "Beta", ".hidden"})
            folder(dir);
        for (const char* file : {"notes.txt", "b.ilvaron", "A.ilvaron", "run10.ilvaron",
                                 "run9.ilvaron", ".secret.ilvaron", "alpha/inner.ilvaron"})
            touch(file);
    }

    // Locked folders get their permissions back before remove_all, which could not empty them
    // otherwise; the error_code overloads keep teardown from throwing.
    void TearDown() override {
        for (auto& [name, value] : savedEnv) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        tb::filedialogs::forgetFolder();
        std::error_code ec;
        for (const std::string& locked : lockedFolders)
            fs::permissions(locked, fs::perms::owner_all, ec);
        fs::remove_all(root, ec);
        HeadlessTest::TearDown();
    }

    std::string in(const std::string& rel) const { return root + "/" + rel; }
    void folder(const std::string& rel) { ASSERT_TRUE(fs::create_directories(in(rel))) << rel; }
    // The temporary ofstream is flushed and closed at the end of the statement, so the exists
    // check sees the written file.
    void touch(const std::string& rel, const std::string& content = "x") {
        std::ofstream(in(rel), std::ios::binary) << content;
        ASSERT_TRUE(fs::exists(in(rel))) << rel;
    }
    // The path is recorded before the mode change, so TearDown restores it even if a later
    // assertion ends the test.
    void lock(const std::string& rel, fs::perms perms) {
        lockedFolders.push_back(in(rel));
        fs::permissions(in(rel), perms);
    }

    // "X Y" on the screen for a point local to the dialog.
    static std::string at(Mode mode, int h, int v) {
        // Adds the dialog's global corner on a 1280x1024 screen; if the dialog's left is 400, for
        // example, h = 60 becomes 460.
        Rect b = layout::bounds(mode, 1280, 1024);
        return std::to_string(b.left + h) + " " + std::to_string(b.top + v);
    }
    // Aims 60 pixels into the row, at its vertical middle, so a click lands on the row's text.
    static std::string rowAt(Mode mode, int row) {
        Rect r = layout::row(row);
        return at(mode, r.left + 60, (r.top + r.bottom) / 2);
    }
    static std::string centre(Mode mode, const Rect& r) {
        return at(mode, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // The same conversion as at(), but for the centre of the Replace button in the replace alert's
    // own layout.
    static std::string replaceButton() {
        Rect b = tb::filedialogs::replace_layout::bounds(1280, 1024);
        const Rect& r = tb::filedialogs::replace_layout::kReplace;
        return std::to_string(b.left + (r.left + r.right) / 2) + " " +
               std::to_string(b.top + (r.top + r.bottom) / 2);
    }

    // The keys must be scripted before the call, because AskOpenFile runs its own modal loop that
    // reads them; path is only written on success, as the "untouched" checks show.
    bool openFile(const std::string& keys, std::string& path, const char* extension = "ilvaron") {
        script(keys);
        return AskOpenFile("Open a document:", extension, path);
    }
    bool saveFile(const std::string& keys, std::string& path, const char* suggested = "Untitled",
                  const char* extension = "ilvaron") {
        script(keys);
        return AskSaveFile("Save the document as:", suggested, extension, path);
    }

    // The list's rows in what was printed since the last call, in order.
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        std::istringstream lines(takeOutput());
        std::string line;
        while (std::getline(lines, line)) {
            int n = 0;
            char text[1024];
            // Only static items numbered from kFirstRowItem up to but not including kNameLabelItem
            // are list rows. The width of 1023 leaves room for the terminator, and the scanset
            // reads to the end of the line, so the closing quote is taken off by hand.
            if (std::sscanf(line.c_str(), "item: %d static \"%1023[^\n]", &n, text) == 2 &&
                n >= tb::filedialogs::kFirstRowItem && n < tb::filedialogs::kNameLabelItem) {
                std::string t = text;
                out.push_back(t.substr(0, t.size() - 1)); // the closing quote
            }
        }
        return out;
    }
    // Returns the captured output and empties it, so each call sees only what was printed since
    // the last one.
    std::string takeOutput() {
        std::string s = out.str();
        out.str("");
        return s;
    }
    // Builds one line exactly as the driver prints an item, so that whole runs of items can be
    // matched as substrings.
    static std::string item(int n, const char* kind, const std::string& text) {
        return "item: " + std::to_string(n) + " " + kind + " \"" + text + "\"\n";
    }

    std::string root;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv;
    std::vector<std::string> lockedFolders;
};

using Rows = std::vector<std::string>;

TEST_F(FileDialogTest, ListsFoldersFirstThenMatchingFilesSortedWithoutHiddenOnes) {
    struct Case {
        const char* extension;
        Rows expected;
    } cases[] = {
        {"ilvaron",
         {kMark + "alpha/", "Beta/", "A.ilvaron", "b.ilvaron", "run9.ilvaron", "run10.ilvaron"}},
        {".ILVARON",
         {kMark + "alpha/", "Beta/", "A.ilvaron", "b.ilvaron", "run9.ilvaron", "run10.ilvaron"}},
        {"txt", {kMark + "alpha/", "Beta/", "notes.txt"}},
        {"",
         {kMark + "alpha/", "Beta/", "A.ilvaron", "b.ilvaron", "notes.txt", "run9.ilvaron",
          "run10.ilvaron"}},
        {nullptr,
         {kMark + "alpha/", "Beta/", "A.ilvaron", "b.ilvaron", "notes.txt", "run9.ilvaron",
          "run10.ilvaron"}},
    };
    // An extension matches with or without its dot and in any case; an empty or null extension
    // lists every file. Folders always come first, and the first row starts selected.
    for (const Case& c : cases) {
        std::string path = "untouched";
        takeOutput();
        EXPECT_FALSE(openFile("print dialog\nkey escape\n", path, c.extension));
        EXPECT_EQ(rows(), c.expected) << (c.extension ? c.extension : "null");
        EXPECT_EQ(path, "untouched");
    }
    // The whole dialog as the driver prints it.
    std::string path;
    EXPECT_FALSE(openFile("print dialog\nprint windows\nkey escape\n", path));
    const std::string s = takeOutput();
    // Item 6 is not printed while it is empty, so item 5 runs straight into item 7.
    EXPECT_NE(s.find(item(1, "button", "Open") + item(2, "button", "Cancel") +
                     item(3, "static", "Open a document:") + item(4, "static", root) +
                     item(5, "button", "Up") + item(7, "static", kMark + "alpha/") +
                     item(8, "static", "Beta/")),
              std::string::npos)
        << s;
    // (Only the place: the kind is for the program's own namers to say.)
    EXPECT_NE(s.find(" visible 400 238 880 590 \"Open\"\n"), std::string::npos) << s;
    // Once the call returns, no window is left open.
    EXPECT_EQ(FrontWindow(), nullptr);
}

TEST_F(FileDialogTest, GoesIntoFoldersAndBackUp) {
    std::string path;
    // A double click opens a folder; Up comes back with that folder selected.
    ASSERT_FALSE(openFile("click " + rowAt(Mode::open, 0) + "\nclick " + rowAt(Mode::open, 0) +
                              "\nprint dialog\nclick " + centre(Mode::open, layout::kUp) +
                              "\nprint dialog\nkey escape\n",
                          path));
    // out.str() leaves the text in place, so rows() below still parses both prints.
    std::string s = out.str();
    std::size_t inside = s.find(item(4, "static", in("alpha")) + item(5, "button", "Up") +
                                item(7, "static", kMark + "inner.ilvaron"));
    EXPECT_NE(inside, std::string::npos) << s;
    // The second print, after Up, must come after the first and show root again.
    EXPECT_NE(s.find(item(4, "static", root), inside), std::string::npos) << s;
    // rows() reads both prints: the single row inside alpha, then root's rows with alpha selected
    // again.
    EXPECT_EQ(rows(), (Rows{kMark + "inner.ilvaron", kMark + "alpha/", "Beta/", "A.ilvaron",
                            "b.ilvaron", "run9.ilvaron", "run10.ilvaron"}));

    // Return on a folder opens it, Command-Up goes to the parent, Command-Down opens again.
    struct Case {
        std::string keys;
        std::string expected;
    } cases[] = {
        {"key return\nkey return\n", in("alpha/inner.ilvaron")},
        {"key down\nkey return\nkey up cmd\nkey up\nkey down cmd\nkey return\n",
         in("alpha/inner.ilvaron")},
        {"key return\nkey up cmd\nkey down\nkey down\nkey return\n", in("A.ilvaron")},
    };
    // forgetFolder comes before each case because a confirmed choice is remembered and every case
    // expects to start at home. The second case opens Beta, comes back with Command-Up, moves up
    // to alpha, and opens it with Command-Down.
    for (const Case& c : cases) {
        tb::filedialogs::forgetFolder();
        path.clear();
        EXPECT_TRUE(openFile(c.keys, path)) << c.keys;
        EXPECT_EQ(path, c.expected) << c.keys;
    }
}

// Up on the first row stays there, and a pagedown past the end stays on the last row. Typed
// letters match a row's name from its start in any case; letters typed within a short time extend
// one prefix, while a 90-tick pause starts a new one.
TEST_F(FileDialogTest, ArrowKeysAndTypingSelect) {
    struct Case {
        const char* keys;
        const char* expected;
    } cases[] = {
        {"key down\nkey down\nkey return\n", "A.ilvaron"},
        {"key down\nkey down\nkey down\nkey up\nkey return\n", "A.ilvaron"},
        {"key end\nkey up\nkey return\n", "run9.ilvaron"},
        {"key end\nkey home\nkey down\nkey down\nkey down\nkey return\n", "b.ilvaron"},
        {"key pagedown\nkey return\n", "run10.ilvaron"},             // held at the last entry
        {"key up\nkey return\nkey return\n", "alpha/inner.ilvaron"}, // and at the first
        {"type r\nkey return\n", "run9.ilvaron"},
        {"type B.\nkey return\n", "b.ilvaron"}, // case does not matter
        {"type RUN1\nkey return\n", "run10.ilvaron"},
        {"type r\ntype b.\nkey return\n", "run9.ilvaron"},       // "rb." matches nothing: unchanged
        {"type r\nwait 90\ntype b.\nkey return\n", "b.ilvaron"}, // after a pause it starts again
        {"type beta\nkey return\nkey return\n", "Beta/none.ilvaron"},
    };
    // Gives Beta a file, so the last case has something to choose after opening Beta.
    touch("Beta/none.ilvaron");
    for (const Case& c : cases) {
        tb::filedialogs::forgetFolder();
        std::string path;
        EXPECT_TRUE(openFile(c.keys, path)) << c.keys;
        EXPECT_EQ(path, in(c.expected)) << c.keys;
    }
}

TEST_F(FileDialogTest, DoubleClickChoosesAFileButTwoSlowClicksOnlySelect) {
    std::string path;
    // Row 2 is A.ilvaron.
    EXPECT_TRUE(
        openFile("click " + rowAt(Mode::open, 2) + "\nclick " + rowAt(Mode::open, 2) + "\n", path));
    EXPECT_EQ(path, in("A.ilvaron"));

    tb::filedialogs::forgetFolder();
    path = "untouched";
    // The wait of 60 ticks makes two single clicks, so row 3 (b.ilvaron) ends selected but not
    // chosen.
    EXPECT_FALSE(openFile("click " + rowAt(Mode::open, 3) + "\nwait 60\nclick " +
                              rowAt(Mode::open, 3) + "\nprint dialog\nkey escape\n",
                          path));
    EXPECT_EQ(path, "untouched");
    EXPECT_EQ(rows(), (Rows{"alpha/", "Beta/", "A.ilvaron", kMark + "b.ilvaron", "run9.ilvaron",
                            "run10.ilvaron"}));
    // Two quick clicks on different rows are two single clicks.
    path.clear();
    EXPECT_TRUE(openFile("click " + rowAt(Mode::open, 3) + "\nclick " + rowAt(Mode::open, 4) +
                             "\nkey return\n",
                         path));
    EXPECT_EQ(path, in("run9.ilvaron"));
    // A click below the last entry changes nothing.
    path.clear();
    // Row 10 lies past the six entries, so neither click changes the selection A.ilvaron got from
    // the two downs.
    EXPECT_TRUE(openFile("key down\nkey down\nclick " + rowAt(Mode::open, 10) + "\nclick " +
                             rowAt(Mode::open, 10) + "\nkey return\n",
                         path));
    EXPECT_EQ(path, in("A.ilvaron"));
}

TEST_F(FileDialogTest, CancelReturnsFalseAndChangesNothing) {
    const std::string cancelButton = centre(Mode::open, layout::cancelButton(Mode::open));
    const std::string saveCancel = centre(Mode::save, layout::cancelButton(Mode::save));
    // Counts root's entries first, so the check after the loop proves no case created anything.
    const auto before = std::distance(fs::directory_iterator(root), fs::directory_iterator());
    struct Case {
        bool save;
        std::string keys;
    } cases[] = {
        {false, "key return\nkey escape\n"},
        {false, "key return\nkey . cmd\n"},
        {false, "key return\nclick " + cancelButton + "\n"},
        {false, "key return\n"}, // the script runs out: a cancel
        {true, "click " + rowAt(Mode::save, 0) + "\nclick " + rowAt(Mode::save, 0) +
                   "\ntype new\nkey escape\n"},
        {true, "click " + saveCancel + "\n"},
        {true, "type new\n"},
    };
    for (const Case& c : cases) {
        std::string path = "untouched";
        bool ok = c.save ? saveFile(c.keys, path) : openFile(c.keys, path);
        EXPECT_FALSE(ok) << c.keys;
        EXPECT_EQ(path, "untouched") << c.keys;
        EXPECT_EQ(FrontWindow(), nullptr) << c.keys;
        // Cancelled in alpha, the next dialog still starts at home.
        EXPECT_EQ(tb::filedialogs::startFolders().front(), root) << c.keys;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), before);
    // A confirmed choice is remembered for the next dialog, in either kind.
    std::string path;
    // The first Return opens alpha and the second chooses inner.ilvaron. alpha is then remembered,
    // so the save dialog starts there, and Return takes the suggested name.
    ASSERT_TRUE(openFile("key return\nkey return\n", path));
    EXPECT_EQ(tb::filedialogs::startFolders().front(), in("alpha"));
    ASSERT_TRUE(saveFile("key return\n", path));
    EXPECT_EQ(path, in("alpha/Untitled.ilvaron"));
}

TEST_F(FileDialogTest, SavesTypedNamesWithTheExtensionAdded) {
    struct Case {
        const char* suggested;
        const char* extension;
        const char* keys;
        const char* expected; // UTF-8
    } cases[] = {
        {"Untitled", "ilvaron", "", "Untitled.ilvaron"},
        {"Untitled", "ilvaron", "type plot\n",
         "plot.ilvaron"}, // typing replaces the name, not the extension
        {"Untitled", "ilvaron", "key tab\ntype plot\n",
         "plot.ilvaron"}, // the whole field: extension added
        {"Untitled", "png", "key tab\ntype shot.PNG\n", "shot.PNG"},
        {"Untitled", "png", "key tab\ntype data.csv\n", "data.csv.png"},
        {"r=3.5", "ilvaron", "", "r=3.5.ilvaron"}, // a dot in the name is no extension
        {"orbit.ilvaron", ".ilvaron", "", "orbit.ilvaron"},
        {"f/2", "csv", "", "f-2.csv"},
        {"\xB5 map", "ilvaron", "", "\xC2\xB5 map.ilvaron"},
        {"Untitled", nullptr, "key tab\ntype notes\n", "notes"},
        {nullptr, "ilvaron", "", "Untitled.ilvaron"},
    };
    // Typing right away replaces only the name part of the field, while Tab selects the whole
    // field. The extension is added unless the name already ends with it in any case: shot.PNG is
    // kept, and data.csv becomes data.csv.png. A slash in a suggested name becomes a dash.
    for (const Case& c : cases) {
        tb::filedialogs::forgetFolder();
        std::string path;
        EXPECT_TRUE(saveFile(std::string(c.keys) + "key return\n", path, c.suggested, c.extension))
            << c.keys;
        EXPECT_EQ(path, in(c.expected)) << (c.suggested ? c.suggested : "null") << " " << c.keys;
        // AskSaveFile only returns a path; nothing is created in the folder.
        EXPECT_FALSE(fs::exists(in(c.expected))) << "the dialog itself writes nothing";
    }
    // The field and the list as the driver prints them.
    std::string path;
    EXPECT_FALSE(saveFile("print dialog\nkey escape\n", path, "Orbit"));
    const std::string s = takeOutput();
    EXPECT_NE(s.find(item(1, "button", "Save") + item(2, "button", "Cancel")), std::string::npos)
        << s;
    // Item 20 holds the suggestion with the extension already added.
    EXPECT_NE(s.find(item(19, "static", "Name:") + item(20, "edit", "Orbit.ilvaron")),
              std::string::npos)
        << s;
    // No bullet on alpha: the save dialog's list starts with no row selected.
    EXPECT_NE(s.find(item(7, "static", "alpha/")), std::string::npos) << s;
}

TEST_F(FileDialogTest, SaveDialogListPicksNamesAndOpensFolders) {
    std::string path;
    // A click on a file puts its name in the field; a folder turns Save into Open.
    EXPECT_FALSE(saveFile("click " + rowAt(Mode::save, 3) +
                              "\nprint dialog\nkey up\nkey up\nprint dialog\nkey escape\n",
                          path));
    // The click on row 3 puts b.ilvaron into the field. Two ups then reach Beta, and a selected
    // folder turns the Save button into Open.
    std::string s = takeOutput();
    std::size_t first = s.find(item(20, "edit", "b.ilvaron"));
    EXPECT_NE(first, std::string::npos) << s;
    std::size_t second = s.find(item(1, "button", "Open"), first);
    EXPECT_NE(second, std::string::npos) << s;
    EXPECT_NE(s.find(item(8, "static", kMark + "Beta/"), second), std::string::npos) << s;

    // Return on the folder goes in; typing then saves there.
    EXPECT_TRUE(saveFile("key down\nkey return\nkey tab\ntype inside\nkey return\n", path));
    EXPECT_EQ(path, in("alpha/inside.ilvaron"));
    // Typing after choosing a folder lets go of it: Return saves the name.
    tb::filedialogs::forgetFolder();
    // The confirmed save in alpha was forgotten above, so the dialog starts at home again. Typing
    // x after selecting alpha deselects it, and Return saves x.ilvaron at home.
    EXPECT_TRUE(saveFile("key down\ntype x\nkey return\n", path));
    EXPECT_EQ(path, in("x.ilvaron"));
}

TEST_F(FileDialogTest, ReplacingAnExistingFileIsAskedFirst) {
    std::string path = "untouched";
    // Return in the alert is Cancel: back in the save dialog, which Escape then cancels.
    EXPECT_FALSE(saveFile("key tab\ntype b\nkey return\nprint dialog\nprint windows\nkey "
                          "return\nprint windows\nkey escape\n",
                          path));
    EXPECT_EQ(path, "untouched");
    const std::string s = takeOutput();
    EXPECT_NE(s.find(item(1, "button", "Replace") + item(2, "button", "Cancel") +
                     item(3, "static",
                          "Replace \xE2\x80\x9C"
                          "b.ilvaron\xE2\x80\x9D?")),
              std::string::npos)
        << s;
    // The alert in front of the dialog, then the dialog alone.
    auto count = [&s](const std::string& what) {
        int n = 0;
        for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1))
            ++n;
        return n;
    };
    // The alert prints once. The save dialog's window line prints twice, once for each print
    // windows, and the first time it comes after the alert, that is, behind it.
    EXPECT_EQ(count("window: alert visible"), 1) << s;
    EXPECT_EQ(count(" visible 400 228 880 610 \"Save\"\n"), 2) << s;
    EXPECT_LT(s.find("window: alert visible"), s.find(" \"Save\"\n")) << s;

    // Replace confirms; a double click on a file asks too.
    EXPECT_TRUE(saveFile("key tab\ntype b\nkey return\nclick " + replaceButton() + "\n", path));
    EXPECT_EQ(path, in("b.ilvaron"));
    tb::filedialogs::forgetFolder();
    EXPECT_TRUE(saveFile("click " + rowAt(Mode::save, 2) + "\nclick " + rowAt(Mode::save, 2) +
                             "\nclick " + replaceButton() + "\n",
                         path));
    EXPECT_EQ(path, in("A.ilvaron"));
    // The alert answered Cancel, then the name changed: saved without asking again.
    tb::filedialogs::forgetFolder();
    // Escape cancels the alert, which leaves the field holding b with the caret after it, so
    // typing 2 makes b2. That name is new, and it is saved without another alert.
    EXPECT_TRUE(saveFile("key tab\ntype b\nkey return\nkey escape\ntype 2\nkey return\n", path));
    EXPECT_EQ(path, in("b2.ilvaron"));
}

// Each refused name beeps once and leaves the dialog open without an alert; a message shows in
// item 6, or nothing does for an empty or blank name. 250 n's plus ".ilvaron" make 258 bytes.
TEST_F(FileDialogTest, NamesThatCannotBeSavedAreRefusedInTheDialog) {
    const std::string isFolder = "\xE2\x80\x9C"
                                 "alpha.ilvaron\xE2\x80\x9D is a folder. Choose another name.";
    struct Case {
        std::string keys;
        std::string message; // UTF-8; empty for a name that only beeps
    } cases[] = {
        {"key tab\nkey backspace\n", ""},
        {"key tab\ntype \"   \"\n", ""},
        {"key tab\ntype a/b\n", "A name cannot contain \xE2\x80\x9C/\xE2\x80\x9D."},
        {"key tab\ntype ..\n", "\xE2\x80\x9C..\xE2\x80\x9D cannot be used as a name."},
        // A folder of that name, typed or with the extension added, is no file to replace.
        {"key tab\ntype alpha.ilvaron\n", isFolder},
        {"key tab\ntype alpha\n", isFolder},
        // Longer than a file system takes once the extension is added.
        {"key tab\ntype " + std::string(250, 'n') + "\n", "The name is too long."},
    };
    // With a folder named alpha.ilvaron, both "alpha.ilvaron" as typed and "alpha" with the
    // extension added run into it.
    folder("alpha.ilvaron");
    for (const Case& c : cases) {
        const unsigned long beeps = tb::beepCount();
        std::string path = "untouched";
        // The dialog stays open after the refusal, so the print shows its state, and Escape then
        // makes the call return false.
        EXPECT_FALSE(saveFile(c.keys + "key return\nprint dialog\nkey escape\n", path)) << c.keys;
        EXPECT_EQ(path, "untouched");
        EXPECT_EQ(tb::beepCount(), beeps + 1) << c.keys;
        const std::string s = takeOutput();
        EXPECT_EQ(s.find("window: alert"), std::string::npos);
        if (c.message.empty())
            EXPECT_EQ(s.find("item: 6 "), std::string::npos) << s;
        else
            EXPECT_NE(s.find(item(6, "static", c.message)), std::string::npos) << s;
    }
}

TEST_F(FileDialogTest, FoldersThatCannotBeReadOrWrittenSayWhyAndStay) {
    folder("locked");
    touch("locked/inside.ilvaron");
    folder("readonly");
    // locked gets no permissions at all, and readonly can be listed and entered but not written.
    lock("locked", fs::perms::none);
    lock("readonly", fs::perms::owner_read | fs::perms::owner_exec);
    WithoutOverride limited;
    // The test skips if the capability drop failed, or if the locked folder can still be opened.
    if (!limited.ok()) GTEST_SKIP() << "folder modes cannot be enforced here";
    if (DIR* probe = opendir(in("locked").c_str())) {
        closedir(probe);
        GTEST_SKIP() << "folder modes are not enforced here";
    }

    const unsigned long beeps = tb::beepCount();
    std::string path = "untouched";
    // locked is the second row (alpha, Beta, locked, readonly).
    EXPECT_FALSE(openFile("type l\nkey return\nprint dialog\nkey escape\n", path));
    std::string s = takeOutput();
    EXPECT_NE(s.find(item(4, "static", root) + item(5, "button", "Up") +
                     item(6, "static",
                          "\xE2\x80\x9Clocked\xE2\x80\x9D cannot be opened: Permission denied.") +
                     item(7, "static", "alpha/")),
              std::string::npos)
        << s;
    EXPECT_NE(s.find(item(9, "static", kMark + "locked/")), std::string::npos) << s;
    EXPECT_EQ(tb::beepCount(), beeps + 1);
    EXPECT_EQ(path, "untouched");

    // Saving needs a folder that can be written.
    EXPECT_FALSE(saveFile("key down\nkey down\nkey down\nkey down\nkey return\nkey tab\ntype "
                          "x\nkey return\nprint dialog\n"
                          "key escape\n",
                          path));
    // In the save dialog nothing starts selected, so four downs reach readonly. It opens, but
    // saving x there is refused, and the dialog stays inside it.
    s = takeOutput();
    EXPECT_NE(s.find(item(4, "static", in("readonly"))), std::string::npos) << s;
    EXPECT_NE(
        s.find(item(6, "static",
                    "You cannot save in \xE2\x80\x9Creadonly\xE2\x80\x9D: Permission denied.")),
        std::string::npos)
        << s;

    // A home that cannot be read is passed over for the root.
    setenv("HOME", in("locked").c_str(), 1);
    // The locked HOME is passed over for "/" as the start, with no message.
    EXPECT_FALSE(openFile("print dialog\nkey escape\n", path));
    s = takeOutput();
    EXPECT_NE(s.find(item(4, "static", "/")), std::string::npos) << s;
    EXPECT_EQ(s.find("item: 6 "), std::string::npos) << "no complaint about a start passed over\n"
                                                     << s;
}

TEST_F(FileDialogTest, AFileThatVanishedSinceTheListingIsReported) {
    const std::string gone = in("b.ilvaron");
    // The print subject deletes b.ilvaron when it is printed, which happens after the selection
    // and before Return; the path is captured by value.
    tb::driver::registerPrintSubject("vanish", [gone](const tb::driver::Words&, std::ostream&) {
        std::remove(gone.c_str());
        return true;
    });
    std::string path = "untouched";
    EXPECT_FALSE(openFile("type b.\nprint vanish\nkey return\nprint dialog\nkey escape\n", path));
    EXPECT_EQ(path, "untouched");
    const std::string s = out.str();
    EXPECT_NE(s.find(item(6, "static",
                          "\xE2\x80\x9C"
                          "b.ilvaron\xE2\x80\x9D is no longer there.")),
              std::string::npos)
        << s;
    // After the failure the listing is read again without b.ilvaron, and the first row is
    // selected.
    EXPECT_EQ(rows(),
              (Rows{kMark + "alpha/", "Beta/", "A.ilvaron", "run9.ilvaron", "run10.ilvaron"}));
}

TEST_F(FileDialogTest, OddNamesAreShownReadablyAndChosenByTheirOwnBytes) {
    const std::string bad = "bad\xFF.ilvaron", nl = "two\nlines.ilvaron",
                      accents = "donn\xC3\xA9"
                                "es.ilvaron",
                      kanji = "\xE6\x97\xA5\xE6\x9C\xAC.ilvaron",
                      longName = std::string(240, 'z') + ".ilvaron";
    for (const std::string& n : {bad, nl, accents, kanji, longName})
        touch(n);
    std::string path;
    EXPECT_FALSE(openFile("print dialog\nkey escape\n", path));
    // A byte that is not valid UTF-8, and a newline, show as '?'. The last two rows show that the
    // sort uses the names' own bytes, not what is shown.
    EXPECT_EQ(rows(),
              (Rows{kMark + "alpha/", "Beta/", "A.ilvaron", "b.ilvaron", "bad?.ilvaron",
                    "donn\xC3\xA9"
                    "es.ilvaron",
                    "run9.ilvaron", "run10.ilvaron", "two?lines.ilvaron", longName, "??.ilvaron"}));

    struct Case {
        const char* keys;
        std::string expected;
    } cases[] = {{"type bad\nkey return\n", bad},
                 {"type two\nkey return\n", nl},
                 {"type zz\nkey return\n", longName},
                 {"type ??\nkey return\n", kanji}};
    // Typed letters match the shown text, '?' included, yet the returned path holds the file's own
    // bytes.
    for (const Case& c : cases) {
        EXPECT_TRUE(openFile(c.keys, path)) << c.keys;
        EXPECT_EQ(path, in(c.expected)) << c.keys;
    }
    // In the save dialog a picked name keeps its bytes while the field is left as it is.
    EXPECT_TRUE(saveFile(
        "click " + rowAt(Mode::save, 10) + "\nkey return\nclick " + replaceButton() + "\n", path));
    // Row 10 is the kanji file; it exists, so Return raises the replace alert. The field only
    // shows its text, but the path keeps the original bytes.
    EXPECT_EQ(path, in(kanji));
}

// Names sort by number, so f2 comes before f10. The expected first rows imply a view of 12 rows
// (10000 - 12 + 1 = 9989). The down arrow moves one row (1 to 2), a click in the bar below the
// thumb moves 11 (2 to 13), End shows 9989 to 10000 with the last selected, and Home returns to
// row 1.
TEST_F(FileDialogTest, LongFoldersScrollWithTheBarTheKeysAndTheWheel) {
    folder("many");
    for (int i = 1; i <= 10000; ++i)
        touch("many/f" + std::to_string(i) + ".ilvaron", "");
    setenv("HOME", in("many").c_str(), 1);
    auto expectRows = [&](int first, int selected, const std::string& why) {
        Rows want;
        for (int i = first; i < first + layout::kRows; ++i)
            want.push_back((i == selected ? kMark + "f" : "f") + std::to_string(i) + ".ilvaron");
        EXPECT_EQ(rows(), want) << why;
    };
    const Rect bar = layout::kBar;
    const std::string downArrow = at(Mode::open, bar.left + 8, bar.bottom - 6);
    const std::string pageDown = at(Mode::open, bar.left + 8, bar.bottom - 40);
    std::string path;
    takeOutput();
    EXPECT_FALSE(
        openFile("print dialog\nclick " + downArrow + "\nprint dialog\nclick " + pageDown +
                     "\nprint dialog\nkey end\nprint dialog\nkey home\nprint dialog\nkey escape\n",
                 path));
    // One script's output split at each print.
    std::string s = takeOutput();
    std::vector<std::string> prints;
    // Each print begins with item 1, so the text is cut where the next "item: 1 " starts;
    // searching from at + 1 skips the match the current piece starts with.
    for (std::size_t at = 0, next; at < s.size(); at = next) {
        next = s.find("item: 1 ", at + 1);
        if (next == std::string::npos) next = s.size();
        prints.push_back(s.substr(at, next - at));
    }
    ASSERT_EQ(prints.size(), 5u) << s;
    const std::pair<int, int> expected[] = {{1, 1}, {2, 1}, {13, 1}, {9989, 10000}, {1, 1}};
    for (std::size_t i = 0; i < 5; ++i) {
        // Feeds one piece back into out, so rows() parses that print alone.
        out << prints[i];
        expectRows(expected[i].first, expected[i].second, "print " + std::to_string(i));
    }
    // Dragging the thumb to the bottom shows the end; the wheel moves three rows a notch.
    const std::string thumbTop = at(Mode::open, bar.left + 8, bar.top + 20);
    const std::string listMiddle = at(Mode::open, 100, 100);
    // Dragging the thumb 40 pixels past the bar's end stops at the last page, 9989. Two notches of
    // the wheel at 3 rows each then move up 6 rows, to 9983.
    EXPECT_FALSE(openFile("drag " + thumbTop + " " + at(Mode::open, bar.left + 8, bar.bottom + 40) +
                              "\nprint dialog\nwheel " + listMiddle +
                              " -2\nprint dialog\nkey escape\n",
                          path));
    s = takeOutput();
    std::size_t split = s.find("item: 1 ", 1);
    ASSERT_NE(split, std::string::npos);
    out << s.substr(0, split);
    expectRows(9989, 1, "dragged");
    out << s.substr(split);
    expectRows(9983, 1, "wheel");
}

TEST_F(FileDialogTest, StartsInTheRememberedThenDocumentsThenHomeFolder) {
    folder("Documents");
    folder("Papers");
    folder("docs");
    folder(".config");
    folder("cfg");
    // junk holds a NUL, so its length comes from sizeof minus the terminator, because a string
    // built from the pointer alone would stop at the NUL.
    const char junk[] = "\0\xFF\n=\"\"\nXDG_DOCUMENTS_DIR\nXDG_DOCUMENTS_DIR=\n";
    auto userDirs = [&](const std::string& dir, const std::string& text) {
        touch(dir + "/user-dirs.dirs", text);
    };
    struct Case {
        const char* why;
        std::string documentsDir; // $XDG_DOCUMENTS_DIR, "" unset
        std::string configHome;   // $XDG_CONFIG_HOME, "" unset
        std::string file;         // the user-dirs.dirs text, in .config or cfg
        std::string home;         // $HOME, "-" unset
        std::string expected;
    } cases[] = {
        {"variable", in("docs"), "", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", root, in("docs")},
        {"variable of a missing folder", in("nowhere"), "", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n",
         root, in("Papers")},
        {"file in ~/.config", "", "",
         "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_DOCUMENTS_DIR = "
         "\"$HOME/Documents\"\n",
         root, in("Documents")},
        {"file in XDG_CONFIG_HOME", "", in("cfg"), "XDG_DOCUMENTS_DIR=\"${HOME}/Papers\"", root,
         in("Papers")},
        {"absolute in the file", "", "", "XDG_DOCUMENTS_DIR=\"" + in("docs") + "\"\n", root,
         in("docs")},
        {"missing folder in the file", "", "", "XDG_DOCUMENTS_DIR=\"$HOME/Nothing\"\n", root, root},
        {"relative in the file", "", "", "XDG_DOCUMENTS_DIR=\"docs\"\n", root, root},
        {"unterminated quote", "", "", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\n", root, root},
        {"no file", "", in("nothing"), "", root, root},
        {"binary junk", "", "", std::string(junk, sizeof junk - 1), root, root},
        {"relative home", "", "", "", "relative/home", "/"},
        {"no home", "", "", "", "-", "/"},
    };
    // A Documents folder named by the variable or by the file is used only if it exists. The file
    // may have comments, spaces around '=', and $HOME or ${HOME}; a relative path or an
    // unterminated quote is ignored, and the start falls back to HOME. A HOME that is relative or
    // unset gives "/".
    for (const Case& c : cases) {
        if (c.documentsDir.empty())
            unsetenv("XDG_DOCUMENTS_DIR");
        else
            setenv("XDG_DOCUMENTS_DIR", c.documentsDir.c_str(), 1);
        if (c.configHome.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", c.configHome.c_str(), 1);
        if (c.home == "-")
            unsetenv("HOME");
        else
            setenv("HOME", c.home.c_str(), 1);
        // The file is rewritten in each case. In the "no file" case XDG_CONFIG_HOME points to a
        // folder that does not exist, so the file written into cfg is never read.
        userDirs(c.configHome.empty() ? ".config" : "cfg", c.file);
        EXPECT_EQ(tb::filedialogs::startFolders().front(), c.expected) << c.why;
    }

    // Through the dialog: documents first, then the folder of the last confirmed choice,
    // and documents again once that folder is gone.
    setenv("HOME", root.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    setenv("XDG_DOCUMENTS_DIR", in("Papers").c_str(), 1);
    std::string path;
    // The dialog starts in Papers; Command-Up reaches root with Papers selected, and x is saved
    // there, which makes root the remembered folder for the next dialog.
    EXPECT_TRUE(saveFile("key up cmd\nprint dialog\nkey tab\ntype x\nkey return\n", path));
    EXPECT_EQ(path, in("x.ilvaron")) << "Up from Papers lands at home with Papers selected";
    EXPECT_NE(takeOutput().find(item(4, "static", root)), std::string::npos);
    EXPECT_FALSE(openFile("print dialog\nkey escape\n", path));
    EXPECT_NE(takeOutput().find(item(4, "static", root)), std::string::npos);
    // Once the remembered folder is removed, the start goes back to the documents folder, Papers.
    tb::filedialogs::rememberFolder(in("docs"));
    fs::remove(in("docs"));
    EXPECT_FALSE(openFile("print dialog\nkey escape\n", path));
    EXPECT_NE(takeOutput().find(item(4, "static", in("Papers"))), std::string::npos);
}

} // namespace
