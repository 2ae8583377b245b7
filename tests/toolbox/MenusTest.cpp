// The menu bar: building it from resources, choosing by mouse, Command keys, marks and
// dimmed items as `print menus` shows them, and the application menu's Quit.
#include "HeadlessFixture.h"

#include "Faults/Faults.h"
#include "Menus/MenuRecord.h"
#include "Windows/Compositor.h"
#include "tb/AppleEvents.h"
#include "tb/Menus.h"
#include "tb/Resources.h"

namespace {

using tb::res::MenuItemSpec;
using tb::res::MenuSpec;

// Each test starts with three menus and a bar built from registered resources; TearDown disposes
// whatever menus 128 to 131 exist, then the bar, and clears the resources so the next test
// registers them anew.
class MenusTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The title byte is used as it stands; print menus shows the item's last byte converted to
        // UTF-8, as ApplicationMenuQuitPostsTheQuitEvent checks.
        reg(MenuSpec{128, "\x14", {{"About Test\xC9"}}});
        // Each item gives its text and Command key; the fourth field false makes Open disabled in
        // the resource, so choosing it or pressing Command-O gives 0.
        reg(MenuSpec{129, "File", {{"New", 'N'}, {"Close", 'w'}, {"-"}, {"Open", 'O', 0, false}}});
        // Item numbers count separators: Undo 1, separator 2, Cut 3, Copy 4, Paste 5, the numbers
        // the cmd calls below use.
        reg(MenuSpec{130, "Edit", {{"Undo", 'Z'}, {"-"}, {"Cut", 'X'}, {"Copy", 'C'}, {"Paste", 'V'}}});
        // The bar lists the application menu last: it is still shown first.
        tb::registerResource(FOUR_CHAR("MBAR"), 128, tb::res::menuBar({129, 130, 128}));
        // GetNewMBar reads MBAR 128 and the MENU resources it lists, so every reg call must come
        // before it.
        bar = GetNewMBar(128);
        ASSERT_NE(bar, nullptr);
        SetMenuBar(bar);
        DrawMenuBar();
    }
    void TearDown() override {
        ClearMenuBar();
        // Menu 131 is included for the test that installs a second bar; ids with no menu give null
        // and are skipped.
        for (short id : {128, 129, 130, 131})
            if (MenuRef m = GetMenu(id)) DisposeMenu(m);
        // The bar is null when the assertion in SetUp failed.
        if (bar) DisposeMenuBar(bar);
        tb::clearResources();
        HeadlessTest::TearDown();
    }
    static void reg(const MenuSpec& spec) { tb::registerResource(FOUR_CHAR("MENU"), spec.id, tb::res::menu(spec)); }

    // Runs the script as the program's event loop would, answering each press in the menu
    // bar with MenuSelect; the results in order.
    std::vector<long> selections() {
        std::vector<long> results;
        // The guard caps the loop at 10000 rounds in case the script never reports that it is
        // done.
        for (int guard = 0; guard < 10000; ++guard) {
            EventRecord e;
            if (WaitNextEvent(everyEvent, &e, 0, nullptr)) {
                WindowRef w;
                // Only presses in the menu bar are answered; MenuSelect gives the menu in the high
                // word and the item in the low word, or 0 when nothing is chosen.
                if (e.what == mouseDown && FindWindow(e.where, &w) == inMenuBar) results.push_back(MenuSelect(e.where));
                // A high-level event here is the quit that choosing Quit in the application menu
                // posts; the flag is never cleared within a test.
                if (e.what == kHighLevelEvent) quitPosted = true;
            } else if (host->scriptDone()) {
                break;
            }
        }
        return results;
    }
    std::string printed() {
        // Emptying the output first leaves only this print's lines in the result.
        out.str("");
        script("print menus\n");
        // feedAll runs the print command at once, with no event loop.
        host->feedAll();
        return out.str();
    }
    // For example cmd(129, 2) is 129 << 16 | 2 = 8454144 + 2 = 8454146, the value MenuSelect gives
    // for File's Close.
    static long cmd(int menu, int item) { return (long(menu) << 16) | item; }

    MenuBarHandle bar = nullptr;
    bool quitPosted = false;
};

