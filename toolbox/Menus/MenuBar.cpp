/*
 * Implements the Menu Manager over menus parsed from 'MENU' and 'MBAR' resources. GetMenu caches
 * each parsed menu by resource ID, GetNewMBar keeps a list of those menus under a new handle, and
 * SetMenuBar copies one list into gBar, which layout, drawing and tracking all read. Title boxes
 * and pulled-down frames are recomputed from gBar on each use, so item edits show at the next
 * paint. MenuSelect sets the tracking state and installs paintOpenMenu as the overlay. It then
 * follows mouse and key events and returns the menu ID in the high word and the item in the low
 * word. A driver adds a "menus" printout and a "choose" command built on itemPlace.
 */
#include "Menus/MenuRecord.h"

#include "Events/EventQueue.h"
#include "Faults/Faults.h"
#include "Fonts/FontEngine.h"
#include "Memory/HandleTable.h"
#include "QuickDraw/Draw.h"
#include "Text/MacRoman.h"
#include "Windows/Compositor.h"
#include "Windows/WindowRecord.h"
#include "tb/AppleEvents.h"
#include "tb/Driver.h"
#include "tb/Events.h"
#include "tb/Host.h"
#include "tb/Processes.h"
#include "tb/Resources.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <ostream>

namespace {

using Item = OpaqueMenuRef::Item;

// Every title and item is measured and drawn in font 0 at size 12, so widths from width() match
// what text() draws.
constexpr short kFont = 0;
constexpr short kSize = 12;
constexpr int kBarHeight = tb::wm::kMenuBarHeight;
constexpr int kTitlePad = 8;
constexpr int kItemHeight = 18;
constexpr int kSeparatorHeight = 8;
constexpr int kMarkColumn = 18;
constexpr RGBColor kBlack{0, 0, 0};
constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor kGray{0x8C00, 0x8C00, 0x8C00};
constexpr RGBColor kShadow{0x4000, 0x4000, 0x4000};
constexpr RGBColor kSelected{0x2600, 0x4A00, 0xB000};

// Owns every menu GetMenu has parsed, keyed by resource ID. MenuRefs elsewhere are raw pointers
// into these entries and stay valid until DisposeMenu erases the entry.
std::map<short, std::unique_ptr<OpaqueMenuRef>>& menusByResource() {
    static std::map<short, std::unique_ptr<OpaqueMenuRef>> m;
    return m;
}
// Each GetNewMBar handle and the menus it names, in bar order.
std::map<Handle, std::vector<MenuRef>>& menuLists() {
    static std::map<Handle, std::vector<MenuRef>> m;
    return m;
}
// The menus shown now, copied from a menuLists entry by SetMenuBar; an index into it is the menu
// index that layout and tracking use.
std::vector<MenuRef> gBar;
// Menu ID whose title is drawn highlighted when no menu is pulled down, 0 for none; HiliteMenu
// sets it directly, and MenuSelect sets it to the chosen menu's ID or 0.
MenuID gHilite = 0;
// Run by bringUpToDate before menus are pulled down or printed, so the program can adjust items
// first; set through tb::setMenuUpdateHook.
void (*gUpdateHook)() = nullptr;

void bringUpToDate() {
    if (gUpdateHook) gUpdateHook();
}

// Only pointers owned by menusByResource count as menus; the public calls that take a MenuRef
// check this first, directly or through itemOf.
bool isMenu(MenuRef m) {
    if (!m) return false;
    for (auto& [id, p] : menusByResource())
        if (p.get() == m) return true;
    return false;
}

// Reads the current process's name, a Str31 with its length in byte 0, through the Process
// Manager; a fixed fallback name is used when either call fails or the name is empty.
std::string programName() {
    ProcessSerialNumber psn;
    Str31 name{};
    ProcessInfoRec info{};
    info.processInfoLength = sizeof info;
    info.processName = name;
    if (GetCurrentProcess(&psn) == noErr && GetProcessInformation(&psn, &info) == noErr && name[0])
        return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
    return "Ilvaron";
}

// What a menu shows: its own items, and in the application menu a separator and Quit.
std::vector<Item> shownItems(const OpaqueMenuRef& m) {
    // Works on a copy, so the separator and Quit added for the application menu never enter
    // m.items.
    std::vector<Item> items = m.items;
    if (m.appMenu) {
        Item sep;
        sep.text = "-";
        sep.enabled = false;
        Item quit;
        quit.text = "Quit " + programName();
        quit.key = 'Q';
        items.push_back(sep);
        items.push_back(quit);
    }
    return items;
}
// After the menu's n own items come the separator at n+1 and Quit at n+2; e.g. with 3 items, Quit
// is item 5.
bool isQuitItem(const OpaqueMenuRef& m, int item) { return m.appMenu && item == int(m.items.size()) + 2; }

// The application menu's title is the program name in bold, not its resource title.
std::string titleOf(const OpaqueMenuRef& m) { return m.appMenu ? programName() : m.title; }
short titleFace(const OpaqueMenuRef& m) { return m.appMenu ? tb::fonts::faceBold : 0; }

int width(const std::string& s, short face = 0) {
    return tb::fonts::textWidth(kFont, kSize, face, reinterpret_cast<const unsigned char*>(s.data()), int(s.size()));
}

// Label drawn at the right of an item and counted in its width; e.g. key 'q' shows as Ctrl+Q.
std::string keyLabel(unsigned char key) {
    return "Ctrl+" + std::string(1, char(std::toupper(key)));
}

// ---- layout ------------------------------------------------------------------------------

struct TitleBox {
    int left, right;
};

// Lays titles left to right from x = 6, each as wide as its text plus kTitlePad on both sides;
// e.g. a 40-pixel title takes 6..62 and the next starts at 62. The right edge is exclusive, as
// titleAt tests it.
std::vector<TitleBox> titleBoxes() {
    std::vector<TitleBox> boxes;
    int x = 6;
    for (MenuRef m : gBar) {
        int w = width(titleOf(*m), titleFace(*m)) + 2 * kTitlePad;
        boxes.push_back({x, x + w});
        x += w;
    }
    return boxes;
}

// A run of separators shows as one, and none shows after the last item: the item numbers
// stay, the folded separators just take no room.
std::vector<bool> foldedSeparators(const std::vector<Item>& items) {
    std::vector<bool> folded(items.size(), false);
    bool afterSeparator = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].separator()) {
            afterSeparator = false;
            continue;
        }
        bool anyItemAfter = std::any_of(items.begin() + long(i) + 1, items.end(),
                                        [](const Item& it) { return !it.separator(); });
        // Example: for items A, -, -, B, - the second separator folds because it follows one, and
        // the last folds because nothing follows it, leaving a single line between A and B.
        folded[i] = afterSeparator || !anyItemAfter;
        afterSeparator = true;
    }
    return folded;
}

