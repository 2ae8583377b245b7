// A typed formula's stack program run over double-double or quad-double: the same
// instructions as the double interpreters, each operation in the wider numbers.
#pragma once

#include "DeepArithmetic.h"
#include "Formula.h"

#include <vector>

namespace deep {

template <typename R>
class FormulaProgram {
public:
    explicit FormulaProgram(const expression::Program& program);

    // f(x) at this mu.
    R value(const R& x, const R& mu) const;
    // f(x) and f'(x) at this mu; where the formula is piecewise, the slope of the piece
    // that gives the value.
    void valueAndSlope(const R& x, const R& mu, R& value, R& slope) const;

private:
    template <std::size_t N> R run(const R& x, const R& mu) const;
    template <std::size_t N> void runWithSlope(const R& x, const R& mu, R& value, R& slope) const;
    const R& operand(std::int32_t arg, const R& x, const R& mu) const {
        return arg >= 0 ? consts_[static_cast<std::size_t>(arg)] : arg == expression::kOperandX ? x : mu;
    }

    std::vector<expression::Instr> code_;
    std::vector<R> consts_;
    int depth_ = 0;
};

extern template class FormulaProgram<dd_real>;
extern template class FormulaProgram<qd_real>;

} // namespace deep
