// The record behind a MenuRef and the menu bar's layout, shared by the Menu Manager's files.
#pragma once

#include "tb/EventTypes.h"
#include "tb/Menus.h"
#include "tb/Types.h"

#include <string>
#include <vector>

struct OpaqueMenuRef {
    struct Item {
        std::string text; // MacRoman
        unsigned char key = 0;
        unsigned char mark = 0;
        unsigned char style = 0;
        bool enabled = true;
        bool separator() const { return text == "-"; }
    };
    MenuID id = 0;
    std::string title;
    bool enabled = true;
    bool appMenu = false; // menu 128 in the bar: shows the program's name and Quit
    std::vector<Item> items;
};

namespace tb::menus {

// Parses a 'MENU' resource; false when it is malformed.
bool parseMenu(const void* data, std::size_t size, OpaqueMenuRef& out);
// Parses an 'MBAR' resource into menu IDs; false when it is malformed.
bool parseMenuBar(const void* data, std::size_t size, std::vector<short>& ids);

// Where a menu's title and one of its items lie on the screen (global), the item as drawn
// when the menu is pulled down (a folded separator has no height). False for a menu not in
// the bar or an item it does not have.
bool itemPlace(MenuID menuID, int item, Rect& title, Rect& place);

// F10 opens the menus as a press on the first title would: turns the key-down into that
// press, which the next MenuSelect follows with the keyboard. False, and the event left
// alone, for any other event, or with a dialog in front.
bool keyOpensMenu(EventRecord& event);

} // namespace tb::menus
