// Drawing a plot window with GL: the full redraw, the axes and the primitives.
#include "PlotData.h"

#include "Analyses.h"
#include "Colors.h"
#include "LyapunovPlane.h"
#include "WindowHelpers.h"
#include "NumberConversion.h"
#include "PlotScale.h"
#include "aglFonts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
float bkgrndCol[3] = {0, 0, 0};
}

void PlotData::draw(Rect r) {
    setDrawable();
    restartCancelPoll();
    glClear(GL_COLOR_BUFFER_BIT);
    int nPixels = r.right - r.left;
    double xStart = r.left / xScale + xmin;
    if (!drawDeep(*this, r)) switch (plotType) {
    case cobwebPlot: {
        cobweb(*theMap, plotWindow);
        drawF(*theMap, plotWindow, xStart, xScale, nPixels);
        glColor3fv(glBLACK);
        double lo = std::max(xmin, ymin), hi = std::min(xmax, ymax);
        drawLine(vect{lo, lo}, vect{hi, hi});
        break;
    }
    case bifurcationPlot: bifurcation(*theMap, plotWindow, xStart, xScale, nPixels); break;
    case densityPlot: density(*theMap, plotWindow, xStart, xScale, nPixels); break;
    case lyapunovPlot: lyapunov(*theMap, plotWindow, xStart, xScale, nPixels); break;
    case exitTimePlot: exitTime(*theMap, plotWindow, xStart, xScale, nPixels); break;
    case lyapunovPlanePlot:
        lyapunovPlane(*theMap, plotWindow, sequence_, xStart, xScale, r.bottom - r.top, ymin, yScale);
        break;
    default: break;
    }
    if (getShow(showAxes)) plotAxes();
    if (getShow(showBox)) {
        glColor3fv(glGREEN);
        const vect zero = local(0, 0), one = local(1, 1);
        drawRect(zero, one);
    }
    if (getShow(showScale)) plotScale();
    display();
}

void PlotData::plotAxes() {
    setDrawable();
    glLogicOp(GL_INVERT);
    glEnable(GL_COLOR_LOGIC_OP);
    // The axes through the physical zero where the frame shows it.
    const vect zero = local(0, 0);
    double x0 = (xmin < zero.x && xmax > zero.x) ? zero.x : xmin + (xmax - xmin) * 0.5;
    double y0 = (ymin < zero.y && ymax > zero.y) ? zero.y : ymin + (ymax - ymin) * 0.5;
    drawLine(vect{x0, ymin}, vect{x0, ymax});
    drawLine(vect{xmin, y0}, vect{xmax, y0});
    Point pH = windowCoordinates(vect{xmax, y0});
    Point pV = windowCoordinates(vect{x0, ymax});
    glRasterPos2d(pH.h - 10, pH.v + 10);
    drawCharacter(xLabel, xLabelFont);
    glRasterPos2d(pV.h - 10, pV.v + 10);
    drawCharacter(yLabel, yLabelFont);
    glDisable(GL_COLOR_LOGIC_OP);
}

namespace {

constexpr int kMajorTick = 7;
constexpr int kMinorTick = 3;

// The labels' glyph lists are Monaco at 12 points; their advance decides label widths,
// their ascent and descent how tall a label's plate is.
struct LabelFont {
    int width = 0, ascent = 0, descent = 0;
};

const LabelFont& labelFont() {
    static LabelFont font;
    if (font.width == 0) {
        static const unsigned char monaco[] = "\x06Monaco";
        short number = 0;
        GetFNum(monaco, &number);
        TextFont(number);
        TextSize(12);
        FontInfo info{};
        GetFontInfo(&info);
        font.width = std::max<int>(1, CharWidth('0'));
        font.ascent = std::max<int>(1, info.ascent);
        font.descent = std::max<int>(0, info.descent);
    }
    return font;
}

int scaleCharWidth() { return labelFont().width; }

// A label on a plate of the background colour a pixel wider than its glyphs all round, so
// it reads over any picture and no axis runs through it; its glyphs are drawn inverted on
// the plate. The caller has inversion on; it is on again afterwards.
void plateLabel(const char* text, int x, int baseline) {
    const LabelFont& font = labelFont();
    const int w = static_cast<int>(std::strlen(text)) * font.width;
    glDisable(GL_COLOR_LOGIC_OP);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glColor3fv(clear);
    glRecti(x - 1, baseline - font.ascent - 1, x + w + 1, baseline + font.descent + 1);
    glEnable(GL_COLOR_LOGIC_OP);
    glRasterPos2d(x, baseline);
    drawCStringGL(text, kMonacoFont);
}

char decimalSeparator() {
    NumFormatString format;
    NumberParts parts;
    CreateCanonicalFormat(0, &format, &parts, 0);
    return parts.decimalSeparator ? static_cast<char>(parts.decimalSeparator) : '.';
}

// One pixel wide, exactly on its column or row: rectangles fill the pixels they cover.
void tickRect(int left, int top, int right, int bottom) { glRecti(left, top, right, bottom); }

} // namespace