TEST_F(MenusTest, ChooseByMouseGivesMenuAndItem) {
    script("choose 129 1\nchoose 130 4\nchoose 128 1\n");
    EXPECT_EQ(selections(), (std::vector<long>{cmd(129, 1), cmd(130, 4), cmd(128, 1)}));
    EXPECT_FALSE(quitPosted);
}

TEST_F(MenusTest, DisabledSeparatorAndOutsideReleasesChooseNothing) {
    DisableMenuItem(GetMenuHandle(130), 1);
    script("choose 130 1\n"      // disabled item
           "choose 130 2\n"      // separator
           "choose 129 4\n");    // disabled in the resource
    // Pull the File menu down, move onto New, then off the menu to the desktop and release.
    script("down 30 10\nmove 40 32\nmove 600 600\nup 600 600\n");
    // Release back on the bar: the menu stays open, and closes when the script runs out.
    script("down 30 10\nmove 40 32\nup 30 10\n");
    // Five zeros: the three disabled or separator chooses, then the release on the desktop and the
    // menu closed when the script ran out.
    EXPECT_EQ(selections(), (std::vector<long>{0, 0, 0, 0, 0}));
    // A disabled menu gives nothing from any of its items.
    DisableMenuItem(GetMenuHandle(129), 0);
    script("choose 129 1\n");
    EXPECT_EQ(selections(), (std::vector<long>{0}));
    EnableMenuItem(GetMenuHandle(129), 0);
    script("choose 129 1\n");
    EXPECT_EQ(selections(), (std::vector<long>{cmd(129, 1)}));
}

// Script words for the middle of a menu's title or of one of its items.
std::string titleAt(int menu) {
    Rect title, item;
    // Item 1 is asked for only to get the title's rectangle; "0 100" is the fallback when the menu
    // has no such item.
    if (!tb::menus::itemPlace(MenuID(menu), 1, title, item)) return "0 100";
    // The centre of the rectangle: a title from left 20 to right 60 and top 0 to bottom 20 gives
    // "40 10".
    return std::to_string((title.left + title.right) / 2) + " " + std::to_string((title.top + title.bottom) / 2);
}
std::string itemAt(int menu, int n) {
    Rect title, item;
    if (!tb::menus::itemPlace(MenuID(menu), n, title, item)) return "0 100";
    return std::to_string((item.left + item.right) / 2) + " " + std::to_string((item.top + item.bottom) / 2);
}

TEST_F(MenusTest, ClickedTitleStaysOpenUntilTheNextClickOrKey) {
    struct Case {
        const char* what;
        std::string script;
        std::vector<long> expected;
    } cases[] = {
        {"click the title, then the item", "click " + titleAt(129) + "\nclick " + itemAt(129, 2) + "\n",
         {cmd(129, 2)}},
        {"the pointer moving to another title switches menus",
         "click " + titleAt(129) + "\nmove " + titleAt(130) + "\nclick " + itemAt(130, 4) + "\n", {cmd(130, 4)}},
        {"a click on another title opens that menu",
         "click " + titleAt(129) + "\nclick " + titleAt(130) + "\nclick " + itemAt(130, 3) + "\n", {cmd(130, 3)}},
        {"a click outside closes and is used up", "click " + titleAt(129) + "\nclick 600 600\n", {0}},
        {"a second click on the open title closes",
         "click " + titleAt(129) + "\nclick " + titleAt(129) + "\nclick " + itemAt(129, 1) + "\n", {0}},
        {"a click on a separator keeps it open",
         "click " + titleAt(129) + "\nclick " + itemAt(129, 3) + "\nclick " + itemAt(129, 1) + "\n", {cmd(129, 1)}},
        {"press, drag and release still chooses", "choose 130 5\n", {cmd(130, 5)}},
        {"keys in a clicked menu", "click " + titleAt(129) + "\nkey down\nkey down\nkey return\n", {cmd(129, 2)}},
        {"F10 opens the first menu at its first item", "key f10\nkey return\n", {cmd(128, 1)}},
        {"right moves to the next menu", "key f10\nkey right\nkey down\nkey return\n", {cmd(129, 2)}},
        {"left from the first menu wraps to the last; down skips the separator",
         "key f10\nkey left\nkey down\nkey return\n", {cmd(130, 3)}},
        {"up wraps past the disabled item and the separator",
         "key f10\nkey right\nkey up\nkey return\n", {cmd(129, 2)}},
        {"escape closes", "key f10\nkey escape\nkey return\n", {0}},
        {"F10 again closes", "key f10\nkey f10\n", {0}},
        {"the wheel leaves the menu open", "click " + titleAt(129) + "\nwheel 600 600 2\nclick " + itemAt(129, 1) + "\n",
         {cmd(129, 1)}},
        {"a click in the menu chooses after F10", "key f10\nkey right\nclick " + itemAt(129, 2) + "\n",
         {cmd(129, 2)}},
    };
    // Each case runs its own script against the same bar, whose order on screen is 128, 129, 130,
    // so F10 opens the application menu and left from it wraps to Edit.
    for (const Case& c : cases) {
        script(c.script);
        EXPECT_EQ(selections(), c.expected) << c.what;
        EXPECT_FALSE(quitPosted) << c.what;
        // Leftover events from one case would otherwise reach the next.
        FlushEvents(everyEvent, 0);
    }
}

