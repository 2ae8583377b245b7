// A map typed as a formula of x and mu: compiled once into a small stack program that
// gives the value and, exactly, the slope in x (forward-mode differentiation), and on
// x86-64 into machine code that gives the same numbers faster.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace expression {

enum class Op : std::uint8_t {
    Const, X, Mu,
    Add, Sub, Mul, Div, Pow, Neg,
    Lt, Le, Gt, Ge, Eq, Ne, And, Or,
    JumpIfFalse, Jump,
    Sin, Cos, Tan, Asin, Acos, Atan, Sinh, Cosh, Tanh, Exp, Log, Log10, Sqrt, Abs, Floor, Ceil, Sign,
    Min, Max,
    // Add, Sub, Mul and Div with their right operand in the instruction: a constant
    // (arg its index), x (arg kOperandX) or mu (arg kOperandMu). Fewer steps per value.
    AddL, SubL, MulL, DivL,
    // Keep stores the top of the stack as kept value arg, Recall pushes it again. Only
    // the value-and-slope program has them, and only machine code runs that one.
    Keep, Recall,
};

constexpr std::int32_t kOperandX = -1;
constexpr std::int32_t kOperandMu = -2;

struct Instr {
    Op op;
    std::int32_t arg; // the constant's index, or a jump's target
};

struct Result;

// What the machine code of a value-and-slope program returns (in two registers).
struct ValueSlope {
    double value, slope;
};

class Program {
public:
    // f(x) at this mu.
    double value(double x, double mu) const {
        return valueCode_ ? valueCode_(x, mu) : interpret(x, mu);
    }
    // f applied n times (none when n <= 0).
    double iterate(double x, double mu, std::int32_t n) const {
        return iterateCode_ ? iterateCode_(x, mu, n) : interpretTimes(x, mu, n);
    }
    // f(x) and f'(x) at this mu. Where the formula is piecewise, the slope is that of
    // the piece that gives the value.
    void valueAndSlope(double x, double mu, double& value, double& slope) const {
        if (pairCode_) {
            const ValueSlope r = pairCode_(x, mu);
            value = r.value;
            slope = r.slope;
        } else {
            interpretWithSlope(x, mu, value, slope);
        }
    }

    // The same program without its machine code: the interpreters give the same numbers.
    Program interpreted() const;
    bool hasMachineCode() const { return valueCode_ != nullptr; }
    bool hasSlopeMachineCode() const { return pairCode_ != nullptr; }

    bool empty() const { return code_.empty(); }
    int depth() const { return depth_; }
    std::size_t size() const { return code_.size(); }
    // True when the program no longer depends on x or mu at all (folded to a number).
    bool isConstant() const { return code_.size() == 1 && code_[0].op == Op::Const; }
    // The instructions and constants as the interpreters run them, for an interpreter
    // over wider numbers.
    const std::vector<Instr>& instructions() const { return code_; }
    const std::vector<double>& constants() const { return consts_; }

private:
    friend class Compiler;
    friend Result compile(const std::string& text);
    double interpret(double x, double mu) const;
    double interpretTimes(double x, double mu, std::int32_t n) const;
    void interpretWithSlope(double x, double mu, double& value, double& slope) const;
    double operand(std::int32_t arg, double x, double mu) const;
    template <std::size_t Places> double run(double x, double mu) const;
    template <std::size_t Places> void runWithSlope(double x, double mu, double& value, double& slope) const;
    std::vector<Instr> code_;
    std::vector<double> consts_;
    int depth_ = 0;
    // Machine code of the value alone, of value and slope together and of the value
    // applied n times, where the processor allows it; shared by the copies of the
    // program, freed with the last.
    double (*valueCode_)(double, double) = nullptr;
    ValueSlope (*pairCode_)(double, double) = nullptr;
    double (*iterateCode_)(double, double, std::int32_t) = nullptr;
    std::shared_ptr<const void> codeMemory_;
};

struct Result {
    bool ok = false;
    Program program;
    std::string message; // what is wrong, with its position; empty when ok
    int position = 0;    // 1-based character where the fault lies
};

// Compiles MacRoman text (µ 0xB5 stands for mu, π 0xB9 for pi). Numbers are always
// written with a point, whatever the locale.
Result compile(const std::string& text);

// Whether this build makes machine code for this processor at all; where it does not,
// every program is interpreted.
bool machineCodeAvailable();

} // namespace expression
