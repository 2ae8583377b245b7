/*
 * Takes a plot window's map, parameters, kind, frame, toggles, colours and screen rectangle into a
 * PlotState, and makes a new window from one. capturePlot reads every field. makePlot applies only
 * the fields the state holds, in a fixed order: place and size, then map, parameters, kind and
 * toggles, frame, background, and last the title and showing the window. Both pack the toggles as
 * bits counted from showAxes, so they agree only while they walk the same kShowItems list.
 */
#include "PlotCapture.h"

#include "Colors.h"
#include "DeepFrame.h"
#include "Formula.h"
#include "Map.h"
#include "PlotWindows.h"
#include "Utilities.h"
#include "WindowHelpers.h"

#include <algorithm>

namespace {

// Bit (item - showAxes) of PlotState::show holds each of these toggles, both when captured and
// when applied.
constexpr int kShowItems[] = {showAxes, showBox, showCritical, showScale};

// The defaults of the Formula... dialog: the logistic map's ranges.
constexpr double kFormulaDefaults[] = {-0.05, 1.05, 0, 4, 3.5699456};

// Only red, green and blue are kept; a fourth component such as the GL clear colour's alpha is
// dropped.
std::array<double, 3> colourOf(const float* c) { return {c[0], c[1], c[2]}; }

// A window saved on a larger screen is brought back onto this one.
void place(WindowRef window, const std::array<int, 4>& r) {
    const Rect screen = ScreenBounds();
    // The size first shrinks to the screen's, so the clamps below always have lo <= hi. For
    // example, with a screen 0..1024 across and a saved left 900, right 1500, the width stays 600
    // and left becomes clamp(900, 0, 424) = 424.
    int width = std::min(r[2] - r[0], screen.right - screen.left);
    int height = std::min(r[3] - r[1], screen.bottom - screen.top);
    int left = std::clamp(r[0], static_cast<int>(screen.left), screen.right - width);
    int top = std::clamp(r[1], static_cast<int>(screen.top), screen.bottom - height);
    MoveWindow(window, static_cast<short>(left), static_cast<short>(top), false);
    SizeWindow(window, static_cast<short>(width), static_cast<short>(height), true);
}

} // namespace

PlotState capturePlot(PlotData& plot) {
    PlotState s;
    Map& m = *plot.map();
    s.map = plot.mapNumber();
    // Only a typed map's text and ranges are kept.
    if (auto* typed = dynamic_cast<formula*>(&m)) {
        s.formula = typed->text();
        s.xRange = std::array<double, 2>{m.xMin, m.xMax};
        s.muRange = std::array<double, 2>{m.muMin, m.muMax};
    }
    // Omega is kept only for a circle map.
    if (auto* c = dynamic_cast<circle*>(&m)) s.omega = c->omega;
    s.mu = m.mu;
    s.n = m.n;
    s.iterations = m.time;
    s.initial = m.initial;
    s.kind = plot.getPlotType();
    s.sequence = plot.sequence();
    // The frame in physical coordinates, and where doubles do not hold it, to every digit
    // it has as well.
    const DeepBounds deepFrame = plot.deepBounds();
    // The double frame is always written; the 64-digit text is added only for a deep plot.
    s.frame = std::array<double, 4>{to_double(deepFrame.xmin), to_double(deepFrame.xmax), to_double(deepFrame.ymin),
                                    to_double(deepFrame.ymax)};
    if (plot.deep())
        s.frameDigits = std::array<std::string, 4>{deepframe::text(deepFrame.xmin, 64), deepframe::text(deepFrame.xmax, 64),
                                                   deepframe::text(deepFrame.ymin, 64), deepframe::text(deepFrame.ymax, 64)};
    int show = 0;
    for (int item : kShowItems)
        if (plot.getShow(static_cast<plotEnum>(item))) show |= 1 << (item - showAxes);
    s.show = show;
    s.color = colourOf(m.color);
    // The clear colour is GL state, so the plot is made drawable before it is read; makePlot does
    // the same before glClearColor.
    plot.setDrawable();
    float clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    s.background = colourOf(clear);
    Rect content;
    GetLocalWindowBounds(plot.window(), content);
    // Local bounds become global, the pixels PlotState::window is kept in.
    LocalToGlobalRect(plot.window(), content);
    s.window = std::array<int, 4>{content.left, content.top, content.right, content.bottom};
    return s;
}