int itemHeight(const Item& item) { return item.separator() ? kSeparatorHeight : kItemHeight; }

struct MenuBox {
    Rect frame;               // global, inside the border
    std::vector<int> tops;    // of each item
    std::vector<int> heights; // 0 for a folded separator
};

// Width is the largest of the title box and each item's mark column, text and 16 pixels of
// padding, plus 24 and the label for a shortcut. Height is the sum of the unfolded item heights.
MenuBox menuBox(int index) {
    MenuBox box;
    const OpaqueMenuRef& m = *gBar[std::size_t(index)];
    std::vector<Item> items = shownItems(m);
    std::vector<bool> folded = foldedSeparators(items);
    int w = width(titleOf(m), titleFace(m)) + 2 * kTitlePad;
    int h = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        int iw = kMarkColumn + width(item.text) + 16;
        if (item.key) iw += 24 + width(keyLabel(item.key));
        w = std::max(w, iw);
        box.tops.push_back(h);
        box.heights.push_back(folded[i] ? 0 : itemHeight(item));
        h += box.heights.back();
    }
    // The menu starts under its title. If its right edge plus 3 pixels of border and shadow would
    // pass the screen, it moves left, but never past 0; e.g. screen 1280, w 200, title at 1150
    // gives left 1077. A screen 1280 wide is assumed without a host.
    int left = titleBoxes()[std::size_t(index)].left;
    int screenW = tb::host() ? tb::host()->screenWidth() : 1280;
    if (left + w + 3 > screenW) left = std::max(0, screenW - w - 3);
    // The frame is 2 pixels wider and taller than its content for the 1-pixel border on each side;
    // item tops become global, one pixel below the bar.
    box.frame = Rect{short(kBarHeight), short(left), short(kBarHeight + h + 2), short(left + w + 2)};
    for (int& t : box.tops) t += kBarHeight + 1;
    return box;
}

// ---- drawing -----------------------------------------------------------------------------

struct Tracking {
    int menu = -1; // index in gBar of the pulled-down menu
    int item = 0;  // highlighted item, 1-based; 0 for none
};
// Meaningful only while gTracking is true; MenuSelect resets it to Tracking{} at the start and at
// the end.
Tracking gTrack;
bool gTracking = false;

