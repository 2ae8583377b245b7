/*
 * Builds the menu bar and sends each menu choice to its command. doCommand splits the packed
 * choice into menu and item and hands the item to a per-menu function; the Plot menu toggles a
 * display option of the front plot directly. updateMenus clears every check mark, then sets those
 * of the front plot and enables the Window menu's view-history items, so it must run before a menu
 * is shown for the marks to be current. Most commands do nothing when no plot is in front.
 */
#include "MenuCommands.h"

#include "AboutBox.h"
#include "Console.h"
#include "Cursors.h"
#include "EditMenu.h"
#include "FileCommands.h"
#include "LyapunovPlane.h"
#include "PlotData.h"
#include "PlotWindows.h"
#include "Settings.h"
#include "WindowHelpers.h"
#include "Utilities.h"
#include "setValues.h"

#include <string>

void setupMenus() {
    // Menu bar resource 128; without it the program cannot go on and exits.
    Handle bar = GetNewMBar(128);
    if (!bar) ExitToShell();
    SetMenuBar(bar);
    DrawMenuBar();
    DisableMenuItem(GetMenuHandle(kEditMenu), 1);
    MenuRef file = GetMenuHandle(kFileMenu);
    // Item 13 goes before 12 so that removing the first does not renumber the second.
    DeleteMenuItem(file, 13);
    DeleteMenuItem(file, 12);
    DrawMenuBar();
}

void updateMenus() {
    PlotData* plot = GetPlotData();
    MenuRef mapMenu = GetMenuHandle(kMapMenu);
    MenuRef plotMenu = GetMenuHandle(kPlotMenu);
    // The formula and Lyapunov plane items lie outside these numbered ranges and are cleared on
    // their own, so only the front plot's choices end up checked.
    for (short i = 1; i <= 7; ++i) CheckMenuItem(mapMenu, i, false);
    CheckMenuItem(mapMenu, kFormulaItem, false);
    for (short i = 1; i <= 5; ++i) CheckMenuItem(plotMenu, i, false);
    CheckMenuItem(plotMenu, lyapunovPlanePlot, false);
    MenuRef windowMenu = GetMenuHandle(kWindowMenu);
    auto enable = [&](short item, bool on) {
        if (on)
            EnableMenuItem(windowMenu, item);
        else
            DisableMenuItem(windowMenu, item);
    };
    enable(kPreviousViewItem, plot && plot->canGoBack());
    enable(kNextViewItem, plot && plot->canGoForward());
    // With no plot both view items are disabled and no check marks are set.
    if (!plot) return;
    CheckMenuItem(plotMenu, plot->getPlotType(), true);
    for (plotEnum v : {showAxes, showBox, showCritical, showScale})
        CheckMenuItem(plotMenu, v, plot->getShow(v) != 0);
    // mapNumber() is used as the item number itself, so the Map menu's items must be in map order.
    CheckMenuItem(mapMenu, static_cast<short>(plot->mapNumber()), true);
}

void doCommand(long command) {
    // The high 16 bits carry the menu ID and the low 16 the item: 0x00850005 is item 5 of menu
    // 133, the Parameters menu.
    short menu = static_cast<short>((command >> 16) & 0xFFFF);
    short item = static_cast<short>(command & 0xFFFF);
    switch (menu) {
    case kAppleMenu: doApple(item); break;
    case kFileMenu: doFile(item); break;
    case kEditMenu: doEdit(item); break;
    case kMapMenu: doMap(item); break;
    case kPlotMenu:
        // The item taken modulo 256 is the plotEnum option that gets toggled.
        if (PlotData* plot = GetPlotData()) plot->toggleShow(static_cast<plotEnum>(item % 256));
        break;
    case kParamMenu: doParam(item); break;
    case kWindowMenu: doWindow(item); break;
    default: break;
    }
    // Removes the menu title's highlight once the command is done, whichever menu it came from.
    HiliteMenu(0);
}

void doApple(int item) {
    if (item == 1) aboutBox();
}