TEST_F(MenusTest, SeparatorRunsFoldAndNoneEndsAMenu) {
    // Two runs of separators, one in the middle and one at the end.
    reg(MenuSpec{131, "Run", {{"A"}, {"-"}, {"-"}, {"B"}, {"-"}, {"-"}}});
    // The second bar lists the application menu and menu 131 only.
    tb::registerResource(FOUR_CHAR("MBAR"), 129, tb::res::menuBar({128, 131}));
    MenuBarHandle second = GetNewMBar(129);
    ASSERT_NE(second, nullptr);
    SetMenuBar(second);
    auto height = [](int item) {
        Rect title, place;
        EXPECT_TRUE(tb::menus::itemPlace(131, item, title, place)) << item;
        return place.bottom - place.top;
    };
    // In a middle run only the first separator keeps height; a run at the end of the menu takes
    // none at all.
    EXPECT_EQ(height(1), 18);
    EXPECT_GT(height(2), 0);
    EXPECT_EQ(height(3), 0);
    EXPECT_EQ(height(4), 18);
    EXPECT_EQ(height(5), 0);
    EXPECT_EQ(height(6), 0);
    // Item numbers stay: B is still item 4.
    script("choose 131 4\n");
    EXPECT_EQ(selections(), (std::vector<long>{cmd(131, 4)}));
    // Only this bar is disposed here; menu 131 and the fixture's bar go in TearDown.
    DisposeMenuBar(second);
}

TEST_F(MenusTest, MenuKeyFindsEquivalentsInEitherCase) {
    struct Case {
        char ch;
        long expected;
    } cases[] = {
        {'n', cmd(129, 1)}, {'N', cmd(129, 1)}, {'W', cmd(129, 2)}, {'w', cmd(129, 2)},
        {'v', cmd(130, 5)}, {'k', 0}, {'O', 0} /* disabled */, {'\0', 0},
    };
    // Letters match in either case; 'k' has no equivalent, 'O' belongs to a disabled item and '\0'
    // matches nothing.
    for (const Case& c : cases) EXPECT_EQ(MenuKey(c.ch), c.expected) << c.ch;
    DisableMenuItem(GetMenuHandle(130), 0);
    // With the whole Edit menu disabled, its Command-X gives nothing.
    EXPECT_EQ(MenuKey('x'), 0);
}

