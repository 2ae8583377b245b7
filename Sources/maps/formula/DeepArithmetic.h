// The arithmetic of each operation in double-double and quad-double, for the maps past
// the end of double precision. QD's functions are used wherever they are defined; where
// they are not (a non-finite argument, one outside their domain, an argument too large
// for their reduction modulo pi/2, a division by zero) QD would print to the error stream
// or give NaN where the double answer is an infinity, so there the double function
// answers instead: the number has no digits past the double's to keep.
#pragma once

#include "Formula.h"

#include <qd/dd_real.h>
#include <qd/qd_real.h>

#include <cmath>
#include <cstdint>

namespace deep {

template <typename R>
inline double lead(const R& a) {
    return to_double(a);
}

template <typename R>
inline bool finite(const R& a) {
    return std::isfinite(to_double(a));
}

// Past this size QD's reduction modulo pi/2 can fail; there a double holds every digit
// of the argument that means anything.
constexpr double kLargestReduced = 1e15;

template <typename R>
inline bool reducible(const R& a) {
    return std::fabs(to_double(a)) < kLargestReduced;
}

// Sums, differences and products: an infinite operand, or a result past the largest
// double, comes out of QD as NaN where the double's is an infinity.
// Slopes are full of zeros and ones (a constant's slope, x's): those sums and products
// are taken without the wide arithmetic.
template <typename R>
inline R sumOf(const R& a, const R& b) {
    if (a.is_zero() && !b.is_zero()) return b;
    if (b.is_zero() && !a.is_zero()) return a;
    const R r = a + b;
    return finite(r) ? r : R(lead(a) + lead(b));
}

template <typename R>
inline R differenceOf(const R& a, const R& b) {
    const R r = a - b;
    return finite(r) ? r : R(lead(a) - lead(b));
}

// With a factor of zero the double product answers, signed as the double's, and NaN
// for zero times infinity.
template <typename R>
inline R productOf(const R& a, const R& b) {
    if (a.is_zero() || b.is_zero()) return R(lead(a) * lead(b));
    if (std::fabs(lead(b)) == 1.0 && b == lead(b)) return lead(b) > 0 ? a : R(-a);
    if (std::fabs(lead(a)) == 1.0 && a == lead(a)) return lead(a) > 0 ? b : R(-b);
    const R r = a * b;
    return finite(r) ? r : R(lead(a) * lead(b));
}

template <typename R>
inline R quotient(const R& a, const R& b) {
    if (b.is_zero() || !finite(a) || !finite(b)) return R(lead(a) / lead(b));
    R q = a / b;
    // An overflowing quotient comes out NaN where the double's is infinite.
    return finite(q) ? q : R(lead(a) / lead(b));
}

template <typename R>
inline R sinOf(const R& a) {
    return reducible(a) ? sin(a) : R(std::sin(lead(a)));
}

template <typename R>
inline R cosOf(const R& a) {
    return reducible(a) ? cos(a) : R(std::cos(lead(a)));
}

template <typename R>
inline void sinCosOf(const R& a, R& s, R& c) {
    if (reducible(a)) {
        sincos(a, s, c);
    } else {
        s = R(std::sin(lead(a)));
        c = R(std::cos(lead(a)));
    }
}

template <typename R>
inline R tanOf(const R& a) {
    if (!reducible(a)) return R(std::tan(lead(a)));
    R s, c;
    sincos(a, s, c);
    return quotient(s, c);
}

template <typename R>
inline R asinOf(const R& a) {
    return abs(a) <= 1.0 ? asin(a) : R(std::asin(lead(a)));
}

template <typename R>
inline R acosOf(const R& a) {
    return abs(a) <= 1.0 ? acos(a) : R(std::acos(lead(a)));
}

template <typename R>
inline R atanOf(const R& a) {
    return finite(a) ? atan(a) : R(std::atan(lead(a)));
}

// exp's own range ends near 709: beyond it sinh and cosh overflow, and QD would divide by
// an exponential that has become 0.
template <typename R>
inline R sinhOf(const R& a) {
    return std::fabs(lead(a)) < 700 ? sinh(a) : R(std::sinh(lead(a)));
}

template <typename R>
inline R coshOf(const R& a) {
    return std::fabs(lead(a)) < 700 ? cosh(a) : R(std::cosh(lead(a)));
}

// Beyond 100, tanh is 1 to far more digits than a quad-double has.
template <typename R>
inline R tanhOf(const R& a) {
    return std::fabs(lead(a)) < 100 ? tanh(a) : R(std::tanh(lead(a)));
}

template <typename R>
inline R expOf(const R& a) {
    return finite(a) ? exp(a) : R(std::exp(lead(a)));
}

template <typename R>
inline R logOf(const R& a) {
    return a > 0.0 && finite(a) ? log(a) : R(std::log(lead(a)));
}

template <typename R>
inline R log10Of(const R& a) {
    return a > 0.0 && finite(a) ? log10(a) : R(std::log10(lead(a)));
}

template <typename R>
inline R sqrtOf(const R& a) {
    return a > 0.0 && finite(a) ? sqrt(a) : R(std::sqrt(lead(a)));
}

template <typename R>
inline R floorOf(const R& a) {
    return finite(a) ? floor(a) : R(std::floor(lead(a)));
}

template <typename R>
inline R ceilOf(const R& a) {
    return finite(a) ? ceil(a) : R(std::ceil(lead(a)));
}

// QD's abs leaves -0 negative, and 1/abs(-0) would be -infinity.
template <typename R>
inline R absOf(const R& a) {
    return a.is_zero() ? R(std::fabs(lead(a))) : abs(a);
}

template <typename R>
inline R signOf(const R& a) {
    return a > 0.0 ? R(1.0) : a < 0.0 ? R(-1.0) : a == 0.0 ? R(0.0) : a;
}

// Whole exponents by repeated products, so that negative bases keep their powers as
// std::pow has them; other exponents of positive bases through exp and log.
template <typename R>
inline R powOf(const R& a, const R& b) {
    const double fallback = std::pow(lead(a), lead(b));
    if (a.is_zero() || !finite(a) || !finite(b)) return R(fallback);
    if (floor(b) == b && std::fabs(lead(b)) < 2147483647.0) {
        const int n = static_cast<int>(lead(b));
        if (n == 0) return R(1.0);
        const R p = npwr(a, n);
        return finite(p) ? p : R(fallback);
    }
    if (a < 0.0) return R(fallback);
    const R p = exp(b * log(a));
    return finite(p) ? p : R(fallback);
}

template <typename R>
inline R truth(bool b) {
    return R(b ? 1.0 : 0.0);
}

template <typename R>
inline R wideApply1(expression::Op op, const R& a) {
    using expression::Op;
    switch (op) {
    case Op::Neg: return -a;
    case Op::Sin: return sinOf(a);
    case Op::Cos: return cosOf(a);
    case Op::Tan: return tanOf(a);
    case Op::Asin: return asinOf(a);
    case Op::Acos: return acosOf(a);
    case Op::Atan: return atanOf(a);
    case Op::Sinh: return sinhOf(a);
    case Op::Cosh: return coshOf(a);
    case Op::Tanh: return tanhOf(a);
    case Op::Exp: return expOf(a);
    case Op::Log: return logOf(a);
    case Op::Log10: return log10Of(a);
    case Op::Sqrt: return sqrtOf(a);
    case Op::Abs: return absOf(a);
    case Op::Floor: return floorOf(a);
    case Op::Ceil: return ceilOf(a);
    case Op::Sign: return signOf(a);
    default: return a;
    }
}

template <typename R>
inline R wideApply2(expression::Op op, const R& a, const R& b) {
    using expression::Op;
    switch (op) {
    case Op::Add: return sumOf(a, b);
    case Op::Sub: return differenceOf(a, b);
    case Op::Mul: return productOf(a, b);
    case Op::Div: return quotient(a, b);
    case Op::Pow: return powOf(a, b);
    case Op::Lt: return truth<R>(a < b);
    case Op::Le: return truth<R>(a <= b);
    case Op::Gt: return truth<R>(a > b);
    case Op::Ge: return truth<R>(a >= b);
    case Op::Eq: return truth<R>(a == b);
    case Op::Ne: return truth<R>(a != b);
    case Op::And: return truth<R>(a != 0.0 && b != 0.0);
    case Op::Or: return truth<R>(a != 0.0 || b != 0.0);
    case Op::Min: return b < a ? b : a;
    case Op::Max: return b > a ? b : a;
    default: return a;
    }
}

// A number with its derivative in x.
template <typename R>
struct WideDual {
    R v, d;
};

template <typename R>
inline WideDual<R> wideDual1(expression::Op op, const WideDual<R>& a) {
    using expression::Op;
    // The sine and cosine of one argument together: each costs a series in QD.
    if (op == Op::Sin || op == Op::Cos || op == Op::Tan) {
        R s, c;
        sinCosOf(a.v, s, c);
        if (op == Op::Sin) return {s, productOf(c, a.d)};
        if (op == Op::Cos) return {c, productOf(R(-s), a.d)};
        return {quotient(s, c), quotient(a.d, R(c * c))};
    }
    const R v = wideApply1(op, a.v);
    switch (op) {
    case Op::Neg: return {v, -a.d};
    case Op::Asin: return {v, quotient(a.d, sqrtOf(R(1.0 - productOf(a.v, a.v))))};
    case Op::Acos: return {v, quotient(R(-a.d), sqrtOf(R(1.0 - productOf(a.v, a.v))))};
    case Op::Atan: return {v, quotient(a.d, sumOf(R(1.0), productOf(a.v, a.v)))};
    case Op::Sinh: return {v, productOf(coshOf(a.v), a.d)};
    case Op::Cosh: return {v, productOf(sinhOf(a.v), a.d)};
    case Op::Tanh: return {v, productOf(R(1.0 - v * v), a.d)};
    case Op::Exp: return {v, productOf(v, a.d)};
    case Op::Log: return {v, quotient(a.d, a.v)};
    case Op::Log10: return {v, quotient(a.d, productOf(a.v, R::_log10))};
    case Op::Sqrt: return {v, quotient(a.d, productOf(R(2.0), v))};
    case Op::Abs: return {v, a.v < 0.0 ? R(-a.d) : a.d};
    // Steps are flat wherever they have a slope at all.
    case Op::Floor:
    case Op::Ceil:
    case Op::Sign: return {v, R(0.0)};
    default: return {v, a.d};
    }
}

template <typename R>
inline WideDual<R> wideDual2(expression::Op op, const WideDual<R>& a, const WideDual<R>& b) {
    using expression::Op;
    const R v = wideApply2(op, a.v, b.v);
    switch (op) {
    case Op::Add: return {v, sumOf(a.d, b.d)};
    case Op::Sub: return {v, differenceOf(a.d, b.d)};
    case Op::Mul: return {v, sumOf(productOf(a.d, b.v), productOf(a.v, b.d))};
    case Op::Div:
        return {v, quotient(differenceOf(productOf(a.d, b.v), productOf(a.v, b.d)), productOf(b.v, b.v))};
    case Op::Pow: {
        // As for doubles: the power rule needs no logarithm, so negative bases with
        // constant exponents keep their slope.
        R d(0.0);
        if (!a.d.is_zero()) d = productOf(productOf(b.v, powOf(a.v, R(b.v - 1.0))), a.d);
        if (!b.d.is_zero()) d = sumOf(d, productOf(productOf(v, logOf(a.v)), b.d));
        return {v, d};
    }
    case Op::Min: return b.v < a.v ? b : WideDual<R>{v, a.d};
    case Op::Max: return b.v > a.v ? b : WideDual<R>{v, a.d};
    default: return {v, R(0.0)}; // comparisons and logic are flat
    }
}

} // namespace deep