void doFile(int item) {
    switch (item) {
    case 1:
        if (WindowRef window = createPlot()) show(window);
        break;
    case 2:
        // Close hides any front window, the console included, but only a plot window is disposed;
        // the console stays and can be shown again.
        if (WindowRef window = FrontWindow()) {
            HideWindow(window);
            if (isPlot(window)) disposePlot(window);
        }
        break;
    case 6: openCommand(); break;
    case 7: saveCommand(); break;
    case 8: saveAsCommand(); break;
    case 10: exportPictureCommand(); break;
    case 11: exportDataCommand(); break;
    default: break;
    }
}

void doMap(int item) {
    // The typed map has its own way in: setMap's numbers stay those of the seven.
    if (item == kFormulaItem) {
        chooseFormula();
        return;
    }
    if (PlotData* plot = GetPlotData()) plot->setMap(item);
}

void chooseForcingSequence(PlotData& plot) {
    Str255 title, text;
    CopyCStringToPascal("Input a sequence of A and B", title);
    CopyCStringToPascal(plot.sequence().c_str(), text);
    // A wrong sequence brings the dialog back with what was typed.
    while (GetParams(title, "Sequence %s", text) == 1) {
        std::string sequence;
        // text is a Pascal string: its length is text[0] and its characters follow. Cancel ends
        // the loop and leaves the sequence as it was.
        if (analysis::parseForcingSequence(std::string(reinterpret_cast<const char*>(text + 1), text[0]), sequence)) {
            plot.setSequence(sequence);
            return;
        }
        Str255 message;
        CopyCStringToPascal("A forcing sequence is 1 to 64 letters A or B, such as AB or AABAB.", message);
        AdviseText(message);
    }
}

void doParam(int item) {
    PlotData* plot = GetPlotData();
    if (!plot) return;
    Map* map = plot->map();
    Str255 title;
    switch (item) {
    case 1: map->setParameter(); break;
    case 2: map->eraseTransients(); break;
    case 3:
        // Redrawn also after Cancel, but not when the user stopped the recomputation.
        if (map->setTime()) requestUpdate(FrontPlotWindow());
        break;
    case 4:
        map->setTime(0);
        requestUpdate(FrontPlotWindow());
        break;
    case 5: {
        double x = map->getInitial();
        CopyCStringToPascal("Initial Condition", title);
        // Redraws only when the dialog is confirmed and the map accepts the value.
        if (GetParams(title, "x=%lf", &x) == 1 && map->setInitial(x)) requestUpdate(plot->window());
        break;
    }
    case 6:
        CopyCStringToPascal("Choose Parameter Increment", title);
        // gDelta is passed in place, so the dialog starts from the current step.
        GetParams(title, "dx=%lf", &gDelta);
        break;
    case 8: chooseForcingSequence(*plot); break;
    default: break;
    }
}

void doWindow(int item) {
    switch (item) {
    case 1:
        if (WindowRef next = NextPlotWindow()) show(next);
        break;
    case 2: show(output); break;
    case 4: eraseWindow(FrontWindow()); break;
    case 6:
        if (PlotData* plot = GetPlotData()) plot->setStdScale();
        break;
    case 8:
        // Item 8 sets the zoom-in mode with its cursor, item 9 the zoom-out mode.
        gScaleOn = 1;
        showZoomCursor(1);
        break;
    case 9:
        gScaleOn = 2;
        showZoomCursor(2);
        break;
    case 12:
    case 13:
    case 14:
        // Items 12, 13 and 14 choose backgrounds 0, 1 and 2.
        setBackground(item - 12);
        requestUpdate(FrontWindow());
        break;
    case 11:
        if (PlotData* plot = GetPlotData()) {
            // The plot is repainted so the chosen colour shows.
            plot->map()->chooseColor();
            requestUpdate(plot->window());
        }
        break;
    case 7:
        if (PlotData* plot = GetPlotData()) plot->chooseCoordinates();
        break;
    case kPreviousViewItem:
        if (PlotData* plot = GetPlotData()) plot->previousView();
        break;
    case kNextViewItem:
        if (PlotData* plot = GetPlotData()) plot->nextView();
        break;
    default: break;
    }
}