void text(OpaqueGrafPtr* s, int h, int v, const std::string& str, RGBColor c, short face = 0) {
    tb::qd::drawText(s, h, v, kFont, kSize, face, c, reinterpret_cast<const unsigned char*>(str.data()), int(str.size()));
}

// Installed as the menu-bar painter by SetMenuBar: a white bar with a black bottom line, then each
// title. During tracking, the pulled-down menu's title is highlighted; otherwise the title whose
// ID equals gHilite is.
void paintBar(OpaqueGrafPtr* s) {
    tb::qd::fillRect(s, Rect{0, 0, short(kBarHeight - 1), short(s->width)}, kWhite);
    tb::qd::fillRect(s, Rect{short(kBarHeight - 1), 0, short(kBarHeight), short(s->width)}, kBlack);
    std::vector<TitleBox> boxes = titleBoxes();
    for (std::size_t i = 0; i < gBar.size(); ++i) {
        const OpaqueMenuRef& m = *gBar[i];
        bool hot = (gTracking && gTrack.menu == int(i)) || (!gTracking && gHilite && m.id == gHilite);
        if (hot) tb::qd::fillRect(s, Rect{0, short(boxes[i].left), short(kBarHeight - 1), short(boxes[i].right)}, kSelected);
        RGBColor c = hot ? kWhite : (m.enabled ? kBlack : kGray);
        text(s, boxes[i].left + kTitlePad, 15, titleOf(m), c, titleFace(m));
    }
}

// Draws a tick two pixels thick in the mark column of an item whose top is `top`.
void drawCheck(OpaqueGrafPtr* s, int left, int top, RGBColor c) {
    // A tick drawn with lines: MacRoman has no check-mark character.
    for (int d = 0; d < 2; ++d) {
        tb::qd::drawLine(s, Point{short(top + 9 + d), short(left + 4)}, Point{short(top + 12 + d), short(left + 7)}, c);
        tb::qd::drawLine(s, Point{short(top + 12 + d), short(left + 7)}, Point{short(top + 5 + d), short(left + 13)}, c);
    }
}

// Overlay painter while MenuSelect runs: a 2-pixel shadow to the right and below, the white framed
// box, then each item. Folded separators (height 0) are skipped, and the other separators are a
// gray line at mid-height.
void paintOpenMenu(OpaqueGrafPtr* s) {
    if (!gTracking || gTrack.menu < 0 || gTrack.menu >= int(gBar.size())) return;
    const OpaqueMenuRef& m = *gBar[std::size_t(gTrack.menu)];
    MenuBox box = menuBox(gTrack.menu);
    Rect f = box.frame;
    tb::qd::fillRect(s, Rect{short(f.top + 3), f.right, short(f.bottom + 2), short(f.right + 2)}, kShadow);
    tb::qd::fillRect(s, Rect{f.bottom, short(f.left + 3), short(f.bottom + 2), short(f.right + 2)}, kShadow);
    tb::qd::fillRect(s, f, kWhite);
    tb::qd::frameRect(s, f, kBlack);
    std::vector<Item> items = shownItems(m);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        int top = box.tops[i];
        if (box.heights[i] == 0) continue;
        if (item.separator()) {
            tb::qd::fillRect(s, Rect{short(top + kSeparatorHeight / 2), short(f.left + 1),
                                     short(top + kSeparatorHeight / 2 + 1), short(f.right - 1)}, kGray);
            continue;
        }
        bool enabled = m.enabled && item.enabled;
        // Item numbers are 1-based positions in the shown list, so the application menu's Quit
        // highlights like any other item.
        bool hot = enabled && gTrack.item == int(i) + 1;
        if (hot) tb::qd::fillRect(s, Rect{short(top), short(f.left + 1), short(top + kItemHeight), short(f.right - 1)}, kSelected);
        RGBColor c = hot ? kWhite : (enabled ? kBlack : kGray);
        // checkMark gets the drawn tick; any other nonzero mark byte is drawn as a character.
        if (item.mark == checkMark) drawCheck(s, f.left, top, c);
        else if (item.mark) text(s, f.left + 5, top + 13, std::string(1, char(item.mark)), c);
        // Only the low three style bits are passed on as the text face.
        text(s, f.left + kMarkColumn, top + 13, item.text, c, short(item.style & 7));
        if (item.key) {
            std::string k = keyLabel(item.key);
            // The shortcut label is right-aligned 10 pixels inside the frame.
            text(s, f.right - 10 - width(k), top + 13, k, c);
        }
    }
}

// ---- tracking ----------------------------------------------------------------------------

