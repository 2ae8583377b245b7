/*
 * Runs a compiled stack program on doubles. interpret gives f(x), interpretWithSlope carries a
 * value and a slope through each step, and interpretTimes iterates x → f(x). Both loops keep the
 * top in a local and the rest in a fixed array whose size depth_ chooses. interpreted() returns a
 * copy with every machine-code pointer cleared.
 */
#include "Formula.h"

#include "FormulaArithmetic.h"
#include "FormulaCompiler.h"

#include <array>

namespace expression {

Program Program::interpreted() const {
    Program p = *this;
    p.valueCode_ = nullptr;
    p.pairCode_ = nullptr;
    p.iterateCode_ = nullptr;
    // Only the copy's share of the code memory is dropped.
    p.codeMemory_.reset();
    return p;
}

double Program::operand(std::int32_t arg, double x, double mu) const {
    return arg >= 0 ? consts_[static_cast<std::size_t>(arg)] : arg == kOperandX ? x : mu;
}

// Both evaluators keep the top of the stack in a variable of its own: each step then
// works on a register instead of a round trip through memory.
double Program::interpret(double x, double mu) const {
    // Most formulas need a handful of places: a small stack stays within one cache line
    // or two and needs no probing of fresh stack pages.
    if (depth_ < 32) return run<32>(x, mu);
    return run<kMaxStack + 1>(x, mu);
}

double Program::interpretTimes(double x, double mu, std::int32_t n) const {
    // With n ≤ 0, x comes back unchanged.
    for (std::int32_t k = n; k > 0; --k) x = value(x, mu);
    return x;
}

template <std::size_t Places>
double Program::run(double x, double mu) const {
    std::array<double, Places> stack;
    // The first load pushes this initial 0, so stack[0] holds an unused value and the array needs
    // one place beyond the depth.
    double top = 0;
    int sp = 0;
    const std::size_t n = code_.size();
    for (std::size_t pc = 0; pc < n; ++pc) {
        const Instr& in = code_[pc];
        switch (in.op) {
        case Op::Const:
            stack[sp++] = top;
            top = consts_[static_cast<std::size_t>(in.arg)];
            break;
        case Op::X:
            stack[sp++] = top;
            top = x;
            break;
        case Op::Mu:
            stack[sp++] = top;
            top = mu;
            break;
        case Op::JumpIfFalse: {
            const bool no = top == 0;
            top = stack[--sp];
            // The condition is popped on both paths. pc is set one before the target because the
            // loop's ++pc follows. NaN is not 0, so it counts as true.
            if (no) pc = static_cast<std::size_t>(in.arg) - 1;
            break;
        }
        case Op::Jump: pc = static_cast<std::size_t>(in.arg) - 1; break;
        case Op::Add: top = stack[--sp] + top; break;
        case Op::Sub: top = stack[--sp] - top; break;
        case Op::Mul: top = stack[--sp] * top; break;
        case Op::Div: top = stack[--sp] / top; break;
        // Fused forms combine the top with a constant, x or mu without a push.
        case Op::AddL: top += operand(in.arg, x, mu); break;
        case Op::SubL: top -= operand(in.arg, x, mu); break;
        case Op::MulL: top *= operand(in.arg, x, mu); break;
        case Op::DivL: top /= operand(in.arg, x, mu); break;
        default:
            if (isUnary(in.op)) top = apply1(in.op, top);
            else top = apply2(in.op, stack[--sp], top);
            break;
        }
    }
    // An empty program gives 0.
    return n > 0 ? top : 0;
}

void Program::interpretWithSlope(double x, double mu, double& value, double& slope) const {
    if (depth_ < 32) return runWithSlope<32>(x, mu, value, slope);
    return runWithSlope<kMaxStack + 1>(x, mu, value, slope);
}

template <std::size_t Places>
void Program::runWithSlope(double x, double mu, double& value, double& slope) const {
    std::array<Dual, Places> stack;
    Dual top{0, 0};
    int sp = 0;
    const std::size_t n = code_.size();
    for (std::size_t pc = 0; pc < n; ++pc) {
        const Instr& in = code_[pc];
        switch (in.op) {
        case Op::Const:
            stack[sp++] = top;
            top = Dual{consts_[static_cast<std::size_t>(in.arg)], 0};
            break;
        case Op::X:
            stack[sp++] = top;
            // x enters with slope 1, and constants and mu with 0, so the slope is d/dx.
            top = Dual{x, 1};
            break;
        case Op::Mu:
            stack[sp++] = top;
            top = Dual{mu, 0};
            break;
        case Op::JumpIfFalse: {
            // The branch depends on the value alone, and the condition's slope is discarded.
            const bool no = top.v == 0;
            top = stack[--sp];
            if (no) pc = static_cast<std::size_t>(in.arg) - 1;
            break;
        }
        case Op::Jump: pc = static_cast<std::size_t>(in.arg) - 1; break;
        case Op::Add: {
            const Dual& a = stack[--sp];
            top = Dual{a.v + top.v, a.d + top.d};
            break;
        }
        case Op::Sub: {
            const Dual& a = stack[--sp];
            top = Dual{a.v - top.v, a.d - top.d};
            break;
        }
        case Op::Mul: {
            const Dual& a = stack[--sp];
            // Product rule: (a·b)' = a'·b + a·b'.
            top = Dual{a.v * top.v, a.d * top.v + a.v * top.d};
            break;
        }
        case Op::Neg: top = Dual{-top.v, -top.d}; break;
        // Only x contributes a slope, so adding a constant or mu leaves the slope unchanged.
        case Op::AddL: top = Dual{top.v + operand(in.arg, x, mu), top.d + (in.arg == kOperandX ? 1.0 : 0.0)}; break;
        case Op::SubL: top = Dual{top.v - operand(in.arg, x, mu), top.d - (in.arg == kOperandX ? 1.0 : 0.0)}; break;
        case Op::MulL: {
            // The same arithmetic as the two-operand form; the operand's slope is 1 for x.
            const double b = operand(in.arg, x, mu), bd = in.arg == kOperandX ? 1.0 : 0.0;
            top = Dual{top.v * b, top.d * b + top.v * bd};
            break;
        }
        // The quotient rule comes from dual2, the same path as the two-operand Div.
        case Op::DivL: top = dual2(Op::Div, top, Dual{operand(in.arg, x, mu), in.arg == kOperandX ? 1.0 : 0.0}); break;
        default:
            if (isUnary(in.op)) {
                top = dual1(in.op, top);
            } else {
                const Dual a = stack[--sp];
                top = dual2(in.op, a, top);
            }
            break;
        }
    }
    // An empty program gives a value and slope of 0.
    value = n > 0 ? top.v : 0;
    slope = n > 0 ? top.d : 0;
}

} // namespace expression
