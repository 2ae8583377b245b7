/*
 * Builds the slope of a formula tree by the chain rule, node by node, counting every node it
 * creates so that over() can report a slope too large to use. derive dispatches on the node kind,
 * and unarySlope and binarySlope give each operation's rule from copies of the operands and their
 * slopes. After referTo, copies of that formula's Unary, Binary and Choice parts become Ref nodes
 * pointing back into it. partsWorthKeeping then picks the referred parts whose cost is at least 3.
 */
#include "FormulaDeriver.h"

namespace expression {

NodePtr Deriver::derive(const Node& n) {
    // Once past kMaxNodes, every slope is a plain zero, so the recursion stops growing the tree.
    if (over()) return num(0);
    switch (n.kind) {
    case Node::Number:
    case Node::Mu: return num(0);
    case Node::X: return num(1);
    case Node::Unary: return unarySlope(n);
    case Node::Binary: return binarySlope(n);
    // The condition is the formula's own, and only the two branches are derived.
    case Node::Choice: return choose(copy(*n.a), derive(*n.b), derive(*n.c));
    case Node::Ref: return derive(*n.target);
    }
    return num(0);
}

void Deriver::referTo(const Node& formula) {
    collect(formula);
    // From here on, copy refers to the collected parts instead of duplicating them.
    original_ = true;
}

void Deriver::collect(const Node& n) {
    parts_.insert(&n);
    for (const NodePtr* child : {&n.a, &n.b, &n.c})
        if (*child) collect(**child);
}

NodePtr Deriver::num(double v) {
    ++nodes_;
    return leaf(Node::Number, v);
}

// A part of the formula itself (not of its slope) is referred to, not copied.
NodePtr Deriver::copy(const Node& n) {
    ++nodes_;
    // Numbers, x and mu are copied even when they belong to the formula, since a Ref to a leaf
    // gains nothing. Nodes built during derivation are not in parts_, so they are copied whole.
    if (original_ && (n.kind == Node::Unary || n.kind == Node::Binary || n.kind == Node::Choice) && belongs(n)) {
        NodePtr r(new Node(Node::Ref));
        r->target = &n;
        return r;
    }
    NodePtr c(new Node(n.kind));
    c->op = n.op;
    c->number = n.number;
    c->target = n.target;
    // Past the limit the copy is cut off below this node, and over() now reports the slope as too
    // large.
    if (over()) return c;
    if (n.a) c->a = copy(*n.a);
    if (n.b) c->b = copy(*n.b);
    if (n.c) c->c = copy(*n.c);
    return c;
}

NodePtr Deriver::un(Op op, NodePtr a) {
    ++nodes_;
    return unary(op, std::move(a));
}

NodePtr Deriver::bin(Op op, NodePtr a, NodePtr b) {
    ++nodes_;
    return binary(op, std::move(a), std::move(b));
}

NodePtr Deriver::choose(NodePtr c, NodePtr yes, NodePtr no) {
    ++nodes_;
    return makeChoice(std::move(c), std::move(yes), std::move(no));
}

NodePtr Deriver::unarySlope(const Node& n) {
    const Node& a = *n.a;
    NodePtr da = derive(a);
    switch (n.op) {
    case Op::Neg: return un(Op::Neg, std::move(da));
    case Op::Sin: return bin(Op::Mul, un(Op::Cos, copy(a)), std::move(da));
    case Op::Cos: return bin(Op::Mul, un(Op::Neg, un(Op::Sin, copy(a))), std::move(da));
    case Op::Tan: return bin(Op::Div, std::move(da), bin(Op::Mul, un(Op::Cos, copy(a)), un(Op::Cos, copy(a))));
    case Op::Asin: return bin(Op::Div, std::move(da), un(Op::Sqrt, oneMinusSquare(a)));
    case Op::Acos: return bin(Op::Div, un(Op::Neg, std::move(da)), un(Op::Sqrt, oneMinusSquare(a)));
    case Op::Atan: return bin(Op::Div, std::move(da), bin(Op::Add, num(1), bin(Op::Mul, copy(a), copy(a))));
    case Op::Sinh: return bin(Op::Mul, un(Op::Cosh, copy(a)), std::move(da));
    case Op::Cosh: return bin(Op::Mul, un(Op::Sinh, copy(a)), std::move(da));
    // tanh' = 1 − tanh², with tanh taken from the node itself rather than computed again from its
    // operand.
    case Op::Tanh: return bin(Op::Mul, bin(Op::Sub, num(1), bin(Op::Mul, copy(n), copy(n))), std::move(da));
    case Op::Exp: return bin(Op::Mul, copy(n), std::move(da));
    case Op::Log: return bin(Op::Div, std::move(da), copy(a));
    // log10' is da / (a·ln 10).
    case Op::Log10: return bin(Op::Div, std::move(da), bin(Op::Mul, copy(a), num(2.302585092994046)));
    case Op::Sqrt: return bin(Op::Div, std::move(da), bin(Op::Mul, num(2), copy(n)));
    case Op::Abs: {
        // Each branch needs its own tree, so da is copied before it is moved. At a = 0 the
        // condition is false and the slope is +da.
        NodePtr flipped = un(Op::Neg, copy(*da));
        return choose(bin(Op::Lt, copy(a), num(0)), std::move(flipped), std::move(da));
    }
    // These are flat wherever they are defined, so the slope is zero.
    default: return num(0); // floor, ceil, sign
    }
}

NodePtr Deriver::oneMinusSquare(const Node& a) { return bin(Op::Sub, num(1), bin(Op::Mul, copy(a), copy(a))); }

NodePtr Deriver::binarySlope(const Node& n) {
    const Node &a = *n.a, &b = *n.b;
    switch (n.op) {
    case Op::Add:
    case Op::Sub: return bin(n.op, derive(a), derive(b));
    case Op::Mul: return bin(Op::Add, bin(Op::Mul, derive(a), copy(b)), bin(Op::Mul, copy(a), derive(b)));
    case Op::Div:
        return bin(Op::Div, bin(Op::Sub, bin(Op::Mul, derive(a), copy(b)), bin(Op::Mul, copy(a), derive(b))),
                   bin(Op::Mul, copy(b), copy(b)));
    case Op::Pow: {
        // The power rule where the base varies, plus the logarithmic term where the
        // exponent does, each only where its slope is not zero.
        NodePtr da = derive(a), db = derive(b);
        NodePtr rule =
            bin(Op::Mul, bin(Op::Mul, copy(b), bin(Op::Pow, copy(a), bin(Op::Sub, copy(b), num(1)))), copy(*da));
        // Where da is 0, this term is a plain 0 rather than b·a^(b−1)·0. A base of 0 with b < 1
        // makes a^(b−1) infinite, and ∞·0 would give NaN.
        NodePtr first = choose(bin(Op::Ne, std::move(da), num(0)), std::move(rule), num(0));
        NodePtr second = bin(Op::Mul, bin(Op::Mul, copy(n), un(Op::Log, copy(a))), copy(*db));
        NodePtr both = bin(Op::Add, copy(*first), std::move(second));
        // The logarithmic term is added only where db ≠ 0. A constant exponent on a negative base,
        // such as (−2)^3, would otherwise add log(−2)·0, which is NaN. first appears in both
        // branches, so it was copied for the sum.
        return choose(bin(Op::Ne, std::move(db), num(0)), std::move(both), std::move(first));
    }
    // On a tie the condition is false, so the slope is that of a, the operand min returns.
    case Op::Min: return choose(bin(Op::Lt, copy(b), copy(a)), derive(b), derive(a));
    case Op::Max: return choose(bin(Op::Gt, copy(b), copy(a)), derive(b), derive(a));
    default: return num(0); // comparisons and logic are flat
    }
}

namespace {

// Work in a part: its operations, a call to the library counting for many.
int cost(const Node& n) {
    // A library call or Pow costs 20, other steps 1, and leaves 0. For example, sin(x) costs 20
    // and x*x costs 1. Children are no longer added once the cost reaches 100.
    int c = 0;
    if (n.kind == Node::Unary) c = n.op == Op::Neg || n.op == Op::Abs ? 1 : 20;
    else if (n.kind == Node::Binary) c = n.op == Op::Pow ? 20 : 1;
    else if (n.kind == Node::Choice || n.kind == Node::Ref) c = 1;
    for (const NodePtr* child : {&n.a, &n.b, &n.c})
        if (*child && c < 100) c += cost(**child);
    return c;
}

void collectTargets(const Node& n, std::unordered_set<const Node*>& targets) {
    // A Ref to x+1 costs 1, so it is computed again rather than kept.
    if (n.kind == Node::Ref && cost(*n.target) >= 3) targets.insert(n.target);
    for (const NodePtr* child : {&n.a, &n.b, &n.c})
        if (*child) collectTargets(**child, targets);
}

} // namespace

std::unordered_set<const Node*> partsWorthKeeping(const Node& slope) {
    std::unordered_set<const Node*> targets;
    collectTargets(slope, targets);
    return targets;
}

} // namespace expression
