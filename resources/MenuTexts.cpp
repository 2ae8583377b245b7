/*
 * Holds the fixed text of the seven menus, IDs 128 to 134, as arrays of Item entries, each giving
 * the text, a command key (0 for none) and a flag that is false for every separator. Each menu is
 * bundled with its item count, and all() hands out the whole table.
 */
#include "MenuTexts.h"

namespace menus {
namespace {

const Item kApple[] = {
    {"About Ilvaron...", 0, true},
};

// Items 12 and 13 are removed at start-up: Quit lives in the application menu.
const Item kFile[] = {
    {"New Plot", 'N', true},          {"Close Window", 'W', true}, {"-", 0, false},
    {"-", 0, false},                  {"-", 0, false},             {"Open...", 0, true},
    {"Save", 'S', true},              {"Save As...", 0, true},     {"-", 0, false},
    {"Export Picture...", 0, true},   {"Export Data...", 0, true}, {"-", 0, false},
    {"Quit", 0, true},
};

const Item kEdit[] = {
    {"Undo", 'Z', false}, {"-", 0, false},    {"Cut", 'X', true},
    {"Copy", 'C', true},  {"Paste", 'V', true}, {"Clear", 0, true},
};

// Keys '1' to '7' pick the seven built-in maps in menu order, and Formula... comes after the
// separator.
const Item kMap[] = {
    {"Logistic", '1', true},  {"Cosine", '2', true}, {"Cubic", '3', true},
    {"Exponential", '4', true}, {"Tangent", '5', true}, {"Tent", '6', true},
    {"Circle", '7', true},   {"-", 0, false},     {"Formula...", 0, true},
};

const Item kPlot[] = {
    {"Cobweb and f^n", 'F', true},  {"Bifurcation Diagram", 'B', true},
    {"Density", 'D', true},         {"Lyapunov Exponent", 'L', true},
    {"Exit Time", 'T', true},       {"-", 0, false},
    {"Show Axes", 'A', true},       {"Show Unit Square", 'U', true},
    {"Show Critical Point", 'K', true}, {"Show Scale", 'G', true},
    {"-", 0, false},                {"Lyapunov Plane", 0, true},
};

const Item kParam[] = {
    {"Parameters \xB5 and n...", 'P', true}, {"Erase Transients", 'E', true},
    {"Number of Iterations...", 'I', true},  {"Reset Time", '0', true},
    {"Initial Condition...", 'J', true},    {"Parameter Increment...", 0, true},
    {"-", 0, false},                         {"Forcing Sequence...", 0, true},
};

const Item kWindow[] = {
    {"Next Plot", '`', true},          {"Show Console", 'O', true},
    {"-", 0, false},                   {"Erase Window", 0, true},
    {"-", 0, false},                   {"Standard Scale", 'R', true},
    {"Window Bounds...", 'M', true},   {"Zoom In", '=', true},
    {"Zoom Out", '-', true},           {"-", 0, false},
    {"Map Colour...", 0, true},        {"Background Colour...", 0, true},
    {"Black Background", 0, true},     {"White Background", 0, true},
    {"-", 0, false},                   {"Previous View", '[', false},
    {"Next View", ']', false},
};

// The item count comes from the array's size, so adding or removing an item needs no count changed
// by hand; this works only on a true array, not on a pointer.
#define MENU(id, title, items) {id, title, items, static_cast<int>(sizeof(items) / sizeof(items[0]))}
const Menu kMenus[] = {
    MENU(128, "Ilvaron", kApple),  MENU(129, "File", kFile),     MENU(130, "Edit", kEdit),
    MENU(131, "Map", kMap),        MENU(132, "Plot", kPlot),     MENU(133, "Parameter", kParam),
    MENU(134, "Window", kWindow),
};
#undef MENU

} // namespace

// Sets *count to the number of menus, 7 here, and returns the table itself; it lives in static
// storage, so the pointer stays valid for the whole run.
const Menu* all(int* count) {
    *count = static_cast<int>(sizeof(kMenus) / sizeof(kMenus[0]));
    return kMenus;
}

} // namespace menus