int titleAt(Point pt) {
    // Returns the gBar index of the title under pt; -1 off the bar or past the last title.
    if (pt.v < 0 || pt.v >= kBarHeight) return -1;
    std::vector<TitleBox> boxes = titleBoxes();
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (pt.h >= boxes[i].left && pt.h < boxes[i].right) return int(i);
    return -1;
}

// The enabled item under pt in the pulled-down menu, or 0.
int itemAt(Point pt) {
    if (gTrack.menu < 0) return 0;
    MenuBox box = menuBox(gTrack.menu);
    if (!PtInRect(pt, &box.frame)) return 0;
    const OpaqueMenuRef& m = *gBar[std::size_t(gTrack.menu)];
    std::vector<Item> items = shownItems(m);
    for (std::size_t i = 0; i < items.size(); ++i) {
        int top = box.tops[i];
        if (pt.v >= top && pt.v < top + box.heights[i])
            return (m.enabled && items[i].enabled && !items[i].separator()) ? int(i) + 1 : 0;
    }
    return 0;
}

// A point on the bar switches to that title's menu with nothing highlighted. Any other point sets
// the highlighted item, which is 0 outside the open menu. Both cases repaint.
void follow(Point pt) {
    int t = titleAt(pt);
    if (t >= 0) {
        gTrack.menu = t;
        gTrack.item = 0;
    } else {
        gTrack.item = itemAt(pt);
    }
    tb::qd::screenChanged();
}

// Without a host, the mouse reads as (0,0).
Point mouseNow() { return tb::host() ? tb::host()->mouse() : Point{0, 0}; }
bool samePoint(Point a, Point b) { return a.h == b.h && a.v == b.v; }

bool inOpenMenu(Point pt) {
    if (gTrack.menu < 0) return false;
    Rect frame = menuBox(gTrack.menu).frame;
    return PtInRect(pt, &frame);
}

// Follows the pressed mouse until it is released; the release is taken, not left to the program.
void followPress() {
    while (tb::events::trackStep()) follow(mouseNow());
    // One last follow at the release position, so the item under the button-up is the one left
    // highlighted and chosen.
    follow(mouseNow());
    tb::events::take(mUpMask, nullptr);
}

// ---- keyboard ----------------------------------------------------------------------------

// The next menu-bar press came from the keyboard (F10), at this point.
bool gOpenByKey = false;
// MenuSelect treats its press as keyboard-opened only when the start point equals this recorded
// position.
Point gOpenByKeyAt{0, 0};

// A 1-based shown item can be landed on only when it is in range, its menu and the item are
// enabled, and it is not a separator; folded separators are separators too.
bool selectable(int menuIndex, int item) {
    const OpaqueMenuRef& m = *gBar[std::size_t(menuIndex)];
    std::vector<Item> items = shownItems(m);
    if (item < 1 || item > int(items.size())) return false;
    const Item& it = items[std::size_t(item - 1)];
    return m.enabled && it.enabled && !it.separator();
}

// The next item a key can land on from `from` (0 for none) going down (+1) or up (-1),
// round the ends; 0 when the menu has none.
int stepItem(int menuIndex, int from, int dir) {
    int n = int(shownItems(*gBar[std::size_t(menuIndex)]).size());
    int item = from;
    // At most n steps, so a menu with nothing selectable ends at 0 instead of looping; e.g. with n
    // = 4, from 4 going down, the first try wraps to 1.
    for (int k = 0; k < n; ++k) {
        item += dir;
        if (item < 1) item = n;
        else if (item > n) item = 1;
        if (selectable(menuIndex, item)) return item;
    }
    return 0;
}

void openMenuItem(int index, int item) {
    gTrack.menu = index;
    gTrack.item = item;
    tb::qd::screenChanged();
}

// Opened from the keyboard, the first selectable item is highlighted (stepping down from 0);
// opened with the mouse, none is.
void openMenu(int index, bool fromKeyboard) { openMenuItem(index, fromKeyboard ? stepItem(index, 0, 1) : 0); }

enum class KeyAnswer { none, choose, close };

