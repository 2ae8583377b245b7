#include "PlotInteraction.h"

#include "Analyses.h"
#include "Colors.h"
#include "Console.h"
#include "LyapunovPlane.h"
#include "PlotData.h"
#include "Utilities.h"
#include "WindowHelpers.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {
// One notch of the wheel zooms by this factor; a sideways notch moves the frame by this
// share of its width.
constexpr double kWheelZoomStep = 1.25;
constexpr double kWheelPanStep = 0.1;
} // namespace

void getInitialPoint(Point where) {
    PlotData* plot = GetPlotData();
    if (!plot) return;
    SetPortWindowPort(plot->window());
    GlobalToLocal(&where);
    vect p = plot->physicalCoordinates(where);
    // The frame keeps every window point finite; a point that is not would lose the orbit.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    if (plot->deep()) {
        // Each coordinate to the digits that tell this pixel from the next.
        const DeepBounds b = plot->deepBounds();
        const qd_real x = plot->origin().x + qd_real(p.x), y = plot->origin().y + qd_real(p.y);
        auto plain = [](double v) {
            char t[64];
            std::snprintf(t, sizeof t, "%.13lg", v);
            return std::string(t);
        };
        const std::string xs = plot->origin().x == 0.0 ? plain(p.x) : deepframe::text(x, deepframe::digitsFor(b.xmin, b.xmax) + 1);
        const std::string ys = plot->origin().y == 0.0 ? plain(p.y) : deepframe::text(y, deepframe::digitsFor(b.ymin, b.ymax) + 1);
        std::string line;
        if (plot->getPlotType() == lyapunovPlanePlot) {
            char lambda[64];
            std::snprintf(lambda, sizeof lambda, "%.13lg", deepPlaneExponent(*plot, x, y));
            line = (analysis::planeOfOmega(*plot->map()) ? "\xB5 = " + xs + ", \xBD = " : "A = " + xs + ", B = ") + ys +
                   ", lambda = " + lambda;
        } else {
            line = "(x,y) = " + xs + "," + ys;
        }
        printLine(line.c_str(), static_cast<int>(line.size()));
        if (plot->getPlotType() == cobwebPlot && plot->map()->setInitial(to_double(x))) requestUpdate(plot->window());
        return;
    }
    if (plot->getPlotType() == lyapunovPlanePlot) {
        // The exponent at the clicked point, on a copy: the plot's own map keeps its mu.
        std::unique_ptr<Map> own(plot->map()->clone());
        const double lambda = analysis::planeExponent(*own, p.x, p.y, plot->sequence());
        if (analysis::planeOfOmega(*own))
            printToText("\xB5 = %.13lg, \xBD = %.13lg, lambda = %.13lg", p.x, p.y, lambda);
        else
            printToText("A = %.13lg, B = %.13lg, lambda = %.13lg", p.x, p.y, lambda);
        return;
    }
    printToText("(x,y) = %.13lg,%.13lg", p.x, p.y);
    // Stopped with Command-period, the orbit and its picture stay as they were.
    if (plot->getPlotType() == cobwebPlot && plot->map()->setInitial(p.x)) requestUpdate(plot->window());
}

void dragCoordinates(int mode) {
    PlotData* plot = GetPlotData(FrontWindow());
    if (!plot) return;
    plot->setDrawable();
    Point start, end;
    dragRect(start, end);
    vect a = plot->physicalCoordinates(start);
    vect b = plot->physicalCoordinates(end);
    if (b.x < a.x) std::swap(a.x, b.x);
    if (b.y < a.y) std::swap(a.y, b.y);
    if (a.x >= b.x || a.y >= b.y) return;
    double xmin, xmax, ymin, ymax;
    plot->getCoordinates(&xmin, &xmax, &ymin, &ymax);
    if (mode == 1) {
        plot->setCoordinates(a.x, b.x, a.y, b.y);
        return;
    }
    double cx = (a.x + b.x) * 0.5, cy = (a.y + b.y) * 0.5;
    if (plot->deep()) {
        plot->scaleAbout(vect{cx, cy}, qd_real(xmax - xmin) / (b.x - a.x), qd_real(ymax - ymin) / (b.y - a.y));
        return;
    }
    double sx = (xmax - xmin) / (b.x - a.x), sy = (ymax - ymin) / (b.y - a.y);
    plot->setCoordinates((xmin - cx) * sx + cx, (xmax - cx) * sx + cx, (ymin - cy) * sy + cy,
                         (ymax - cy) * sy + cy);
}

