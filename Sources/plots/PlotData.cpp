#include "PlotData.h"

#include "Colors.h"
#include "LyapunovPlane.h"
#include "Console.h"
#include "Utilities.h"
#include "WindowHelpers.h"
#include "aglFonts.h"
#include "setValues.h"

#include <GL/glu.h>
#include <cstdio>

PlotData::PlotData(WindowRef window)
    : plotWindow(window), glContext(nullptr), xmin(0), xmax(1), ymin(0), ymax(1), xLabel('x'),
      yLabel('y'), xLabelFont(0), yLabelFont(0), xScale(1), yScale(1), theMap(nullptr), mapNum(1),
      plotType(cobwebPlot), showFlags(0) {
    const GLint attributes[] = {AGL_RGBA, AGL_NONE};
    AGLPixelFormat format = aglChoosePixelFormat(nullptr, 0, attributes);
    if (!format) {
        advise(3);
        ExitToShell();
    }
    glContext = aglCreateContext(format, nullptr);
    if (!glContext) {
        advise(3);
        ExitToShell();
    }
    aglDestroyPixelFormat(format);
    aglSetDrawable(glContext, GetWindowPort(plotWindow));
    aglSetCurrentContext(glContext);
    SetWRefCon(plotWindow, reinterpret_cast<long>(this));
    createFonts();
    showFlags = 0;
    toggleShow(showAxes);
    plotType = cobwebPlot;
    setMap(1);
}

PlotData::~PlotData() {
    setDrawable();
    deleteFonts();
    aglSetCurrentContext(nullptr);
    aglDestroyContext(glContext);
    delete theMap;
    SetWRefCon(plotWindow, 0);
    DisposeWindow(plotWindow);
}

void PlotData::setDrawable() {
    aglSetCurrentContext(glContext);
    SetPortWindowPort(plotWindow);
}

void PlotData::setCoordinates() {
    Rect r;
    GetLocalWindowBounds(plotWindow, r);
    const double newXScale = (r.right - r.left) / (xmax - xmin);
    const double newYScale = (r.bottom - r.top) / (ymax - ymin);
    // A window without content pixels has no scales; it keeps the last ones until it
    // gets some again.
    if (!(newXScale > 0 && newYScale > 0)) return;
    printToText("Window Bounds: (%g,%g,%g,%g)", xmin, xmax, ymin, ymax);
    setDrawable();
    glViewport(0, 0, r.right, r.bottom);
    glLoadIdentity();
    gluOrtho2D(0, r.right, r.bottom, 0);
    xScale = newXScale;
    yScale = newYScale;
    isglError();
    aglUpdateContext(glContext);
    setTitle();
    requestUpdate(plotWindow);
}

bool PlotData::setCoordinates(double xmn, double xmx, double ymn, double ymx) {
    if (!usableFrame(xmn, xmx, ymn, ymx)) {
        SysBeep(1);
        return false;
    }
    xmin = xmn;
    xmax = xmx;
    ymin = ymn;
    ymax = ymx;
    // The one place a frame changes: every new one is a step of the history.
    history_.record(bounds());
    setCoordinates();
    return true;
}

bool PlotData::previousView() {
    if (!history_.canGoBack()) return false;
    return setCoordinates(history_.back());
}

bool PlotData::nextView() {
    if (!history_.canGoForward()) return false;
    return setCoordinates(history_.forward());
}

void PlotData::getCoordinates(double* xmn, double* xmx, double* ymn, double* ymx) {
    *xmn = xmin;
    *xmx = xmax;
    *ymn = ymin;
    *ymx = ymax;
}

void PlotData::setStdScale() {
    const Map& m = *theMap;
    switch (plotType) {
    case cobwebPlot: setCoordinates(m.xMin, m.xMax, m.xMin, m.xMax); break;
    case bifurcationPlot: setCoordinates(m.muMin, m.muMax, m.xMin, m.xMax); break;
    case densityPlot: setCoordinates(m.xMin, m.xMax, 0, 100); break;
    case lyapunovPlot: setCoordinates(m.muMin, m.muMax, -5, 1); break;
    case exitTimePlot: setCoordinates(m.xMin, m.xMax, 0, 100); break;
    case lyapunovPlanePlot:
        if (analysis::planeOfOmega(m))
            setCoordinates(m.muMin, m.muMax, 0, 1);
        else
            setCoordinates(m.muMin, m.muMax, m.muMin, m.muMax);
        break;
    default: break;
    }
}

