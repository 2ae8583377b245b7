// The maps past the end of double precision: their steps in double-double (dd_real,
// about 32 digits) and quad-double (qd_real, about 64), for frames so narrow that
// neighbouring pixels would share a double. The orbit, the parameters, f and f' are
// computed in the wide type; a slope's logarithm and the Lyapunov sums stay in double,
// since neighbouring columns differ in lambda far more than a double's rounding.
#pragma once

#include "Map.h"

#include <qd/dd_real.h>
#include <qd/qd_real.h>

#include <cstdint>
#include <memory>
#include <string>

namespace deep {

// The numbers a frame's values need: doubles while neighbouring pixels are many units in
// the last place apart, double-double down to about 1e-27 of the values' size, quad-double
// below that.
enum class Precision : unsigned char { Double = 0, DoubleDouble = 1, QuadDouble = 2 };

// The narrowest frame a plot shows, relative to the size of its values.
constexpr double kDeepest = 1e-60;

// The numbers that give each of `pixels` pixels over lo..hi its own value.
Precision needed(const qd_real& lo, const qd_real& hi, int pixels);

// One map's steps in the number type R, the map's own constants taken as it has them.
// Its functions are const and keep no state: one object serves every thread. Each long
// loop looks at columnWork::abandoned() now and then, never each step, and ends early.
template <typename R>
class Steps {
public:
    virtual ~Steps() = default;

    // count steps of the base map from x at mu, x advanced. With out, out[k] is the point
    // before step k + 1 (x_0 to x_{count-1}) as its offset from origin rounded to double.
    // False when the work was abandoned.
    virtual bool run(R& x, const R& mu, std::int32_t count, double* out, const R& origin) const = 0;

    // Map::df with n = count at mu: the mean of log|f'| at the images x_1 to x_count of x0.
    virtual double lyapunov(const R& mu, const R& x0, std::int32_t count) const = 0;
    // lyapunov at mu[0..n) into out, the same values to the last bit; several orbits side
    // by side where the map has a form for it, so that each hides the others' latency.
    virtual void lyapunovColumns(const R* mu, int n, const R& x0, std::int32_t count, double* out) const {
        for (int i = 0; i < n; ++i) out[i] = lyapunov(mu[i], x0, count);
    }

    // analysis::exitTimeOf at mu: steps (at most time) while the orbit of x stays within
    // the map's x interval.
    virtual std::int32_t exitTime(const R& x, const R& mu, std::int32_t time) const = 0;

    // analysis::planeExponent at (a, b) with the map's initial point and time.
    virtual double planeExponent(const R& a, const R& b, const std::string& sequence) const = 0;
};

// A quad-double rounded to the type R the steps run in.
template <typename R>
R narrowed(const qd_real& q);
template <>
inline dd_real narrowed<dd_real>(const qd_real& q) {
    return to_dd_real(q);
}
template <>
inline qd_real narrowed<qd_real>(const qd_real& q) {
    return q;
}

// The steps of a map (any of the seven, or a typed one), or null for a map without them.
std::unique_ptr<Steps<dd_real>> ddSteps(const Map& m);
std::unique_ptr<Steps<qd_real>> qdSteps(const Map& m);

} // namespace deep
