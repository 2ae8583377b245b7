#include "FormulaMachineCode.h"

#include "FormulaArithmetic.h"
#include "FormulaCompiler.h"

#include <cstdint>
#include <math.h>

#if ILVARON_HAVE_ASMJIT && defined(__x86_64__) && defined(__linux__)
#define ILVARON_MACHINE_CODE 1
#include <asmjit/x86.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace expression {

#ifndef ILVARON_MACHINE_CODE

bool machineCodeAvailable() { return false; }

std::shared_ptr<const void> machineCode(const std::vector<Instr>&, const std::vector<double>&, Entry) {
    return nullptr;
}

#else

bool machineCodeAvailable() { return true; }

namespace {

using namespace asmjit;

// x86-64, SSE2, System V calls.
//
// The stack program maps straight onto registers: place k of the stack is xmm(k+2), so
// each instruction becomes one or two machine instructions. x and mu stay where they
// arrive, in xmm0 and xmm1, constants in a pool behind the code. Functions of the library
// are called; as they take xmm0 and xmm1 and every xmm register is the callee's, a
// program with calls keeps x and mu in xmm14 and xmm15 and saves them and the places
// below the argument in a frame.

constexpr int kFirstPlace = 2;
constexpr int kPlaces = 12;
// The frame: x, mu, the saved places, the count of an iteration and the kept values,
// rounded so that calls find the stack 16-byte aligned (the return address takes 8).
constexpr std::int32_t kSaveArea = 16, kCounter = kSaveArea + 8 * kPlaces;
constexpr std::int32_t kKept = kCounter + 8;
constexpr std::int32_t kFrame = 8 + 16 * ((kKept + 8 * static_cast<std::int32_t>(Compiler::kMaxKept) + 15) / 16);
static_assert(kFrame % 16 == 8, "frame layout");
// The pool: two sign masks and 1.0 (16 bytes each, as packed operations read 16), then
// the program's constants.
constexpr std::int32_t kSignMask = 0, kAbsMask = 16, kOne = 32, kConsts = 48;

// The very functions of the C library that the interpreters call, so that both give the
// same numbers; called directly, with no wrapper between, where the library lies within
// reach of a near call.
using Unary = double (*)(double);
using Binary = double (*)(double, double);

Unary libraryFunction(Op op) {
    switch (op) {
    case Op::Sin: return ::sin;
    case Op::Cos: return ::cos;
    case Op::Tan: return ::tan;
    case Op::Asin: return ::asin;
    case Op::Acos: return ::acos;
    case Op::Atan: return ::atan;
    case Op::Sinh: return ::sinh;
    case Op::Cosh: return ::cosh;
    case Op::Tanh: return ::tanh;
    case Op::Exp: return ::exp;
    case Op::Log: return ::log;
    case Op::Log10: return ::log10;
    case Op::Floor: return ::floor;
    case Op::Ceil: return ::ceil;
    case Op::Sign: return [](double a) { return sign(a); };
    default: return nullptr;
    }
}

const Binary power = ::pow;

// Translates one stack program; any error asmjit reports marks the whole as failed.
class Translator : public ErrorHandler {
public:
    explicit Translator(CodeHolder& code) : a_(&code) {
        a_.setErrorHandler(this);
        a_.addDiagnosticOptions(DiagnosticOptions::kValidateAssembler);
    }

    void handleError(Error, const char*, BaseEmitter*) override { failed_ = true; }