// Handles one key while a menu is open: choose or close ends MenuSelect, and none keeps tracking.
// Character 30 moves the highlight up and 31 down within the menu, 28 and 29 open the previous and
// next menu with wrap-around, and F10 closes.
KeyAnswer menuKey(const EventRecord& e) {
    unsigned char ch = static_cast<unsigned char>(e.message & charCodeMask);
    int keyCode = int((e.message & keyCodeMask) >> 8);
    int n = int(gBar.size());
    // gTrack.menu is -1 before any menu opens; menu 0 is used then.
    int menu = std::max(gTrack.menu, 0);
    switch (ch) {
    case 27: return KeyAnswer::close;                      // Escape
    case 13:                                               // Return
    // Return or Enter chooses only with an item highlighted; otherwise it closes the menu with no
    // choice.
    case 3: return gTrack.item > 0 ? KeyAnswer::choose : KeyAnswer::close; // Enter
    case 30: openMenuItem(menu, stepItem(menu, gTrack.item, -1)); break;
    case 31: openMenuItem(menu, stepItem(menu, gTrack.item, 1)); break;
    // Adding n keeps the modulo non-negative: with 4 menus, stepping back from menu 0 opens menu
    // 3.
    case 28: openMenu((menu + n - 1) % n, true); break;
    case 29: openMenu((menu + 1) % n, true); break;
    default:
        if (keyCode == tb::kVKF10) return KeyAnswer::close;
        break;
    }
    return KeyAnswer::none;
}

// Packs the menu ID into the high 16 bits and the item into the low 16; e.g. menu 129, item 3
// gives 0x00810003. Choosing Quit posts a quit Apple event instead and returns 0, the same as no
// choice.
long commandOf(int menuIndex, int item) {
    if (menuIndex < 0 || item <= 0) return 0;
    const OpaqueMenuRef& m = *gBar[std::size_t(menuIndex)];
    if (isQuitItem(m, item)) {
        tb::postQuitApplicationEvent();
        return 0;
    }
    return (long(UInt16(m.id)) << 16) | long(UInt16(item));
}

// ---- driver ------------------------------------------------------------------------------

bool printMenus(const tb::driver::Words& args, std::ostream& out) {
    // Takes no arguments and refuses any.
    if (!args.empty()) return false;
    // The update hook runs first, so the printout matches what a pull-down would show.
    bringUpToDate();
    for (MenuRef m : gBar) {
        std::vector<Item> items = shownItems(*m);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Item& item = items[i];
            // One line per shown item, Quit included: menu ID, 1-based item, mark, enabled state,
            // and the text converted to UTF-8 and quoted.
            out << "menu: " << m->id << " " << i + 1 << " " << (item.mark ? "check" : "-") << " "
                << (m->enabled && item.enabled ? "enabled" : "disabled") << " "
                << tb::driver::quoted(tb::text::macRomanToUtf8(item.text, false)) << "\n";
        }
    }
    return true;
}

// Parses base 10 over the whole string; an empty string or any trailing character fails, so "12x"
// is refused and "-3" accepted.
bool parseNumber(const std::string& s, long& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtol(s.c_str(), &end, 10);
    return end && *end == '\0';
}

// Replays a choice as a press at the title's centre, a move to the item's centre and a release
// there. It refuses a wrong argument count, non-numbers, IDs outside a short, items below 1, and
// items itemPlace does not find.
bool chooseCommand(const tb::driver::Words& args, tb::driver::Input& input) {
    long menuID = 0, item = 0;
    if (args.size() != 2 || !parseNumber(args[0], menuID) || !parseNumber(args[1], item)) return false;
    Rect title, place;
    if (menuID < -32768 || menuID > 32767 || item < 1 || item > 32767 ||
        !tb::menus::itemPlace(MenuID(menuID), int(item), title, place))
        return false;
    int tx = (title.left + title.right) / 2, ty = (title.top + title.bottom) / 2;
    int ix = (place.left + place.right) / 2, iy = (place.top + place.bottom) / 2;
    input.down(tx, ty);
    input.move(ix, iy);
    input.up(ix, iy);
    return true;
}

// Registers the driver's print subject and input command once, during static initialisation.
const bool gRegistered = [] {
    tb::driver::registerPrintSubject("menus", printMenus);
    tb::driver::registerInputCommand("choose", chooseCommand);
    return true;
}();

// Reaches only the menu's own items, so the application menu's separator and Quit cannot be edited
// through it; null for an unknown menu or an out-of-range item.
Item* itemOf(MenuRef menu, int item) {
    if (!isMenu(menu) || item < 1 || item > int(menu->items.size())) return nullptr;
    return &menu->items[std::size_t(item - 1)];
}

} // namespace

