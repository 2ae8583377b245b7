// The program's menu upkeep: run before a menu is pulled down and before `print menus`,
// so both see the marks and states of the moment.
#include "HeadlessFixture.h"

#include "tb/Menus.h"
#include "tb/Resources.h"

namespace {

using tb::res::MenuSpec;

// What the program would decide its menus show now.
bool gNewAllowed = true;
bool gUndoChecked = false;
int gCalls = 0;

void upkeep() {
    ++gCalls;
    if (gNewAllowed) EnableMenuItem(GetMenuHandle(129), 1);
    else DisableMenuItem(GetMenuHandle(129), 1);
    CheckMenuItem(GetMenuHandle(130), 1, gUndoChecked);
}

class MenuUpdateHookTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        for (const MenuSpec& m : {MenuSpec{128, "\x14", {{"About"}}}, MenuSpec{129, "File", {{"New"}, {"Close"}}},
                                  MenuSpec{130, "Edit", {{"Undo"}, {"Cut"}}}})
            tb::registerResource(FOUR_CHAR("MENU"), m.id, tb::res::menu(m));
        tb::registerResource(FOUR_CHAR("MBAR"), 128, tb::res::menuBar({128, 129, 130}));
        bar = GetNewMBar(128);
        ASSERT_NE(bar, nullptr);
        SetMenuBar(bar);
        gNewAllowed = true;
        gUndoChecked = false;
        gCalls = 0;
        tb::setMenuUpdateHook(upkeep);
    }
    void TearDown() override {
        tb::setMenuUpdateHook(nullptr);
        ClearMenuBar();
        for (short id : {128, 129, 130})
            if (MenuRef m = GetMenu(id)) DisposeMenu(m);
        if (bar) DisposeMenuBar(bar);
        tb::clearResources();
        HeadlessTest::TearDown();
    }
    // The menu bar's answer to each press in it, as an event loop gets them.
    std::vector<long> selections() {
        std::vector<long> results;
        for (int guard = 0; guard < 10000; ++guard) {
            EventRecord e;
            WindowRef w;
            if (WaitNextEvent(everyEvent, &e, 0, nullptr)) {
                if (e.what == mouseDown && FindWindow(e.where, &w) == inMenuBar) results.push_back(MenuSelect(e.where));
            } else if (host->scriptDone()) {
                break;
            }
        }
        return results;
    }
    // The `print menus` lines of File 1 and Edit 1.
    std::vector<std::string> printed() {
        out.str("");
        script("print menus\n");
        host->feedAll();
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);)
            if (line.rfind("menu: 129 1 ", 0) == 0 || line.rfind("menu: 130 1 ", 0) == 0) lines.push_back(line);
        return lines;
    }
    static long cmd(int menu, int item) { return (long(menu) << 16) | item; }
    MenuBarHandle bar = nullptr;
};

TEST_F(MenuUpdateHookTest, PrintMenusShowsWhatTheUpkeepDecidesNow) {
    EXPECT_EQ(printed(), (std::vector<std::string>{"menu: 129 1 - enabled \"New\"", "menu: 130 1 - enabled \"Undo\""}));
    gNewAllowed = false;
    gUndoChecked = true;
    // No menu was opened in between.
    EXPECT_EQ(printed(), (std::vector<std::string>{"menu: 129 1 - disabled \"New\"", "menu: 130 1 check enabled \"Undo\""}));
    EXPECT_EQ(gCalls, 2);
    // Without the upkeep the menus stay as they were last made.
    tb::setMenuUpdateHook(nullptr);
    gUndoChecked = false;
    EXPECT_EQ(printed(), (std::vector<std::string>{"menu: 129 1 - disabled \"New\"", "menu: 130 1 check enabled \"Undo\""}));
    EXPECT_EQ(gCalls, 2);
}

TEST_F(MenuUpdateHookTest, APressInTheBarRunsTheUpkeepBeforeTheMenuOpens) {
    // Enabled when pressed on, but the upkeep takes it away: nothing is chosen.
    EnableMenuItem(GetMenuHandle(129), 1);
    gNewAllowed = false;
    script("choose 129 1\n");
    EXPECT_EQ(selections(), (std::vector<long>{0}));
    EXPECT_EQ(gCalls, 1);
    // And the other way round.
    gNewAllowed = true;
    script("choose 129 1\nchoose 130 2\n");
    EXPECT_EQ(selections(), (std::vector<long>{cmd(129, 1), cmd(130, 2)}));
    EXPECT_EQ(gCalls, 3);
}

} // namespace