PlotData* makePlot(const PlotState& s) {
    WindowRef window = createPlot();
    PlotData* plot = window ? GetPlotData(window) : nullptr;
    if (!plot) return nullptr;
    // The window gets its saved place and size before its coordinates are set and anything is
    // drawn.
    if (s.window) {
        place(window, *s.window);
        plot->setCoordinates();
    }
    if (s.map == kFormulaItem) {
        expression::Result compiled = expression::compile(s.formula);
        // A formula that does not compile returns the window with the map it was created with, and
        // no other field of the state applied.
        if (!compiled.ok) return plot;
        // Missing ranges and mu take the Formula... dialog's defaults: x -0.05..1.05, mu 0..4, mu
        // 3.5699456.
        const auto x = s.xRange.value_or(std::array<double, 2>{kFormulaDefaults[0], kFormulaDefaults[1]});
        const auto mu = s.muRange.value_or(std::array<double, 2>{kFormulaDefaults[2], kFormulaDefaults[3]});
        plot->setFormulaMap(new formula(s.formula, std::move(compiled.program), x[0], x[1], mu[0], mu[1],
                                        s.mu.value_or(kFormulaDefaults[4])));
    } else {
        plot->setMap(s.map);
    }
    Map& m = *plot->map();
    // Omega and the window's name change only when the saved omega differs from the map's own.
    if (auto* c = dynamic_cast<circle*>(&m); c && s.omega && *s.omega != c->omega) {
        // As the parameter dialog names a circle map whose omega was typed.
        c->omega = *s.omega;
        c->nameWithOmega("Circle Map, omega= %lf");
    }
    if (s.mu) m.mu = *s.mu;
    if (s.n) m.n = *s.n;
    if (s.initial) m.initial = *s.initial;
    if (s.color)
        for (int i = 0; i < 3; ++i) m.color[i] = static_cast<float>((*s.color)[i]);
    // setTime runs even without a saved count, with the map's present time.
    m.setTime(s.iterations.value_or(m.time));
    if (s.sequence) plot->setSequence(*s.sequence);
    // Every kind but cobwebPlot is reached by toggling its Plot menu item.
    if (s.kind && *s.kind != cobwebPlot) plot->toggleShow(static_cast<plotEnum>(*s.kind));
    if (s.show)
        for (int item : kShowItems) {
            // Each toggle is flipped only where it differs. For example, show = 1 with axes off
            // flips axes on and turns every other listed toggle off.
            const bool wanted = *s.show & (1 << (item - showAxes));
            if (wanted != (plot->getShow(static_cast<plotEnum>(item)) != 0)) plot->toggleShow(static_cast<plotEnum>(item));
        }
    // The digits win only when all four parse; otherwise the double frame, if any, is used.
    DeepBounds digits;
    if (s.frameDigits && deepframe::parse((*s.frameDigits)[0], digits.xmin) &&
        deepframe::parse((*s.frameDigits)[1], digits.xmax) && deepframe::parse((*s.frameDigits)[2], digits.ymin) &&
        deepframe::parse((*s.frameDigits)[3], digits.ymax))
        plot->setBounds(digits);
    else if (s.frame)
        plot->setPhysical((*s.frame)[0], (*s.frame)[1], (*s.frame)[2], (*s.frame)[3]);
    // The background is set both as the GL clear colour and as the window's back colour.
    if (s.background) {
        plot->setDrawable();
        float c[3];
        for (int i = 0; i < 3; ++i) c[i] = static_cast<float>((*s.background)[i]);
        glClearColor(c[0], c[1], c[2], 1);
        RGBColor rgb;
        convertToRGBColor(c, rgb);
        RGBBackColor(&rgb);
    }
    plot->setTitle();
    show(window);
    requestUpdate(window);
    return plot;
}
