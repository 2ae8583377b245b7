/*
 * Creates and disposes plot windows, and handles the zoom box, grow box and erase for plots and
 * the console alike. A plot is a window with a PlotData; createPlot makes it and disposePlot
 * deletes it. After a size change a plot refits through setCoordinates, while the console reflows
 * its text.
 */
#include "PlotWindows.h"

#include "Colors.h"
#include "Console.h"
#include "Layout.h"
#include "PlotData.h"
#include "WindowHelpers.h"

WindowRef createPlot() {
    Rect r = GetIdealWindowRect(kPlotWindowKind);
    WindowRef window = GetNewCWindow(256, nullptr, kFirstWindowOfClass);
    if (!window) return nullptr;
    SetPortWindowPort(window);
    MoveWindow(window, r.left, r.top, false);
    SizeWindow(window, static_cast<short>(r.right - r.left), static_cast<short>(r.bottom - r.top),
               true);
    // Not kept here: later calls reach it through GetPlotData(window).
    new PlotData(window);
    glClearColor(1, 1, 1, 1);
    glShadeModel(GL_SMOOTH);
    return window;
}

void disposePlot(WindowRef window) {
    PlotData* plot = GetPlotData(window);
    delete plot;
}

void zoomTheWindow(WindowRef window, Point where, short part) {
    // Nothing changes unless the mouse is let go inside the zoom box.
    if (!TrackBox(window, where, part)) return;
    ZoomWindow(window, part, false);
    if (PlotData* plot = GetPlotData(window))
        plot->setCoordinates();
    else if (window == output)
        reSizeText();
}

void growTheWindow(WindowRef window, Point where) {
    Rect desk;
    GetRegionBounds(GetGrayRgn(), &desk);
    Rect limits;
    // Windows can't shrink below 40 by 40 nor grow past the desktop's bottom right.
    limits.top = 40;
    limits.left = 40;
    limits.bottom = desk.bottom;
    limits.right = desk.right;
    long size = GrowWindow(window, where, &limits);
    if (size == 0) return;
    // GrowWindow gives 0 for no change, else the width in the low 16 bits and the height in the
    // high ones.
    SizeWindow(window, static_cast<short>(size & 0xFFFF), static_cast<short>((size >> 16) & 0xFFFF),
               false);
    if (PlotData* plot = GetPlotData(window))
        plot->setCoordinates();
    else if (window == output)
        reSizeText();
}

void eraseWindow(WindowRef window) {
    if (!window) return;
    if (window == output) {
        eraseOutput();
    } else if (PlotData* plot = GetPlotData(window)) {
        plot->setDrawable();
        glClear(GL_COLOR_BUFFER_BIT);
        display();
    }
}
