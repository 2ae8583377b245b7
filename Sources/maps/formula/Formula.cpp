#include "Formula.h"

#include "FormulaCompiler.h"
#include "FormulaDeriver.h"
#include "FormulaMachineCode.h"
#include "FormulaParser.h"

#include <memory>

namespace expression {
namespace {

// The machine code of one program, shared by its copies.
struct CodeBlocks {
    std::shared_ptr<const void> value, pair, iterate;
};

template <typename Function>
Function entryOf(const std::shared_ptr<const void>& code) {
    return reinterpret_cast<Function>(const_cast<void*>(code.get()));
}

// The program that leaves the value and then the slope on its stack; the parts of the
// formula that the slope needs again are kept, not computed twice. Empty where the
// slope would grow too large.
Program valueAndSlopeProgram(const Node& tree) {
    Program both;
    Deriver deriver;
    deriver.referTo(tree);
    NodePtr slope = deriver.derive(tree);
    if (deriver.over()) return both;
    fold(slope);
    const std::unordered_set<const Node*> shared = partsWorthKeeping(*slope);
    Compiler compiler(both);
    compiler.share(shared);
    compiler.emit(tree);
    compiler.emit(*slope);
    return both;
}

} // namespace

Result compile(const std::string& text) {
    Result r;
    Parsed parsed = parse(text);
    if (!parsed.tree) {
        r.message = parsed.message;
        r.position = parsed.position;
        return r;
    }
    fold(parsed.tree);
    Program& p = r.program;
    Compiler(p).emit(*parsed.tree);
    if (p.depth() > kMaxStack) {
        p = Program();
        r.message = "The formula is too long to evaluate";
        r.position = 1;
        return r;
    }
    r.ok = true;
    // Machine code where it fits the registers; the interpreters stay for the rest.
    if (!machineCodeAvailable()) return r;
    auto blocks = std::make_shared<CodeBlocks>();
    blocks->value = machineCode(p.code_, p.consts_, Entry::Value);
    if (!blocks->value) return r;
    blocks->iterate = machineCode(p.code_, p.consts_, Entry::Iterate);
    if (const Program both = valueAndSlopeProgram(*parsed.tree); !both.empty())
        blocks->pair = machineCode(both.code_, both.consts_, Entry::ValueAndSlope);
    p.valueCode_ = entryOf<double (*)(double, double)>(blocks->value);
    if (blocks->iterate) p.iterateCode_ = entryOf<double (*)(double, double, std::int32_t)>(blocks->iterate);
    if (blocks->pair) p.pairCode_ = entryOf<ValueSlope (*)(double, double)>(blocks->pair);
    p.codeMemory_ = std::move(blocks);
    return r;
}

} // namespace expression