void PlotData::plotScale() {
    setDrawable();
    Rect r;
    GetLocalWindowBounds(plotWindow, r);
    int width = r.right - r.left, height = r.bottom - r.top;
    int cw = scaleCharWidth();
    char sep = decimalSeparator();
    // A deep axis has its ticks on physical multiples of the step, with all their digits.
    AxisScale across = origin_.x == 0.0
                           ? chooseScale(xmin, xmax, width, cw, true, sep)
                           : chooseDeepScale(deepBounds_.xmin, deepBounds_.xmax, origin_.x, width, cw, true, sep);
    AxisScale up = origin_.y == 0.0
                       ? chooseScale(ymin, ymax, height, cw, false, sep)
                       : chooseDeepScale(deepBounds_.ymin, deepBounds_.ymax, origin_.y, height, cw, false, sep);
    glLogicOp(GL_INVERT);
    glEnable(GL_COLOR_LOGIC_OP);
    const Frame f = frame();
    int lastRight = -1000000;
    for (const ScaleTick& t : across.ticks) {
        int h = vertexH(f, t.value);
        if (h < 0 || h >= width) continue;
        tickRect(h, height - (t.labelled ? kMajorTick : kMinorTick), h + 1, height);
        if (!t.labelled) continue;
        int w = static_cast<int>(t.label.size()) * cw;
        // Clear of the left edge's ticks and inside the window; never over a neighbour.
        int x = std::clamp(h - w / 2, kMajorTick + 3, std::max(kMajorTick + 3, width - w - 2));
        if (x <= lastRight + cw / 2) continue;
        plateLabel(t.label.c_str(), x, height - kMajorTick - 4);
        lastRight = x + w;
    }
    for (const ScaleTick& t : up.ticks) {
        int v = vertexV(f, t.value);
        if (v < 0 || v >= height) continue;
        tickRect(0, v, t.labelled ? kMajorTick : kMinorTick, v + 1);
        // Labels stay inside the window and above the bottom edge's labels.
        if (!t.labelled || v < 10 || v > height - 26) continue;
        plateLabel(t.label.c_str(), kMajorTick + 3, v + 4);
    }
    glDisable(GL_COLOR_LOGIC_OP);
    if (plotType == lyapunovPlanePlot) planeColourBar(width, height, cw);
}

void PlotData::planeColourBar(int width, int height, int cw) {
    // lambda from -4 at the bottom to 2 at the top: past them the colours hardly change.
    constexpr double kLow = -4, kHigh = 2;
    constexpr int kBarWidth = 12, kMargin = 24;
    const int left = width - kBarWidth - 4, top = kMargin, bottom = height - kMargin;
    if (bottom - top < 40 || left < 4 * cw) return;
    for (int v = top; v < bottom; ++v) {
        float rgb[3];
        analysis::planeColour(kHigh - (kHigh - kLow) * (v - top + 0.5) / (bottom - top), rgb);
        glColor3fv(rgb);
        glRecti(left, v, left + kBarWidth, v + 1);
    }
    glLogicOp(GL_INVERT);
    glEnable(GL_COLOR_LOGIC_OP);
    for (int lambda = static_cast<int>(kLow); lambda <= static_cast<int>(kHigh); ++lambda) {
        const int v = top + static_cast<int>((kHigh - lambda) / (kHigh - kLow) * (bottom - top - 1) + 0.5);
        char label[8];
        std::snprintf(label, sizeof label, "%d", lambda);
        tickRect(left - 4, v, left, v + 1);
        plateLabel(label, left - 6 - static_cast<int>(std::strlen(label)) * cw, v + 4);
    }
    glDisable(GL_COLOR_LOGIC_OP);
}

void PlotData::drawLine(Point a, Point b) {
    glBegin(GL_LINES);
    glVertex2i(a.h, a.v);
    glVertex2i(b.h, b.v);
    glEnd();
}

void PlotData::drawLine(vect a, vect b) {
    // Far-off ends are cut to a margin around the frame first, so they stay inside
    // 16-bit window coordinates and the visible part of the line stays where it is.
    if (!clipToFrameMargin(frame(), a, b)) return;
    drawLine(windowCoordinates(a), windowCoordinates(b));
}

void PlotData::drawRect(vect p, vect q) {
    drawLine(p, vect{q.x, p.y});
    drawLine(vect{q.x, p.y}, q);
    drawLine(q, vect{p.x, q.y});
    drawLine(vect{p.x, q.y}, p);
}

void PlotData::drawPoint(double x, double y) {
    glVertex2i(vertexH(frame(), x), vertexV(frame(), y));
}

void (*gRestoreCursor)(Point where) = [](Point) {};

void upDatePlot(WindowRef window) {
    PlotData* plot = GetPlotData(window);
    if (!plot) return;
    SetThemeCursor(kThemeWatchCursor);
    Rect r;
    GetLocalWindowBounds(window, r);
    plot->draw(r);
    isglError();
    Point where;
    GetMouse(&where);
    LocalToGlobal(&where);
    gRestoreCursor(where);
}

void setBackground(int which) {
    PlotData* plot = GetPlotData();
    if (!plot) return;
    plot->setDrawable();
    if (which == 0) {
        chooseAColor(bkgrndCol);
    } else {
        float v = which == 1 ? 0.0f : 1.0f;
        bkgrndCol[0] = bkgrndCol[1] = bkgrndCol[2] = v;
    }
    glClearColor(bkgrndCol[0], bkgrndCol[1], bkgrndCol[2], 1);
    RGBColor rgb;
    convertToRGBColor(bkgrndCol, rgb);
    RGBBackColor(&rgb);
}
