// The arithmetic of each operation, shared by folding, the interpreters and machine code,
// so that every stage computes exactly the same numbers.
#pragma once

#include "Formula.h"

#include <cmath>

namespace expression {

inline bool isUnary(Op op) { return op == Op::Neg || (op >= Op::Sin && op <= Op::Sign); }

inline double truth(bool b) { return b ? 1.0 : 0.0; }

// NaN keeps its sign and payload: the sign of "no number" is no number.
inline double sign(double v) { return v > 0 ? 1.0 : v < 0 ? -1.0 : v == 0 ? 0.0 : v; }

inline double apply1(Op op, double a) {
    switch (op) {
    case Op::Neg: return -a;
    case Op::Sin: return std::sin(a);
    case Op::Cos: return std::cos(a);
    case Op::Tan: return std::tan(a);
    case Op::Asin: return std::asin(a);
    case Op::Acos: return std::acos(a);
    case Op::Atan: return std::atan(a);
    case Op::Sinh: return std::sinh(a);
    case Op::Cosh: return std::cosh(a);
    case Op::Tanh: return std::tanh(a);
    case Op::Exp: return std::exp(a);
    case Op::Log: return std::log(a);
    case Op::Log10: return std::log10(a);
    case Op::Sqrt: return std::sqrt(a);
    case Op::Abs: return std::fabs(a);
    case Op::Floor: return std::floor(a);
    case Op::Ceil: return std::ceil(a);
    case Op::Sign: return sign(a);
    default: return a;
    }
}

inline double apply2(Op op, double a, double b) {
    switch (op) {
    case Op::Add: return a + b;
    case Op::Sub: return a - b;
    case Op::Mul: return a * b;
    case Op::Div: return a / b;
    case Op::Pow: return std::pow(a, b);
    case Op::Lt: return truth(a < b);
    case Op::Le: return truth(a <= b);
    case Op::Gt: return truth(a > b);
    case Op::Ge: return truth(a >= b);
    case Op::Eq: return truth(a == b);
    case Op::Ne: return truth(a != b);
    case Op::And: return truth(a != 0 && b != 0);
    case Op::Or: return truth(a != 0 || b != 0);
    case Op::Min: return b < a ? b : a;
    case Op::Max: return b > a ? b : a;
    default: return a;
    }
}

// A number with its derivative in x.
struct Dual {
    double v, d;
};

inline Dual dual1(Op op, Dual a) {
    double v = apply1(op, a.v);
    switch (op) {
    case Op::Neg: return {v, -a.d};
    case Op::Sin: return {v, std::cos(a.v) * a.d};
    case Op::Cos: return {v, -std::sin(a.v) * a.d};
    case Op::Tan: {
        double c = std::cos(a.v);
        return {v, a.d / (c * c)};
    }
    case Op::Asin: return {v, a.d / std::sqrt(1 - a.v * a.v)};
    case Op::Acos: return {v, -a.d / std::sqrt(1 - a.v * a.v)};
    case Op::Atan: return {v, a.d / (1 + a.v * a.v)};
    case Op::Sinh: return {v, std::cosh(a.v) * a.d};
    case Op::Cosh: return {v, std::sinh(a.v) * a.d};
    case Op::Tanh: return {v, (1 - v * v) * a.d};
    case Op::Exp: return {v, v * a.d};
    case Op::Log: return {v, a.d / a.v};
    case Op::Log10: return {v, a.d / (a.v * 2.302585092994046)};
    case Op::Sqrt: return {v, a.d / (2 * v)};
    case Op::Abs: return {v, (a.v < 0 ? -a.d : a.d)};
    // Steps are flat wherever they have a slope at all.
    case Op::Floor:
    case Op::Ceil:
    case Op::Sign: return {v, 0};
    default: return {v, a.d};
    }
}

inline Dual dual2(Op op, Dual a, Dual b) {
    double v = apply2(op, a.v, b.v);
    switch (op) {
    case Op::Add: return {v, a.d + b.d};
    case Op::Sub: return {v, a.d - b.d};
    case Op::Mul: return {v, a.d * b.v + a.v * b.d};
    case Op::Div: return {v, (a.d * b.v - a.v * b.d) / (b.v * b.v)};
    case Op::Pow: {
        // The power rule needs no logarithm, so negative bases with constant exponents
        // keep their slope; a varying exponent adds the logarithmic term.
        double d = 0;
        if (a.d != 0) d = b.v * std::pow(a.v, b.v - 1) * a.d;
        if (b.d != 0) d += v * std::log(a.v) * b.d;
        return {v, d};
    }
    case Op::Min: return b.v < a.v ? b : Dual{v, a.d};
    case Op::Max: return b.v > a.v ? b : Dual{v, a.d};
    default: return {v, 0}; // comparisons and logic are flat
    }
}

} // namespace expression
