#include "Deep.h"

#include <cfloat>

namespace deep {

namespace {
// Neighbouring pixels this many units in the last place apart at least, as the double
// frames have them.
constexpr double kUnitsInLastPlace = 64;
} // namespace

Precision needed(const qd_real& lo, const qd_real& hi, int pixels) {
    const qd_real magnitude = max(abs(lo), abs(hi));
    const qd_real spacing = (hi - lo) / static_cast<double>(pixels > 1 ? pixels : 1);
    if (spacing > magnitude * (kUnitsInLastPlace * DBL_EPSILON)) return Precision::Double;
    if (spacing > magnitude * (kUnitsInLastPlace * dd_real::_eps)) return Precision::DoubleDouble;
    return Precision::QuadDouble;
}

} // namespace deep