void dragRect(Point& start, Point& end) {
    PlotData* plot = GetPlotData();
    GrafPtr port;
    GetPort(&port);
    GetMouse(&start);
    end = start;
    if (!plot) return;
    vect a = plot->physicalCoordinates(start);
    vect previous = a;
    glEnable(GL_COLOR_LOGIC_OP);
    glLogicOp(GL_INVERT);
    isglError();
    bool shiftDown = isPressed(0x38) != 0;
    for (bool done = false; !done;) {
        MouseTrackingResult result = 0;
        TrackMouseLocation(port, &end, &result);
        switch (result) {
        case kMouseTrackingMouseDown:
        case kMouseTrackingMouseDragged: {
            if (shiftDown) Constrain(&end, start);
            plot->drawRect(a, previous);
            vect corner = plot->physicalCoordinates(end);
            plot->drawRect(a, corner);
            display();
            previous = corner;
            break;
        }
        case kMouseTrackingMouseUp:
        case kMouseTrackingUserCancelled: done = true; break;
        case kMouseTrackingKeyModifiersChanged: shiftDown = isPressed(0x38) != 0; break;
        default: break;
        }
    }
    glDisable(GL_COLOR_LOGIC_OP);
}

void Constrain(Point* corner, Point anchor) {
    int dh = corner->h - anchor.h;
    int dv = anchor.v - corner->v;
    int s = dv >= 0 ? 1 : -1;
    corner->v = static_cast<short>(anchor.v - s * std::abs(dh));
}

void wheelZoom(PlotData& plot, Point where, int notches) {
    if (notches == 0) return;
    SetPortWindowPort(plot.window());
    GlobalToLocal(&where);
    const vect p = plot.physicalCoordinates(where);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    // Away from the user zooms in: the notches are negative then.
    // Past the deepest frame, or beyond the numbers' range, the frame is refused with a beep.
    const qd_real factor = npwr(qd_real(kWheelZoomStep), notches);
    plot.scaleAbout(p, factor, factor);
}

void wheelPan(PlotData& plot, int notches) {
    if (notches == 0) return;
    const FrameBounds b = plot.bounds();
    plot.setCoordinates(shifted(b, (b.xmax - b.xmin) * kWheelPanStep * notches, 0));
}

void panFrame(Point where) {
    PlotData* plot = GetPlotData(FrontWindow());
    if (!plot) return;
    // Let go already (the program was busy): a click, not a drag.
    if (!(GetCurrentButtonState() & kMiddleButtonMask)) return;
    plot->setDrawable();
    GrafPtr port;
    GetPort(&port);
    Point start = where;
    GlobalToLocal(&start);
    Rect r;
    GetLocalWindowBounds(plot->window(), r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return;
    // While the button is held the picture drawn so far slides with the mouse; the plot is
    // drawn for its new frame once, at the release.
    std::vector<GLubyte> picture(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, picture.data());
    Point at = start;
    bool slid = false;
    for (bool done = false; !done;) {
        Point now;
        MouseTrackingResult result = 0;
        TrackMouseLocation(port, &now, &result);
        switch (result) {
        case kMouseTrackingMouseDown:
        case kMouseTrackingMouseDragged:
            if (now.h == at.h && now.v == at.v) break;
            at = now;
            glClear(GL_COLOR_BUFFER_BIT);
            // A raster position inside the window, moved by a bitmap of no size, may leave
            // the window without becoming invalid. A quarter pixel in, it lands on the
            // corner pixel whether the renderer rounds or takes the pixel centres covered.
            glRasterPos2d(0.25, height - 0.25);
            glBitmap(0, 0, 0, 0, static_cast<GLfloat>(at.h - start.h), static_cast<GLfloat>(start.v - at.v), nullptr);
            glDrawPixels(width, height, GL_RGBA, GL_UNSIGNED_BYTE, picture.data());
            isglError();
            display();
            slid = true;
            break;
        case kMouseTrackingMouseUp:
            at = now;
            done = true;
            break;
        case kMouseTrackingMouseMoved:
        case kMouseTrackingUserCancelled: done = true; break;
        default: break;
        }
    }
    const int dh = at.h - start.h, dv = at.v - start.v;
    if (dh == 0 && dv == 0) {
        if (slid) requestUpdate(plot->window());
        return;
    }
    // The frame moves against the mouse, so the point taken stays under it.
    if (!plot->setCoordinates(shifted(plot->bounds(), -dh / plot->horizontalScale(), dv / plot->verticalScale())))
        requestUpdate(plot->window());
}
