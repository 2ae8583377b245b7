// The stack program: a tree flattened into instructions that the interpreters and the
// machine code both run.
#pragma once

#include "FormulaTree.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace expression {

// A program may need this many places of stack at most, or the formula is too long to
// evaluate.
constexpr int kMaxStack = 512;

class Compiler {
public:
    // Values kept for a second use; each takes a slot of the machine code's frame.
    static constexpr std::size_t kMaxKept = 32;

    explicit Compiler(Program& p) : p_(p) {}

    // Keep the values of these parts, where every run computes them, for their Refs.
    // Only machine code runs a program with kept values.
    void share(const std::unordered_set<const Node*>& parts) { shared_ = &parts; }

    // Appends the instructions that leave the value of n on the stack.
    void emit(const Node& n);

private:
    void emitNode(const Node& n);
    bool leafOperand(const Node& n, std::int32_t& operand);
    void push(Op op, std::int32_t arg, int change);

    Program& p_;
    int depth_ = 0;
    const std::unordered_set<const Node*>* shared_ = nullptr;
    std::unordered_map<const Node*, std::int32_t> kept_;
    int conditional_ = 0;
};

} // namespace expression
