/*
 * PlotData ties one plot window to its AGL context, its map, its plot kind with display toggles,
 * and the frame mapping physical coordinates to pixels. Every new frame goes through setBounds. It
 * keeps the frame to full qd_real precision, picks an origin for each axis, and stores double
 * offsets from that origin in xmin..ymax. It then records the frame in the view history and calls
 * setCoordinates, which derives the pixel scales, GL projection and title. Changing the map or
 * plot kind clears the history and falls back to the standard frame. The record is found from its
 * window through the refcon that the constructor sets.
 */
#include "PlotData.h"

#include "Colors.h"
#include "Deep.h"
#include "DeepFrame.h"
#include "LyapunovPlane.h"
#include "Console.h"
#include "Utilities.h"
#include "WindowHelpers.h"
#include "aglFonts.h"
#include "setValues.h"

#include <GL/glu.h>
#include <algorithm>
#include <cmath>
#include <cstdio>

// The context is made current before the fonts are created and before setMap, because setMap draws
// on it through setStdScale, setCoordinates and setTitle. Toggling showAxes with showFlags at zero
// sets bit 1<<(7-6), that is 2, so axes start shown.
PlotData::PlotData(WindowRef window)
    : plotWindow(window), glContext(nullptr), xmin(0), xmax(1), ymin(0), ymax(1), xLabel('x'),
      yLabel('y'), xLabelFont(0), yLabelFont(0), xScale(1), yScale(1), theMap(nullptr), mapNum(1),
      plotType(cobwebPlot), showFlags(0) {
    const GLint attributes[] = {AGL_RGBA, AGL_NONE};
    AGLPixelFormat format = aglChoosePixelFormat(nullptr, 0, attributes);
    if (!format) {
        // A missing pixel format or context ends the program after the advice, so no record ever
        // exists without a context.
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
    // GetPlotData reads this pointer back; the destructor zeroes it before disposing the window.
    SetWRefCon(plotWindow, reinterpret_cast<long>(this));
    createFonts();
    showFlags = 0;
    toggleShow(showAxes);
    plotType = cobwebPlot;
    setMap(1);
}

PlotData::~PlotData() {
    // The fonts are deleted while this plot's context is current.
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

// A scale is window pixels per plot unit: a window 400 pixels wide showing x from 0 to 2 gets
// xScale 200. The projection is in window pixels with y growing downward, and the viewport starts
// at the window's local origin.
void PlotData::setCoordinates() {
    Rect r;
    GetLocalWindowBounds(plotWindow, r);
    const double newXScale = (r.right - r.left) / (xmax - xmin);
    const double newYScale = (r.bottom - r.top) / (ymax - ymin);
    // A window without content pixels has no scales; it keeps the last ones until it
    // gets some again.
    if (!(newXScale > 0 && newYScale > 0)) return;
    // On a deep frame the bounds as doubles would lose the digits that tell them apart, so
    // boundText supplies the text.
    if (deep()) {
        const std::string line = "Window Bounds: (" + boundText(0, 0, "%g") + "," + boundText(0, 1, "%g") + "," +
                                 boundText(1, 0, "%g") + "," + boundText(1, 1, "%g") + ")";
        printLine(line.c_str(), static_cast<int>(line.size()));
    } else {
        printToText("Window Bounds: (%g,%g,%g,%g)", xmin, xmax, ymin, ymax);
    }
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

// The arguments count from the origin, so adding it gives physical coordinates again.
bool PlotData::setCoordinates(double xmn, double xmx, double ymn, double ymx) {
    const DeepPoint& o = origin_;
    return setBounds(DeepBounds{o.x + xmn, o.x + xmx, o.y + ymn, o.y + ymx});
}

namespace {
// Doubles serve an axis as its coordinates while even a window this many pixels wide
// would find each pixel many units in the last place from the next.
constexpr int kWidestWindow = 65536;

// Returns zero when doubles resolve the axis, otherwise the axis's low end.
qd_real originFor(const qd_real& lo, const qd_real& hi) {
    return deep::needed(lo, hi, kWidestWindow) == deep::Precision::Double ? qd_real(0.0) : lo;
}
} // namespace

bool PlotData::setBounds(const DeepBounds& b) {
    if (!deepframe::showable(b)) {
        SysBeep(1);
        return false;
    }
    // With the origin at the low end, the low offset is exactly 0 and the high offset is the
    // width. For example, x from 1+1e-20 to 1+2e-20 is stored as 0 and 1e-20.
    const DeepPoint o{originFor(b.xmin, b.xmax), originFor(b.ymin, b.ymax)};
    const double xmn = to_double(b.xmin - o.x), xmx = to_double(b.xmax - o.x);
    const double ymn = to_double(b.ymin - o.y), ymx = to_double(b.ymax - o.y);
    // Both checks happen before any member changes, so a refused frame leaves everything as it
    // was.
    if (!usableFrame(xmn, xmx, ymn, ymx)) {
        SysBeep(1);
        return false;
    }
    origin_ = o;
    deepBounds_ = b;
    xmin = xmn;
    xmax = xmx;
    ymin = ymn;
    ymax = ymx;
    // The one place a frame changes: every new one is a step of the history.
    history_.record(b);
    setCoordinates();
    return true;
}

DeepBounds PlotData::deepBounds() const { return deepBounds_; }

std::string PlotData::boundText(int axis, int end, const char* format) const {
    const qd_real& lo = axis == 0 ? deepBounds_.xmin : deepBounds_.ymin;
    const qd_real& hi = axis == 0 ? deepBounds_.xmax : deepBounds_.ymax;
    const qd_real& v = end == 0 ? lo : hi;
    // A zero origin means the axis is a double axis, where printf's format is enough.
    if ((axis == 0 ? origin_.x : origin_.y) == 0.0) {
        char text[512];
        std::snprintf(text, sizeof text, format, to_double(v));
        return text;
    }
    return deepframe::text(v, deepframe::digitsFor(lo, hi));
}

// The doubles are taken as physical values, without adding the origin.
bool PlotData::setPhysical(double xmn, double xmx, double ymn, double ymx) {
    return setBounds(DeepBounds{qd_real(xmn), qd_real(xmx), qd_real(ymn), qd_real(ymx)});
}

// The stored frame is checked and drawn like any other new one; a refusal returns false.
bool PlotData::previousView() {
    if (!history_.canGoBack()) return false;
    return setBounds(history_.back());
}

bool PlotData::nextView() {
    if (!history_.canGoForward()) return false;
    return setBounds(history_.forward());
}

// On a deep frame these are offsets from origin(), not physical values.
void PlotData::getCoordinates(double* xmn, double* xmx, double* ymn, double* ymx) {
    *xmn = xmin;
    *xmx = xmax;
    *ymn = ymin;
    *ymx = ymax;
}

// A plot kind with no standard frame of its own keeps the present frame, given in plot
// coordinates.
FrameBounds PlotData::standardBounds() const {
    const Map& m = *theMap;
    switch (plotType) {
    case cobwebPlot: return FrameBounds{m.xMin, m.xMax, m.xMin, m.xMax};
    case bifurcationPlot: return FrameBounds{m.muMin, m.muMax, m.xMin, m.xMax};
    case densityPlot: return FrameBounds{m.xMin, m.xMax, 0, 100};
    case lyapunovPlot: return FrameBounds{m.muMin, m.muMax, -5, 1};
    case exitTimePlot: return FrameBounds{m.xMin, m.xMax, 0, 100};
    case lyapunovPlanePlot:
        if (analysis::planeOfOmega(m)) return FrameBounds{m.muMin, m.muMax, 0, 1};
        return FrameBounds{m.muMin, m.muMax, m.muMin, m.muMax};
    default: return FrameBounds{xmin, xmax, ymin, ymax};
    }
}

// The standard frames are physical values; if setBounds refuses one, the present frame stays.
void PlotData::setStdScale() {
    const FrameBounds b = standardBounds();
    setPhysical(b.xmin, b.xmax, b.ymin, b.ymax);
}

// Each bound moves toward the centre by the factor. For x in [0,4], centre 1 and fx 0.5, the new
// frame is [0.5,2.5], and 1 stays a quarter of the way across.
bool PlotData::scaleAbout(vect centre, const qd_real& fx, const qd_real& fy) {
    // In physical coordinates to every digit: a zoom by a large factor in one step would
    // otherwise multiply a double's rounding along with the frame.
    const qd_real cx = origin_.x + qd_real(centre.x), cy = origin_.y + qd_real(centre.y);
    const DeepBounds& b = deepBounds_;
    const DeepBounds next{cx + (b.xmin - cx) * fx, cx + (b.xmax - cx) * fx, cy + (b.ymin - cy) * fy,
                          cy + (b.ymax - cy) * fy};
    // Zooming out by the inverse of the zooms in comes back to the standard frame up to
    // their rounding: that frame is taken exactly then, so no drift stays behind.
    const FrameBounds s = standardBounds();
    // The tolerance is relative to the standard frame's size, so a frame 1 wide snaps when every
    // bound is within 1e-12.
    const double w = s.xmax - s.xmin, h = s.ymax - s.ymin, tolerance = 1e-12;
    const auto near = [&](const qd_real& v, double standard, double width) {
        return std::fabs(to_double(v - standard)) <= tolerance * width;
    };
    // Only a zoom out on some axis snaps, so zooming in onto the standard frame goes through
    // setBounds as usual.
    if ((fx > 1.0 || fy > 1.0) && near(next.xmin, s.xmin, w) && near(next.xmax, s.xmax, w) &&
        near(next.ymin, s.ymin, h) && near(next.ymax, s.ymax, h))
        return setPhysical(s.xmin, s.xmax, s.ymin, s.ymax);
    return setBounds(next);
}

// The plot takes ownership of m and deletes the map it had.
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
    // The pointer is nulled so it never points at the deleted map while newMap runs.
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
        // Toggles 7 to 10 use bits 1 to 4: showBox, 8, flips 1<<2.
        showFlags ^= 1 << (v - 6);
    }
    requestUpdate(plotWindow);
}

unsigned char PlotData::getShow(plotEnum v) {
    // The value is nonzero exactly when the toggle is shown; the highest bit, 16, still fits the
    // unsigned char.
    return static_cast<unsigned char>(showFlags & (1 << (v - 6)));
}

void PlotData::setTitle() {
    // Both label fonts are reset first; each case switches only the labels it draws in the symbol
    // font.
    xLabelFont = yLabelFont = kMonacoFont;
    char title[256];
    const Map& m = *theMap;
    long n = m.n;
    const std::string x0 = boundText(0, 0, "%lf"), x1 = boundText(0, 1, "%lf");
    const std::string y0 = boundText(1, 0, "%lf"), y1 = boundText(1, 1, "%lf");
    switch (plotType) {
    case cobwebPlot:
        std::snprintf(title, sizeof title, "%s \xB5 = %lf n = %ld", m.name, m.mu, n);
        xLabel = 'x';
        yLabel = 'y';
        break;
    case bifurcationPlot:
        std::snprintf(title, sizeof title, "%s n= %ld Bifurcation, \xB5= (%s,%s)", m.name, n,
                      x0.c_str(), x1.c_str());
        xLabel = 'm';
        xLabelFont = kSymbolFont;
        yLabel = 'x';
        break;
    case densityPlot:
        std::snprintf(title, sizeof title, "%s \xB5 = %lf n = %ld Density, x= (%s,%s)", m.name,
                      m.mu, n, x0.c_str(), x1.c_str());
        xLabel = 'x';
        yLabel = 'r';
        yLabelFont = kSymbolFont;
        break;
    case lyapunovPlot:
        std::snprintf(title, sizeof title, "%s \xB5 = %lf n = %ld Lyapunov Exp., x= (%s,%s)",
                      m.name, m.mu, n, x0.c_str(), x1.c_str());
        xLabel = 'm';
        xLabelFont = kSymbolFont;
        yLabel = 'l';
        yLabelFont = kSymbolFont;
        break;
    case exitTimePlot:
        std::snprintf(title, sizeof title, "%s \xB5 = %lf n = %ld ExitTime, x= (%s,%s)", m.name,
                      m.mu, n, x0.c_str(), x1.c_str());
        xLabel = 'x';
        yLabel = 't';
        break;
    case lyapunovPlanePlot:
        if (analysis::planeOfOmega(m)) {
            std::snprintf(title, sizeof title, "%s Lyapunov Plane, \xB5= (%s,%s) \xBD= (%s,%s)", m.name,
                          x0.c_str(), x1.c_str(), y0.c_str(), y1.c_str());
            xLabel = 'm';
            xLabelFont = kSymbolFont;
            yLabel = 'W';
            yLabelFont = kSymbolFont;
        } else {
            std::snprintf(title, sizeof title, "%s Lyapunov Plane %s, A= (%s,%s) B= (%s,%s)", m.name,
                          sequence_.c_str(), x0.c_str(), x1.c_str(), y0.c_str(), y1.c_str());
            xLabel = 'A';
            yLabel = 'B';
        }
        break;
    default:
        // Unknown plot kinds get an empty title.
        title[0] = '\0';
        break;
    }
    // snprintf has already cut the title to 255 characters.
    Str255 pascalTitle;
    CopyCStringToPascal(title, pascalTitle);
    SetWTitle(plotWindow, pascalTitle);
}

// Both conversions use the frame in plot coordinates, so deep frames count from origin().
Point PlotData::windowCoordinates(vect p) { return toWindow(frame(), p); }

vect PlotData::physicalCoordinates(Point pt) { return toPhysical(frame(), pt); }

void PlotData::chooseCoordinates() {
    const DeepBounds now = deepBounds_;
    const qd_real* bound[4] = {&now.xmin, &now.xmax, &now.ymin, &now.ymax};
    double v[4];
    std::vector<std::string> shown(4);
    // Only a deep axis gets prefilled text, at 62 digits or more; an empty entry leaves the field
    // to the dialog's own double formatting.
    for (int i = 0; i < 4; ++i) {
        v[i] = to_double(*bound[i]);
        // A deep axis shows its bounds to every digit that can have been typed.
        const qd_real& originOfAxis = i < 2 ? origin_.x : origin_.y;
        const qd_real& lo = i < 2 ? now.xmin : now.ymin;
        const qd_real& hi = i < 2 ? now.xmax : now.ymax;
        if (originOfAxis != 0.0)
            shown[static_cast<std::size_t>(i)] = deepframe::text(*bound[i], std::max(deepframe::digitsFor(lo, hi), 62));
    }
    ShowNextParamsAs(shown);
    ReadNextParamsAlsoWith([](const std::string& text, double& value) {
        qd_real q;
        if (!deepframe::parse(text, q)) return false;
        value = to_double(q);
        return true;
    });
    Str255 title;
    CopyCStringToPascal("Choose Window Bounds", title);
    // An answer of 1 is the only one that sets a new frame below.
    SInt32 answer = GetParams(title, "xmn=%lf xmx=%lf ymn=%lf ymx=%lf", &v[0], &v[1], &v[2], &v[3]);
    // Each field as typed, to every digit it has; one left as shown keeps its bound, one
    // that only the double conversion reads (another decimal separator) its double.
    DeepBounds typed = now;
    qd_real* out[4] = {&typed.xmin, &typed.xmax, &typed.ymin, &typed.ymax};
    // A field whose text is unchanged keeps its full bound. Text that parses to within 1e-12
    // relative of the dialog's double is taken to all its digits. Anything else falls back to the
    // double, but only when that double changed or the axis is a double axis.
    for (int i = 0; i < 4; ++i) {
        const std::string text = LastParamsText(i);
        const std::string& before = shown[static_cast<std::size_t>(i)];
        if (answer == 1 && !before.empty() && text == before) continue;
        qd_real q;
        // The same number as the dialog read, to the rounding of its conversions.
        if (answer == 1 && deepframe::parse(text, q) && std::fabs(to_double(q) - v[i]) <= 1e-12 * std::fabs(v[i]))
            *out[i] = q;
        else if (v[i] != to_double(*bound[i]) || before.empty()) *out[i] = qd_real(v[i]);
    }
    // An inverted or empty frame is refused with advice and nothing changes.
    if (!(typed.xmin < typed.xmax) || !(typed.ymin < typed.ymax)) {
        Advise(7);
        return;
    }
    if (answer == 1) setBounds(typed);
}

PlotData* GetPlotData(WindowRef window) {
    // A window without a plot record gives whatever its refcon holds, so only plot windows should
    // be passed in.
    return window ? reinterpret_cast<PlotData*>(GetWRefCon(window)) : nullptr;
}

PlotData* GetPlotData() { return GetPlotData(FrontPlotWindow()); }

