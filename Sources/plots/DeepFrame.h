// Frames kept to as many digits as a deep zoom needs: bounds in quad-double, and their text.
#pragma once

#include "Deep.h"

#include <string>

struct DeepPoint {
    qd_real x, y;
};

struct DeepBounds {
    qd_real xmin, xmax, ymin, ymax;
    bool operator==(const DeepBounds& o) const {
        return xmin == o.xmin && xmax == o.xmax && ymin == o.ymin && ymax == o.ymax;
    }
};

namespace deepframe {

// The numbers a plot of the frame needs, width by height pixels: for its horizontal axis,
// and its vertical one too where that shows the orbit or a second parameter (`vertical`).
// Never less than double-double: a deep frame is drawn from its origin.
deep::Precision precisionFor(const DeepBounds& b, int width, int height, bool vertical);

// Finite, each low end below its high end, and no narrower than deep::kDeepest relative
// to its centre on either axis.
bool showable(const DeepBounds& b);

// The digits that tell lo and hi apart, and a few more, so that neighbouring pixels
// printed this way still differ: the significant digits for a value of the range.
int digitsFor(const qd_real& lo, const qd_real& hi);
// v with that many significant digits, in fixed form where it is short enough and in
// exponent form otherwise, without trailing zeros.
std::string text(const qd_real& v, int digits);

// A number as typed: optional sign, digits with at most one decimal point, an optional
// exponent; nothing else around it but blanks. False for anything else.
bool parse(const std::string& s, qd_real& v);

} // namespace deepframe
