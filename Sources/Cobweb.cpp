// The cobweb plot's own layers: the orbit, the graph of f^n and the critical line.
#include "Map.h"

#include "Colors.h"
#include "DrawBatch.h"
#include "PlotData.h"
#include "WindowHelpers.h"

void Map::cobweb(OpaqueWindowPtr* window) {
    PlotData* plot = GetPlotData(window);
    if (!plot) return;
    // A time of zero or less takes no steps and draws an empty strip.
    std::int32_t k = time;
    double x = initial;
    CobwebBatch strip(plot->frame(), x);
    glColor3fv(color);
    while (k > 0) {
        --k;
        double y = f(x);
        strip.step(y);
        x = y;
        // Every step but each hundredth polls for Command-period.
        if (k % 100 != 0 && userCancel()) break;
        showMeanwhile([&] { strip.draw(); });
    }
    strip.draw();
}

void Map::drawF(OpaqueWindowPtr* window, double xStart, double xScale, int nPixels) {
    PlotData* plot = GetPlotData(window);
    if (!plot) return;
    glColor3fv(glRED);
    glBegin(GL_LINE_STRIP);
    // Pixel i maps to x = i/xScale + xStart. With xScale 100 and xStart -1, pixel 150 gives x =
    // 0.5.
    for (int i = nPixels - 1; i >= 0; --i) {
        double x = static_cast<double>(i) / xScale + xStart;
        plot->drawPoint(x, f(x));
    }
    glEnd();
    if (plot->getShow(showCritical)) drawCriticalLine(window);
}

void Map::drawCriticalLine(OpaqueWindowPtr* window) {
    PlotData* plot = GetPlotData(window);
    if (!plot) return;
    double xmin, xmax, ymin, ymax;
    plot->getCoordinates(&xmin, &xmax, &ymin, &ymax);
    glColor3fv(glYELLOW);
    // The line spans the plot's current y range at the critical point.
    plot->drawLine(vect{xCrit(), ymin}, vect{xCrit(), ymax});
}
