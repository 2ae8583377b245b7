/*
 * Runs a compiled double program over dd_real or qd_real: the same instructions and jump targets,
 * constants widened, each operation computed by the deep arithmetic helpers. Both interpreters
 * hold the top of the stack in a local and store the previous top into unset places on each push,
 * so sp equals the number of values held. The slope interpreter carries each number with its x
 * derivative through the same steps, so the slope follows whichever branch gives the value.
 */
#include "FormulaDeep.h"

#include "FormulaArithmetic.h"
#include "FormulaCompiler.h"

#include <new>
#include <type_traits>

namespace deep {

using expression::Op;

namespace {

// Stack places left unset until pushed: QD's numbers set themselves to zero when made,
// which for a stack of 32 would cost more than a short formula's own arithmetic.
template <typename T, std::size_t N>
class Places {
    // Places never runs destructors, which is sound only for types whose destructors do nothing.
    static_assert(std::is_trivially_destructible_v<T>);

public:
    void put(int at, const T& v) { ::new (static_cast<void*>(bytes_ + sizeof(T) * static_cast<std::size_t>(at))) T(v); }
    const T& operator[](int at) const {
        return *std::launder(reinterpret_cast<const T*>(bytes_ + sizeof(T) * static_cast<std::size_t>(at)));
    }

private:
    alignas(T) unsigned char bytes_[sizeof(T) * N];
};

} // namespace

template <typename R>
FormulaProgram<R>::FormulaProgram(const expression::Program& program)
    : code_(program.instructions()), depth_(program.depth()) {
    // The constants as the double program has them, each converted exactly.
    consts_.reserve(program.constants().size());
    for (double c : program.constants()) consts_.emplace_back(c);
}

template <typename R>
R FormulaProgram<R>::value(const R& x, const R& mu) const {
    // A small stack for the usual formula, as the double interpreter has it.
    if (depth_ < 32) return run<32>(x, mu);
    // sp equals the number of values held, so a program of depth d writes places 0 to d-1: depth
    // 31 fits 32 places, and compile refuses depths past kMaxStack.
    return run<expression::kMaxStack + 1>(x, mu);
}

template <typename R>
void FormulaProgram<R>::valueAndSlope(const R& x, const R& mu, R& value, R& slope) const {
    if (depth_ < 32) return runWithSlope<32>(x, mu, value, slope);
    return runWithSlope<expression::kMaxStack + 1>(x, mu, value, slope);
}

template <typename R>
template <std::size_t N>
R FormulaProgram<R>::run(const R& x, const R& mu) const {
    Places<R, N> stack;
    // A filler: the first push stores it at place 0, beneath every real value.
    R top(0.0);
    int sp = 0;
    const std::size_t n = code_.size();
    // For sin(x)*mu: X stores the filler at 0 and makes x the top, Sin changes only the top, Mu
    // stores sin x at 1, and Mul takes it back, leaving sp at 1.
    for (std::size_t pc = 0; pc < n; ++pc) {
        const expression::Instr& in = code_[pc];
        switch (in.op) {
        case Op::Const:
            stack.put(sp++, top);
            top = consts_[static_cast<std::size_t>(in.arg)];
            break;
        case Op::X:
            stack.put(sp++, top);
            top = x;
            break;
        case Op::Mu:
            stack.put(sp++, top);
            top = mu;
            break;
        case Op::JumpIfFalse: {
            // Only an exact zero takes the no branch; a NaN condition takes the yes branch.
            const bool no = top == 0.0;
            top = stack[--sp];
            // One before the target, since the loop's increment follows; a target equal to the
            // program's length ends the loop.
            if (no) pc = static_cast<std::size_t>(in.arg) - 1;
            break;
        }
        case Op::Jump: pc = static_cast<std::size_t>(in.arg) - 1; break;
        case Op::Add: top = sumOf(stack[--sp], top); break;
        case Op::Sub: top = differenceOf(stack[--sp], top); break;
        case Op::Mul: top = productOf(stack[--sp], top); break;
        case Op::Div: top = quotient(stack[--sp], top); break;
        case Op::AddL: top = sumOf(top, operand(in.arg, x, mu)); break;
        case Op::SubL: top = differenceOf(top, operand(in.arg, x, mu)); break;
        case Op::MulL: top = productOf(top, operand(in.arg, x, mu)); break;
        case Op::DivL: top = quotient(top, operand(in.arg, x, mu)); break;
        default:
            // Unary operations replace the top; Pow, comparisons, logic, Min and Max pop their
            // left operand.
            if (expression::isUnary(in.op)) top = wideApply1(in.op, top);
            else top = wideApply2(in.op, stack[--sp], top);
            break;
        }
    }
    return n > 0 ? top : R(0.0);
}

template <typename R>
template <std::size_t N>
void FormulaProgram<R>::runWithSlope(const R& x, const R& mu, R& value, R& slope) const {
    using Dual = WideDual<R>;
    Places<Dual, N> stack;
    Dual top{R(0.0), R(0.0)};
    int sp = 0;
    const std::size_t n = code_.size();
    for (std::size_t pc = 0; pc < n; ++pc) {
        const expression::Instr& in = code_[pc];
        // The operand of the one-operand forms has slope 1 for x, none otherwise.
        const bool ofX = in.arg == expression::kOperandX;
        switch (in.op) {
        case Op::Const:
            stack.put(sp++, top);
            top = Dual{consts_[static_cast<std::size_t>(in.arg)], R(0.0)};
            break;
        case Op::X:
            stack.put(sp++, top);
            top = Dual{x, R(1.0)};
            break;
        case Op::Mu:
            stack.put(sp++, top);
            top = Dual{mu, R(0.0)};
            break;
        case Op::JumpIfFalse: {
            const bool no = top.v == 0.0;
            top = stack[--sp];
            if (no) pc = static_cast<std::size_t>(in.arg) - 1;
            break;
        }
        case Op::Jump: pc = static_cast<std::size_t>(in.arg) - 1; break;
        case Op::Add: {
            const Dual& a = stack[--sp];
            top = Dual{sumOf(a.v, top.v), sumOf(a.d, top.d)};
            break;
        }
        case Op::Sub: {
            const Dual& a = stack[--sp];
            top = Dual{differenceOf(a.v, top.v), differenceOf(a.d, top.d)};
            break;
        }
        case Op::Mul: {
            const Dual& a = stack[--sp];
            // The product rule: a'·b + a·b'.
            top = Dual{productOf(a.v, top.v), sumOf(productOf(a.d, top.v), productOf(a.v, top.d))};
            break;
        }
        case Op::Neg: top = Dual{-top.v, -top.d}; break;
        case Op::AddL:
            top.v = sumOf(top.v, operand(in.arg, x, mu));
            // Adding x adds 1 to the slope; a constant or mu adds nothing.
            if (ofX) top.d = sumOf(top.d, R(1.0));
            break;
        case Op::SubL:
            top.v = differenceOf(top.v, operand(in.arg, x, mu));
            if (ofX) top.d = differenceOf(top.d, R(1.0));
            break;
        case Op::MulL: {
            const R& b = operand(in.arg, x, mu);
            // The slope is taken before the value is overwritten, since it needs the old value:
            // top (3, 2) times x = 5 gives slope 2·5 + 3 = 13 and value 15.
            top.d = ofX ? sumOf(productOf(top.d, b), top.v) : productOf(top.d, b);
            top.v = productOf(top.v, b);
            break;
        }
        case Op::DivL:
            // The quotient rule, with the operand's slope 1 for x and 0 otherwise.
            top = wideDual2(Op::Div, top, Dual{operand(in.arg, x, mu), R(ofX ? 1.0 : 0.0)});
            break;
        default:
            // Div, Pow, comparisons, logic, Min and Max come here; Min and Max keep the slope of
            // the operand they choose.
            if (expression::isUnary(in.op)) {
                top = wideDual1(in.op, top);
            } else {
                const Dual a = stack[--sp];
                top = wideDual2(in.op, a, top);
            }
            break;
        }
    }
    value = n > 0 ? top.v : R(0.0);
    slope = n > 0 ? top.d : R(0.0);
}

// The template's code lives only in this file, so these two widths are the ones other files can
// use.
template class FormulaProgram<dd_real>;
template class FormulaProgram<qd_real>;

} // namespace deep
