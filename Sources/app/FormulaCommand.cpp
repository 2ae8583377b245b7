// The Map menu's "Formula...": a map typed by the user, asked for in the parameter dialog.
#include "MenuCommands.h"

#include "Map.h"
#include "PlotData.h"
#include "Utilities.h"
#include "setValues.h"

#include "tb/TextUtils.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

std::string fromPascal(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

void toPascal(const std::string& s, Str255 out) {
    std::size_t n = s.size() > 255 ? 255 : s.size();
    out[0] = static_cast<unsigned char>(n);
    std::memcpy(out + 1, s.data(), n);
}

bool sound(double lo, double hi) { return std::isfinite(lo) && std::isfinite(hi) && lo < hi; }

} // namespace

void chooseFormula() {
    PlotData* plot = GetPlotData();
    if (!plot) return;
    // The front plot's typed map when it has one, or the logistic map written out.
    Str255 text;
    double xLo = -0.05, xHi = 1.05, muLo = 0, muHi = 4, mu = 3.5699456;
    toPascal("mu*x*(1-x)", text);
    if (auto* typed = dynamic_cast<formula*>(plot->map())) {
        toPascal(typed->text(), text);
        xLo = typed->xMin;
        xHi = typed->xMax;
        muLo = typed->muMin;
        muHi = typed->muMax;
        mu = typed->mu;
    }
    Str255 title;
    CopyCStringToPascal("Input a map f(x) of x and \xB5", title);
    // Every fault sends the user back to the dialog with what was typed: nothing is lost.
    for (;;) {
        SInt32 ok = GetParams(title, "f(x) =%s x from%lf to%lf \xB5 from%lf to%lf \xB5 =%lf", text, &xLo,
                              &xHi, &muLo, &muHi, &mu);
        if (ok != 1) {
            if (LastParamsButton() == 1) continue; // a number that could not be read
            return;
        }
        expression::Result compiled = expression::compile(fromPascal(text));
        if (!compiled.ok) {
            Str255 message;
            toPascal(compiled.message, message);
            AdviseText(message);
            continue;
        }
        if (!sound(xLo, xHi) || !sound(muLo, muHi) || !std::isfinite(mu)) {
            Advise(7);
            continue;
        }
        plot->setFormulaMap(new formula(fromPascal(text), std::move(compiled.program), xLo, xHi, muLo, muHi, mu));
        return;
    }
}