namespace tb::menus {

// Uses the shown items (menuBox), so Quit has a place; a folded separator gives a zero-height
// place. The title rectangle leaves out the bar's bottom line.
bool itemPlace(MenuID menuID, int item, Rect& title, Rect& place) {
    auto it = std::find_if(gBar.begin(), gBar.end(), [&](MenuRef m) { return m->id == menuID; });
    if (it == gBar.end()) return false;
    std::size_t index = std::size_t(it - gBar.begin());
    MenuBox box = menuBox(int(index));
    if (item < 1 || item > int(box.tops.size())) return false;
    TitleBox t = titleBoxes()[index];
    title = Rect{0, SInt16(t.left), SInt16(kBarHeight - 1), SInt16(t.right)};
    int top = box.tops[std::size_t(item - 1)];
    place = Rect{SInt16(top), SInt16(box.frame.left + 1), SInt16(top + box.heights[std::size_t(item - 1)]),
                 SInt16(box.frame.right - 1)};
    return true;
}

bool keyOpensMenu(EventRecord& event) {
    // Cleared on every call, so an earlier F10 cannot mark a later real click as keyboard-opened.
    gOpenByKey = false;
    if (event.what != keyDown || gBar.empty()) return false;
    int keyCode = int((event.message & keyCodeMask) >> 8);
    // Only a bare F10 counts; with Command, Shift, Option or Control held, the event is left
    // alone.
    if (keyCode != kVKF10 || (event.modifiers & (cmdKey | shiftKey | optionKey | controlKey))) return false;
    WindowRef front = FrontWindow();
    if (front && GetWindowKind(front) == dialogKind) return false;
    TitleBox first = titleBoxes().front();
    // The key-down becomes a press at the middle of the first title, which reaches MenuSelect like
    // a click; gOpenByKeyAt lets MenuSelect recognise it.
    event.what = mouseDown;
    event.where = Point{SInt16(kBarHeight / 2), SInt16((first.left + first.right) / 2)};
    gOpenByKey = true;
    gOpenByKeyAt = event.where;
    return true;
}

} // namespace tb::menus

void tb::setMenuUpdateHook(void (*hook)()) { gUpdateHook = hook; }

// ---- the operations ----------------------------------------------------------------------

MenuRef GetMenu(short resourceID) {
    // A resource ID parsed before returns the same record, so all callers share it and its edits.
    // Otherwise the 'MENU' resource is parsed; null, with nothing cached, when it is missing or
    // malformed.
    auto& all = menusByResource();
    if (auto it = all.find(resourceID); it != all.end()) return it->second.get();
    const tb::res::Bytes* data = tb::findResourceData(FOUR_CHAR("MENU"), resourceID);
    if (!data) return nullptr;
    auto m = std::make_unique<OpaqueMenuRef>();
    if (!tb::menus::parseMenu(data->data(), data->size(), *m)) return nullptr;
    MenuRef ref = m.get();
    all[resourceID] = std::move(m);
    return ref;
}

MenuBarHandle GetNewMBar(short menuBarID) {
    (void)gRegistered;
    // An injected menubar fault makes the call fail as if the resource were missing.
    if (tb::faults::take(tb::faults::Fault::menubar)) return nullptr;
    const tb::res::Bytes* data = tb::findResourceData(FOUR_CHAR("MBAR"), menuBarID);
    std::vector<short> ids;
    if (!data || !tb::menus::parseMenuBar(data->data(), data->size(), ids)) return nullptr;
    std::vector<MenuRef> menus;
    for (short id : ids) {
        MenuRef m = GetMenu(id);
        // One missing or malformed menu fails the whole bar.
        if (!m) return nullptr;
        menus.push_back(m);
    }
    // The application menu comes first, whatever the bar's order.
    auto app = std::find_if(menus.begin(), menus.end(), [](MenuRef m) { return m->id == 128; });
    if (app != menus.end()) {
        (*app)->appMenu = true;
        // rotate moves only the application menu to the front and keeps the others in order: IDs
        // 129, 128, 130 become 128, 129, 130.
        std::rotate(menus.begin(), app, app + 1);
    }
    // The handle holds a copy of the MBAR bytes; it is the key into menuLists, and DisposeMenuBar
    // releases it.
    Handle h = tb::memory::allocate(Size(data->size()));
    if (!h) return nullptr;
    std::copy(data->begin(), data->end(), *h);
    menuLists()[h] = std::move(menus);
    return h;
}

// Unknown handles are ignored. The list is copied, so gBar and the handle's list are separate
// vectors.
void SetMenuBar(MenuBarHandle menuList) {
    auto it = menuLists().find(menuList);
    if (it == menuLists().end()) return;
    gBar = it->second;
    gHilite = 0;
    tb::screen::setMenuBarPainter(paintBar);
}

