// Typed formulas: whatever compiles must give the interpreter's numbers, bit for bit, from machine code.
#include "Formula.h"
#include "Map.h"

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The awkward corners of the doubles next to the ordinary values a map sees.
const double kXs[] = {0.0, -0.0, 0.5, 1.0, -1.0, 3.7, 0.25, 2.0, 1e300, -1e300, 1e-300, 5e-324,
                      kInf, -kInf, kNaN, -kNaN};
const double kMus[] = {0.0, -0.0, 0.5, 1.0, -1.0, 3.7, 4.0, 1e300, 1e-300, kInf, -kInf, kNaN};
const std::int32_t kPowers[] = {-1, 0, 1, 3, 17};

std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Bit for bit, so that 0 and -0 differ; any NaN for a NaN, as the program promises,
// unless ILVARON_FUZZ_NAN_BITS is set: then a NaN's sign and payload must agree too (the
// C++ compiler picks the operand order of a commutative operation, and with it which
// NaN's bits a sum of two NaNs carries).
bool same(double a, double b) {
    static const bool nanBits = std::getenv("ILVARON_FUZZ_NAN_BITS") != nullptr;
    if (!nanBits && std::isnan(a) && std::isnan(b)) return true;
    return bits(a) == bits(b);
}

// The formula as text that survives any terminal: control and high bytes as \xNN.
void printFormula(const std::string& text) {
    std::fprintf(stderr, "formula (%zu bytes): \"", text.size());
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') std::fputc(c, stderr);
        else std::fprintf(stderr, "\\x%02X", c);
    }
    std::fprintf(stderr, "\"\n");
}

[[noreturn]] void mismatch(const std::string& text, const char* what, double x, double mu, std::int32_t n,
                           double got, double expected) {
    printFormula(text);
    std::fprintf(stderr,
                 "%s differs at x=%.17g (0x%016" PRIx64 ") mu=%.17g (0x%016" PRIx64 ") n=%d:\n"
                 "  got      %.17g (0x%016" PRIx64 ")\n  expected %.17g (0x%016" PRIx64 ")\n",
                 what, x, bits(x), mu, bits(mu), static_cast<int>(n), got, bits(got), expected, bits(expected));
    __builtin_trap();
}

void expectSame(const std::string& text, const char* what, double x, double mu, std::int32_t n, double got,
                double expected) {
    if (!same(got, expected)) mismatch(text, what, x, mu, n, got, expected);
}

void compareAt(const std::string& text, const expression::Program& code, const expression::Program& plain,
               double x, double mu) {
    const double value = plain.value(x, mu);
    expectSame(text, "value: machine code against interpreter", x, mu, 1, code.value(x, mu), value);

    double v = 0, s = 0, pv = 0, ps = 0;
    code.valueAndSlope(x, mu, v, s);
    plain.valueAndSlope(x, mu, pv, ps);
    expectSame(text, "valueAndSlope value: machine code against interpreter", x, mu, 1, v, pv);
    expectSame(text, "valueAndSlope slope: machine code against interpreter", x, mu, 1, s, ps);
    expectSame(text, "valueAndSlope value against value", x, mu, 1, pv, value);

    for (std::int32_t n : kPowers)
        expectSame(text, "iterate: machine code against interpreter", x, mu, n, code.iterate(x, mu, n),
                   plain.iterate(x, mu, n));
    // Iterating is that many single steps, and none at all for n <= 0.
    double stepped = x;
    for (std::int32_t n = 0; n <= 3; ++n) {
        expectSame(text, "iterate against single steps", x, mu, n, plain.iterate(x, mu, n), stepped);
        stepped = plain.value(stepped, mu);
    }
    expectSame(text, "iterate against single steps", x, mu, -1, plain.iterate(x, mu, -1), x);
}

// The typed map over the unit interval, as the program makes it: its critical point must
// stay in the interval, and nothing there may hang or crash.
void exerciseMap(const std::string& text, const expression::Program& program) {
    formula map(text, program, 0.0, 1.0, 0.0, 4.0, 3.7);
    const double crit = map.xCrit();
    if (!(crit >= map.xMin && crit <= map.xMax)) {
        printFormula(text);
        std::fprintf(stderr, "xCrit %.17g lies outside [%g, %g]\n", crit, map.xMin, map.xMax);
        __builtin_trap();
    }
    std::unique_ptr<Map> copy(map.clone());
    for (std::int32_t n : {1, 5}) {
        copy->n = n;
        for (double x : {0.0, 0.3, 1.0, kNaN}) {
            volatile double sink = copy->f(x) + copy->df(x);
            (void)sink;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const expression::Result r = expression::compile(text);
    if (!r.ok) {
        // The dialog points at the fault: a place inside the text or just past its end.
        if (r.message.empty() || r.position < 1 || static_cast<std::size_t>(r.position) > size + 1) {
            printFormula(text);
            std::fprintf(stderr, "refused at position %d with message \"%s\"\n", r.position, r.message.c_str());
            __builtin_trap();
        }
        return 0;
    }
    const expression::Program plain = r.program.interpreted();
    for (double mu : kMus)
        for (double x : kXs) compareAt(text, r.program, plain, x, mu);
    exerciseMap(text, r.program);
    return 0;
}