    // False where the program does not fit the registers or asmjit failed.
    bool translate(const std::vector<Instr>& code, const std::vector<double>& consts, Entry entry) {
        if (!emitProgram(code, consts, entry)) return false;
        emitPool(consts);
        return !failed_;
    }

private:
    bool emitProgram(const std::vector<Instr>& code, const std::vector<double>& consts, Entry entry) {
        const int results = entry == Entry::ValueAndSlope ? 2 : 1;
        const std::size_t n = code.size();
        if (n == 0) return false;
        labels_.assign(n + 1, Label());
        std::vector<int> depthAt(n + 1, -1);
        for (const Instr& in : code) {
            if (in.op == Op::Pow || libraryFunction(in.op)) calls_ = true;
            if (in.op == Op::Keep) keeps_ = true;
        }
        pool_ = a_.newLabel();
        if (calls_) {
            x_ = 14;
            mu_ = 15;
            scratch_ = 0;
            a_.movapd(xmm(x_), x86::xmm0);
            a_.movapd(xmm(mu_), x86::xmm1);
        }
        if (calls_ || keeps_) {
            a_.sub(x86::rsp, kFrame);
            a_.movsd(slot(0), x86::xmm0);
            a_.movsd(slot(8), x86::xmm1);
            if (entry == Entry::Iterate) a_.mov(x86::dword_ptr(x86::rsp, kCounter), x86::edi);
        }
        Label loopTop, loopEnd;
        if (entry == Entry::Iterate) {
            loopTop = a_.newLabel();
            loopEnd = a_.newLabel();
            a_.test(x86::edi, x86::edi);
            a_.jle(loopEnd);
            a_.bind(loopTop);
            if (calls_) a_.movsd(slot(0), xmm(x_)); // where calls bring x back from
        }
        int sp = 0;
        bool reachable = true;
        for (std::size_t pc = 0; pc < n; ++pc) {
            // A jump's target continues at the depth the jump left; after an unconditional
            // jump only a target can follow.
            if (labels_[pc].isValid()) a_.bind(labels_[pc]);
            if (depthAt[pc] >= 0) {
                if (reachable && sp != depthAt[pc]) return false;
                sp = depthAt[pc];
            } else if (!reachable) {
                return false;
            }
            reachable = true;
            const Instr& in = code[pc];
            const x86::Xmm top = place(sp - 1), below = place(sp - 2), next = place(sp);
            switch (in.op) {
            case Op::Const:
            case Op::X:
            case Op::Mu:
                if (sp >= kPlaces ||
                    !load(Op::Const, next, in.op == Op::Const ? in.arg : in.op == Op::X ? kOperandX : kOperandMu,
                          consts))
                    return false;
                ++sp;
                break;
            case Op::Add: case Op::Sub: case Op::Mul: case Op::Div:
                if (sp < 2) return false;
                arithmetic(in.op, below, top);
                --sp;
                break;
            case Op::AddL: case Op::SubL: case Op::MulL: case Op::DivL:
                if (sp < 1 || !load(in.op, top, in.arg, consts)) return false;
                break;
            case Op::Keep:
                if (sp < 1 || !keptSlot(in.arg)) return false;
                a_.movsd(slot(kKept + 8 * in.arg), top);
                break;
            case Op::Recall:
                if (sp >= kPlaces || !keptSlot(in.arg)) return false;
                a_.movsd(next, slot(kKept + 8 * in.arg));
                ++sp;
                break;
            case Op::Neg:
                if (sp < 1) return false;
                a_.xorpd(top, x86::xmmword_ptr(pool_, kSignMask));
                break;
            case Op::Abs:
                if (sp < 1) return false;
                a_.andpd(top, x86::xmmword_ptr(pool_, kAbsMask));
                break;
            case Op::Sqrt:
                if (sp < 1) return false;
                a_.sqrtsd(top, top);
                break;
            case Op::Lt: case Op::Le: case Op::Eq: case Op::Ne:
                if (sp < 2) return false;
                compare(below, top, in.op == Op::Lt ? 1 : in.op == Op::Le ? 2 : in.op == Op::Eq ? 0 : 4);
                --sp;
                break;
            case Op::Gt: case Op::Ge:
                // a > b is b < a, with no change for NaN.
                if (sp < 2) return false;
                compare(top, below, in.op == Op::Gt ? 1 : 2);
                a_.movapd(below, top);
                --sp;
                break;
            case Op::And: case Op::Or: {
                if (sp < 2) return false;
                const x86::Xmm zero = xmm(scratch_);
                a_.xorpd(zero, zero);
                a_.cmpsd(below, zero, 4); // below != 0
                a_.cmpsd(top, zero, 4);
                if (in.op == Op::And) a_.andpd(below, top);
                else a_.orpd(below, top);
                a_.andpd(below, x86::xmmword_ptr(pool_, kOne));
                --sp;
                break;
            }
            case Op::Min: case Op::Max:
                // minsd t, b gives t < b ? t : b, which is the language's b < a ? b : a.
                if (sp < 2) return false;
                if (in.op == Op::Min) a_.minsd(top, below);
                else a_.maxsd(top, below);
                a_.movapd(below, top);
                --sp;
                break;
            case Op::Pow:
                if (sp < 2) return false;
                a_.movapd(x86::xmm0, below);
                a_.movapd(x86::xmm1, top);
                call(reinterpret_cast<const void*>(power), sp - 2);
                a_.movapd(below, x86::xmm0);
                --sp;
                break;
            case Op::JumpIfFalse:
            case Op::Jump: {
                if (in.arg < 0 || static_cast<std::size_t>(in.arg) > n || static_cast<std::size_t>(in.arg) <= pc)
                    return false;
                const auto target = static_cast<std::size_t>(in.arg);
                if (!labels_[target].isValid()) labels_[target] = a_.newLabel();
                if (in.op == Op::JumpIfFalse) {
                    if (sp < 1) return false;
                    const x86::Xmm zero = xmm(scratch_);
                    a_.xorpd(zero, zero);
                    a_.ucomisd(top, zero); // NaN is not false
                    --sp;
                    const Label unordered = a_.newLabel();
                    a_.short_().jp(unordered);
                    a_.je(labels_[target]);
                    a_.bind(unordered);
                } else {
                    a_.jmp(labels_[target]);
                    reachable = false;
                }
                int& at = depthAt[target];
                if (at >= 0 && at != sp) return false;
                at = sp;
                break;
            }
            default: {
                const Unary f = libraryFunction(in.op);
                if (!f || sp < 1) return false;
                a_.movapd(x86::xmm0, top);
                call(reinterpret_cast<const void*>(f), sp - 1);
                a_.movapd(top, x86::xmm0);
                break;
            }
            }
        }
        if (labels_[n].isValid()) a_.bind(labels_[n]);
        if (depthAt[n] >= 0) {
            if (reachable && depthAt[n] != sp) return false;
            sp = depthAt[n];
        } else if (!reachable) {
            return false;
        }
        if (sp != results) return false;
        if (entry == Entry::Iterate) {
            a_.movapd(xmm(x_), place(0));
            if (calls_) a_.sub(x86::dword_ptr(x86::rsp, kCounter), 1);
            else a_.sub(x86::edi, 1);
            a_.jnz(loopTop);
            a_.bind(loopEnd);
            if (x_ != 0) a_.movapd(x86::xmm0, xmm(x_));
        } else {
            a_.movapd(x86::xmm0, place(0));
            if (results == 2) a_.movapd(x86::xmm1, place(1));
        }
        if (calls_ || keeps_) a_.add(x86::rsp, kFrame);
        a_.ret();
        return true;
    }

