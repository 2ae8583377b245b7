// The menu bar and the commands its items carry out.
#pragma once

#include "Toolbox.h"

enum : short {
    kAppleMenu = 128,
    kFileMenu = 129,
    kEditMenu = 130,
    kMapMenu = 131,
    kPlotMenu = 132,
    kParamMenu = 133,
    kWindowMenu = 134,
};

// Window menu items after the colours: the plot's frames back and forth.
enum : short { kPreviousViewItem = 16, kNextViewItem = 17 };

void setupMenus();
void updateMenus();
void doCommand(long command);
void doApple(int item);
void doFile(int item);
void doMap(int item);
// Map 9: the front plot's map typed as a formula, through the parameter dialog.
void chooseFormula();
void doParam(int item);
class PlotData;
// Parameter 8: the Lyapunov plane's forcing sequence, through the parameter dialog.
void chooseForcingSequence(PlotData& plot);
void doWindow(int item);