void PlotData::setFormulaMap(formula* m) {
    delete theMap;
    theMap = m;
    mapNum = kFormulaItem;
    // Frames of another map show another picture: the history starts again.
    history_.clear();
    setStdScale();
    setTitle();
}

void PlotData::setMap(int n) {
    delete theMap;
    theMap = nullptr;
    mapNum = n;
    theMap = newMap(n);
    history_.clear();
    setStdScale();
    setTitle();
}

void PlotData::setSequence(const std::string& s) {
    sequence_ = s;
    setTitle();
    requestUpdate(plotWindow);
}

void PlotData::toggleShow(plotEnum v) {
    if (isPlotKind(v)) {
        plotType = v;
        // A frame of another plot kind has other axes: the history starts again.
        history_.clear();
        setStdScale();
        setTitle();
    } else {
        showFlags ^= 1 << (v - 6);
    }
    requestUpdate(plotWindow);
}

unsigned char PlotData::getShow(plotEnum v) {
    return static_cast<unsigned char>(showFlags & (1 << (v - 6)));
}

void PlotData::setTitle() {
    xLabelFont = yLabelFont = kMonacoFont;
    char title[256];
    const Map& m = *theMap;
    long n = m.n;
    switch (plotType) {
    case cobwebPlot:
        std::snprintf(title, sizeof title, "%s \xB5 = %lf n = %ld", m.name, m.mu, n);
        xLabel = 'x';
        yLabel = 'y';
        break;
    case bifurcationPlot:
        std::snprintf(title, sizeof title, "%s n= %ld Bifurcation, \xB5= (%lf,%lf)", m.name, n,
                      xmin, xmax);
        xLabel = 'm';
        xLabelFont = kSymbolFont;
        yLabel = 'x';
        break;
    case densityPlot:
        std::snprintf(title, sizeof title, "%s \xB5 = %lf n = %ld Density, x= (%lf,%lf)", m.name,
                      m.mu, n, xmin, xmax);
        xLabel = 'x';
        yLabel = 'r';
        yLabelFont = kSymbolFont;
        break;
    case lyapunovPlot:
        std::snprintf(title, sizeof title, "%s \xB5 = %lf n = %ld Lyapunov Exp., x= (%lf,%lf)",
                      m.name, m.mu, n, xmin, xmax);
        xLabel = 'm';
        xLabelFont = kSymbolFont;
        yLabel = 'l';
        yLabelFont = kSymbolFont;
        break;
    case exitTimePlot:
        std::snprintf(title, sizeof title, "%s \xB5 = %lf n = %ld ExitTime, x= (%lf,%lf)", m.name,
                      m.mu, n, xmin, xmax);
        xLabel = 'x';
        yLabel = 't';
        break;
    case lyapunovPlanePlot:
        if (analysis::planeOfOmega(m)) {
            std::snprintf(title, sizeof title, "%s Lyapunov Plane, \xB5= (%lf,%lf) \xBD= (%lf,%lf)", m.name, xmin,
                          xmax, ymin, ymax);
            xLabel = 'm';
            xLabelFont = kSymbolFont;
            yLabel = 'W';
            yLabelFont = kSymbolFont;
        } else {
            std::snprintf(title, sizeof title, "%s Lyapunov Plane %s, A= (%lf,%lf) B= (%lf,%lf)", m.name,
                          sequence_.c_str(), xmin, xmax, ymin, ymax);
            xLabel = 'A';
            yLabel = 'B';
        }
        break;
    default:
        title[0] = '\0';
        break;
    }
    Str255 pascalTitle;
    CopyCStringToPascal(title, pascalTitle);
    SetWTitle(plotWindow, pascalTitle);
}

Point PlotData::windowCoordinates(vect p) { return toWindow(frame(), p); }

vect PlotData::physicalCoordinates(Point pt) { return toPhysical(frame(), pt); }

void PlotData::chooseCoordinates() {
    double xmn = xmin, xmx = xmax, ymn = ymin, ymx = ymax;
    Str255 title;
    CopyCStringToPascal("Choose Window Bounds", title);
    SInt32 answer = GetParams(title, "xmn=%lf xmx=%lf ymn=%lf ymx=%lf", &xmn, &xmx, &ymn, &ymx);
    if (!(xmn < xmx) || !(ymn < ymx)) {
        Advise(7);
        return;
    }
    if (answer == 1) setCoordinates(xmn, xmx, ymn, ymx);
}

PlotData* GetPlotData(WindowRef window) {
    return window ? reinterpret_cast<PlotData*>(GetWRefCon(window)) : nullptr;
}

PlotData* GetPlotData() { return GetPlotData(FrontPlotWindow()); }