    // The constants behind the code, 16-byte aligned as the packed operations read 16.
    void emitPool(const std::vector<double>& consts) {
        a_.align(AlignMode::kZero, 16);
        a_.bind(pool_);
        const std::uint64_t masks[] = {0x8000000000000000u, 0, 0x7FFFFFFFFFFFFFFFu, 0};
        a_.embed(masks, sizeof masks);
        const double one[] = {1.0, 0.0};
        a_.embed(one, sizeof one);
        if (!consts.empty()) a_.embed(consts.data(), consts.size() * sizeof(double));
    }

    static x86::Xmm xmm(int k) { return x86::xmm(static_cast<std::uint32_t>(k)); }
    // Place k of the stack; an empty stack's top is named but never used.
    static x86::Xmm place(int k) { return xmm(kFirstPlace + (k < 0 ? 0 : k)); }
    static x86::Mem slot(std::int32_t offset) { return x86::qword_ptr(x86::rsp, offset); }
    static bool keptSlot(std::int32_t k) { return k >= 0 && static_cast<std::size_t>(k) < Compiler::kMaxKept; }

    void arithmetic(Op op, const x86::Xmm& a, const Operand& b) {
        InstId id = x86::Inst::kIdDivsd;
        if (op == Op::Add || op == Op::AddL) id = x86::Inst::kIdAddsd;
        else if (op == Op::Sub || op == Op::SubL) id = x86::Inst::kIdSubsd;
        else if (op == Op::Mul || op == Op::MulL) id = x86::Inst::kIdMulsd;
        a_.emit(id, a, b);
    }