TEST_F(MenusTest, ApplicationMenuQuitPostsTheQuitEvent) {
    // About, a separator, then Quit.
    std::string menus = printed();
    // The application menu gets a separator and Quit added after its own items.
    EXPECT_NE(menus.find("menu: 128 1 - enabled \"About Test\xE2\x80\xA6\"\n"
                         "menu: 128 2 - disabled \"-\"\n"
                         "menu: 128 3 - enabled \"Quit Ilvaron\"\n"),
              std::string::npos)
        << menus;
    // Position 0 means its lines come first in the output although MBAR 128 lists it last.
    EXPECT_EQ(menus.find("menu: 128"), 0u); // first in the bar
    // Command-Q returns 0 as a menu choice but posts a high-level event of the core class.
    EXPECT_EQ(MenuKey('q'), 0);
    EventRecord e;
    ASSERT_TRUE(EventAvail(highLevelEventMask, &e));
    EXPECT_EQ(e.message, kCoreEventClass);
    // Flushing removes that event so the next check sees only the quit that the mouse choice
    // posts.
    FlushEvents(everyEvent, 0);
    script("choose 128 3\n");
    EXPECT_EQ(selections(), (std::vector<long>{0}));
    EXPECT_TRUE(quitPosted);
}

TEST_F(MenusTest, PrintMenusShowsMarksDimmedAndDeletedItems) {
    MenuRef file = GetMenuHandle(129), edit = GetMenuHandle(130);
    // Deleting 4 before 3 keeps the lower item's number unchanged for the second call.
    DeleteMenuItem(file, 4);
    DeleteMenuItem(file, 3);
    DeleteMenuItem(file, 9); // no such item: nothing
    CheckMenuItem(edit, 3, true);
    SetItemMark(edit, 4, diamondMark);
    // Unchecking after setting the diamond leaves Copy with no mark, as the expected "-" shows.
    CheckMenuItem(edit, 4, false);
    DisableMenuItem(edit, 5);
    std::string menus = printed();
    EXPECT_NE(menus.find("menu: 129 1 - enabled \"New\"\n"
                         "menu: 129 2 - enabled \"Close\"\n"
                         "menu: 130 1"),
              std::string::npos)
        << menus;
    EXPECT_NE(menus.find("menu: 130 3 check enabled \"Cut\"\n"
                         "menu: 130 4 - enabled \"Copy\"\n"
                         "menu: 130 5 - disabled \"Paste\"\n"),
              std::string::npos)
        << menus;
    EXPECT_EQ(CountMenuItems(file), 2);
    short mark = -1;
    GetItemMark(edit, 3, &mark);
    EXPECT_EQ(mark, checkMark);
    Str255 t;
    GetMenuItemText(edit, 4, t);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(t + 1), t[0]), "Copy");
}

TEST_F(MenusTest, MissingBarOrMenuAndTheFaultGiveNoBar) {
    EXPECT_EQ(GetNewMBar(200), nullptr);
    tb::registerResource(FOUR_CHAR("MBAR"), 201, tb::res::menuBar({129, 131}));
    EXPECT_EQ(GetNewMBar(201), nullptr); // menu 131 does not exist
    tb::faults::arm(tb::faults::Fault::menubar);
    EXPECT_EQ(GetNewMBar(128), nullptr);
    MenuBarHandle again = GetNewMBar(128); // the fault fails one request only
    EXPECT_NE(again, nullptr);
    DisposeMenuBar(again);
    // The failed request for MBAR 201 left no menu 131 behind.
    EXPECT_EQ(GetMenuHandle(131), nullptr);
}

TEST_F(MenusTest, HiliteFollowsTheChosenMenu) {
    // Dark pixels along one row of the bar, over its first 300 columns.
    auto darkInBar = [&]() {
        OpaqueGrafPtr* s = tb::screen::compose();
        int dark = 0;
        // Row 3, four bytes a pixel; a first channel byte under 100 counts as dark.
        for (int h = 0; h < 300; ++h) dark += s->pixels[(std::size_t(3) * s->width + h) * 4] < 100;
        return dark;
    };
    script("choose 129 1\n");
    ASSERT_EQ(selections(), (std::vector<long>{cmd(129, 1)}));
    // The chosen title stays highlighted after MenuSelect returns, until HiliteMenu(0) removes it.
    EXPECT_GT(darkInBar(), 20); // the chosen title is drawn highlighted
    HiliteMenu(0);
    EXPECT_EQ(darkInBar(), 0);
}

} // namespace
