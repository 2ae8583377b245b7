// The cobweb plot's own layers: the orbit, the graph of f^n and the critical line.
#include "Analyses.h"

#include "Colors.h"
#include "DrawBatch.h"
#include "PlotData.h"
#include "WindowHelpers.h"

void cobweb(Map& map, WindowRef window) {
    PlotData* plot = GetPlotData(window);
    if (!plot) return;
    std::int32_t k = map.time;
    double x = map.initial;
    CobwebBatch strip(plot->frame(), x);
    glColor3fv(map.color);
    while (k > 0) {
        --k;
        double y = map.f(x);
        strip.step(y);
        x = y;
        // Every step but each hundredth polls for Command-period.
        if (k % 100 != 0 && userCancel()) break;
        showMeanwhile([&] { strip.draw(); });
    }
    strip.draw();
}

void drawF(Map& map, WindowRef window, double xStart, double xScale, int nPixels) {
    PlotData* plot = GetPlotData(window);
    if (!plot) return;
    glColor3fv(glRED);
    glBegin(GL_LINE_STRIP);
    for (int i = nPixels - 1; i >= 0; --i) {
        double x = static_cast<double>(i) / xScale + xStart;
        plot->drawPoint(x, map.f(x));
    }
    glEnd();
    if (plot->getShow(showCritical)) drawCriticalLine(map, window);
}

void drawCriticalLine(Map& map, WindowRef window) {
    PlotData* plot = GetPlotData(window);
    if (!plot) return;
    double xmin, xmax, ymin, ymax;
    plot->getCoordinates(&xmin, &xmax, &ymin, &ymax);
    glColor3fv(glYELLOW);
    plot->drawLine(vect{map.xCrit(), ymin}, vect{map.xCrit(), ymax});
}

void iterate(Map& map, WindowRef window) {
    const double x = map.iterate();
    const double y = map.current;
    if (PlotData* plot = GetPlotData(window)) {
        glColor3fv(map.color);
        // In the plot's coordinates, which count from its origin in a deep frame.
        const vect a = plot->local(x, x), b = plot->local(x, y), c = plot->local(y, y);
        glBegin(GL_LINE_STRIP);
        plot->drawPoint(a.x, a.y);
        plot->drawPoint(b.x, b.y);
        plot->drawPoint(c.x, c.y);
        glEnd();
        display();
    }
}