    // reg = operand (op Const) or reg op= operand (a fused operation): a constant, x or mu.
    bool load(Op op, const x86::Xmm& reg, std::int32_t arg, const std::vector<double>& consts) {
        Operand from;
        if (arg == kOperandX || arg == kOperandMu) from = xmm(arg == kOperandX ? x_ : mu_);
        else if (arg >= 0 && static_cast<std::size_t>(arg) < consts.size())
            from = x86::qword_ptr(pool_, kConsts + 8 * arg);
        else return false;
        if (op != Op::Const) arithmetic(op, reg, from);
        else if (from.isReg()) a_.movapd(reg, from.as<x86::Xmm>());
        else a_.movsd(reg, from.as<x86::Mem>());
        return true;
    }

    // a = (a predicate b) ? 1 : 0
    void compare(const x86::Xmm& a, const x86::Xmm& b, std::uint32_t predicate) {
        a_.cmpsd(a, b, predicate);
        a_.andpd(a, x86::xmmword_ptr(pool_, kOne));
    }

    // Calls f with its arguments in xmm0 (and xmm1), keeping the places below them.
    void call(const void* f, int keep) {
        for (int k = 0; k < keep; ++k) a_.movsd(slot(kSaveArea + 8 * k), place(k));
        a_.call(Imm(reinterpret_cast<std::uint64_t>(f)));
        for (int k = 0; k < keep; ++k) a_.movsd(place(k), slot(kSaveArea + 8 * k));
        a_.movsd(xmm(x_), slot(0));
        a_.movsd(xmm(mu_), slot(8));
    }

    x86::Assembler a_;
    bool failed_ = false;
    bool calls_ = false, keeps_ = false;
    int x_ = 0, mu_ = 1, scratch_ = 14; // registers
    Label pool_;
    std::vector<Label> labels_; // of the instructions that jumps lead to
};

// A private mapping, written while only readable and writable and only then made
// executable.
class Mapping {
public:
    explicit Mapping(std::size_t bytes) {
        const long page = sysconf(_SC_PAGESIZE);
        if (page <= 0 || bytes == 0) return;
        const auto pageSize = static_cast<std::size_t>(page);
        size_ = (bytes + pageSize - 1) / pageSize * pageSize;
        void* p = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p != MAP_FAILED) start_ = p;
    }
    ~Mapping() {
        if (start_) munmap(start_, size_);
    }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;

    void* start() const { return start_; }
    std::size_t size() const { return size_; }
    bool makeExecutable() { return start_ && mprotect(start_, size_, PROT_READ | PROT_EXEC) == 0; }

private:
    void* start_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace

std::shared_ptr<const void> machineCode(const std::vector<Instr>& code, const std::vector<double>& consts,
                                        Entry entry) {
    CodeHolder holder;
    if (holder.init(Environment::host()) != kErrorOk) return nullptr;
    Translator translator(holder);
    if (!translator.translate(code, consts, entry)) return nullptr;
    // Calls are settled where the code lands: near ones direct, far ones through a table
    // of addresses behind the code. The size allows for the table; landing may shrink it.
    if (holder.flatten() != kErrorOk || holder.resolveUnresolvedLinks() != kErrorOk) return nullptr;
    auto mapping = std::make_shared<Mapping>(holder.codeSize());
    if (!mapping->start()) return nullptr;
    if (holder.relocateToBase(reinterpret_cast<std::uint64_t>(mapping->start())) != kErrorOk ||
        holder.codeSize() > mapping->size() ||
        holder.copyFlattenedData(mapping->start(), mapping->size(), CopySectionFlags::kPadTargetBuffer) !=
            kErrorOk ||
        !mapping->makeExecutable())
        return nullptr;
    return std::shared_ptr<const void>(mapping, mapping->start());
}

#endif

} // namespace expression