// Drops the menu from the bar and from every stored list before erasing its owner, because those
// lists hold raw pointers to it.
void DisposeMenu(MenuRef menu) {
    if (!isMenu(menu)) return;
    auto drop = [menu](std::vector<MenuRef>& v) { v.erase(std::remove(v.begin(), v.end(), menu), v.end()); };
    drop(gBar);
    for (auto& [h, list] : menuLists()) drop(list);
    for (auto it = menusByResource().begin(); it != menusByResource().end(); ++it)
        if (it->second.get() == menu) {
            menusByResource().erase(it);
            break;
        }
    tb::qd::screenChanged();
}

void DisposeMenuBar(MenuBarHandle menuList) {
    // Releases only a handle GetNewMBar made; any other handle is left alone.
    if (menuLists().erase(menuList)) tb::memory::release(menuList);
}

// Empties the bar; the stored lists and parsed menus remain.
void ClearMenuBar() {
    gBar.clear();
    gHilite = 0;
    tb::qd::screenChanged();
}

// Both only ask for a repaint; paintBar draws the bar from gBar.
void DrawMenuBar() { tb::qd::screenChanged(); }
void InvalMenuBar() { tb::qd::screenChanged(); }

// Searches only the current bar, so a menu that is loaded but not shown gives null.
MenuRef GetMenuHandle(MenuID menuID) {
    for (MenuRef m : gBar)
        if (m->id == menuID) return m;
    return nullptr;
}
MenuRef GetMenuRef(MenuID menuID) { return GetMenuHandle(menuID); }
MenuID GetMenuID(MenuRef menu) { return isMenu(menu) ? menu->id : 0; }

void DeleteMenuItem(MenuRef menu, MenuItemIndex item) {
    if (!itemOf(menu, item)) return;
    menu->items.erase(menu->items.begin() + (item - 1));
    tb::qd::screenChanged();
}

void DisableMenuItem(MenuRef menu, MenuItemIndex item) {
    // Item 0 stands for the whole menu; a disabled menu grays its title and all its items.
    if (item == 0 && isMenu(menu)) menu->enabled = false;
    else if (Item* i = itemOf(menu, item)) i->enabled = false;
    tb::qd::screenChanged();
}

void EnableMenuItem(MenuRef menu, MenuItemIndex item) {
    if (item == 0 && isMenu(menu)) menu->enabled = true;
    else if (Item* i = itemOf(menu, item)) i->enabled = !i->separator();
    tb::qd::screenChanged();
}

Boolean IsMenuItemEnabled(MenuRef menu, MenuItemIndex item) {
    if (!isMenu(menu)) return false;
    if (item == 0) return menu->enabled;
    Item* i = itemOf(menu, item);
    // An item counts as enabled only if its menu is enabled too.
    return i && i->enabled && menu->enabled;
}

// Checked sets checkMark, which is drawn as the tick; unchecked clears the mark.
void CheckMenuItem(MenuRef menu, short item, Boolean checked) { SetItemMark(menu, item, checked ? checkMark : noMark); }

void SetItemMark(MenuRef menu, short item, short markChar) {
    if (Item* i = itemOf(menu, item)) i->mark = static_cast<unsigned char>(markChar);
}

void GetItemMark(MenuRef menu, short item, short* markChar) {
    if (!markChar) return;
    Item* i = itemOf(menu, item);
    *markChar = i ? i->mark : 0;
}

void GetMenuItemText(MenuRef menu, short item, Str255 itemString) {
    if (!itemString) return;
    // The length byte is zeroed first, so an unknown item yields an empty string; text longer than
    // 255 bytes is cut.
    itemString[0] = 0;
    if (Item* i = itemOf(menu, item)) {
        std::size_t n = std::min<std::size_t>(i->text.size(), 255);
        itemString[0] = UInt8(n);
        std::copy(i->text.begin(), i->text.begin() + long(n), itemString + 1);
    }
}

void SetMenuItemText(MenuRef menu, short item, ConstStr255Param itemString) {
    if (!itemString) return;
    // The length comes from byte 0; the repaint is asked for even when the item does not exist.
    if (Item* i = itemOf(menu, item)) i->text.assign(reinterpret_cast<const char*>(itemString + 1), itemString[0]);
    tb::qd::screenChanged();
}

UInt16 CountMenuItems(MenuRef menu) { return isMenu(menu) ? UInt16(menu->items.size()) : 0; }

