/*
 * Flattens a parsed tree into the Program's postfix instructions and constants, operands before
 * operators, recording the deepest stack reached so that compile can refuse programs past
 * kMaxStack. After share, a chosen part's value is stored with Keep where it is first computed,
 * and its later Refs become Recall. A choice becomes a conditional jump whose targets are patched
 * once each branch is emitted.
 */
#include "FormulaCompiler.h"

namespace expression {
namespace {

bool fusable(Op op) { return op == Op::Add || op == Op::Sub || op == Op::Mul || op == Op::Div; }

Op fused(Op op) { return op == Op::Add ? Op::AddL : op == Op::Sub ? Op::SubL : op == Op::Mul ? Op::MulL : Op::DivL; }

} // namespace

void Compiler::emit(const Node& n) {
    emitNode(n);
    // A value is kept only outside a choice's branches, where every run computes it; the first
    // kept part takes slot 0. Keep leaves the stack as it is.
    if (shared_ && conditional_ == 0 && kept_.size() < kMaxKept && shared_->count(&n) && !kept_.count(&n)) {
        const auto k = static_cast<std::int32_t>(kept_.size());
        kept_[&n] = k;
        push(Op::Keep, k, 0);
    }
}

void Compiler::emitNode(const Node& n) {
    switch (n.kind) {
    case Node::Number:
        // Every number gets a new slot in the constant table, duplicates included.
        p_.consts_.push_back(n.number);
        push(Op::Const, static_cast<std::int32_t>(p_.consts_.size() - 1), +1);
        break;
    case Node::X: push(Op::X, 0, +1); break;
    case Node::Mu: push(Op::Mu, 0, +1); break;
    case Node::Unary:
        emit(*n.a);
        push(n.op, 0, 0);
        break;
    case Node::Binary:
        emit(*n.a);
        // A right operand that is x, mu or a number goes into the instruction itself, so nothing
        // more is pushed and the depth stays.
        if (std::int32_t operand = 0; fusable(n.op) && leafOperand(*n.b, operand)) {
            push(fused(n.op), operand, 0);
            break;
        }
        emit(*n.b);
        push(n.op, 0, -1);
        break;
    case Node::Choice: {
        emit(*n.a);
        std::size_t skipYes = p_.code_.size();
        push(Op::JumpIfFalse, 0, -1);
        ++conditional_;
        emit(*n.b);
        std::size_t skipNo = p_.code_.size();
        push(Op::Jump, 0, 0);
        // Each branch counts one value, but only one runs. After the condition is popped at depth
        // d, the yes branch ends at d+1, this returns to d, and the no branch ends at d+1.
        --depth_; // only one branch leaves its value
        p_.code_[skipYes].arg = static_cast<std::int32_t>(p_.code_.size());
        emit(*n.c);
        --conditional_;
        p_.code_[skipNo].arg = static_cast<std::int32_t>(p_.code_.size());
        break;
    }
    case Node::Ref:
        if (auto k = kept_.find(n.target); k != kept_.end()) push(Op::Recall, k->second, +1);
        else emit(*n.target);
        break;
    }
}

bool Compiler::leafOperand(const Node& n, std::int32_t& operand) {
    switch (n.kind) {
    case Node::X: operand = kOperandX; return true;
    case Node::Mu: operand = kOperandMu; return true;
    case Node::Number:
        p_.consts_.push_back(n.number);
        operand = static_cast<std::int32_t>(p_.consts_.size() - 1);
        return true;
    default: return false;
    }
}

void Compiler::push(Op op, std::int32_t arg, int change) {
    p_.code_.push_back(Instr{op, arg});
    depth_ += change;
    if (depth_ > p_.depth_) p_.depth_ = depth_;
}

} // namespace expression
