// The formula as a tree: what the parser builds, the deriver extends and the compiler
// flattens into a stack program.
#pragma once

#include "Formula.h"

#include <memory>

namespace expression {

struct Node {
    // A Ref stands for a part of the formula inside its slope: the value already
    // computed for that part can be taken again instead of computed twice.
    enum Kind { Number, X, Mu, Unary, Binary, Choice, Ref } kind;
    explicit Node(Kind k) : kind(k) {}
    Op op = Op::Const;
    double number = 0;
    std::unique_ptr<Node> a, b, c; // a Choice is a ? b : c
    const Node* target = nullptr;  // of a Ref
};
using NodePtr = std::unique_ptr<Node>;

inline NodePtr leaf(Node::Kind k, double number = 0) {
    NodePtr n(new Node(k));
    n->number = number;
    return n;
}

inline NodePtr unary(Op op, NodePtr a) {
    NodePtr n(new Node(Node::Unary));
    n->op = op;
    n->a = std::move(a);
    return n;
}

inline NodePtr binary(Op op, NodePtr a, NodePtr b) {
    NodePtr n(new Node(Node::Binary));
    n->op = op;
    n->a = std::move(a);
    n->b = std::move(b);
    return n;
}

inline NodePtr makeChoice(NodePtr condition, NodePtr yes, NodePtr no) {
    NodePtr n(new Node(Node::Choice));
    n->a = std::move(condition);
    n->b = std::move(yes);
    n->c = std::move(no);
    return n;
}

} // namespace expression
