// The slope of a formula as a formula of its own, for machine code that gives value
// and slope together.
#pragma once

#include "FormulaTree.h"

#include <cstddef>
#include <unordered_set>

namespace expression {

// Builds f' from f with exactly the arithmetic of the interpreter's dual numbers, step
// for step, so that machine code running it gives the very numbers the interpreter
// gives. Nothing is simplified beyond folding numbers: x*0 stays, as infinity times
// zero must.
class Deriver {
public:
    // A formula whose slope would outgrow this many nodes (powers of powers repeat
    // their parts) keeps the interpreter's dual numbers instead.
    static constexpr std::size_t kMaxNodes = 20000;

    NodePtr derive(const Node& n);
    bool over() const { return nodes_ > kMaxNodes; }

    // Parts of this tree become Refs in the slope; it must outlive the slope.
    void referTo(const Node& formula);

private:
    void collect(const Node& n);
    bool belongs(const Node& n) const { return parts_.count(&n) != 0; }
    NodePtr num(double v);
    NodePtr copy(const Node& n);
    NodePtr un(Op op, NodePtr a);
    NodePtr bin(Op op, NodePtr a, NodePtr b);
    NodePtr choose(NodePtr c, NodePtr yes, NodePtr no);
    NodePtr unarySlope(const Node& n);
    NodePtr binarySlope(const Node& n);
    NodePtr oneMinusSquare(const Node& a);

    std::size_t nodes_ = 0;
    bool original_ = false;
    std::unordered_set<const Node*> parts_;
};

// The parts of the formula that its slope refers to and that are worth keeping rather
// than computing again: a step or two is computed again sooner than kept and fetched.
std::unordered_set<const Node*> partsWorthKeeping(const Node& slope);

} // namespace expression