long MenuSelect(Point startPt) {
    // The press counts as keyboard-opened only at the point keyOpensMenu recorded. The flag is
    // cleared at once, so it applies to one call.
    bool byKey = gOpenByKey && samePoint(startPt, gOpenByKeyAt);
    gOpenByKey = false;
    // With no bar, host tracking is ended and no choice is returned.
    if (gBar.empty()) {
        tb::events::endTracking();
        return 0;
    }
    bringUpToDate();
    gTracking = true;
    gTrack = Tracking{};
    tb::screen::setOverlayPainter(paintOpenMenu);
    bool chosen = false;
    if (byKey) {
        // Opens the first menu with its first selectable item highlighted, then waits for keys.
        openMenu(0, true);
    } else {
        follow(startPt);
        followPress();
        // Releasing the initial press over an enabled item chooses it at once.
        chosen = gTrack.item > 0;
    }
    // Opened from the keyboard, or clicked on a title: the menu stays open until the next
    // click or key decides.
    bool open = !chosen && (byKey || titleAt(mouseNow()) >= 0);
    Point last = mouseNow();
    // Each pass handles at most one mouse-down or one key, or else follows movement. The loop ends
    // on a choice, a dismissing click or key, or input not meant for the menu.
    while (open) {
        EventRecord e;
        if (tb::events::take(mDownMask, &e)) {
            int before = gTrack.menu;
            int title = titleAt(e.where);
            if (title < 0 && !inOpenMenu(e.where)) {
                // A click outside closes the menu and does nothing else.
                while (tb::events::trackStep()) {
                }
                tb::events::take(mUpMask, nullptr);
                break;
            }
            follow(e.where);
            followPress();
            if (gTrack.item > 0) {
                chosen = true;
                break;
            }
            last = mouseNow();
            int releasedOn = titleAt(last);
            // Pressing and releasing on the open menu's own title closes it. Releasing on another
            // title or inside the menu keeps tracking. E.g. menu 1 open, press and release on
            // title 1: ownTitleClicked is true, so the loop breaks with no choice.
            bool ownTitleClicked = title >= 0 && title == before && releasedOn == before;
            if ((releasedOn >= 0 && !ownTitleClicked) || inOpenMenu(last)) continue;
            break;
        }
        if (tb::events::take(keyDownMask | autoKeyMask, &e)) {
            KeyAnswer answer = menuKey(e);
            if (answer == KeyAnswer::choose) chosen = true;
            if (answer != KeyAnswer::none) break;
            continue;
        }
        Point at = mouseNow();
        // Hovering without a press still moves the highlight, but only when the mouse has moved.
        if (!samePoint(at, last)) {
            last = at;
            follow(at);
        }
        // The wheel means nothing here; other input that is not for the menu (Quit, the
        // window losing the focus) closes it.
        EventRecord os;
        if (EventAvail(osMask, &os) && ((os.message >> 24) & 0xFF) == mouseWheelMessage) {
            tb::events::take(osMask, nullptr);
            continue;
        }
        tb::Host* h = tb::host();
        // Ends when there is no host, the host's input has ended, or a high-level or OS event is
        // waiting.
        if (!h || h->inputEnded() || tb::events::pending(highLevelEventMask | osMask)) break;
        tb::events::trackStep();
    }
    // The result is read before gTrack is reset. Quit gives 0 through commandOf, so no title stays
    // highlighted for it.
    long result = chosen ? commandOf(gTrack.menu, gTrack.item) : 0;
    // A real choice leaves its title highlighted until HiliteMenu changes it.
    gHilite = result ? gBar[std::size_t(gTrack.menu)]->id : 0;
    gTracking = false;
    gTrack = Tracking{};
    tb::screen::setOverlayPainter(nullptr);
    tb::screen::present();
    tb::qd::screenChanged();
    return result;
}

long MenuKey(short ch) {
    unsigned char c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(ch & 0xFF)));
    // Character 0 returns at once, because items without a shortcut store key 0 and would
    // otherwise match.
    if (!c) return 0;
    for (std::size_t mi = 0; mi < gBar.size(); ++mi) {
        const OpaqueMenuRef& m = *gBar[mi];
        std::vector<Item> items = shownItems(m);
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (std::toupper(items[i].key) != c) continue;
            // The first item with the key in bar order decides, so a disabled match returns 0
            // rather than searching on. Quit's Q is among the shown items and so chooses Quit.
            if (!m.enabled || !items[i].enabled) return 0;
            long result = commandOf(int(mi), int(i) + 1);
            // A real choice highlights its title; Quit returns 0 and highlights nothing.
            if (result) HiliteMenu(m.id);
            return result;
        }
    }
    return 0;
}

void HiliteMenu(MenuID menuID) {
    // 0 clears the highlight; this highlight is drawn only while no menu is being tracked.
    gHilite = menuID;
    tb::qd::screenChanged();
}
