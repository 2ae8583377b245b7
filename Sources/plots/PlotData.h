// The record of one plot window: its GL context, its map, its plot kind and toggles,
// and the frame between physical coordinates and window pixels.
#pragma once

#include "CoordinateFrame.h"
#include "DeepFrame.h"
#include "Map.h"
#include "Toolbox.h"
#include "ViewHistory.h"

#include <string>

enum plotEnum : unsigned char {
    cobwebPlot = 1,
    bifurcationPlot = 2,
    densityPlot = 3,
    lyapunovPlot = 4,
    exitTimePlot = 5,
    showAxes = 7,
    showBox = 8,
    showCritical = 9,
    showScale = 10,
    lyapunovPlanePlot = 12,
};

// Plot kinds are Plot menu items 1 to 5 and 12; the items between are toggles.
inline bool isPlotKind(int item) { return (item >= cobwebPlot && item <= exitTimePlot) || item == lyapunovPlanePlot; }

class PlotData {
public:
    explicit PlotData(WindowRef window);
    ~PlotData();
    PlotData(const PlotData&) = delete;
    PlotData& operator=(const PlotData&) = delete;

    void setDrawable();
    void setCoordinates();
    // The frame in the plot's own coordinates, which are the physical ones unless the
    // frame is deep (see origin()): there they count from the origin.
    bool setCoordinates(double xmin, double xmax, double ymin, double ymax);
    void getCoordinates(double* xmin, double* xmax, double* ymin, double* ymax);
    bool setCoordinates(const FrameBounds& b) { return setCoordinates(b.xmin, b.xmax, b.ymin, b.ymax); }
    FrameBounds bounds() const { return FrameBounds{xmin, xmax, ymin, ymax}; }
    // Every new frame comes through here, in physical coordinates to as many digits as it
    // has; one that cannot be shown, or is narrower than deep::kDeepest, is refused with a
    // beep, leaving the frame and the picture as they were (false).
    bool setBounds(const DeepBounds& b);
    DeepBounds deepBounds() const;
    bool setPhysical(double xmin, double xmax, double ymin, double ymax);
    // A bound of the frame (axis 0 across, 1 up; end 0 low, 1 high) as text: with printf's
    // format on an axis doubles serve, with the digits that keep the ends apart on a deep one.
    std::string boundText(int axis, int end, const char* format) const;
    // Where the plot's coordinates count from: zero on an axis whose frame doubles resolve
    // many times over, so that ordinary frames are drawn as they always were; otherwise
    // the frame's low end, so that the doubles the drawing works with keep every pixel apart.
    const DeepPoint& origin() const { return origin_; }
    bool deep() const { return origin_.x != 0.0 || origin_.y != 0.0; }
    // A physical point in the plot's coordinates.
    vect local(double x, double y) const {
        return vect{origin_.x == 0.0 ? x : to_double(qd_real(x) - origin_.x),
                    origin_.y == 0.0 ? y : to_double(qd_real(y) - origin_.y)};
    }
    // Window > Previous View and Next View: the frames this plot has shown, for its present
    // map and plot kind. False when there is none to go to.
    bool canGoBack() const { return history_.canGoBack(); }
    bool canGoForward() const { return history_.canGoForward(); }
    bool previousView();
    bool nextView();
    void setStdScale();
    // The frame Standard Scale sets for the plot's map and kind.
    FrameBounds standardBounds() const;
    // The frame scaled by fx across and fy up about a point in the plot's coordinates, which
    // keeps its place (below 1 zooms in). A zoom out that reaches the standard frame but
    // for rounding takes it exactly.
    bool scaleAbout(vect centre, const qd_real& fx, const qd_real& fy);
    void chooseCoordinates();
    void setMap(int n);
    // Makes a typed map the plot's map (map number 9), as setMap does for the seven.
    void setFormulaMap(formula* m);
    void toggleShow(plotEnum v);
    unsigned char getShow(plotEnum v);
    void setTitle();
    Point windowCoordinates(vect p);
    vect physicalCoordinates(Point pt);

    WindowRef window() { return plotWindow; }
    AGLContext context() { return glContext; }
    Map* map() { return theMap; }
    int mapNumber() { return mapNum; }
    plotEnum getPlotType() { return plotType; }
    // The Lyapunov plane's forcing sequence: letters A and B, "AB" for a new plot.
    const std::string& sequence() const { return sequence_; }
    void setSequence(const std::string& s);

    // Drawing, in the plot's context.
    void draw(Rect r);
    void plotAxes();
    void plotScale();
    // The Lyapunov plane's colours with their lambda values, at the right edge.
    void planeColourBar(int width, int height, int charWidth);
    void drawLine(Point a, Point b);
    void drawLine(vect a, vect b);
    void drawRect(vect p, vect q);
    void drawPoint(double x, double y);

    char xLabelChar() const { return xLabel; }
    char yLabelChar() const { return yLabel; }
    int xLabelFontIndex() const { return xLabelFont; }
    int yLabelFontIndex() const { return yLabelFont; }
    double horizontalScale() const { return xScale; }
    double verticalScale() const { return yScale; }

    Frame frame() const { return Frame{xmin, xmax, ymin, ymax, xScale, yScale}; }

private:

    WindowRef plotWindow;
    AGLContext glContext;
    double xmin;
    double xmax;
    double ymin;
    double ymax;
    char xLabel;
    char yLabel;
    std::int32_t xLabelFont;
    std::int32_t yLabelFont;
    double xScale;
    double yScale;
    Map* theMap;
    std::int32_t mapNum;
    plotEnum plotType;
    std::int32_t showFlags;
    std::string sequence_ = "AB";
    DeepPoint origin_{qd_real(0.0), qd_real(0.0)};
    DeepBounds deepBounds_{qd_real(0.0), qd_real(1.0), qd_real(0.0), qd_real(1.0)};
    ViewHistory history_;
};

PlotData* GetPlotData(WindowRef window);
// The front-most plot's record, or null.
PlotData* GetPlotData();

void upDatePlot(WindowRef window);
// Sets the cursor for the mouse's place once a redraw's watch is over: the event loop's
// upkeep, handed in at start-up.
extern void (*gRestoreCursor)(Point where);
void setBackground(int which);
