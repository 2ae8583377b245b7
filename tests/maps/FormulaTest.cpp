/*
 * Tests the expression compiler and the formula map built on it. Compiled text is checked against
 * the seven built-in maps' values and slopes, against each function's slope worked by hand, and
 * with its machine code against the interpreter, bit for bit. Further tests cover precedence and
 * number forms, the exact wording and position of error messages, long and nested input, the
 * critical-point search, and the formula's name and defaults. The helpers compile text and record
 * a failure without stopping when compile reports not ok.
 */
#include "Formula.h"
#include "Map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Copies xMin, xMax, muMin, muMax and mu from `like`, so the typed map iterates over the same
// interval with the same parameter as the built-in one it is compared with. A failed compile is
// recorded, but the formula is still built from whatever program came back.
formula makeFormula(const std::string& text, const Map& like) {
    expression::Result r = expression::compile(text);
    EXPECT_TRUE(r.ok) << text << ": " << r.message;
    return formula(text, r.program, like.xMin, like.xMax, like.muMin, like.muMax, like.mu);
}

// mu defaults to 2, which the precedence cases rely on: "mu*x" at x = 3 must give 6.
double value(const std::string& text, double x, double mu = 2) {
    expression::Result r = expression::compile(text);
    EXPECT_TRUE(r.ok) << text << ": " << r.message;
    return r.program.value(x, mu);
}

// The tolerance is relative once |b| passes 1 and absolute below it: with b = 1e6 and tolerance
// 1e-12, a difference of up to 1e-6 passes. Two NaNs match each other, and infinities match only
// when they are equal, sign included.
bool close(double a, double b, double tolerance) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    if (std::isinf(a) || std::isinf(b)) return a == b;
    return std::fabs(a - b) <= tolerance * std::max(1.0, std::fabs(b));
}

// The seven maps written with the same order of operations as the built-in ones.
TEST(Formula, TheSevenMapsTypedAsFormulasMatchTheBuiltInOnes) {
    // The texts are in map-number order, because texts[number - 1] is paired with newMap(number).
    // The circle map's fractional part is written out as y - floor(y), with y typed twice.
    const char* texts[] = {
        "mu*x*(1-x)",
        "mu*cos(x)",
        "x*(mu-x*x)",
        "x*exp(-mu*(1-x))",
        "mu*tan(x)",
        "x<0.5 ? mu*x : mu*(1-x)",
        "x + (0.6180339887498949 + mu*sin(2*pi*x)/(2*pi)) - floor(x + (0.6180339887498949 + mu*sin(2*pi*x)/(2*pi)))",
    };
    for (int number = 1; number <= 7; ++number) {
        std::unique_ptr<Map> builtIn(newMap(number));
        formula typed = makeFormula(texts[number - 1], *builtIn);
        // n is set on both maps, so f iterates the base map n times and df averages over n images
        // on each side.
        for (int n : {1, 3}) {
            builtIn->n = typed.n = n;
            for (int i = 0; i < 300; ++i) {
                // The offset of 0.37 of a step keeps every sample off the ends of the interval.
                // For the logistic map the first x is -0.05 + 1.1 * 0.37 / 300 ≈ -0.048643.
                double x = builtIn->xMin + (builtIn->xMax - builtIn->xMin) * (i + 0.37) / 300;
                // A slope beyond the doubles (log of it past 709) has no value to take the
                // logarithm of; the built-in maps' closed-form terms still give one.
                if (!(std::fabs(builtIn->df(x)) < 700)) continue;
                SCOPED_TRACE(testing::Message() << texts[number - 1] << " n=" << n << " x=" << x);
                // Value and slope must each agree to 1e-12, relative to the built-in number.
                EXPECT_TRUE(close(typed.f(x), builtIn->f(x), 1e-12)) << typed.f(x) << " vs " << builtIn->f(x);
                EXPECT_TRUE(close(typed.df(x), builtIn->df(x), 1e-12)) << typed.df(x) << " vs " << builtIn->df(x);
            }
        }
    }
}

TEST(Formula, PiecewiseSlopesAreExactBesideTheKink) {
    // The tent typed as a formula: log mu at every point, also a hair from 0.5, where a
    // difference quotient would straddle the kink.
    std::unique_ptr<Map> tentMap(newMap(6));
    formula typed = makeFormula("x<0.5 ? mu*x : mu*(1-x)", *tentMap);
    for (double mu : {1.2, 1.8, 2.0}) {
        typed.mu = mu;
        // The points are 0.5 and the doubles just either side of it. When x / mu is below 0.5, its
        // image is x itself. For mu = 1.2 and x = 0.9, x / mu = 0.75 and the image is 0.3. The
        // slope's size is mu on both branches, so log mu is expected wherever the image lands.
        for (double x : {0.5, std::nextafter(0.5, 0.0), std::nextafter(0.5, 1.0), 0.1, 0.9}) {
            // n is reset on each pass so that df takes a single term.
            typed.n = 1;
            // The image of x is where the slope is taken; pick x so the image lies by the kink.
            EXPECT_DOUBLE_EQ(typed.df(x / mu), std::log(mu)) << "mu=" << mu << " x=" << x;
        }
    }
}

TEST(Formula, EveryFunctionsSlope) {
    // Each slope is the derivative at x, worked by hand with mu = 2. For example, x^x at 2 gives
    // 2^2 * (ln 2 + 1). abs at -0.3 gives -1. min takes the slope of whichever side is smaller: x
    // at 0.3, 1 - x at 0.7. floor, ceil, sign and the comparison in (x > 1) * x contribute slope
    // 0.
    struct Case {
        const char* text;
        double x;
        double slope;
    } cases[] = {
        {"sin(x)", 0.3, std::cos(0.3)},       {"cos(x)", 0.3, -std::sin(0.3)},
        {"tan(x)", 0.3, 1 / (std::cos(0.3) * std::cos(0.3))},
        {"asin(x)", 0.3, 1 / std::sqrt(1 - 0.09)}, {"acos(x)", 0.3, -1 / std::sqrt(1 - 0.09)},
        {"atan(x)", 0.3, 1 / 1.09},           {"sinh(x)", 0.3, std::cosh(0.3)},
        {"cosh(x)", 0.3, std::sinh(0.3)},     {"tanh(x)", 0.3, 1 - std::tanh(0.3) * std::tanh(0.3)},
        {"exp(x)", 0.3, std::exp(0.3)},       {"log(x)", 0.3, 1 / 0.3},
        {"ln(x)", 0.3, 1 / 0.3},              {"log10(x)", 0.3, 1 / (0.3 * std::log(10.0))},
        {"sqrt(x)", 0.3, 0.5 / std::sqrt(0.3)}, {"abs(x)", -0.3, -1},
        {"abs(x)", 0.3, 1},                   {"floor(x)", 0.3, 0},
        {"ceil(x)", 0.3, 0},                  {"sign(x)", 0.3, 0},
        {"min(x, 1-x)", 0.3, 1},              {"min(x, 1-x)", 0.7, -1},
        {"max(x, 1-x)", 0.3, -1},             {"x^3", -2, 12},
        {"2^x", 3, 8 * std::log(2.0)},        {"x^x", 2, 4 * (std::log(2.0) + 1)},
        {"pow(x, 3)", -2, 12},                {"pow(2, x)", 3, 8 * std::log(2.0)},
        {"1/x", 4, -1.0 / 16},                {"-x*mu", 1, -2},
        {"x<0 ? -x : x^2", -3, -1},           {"x<0 ? -x : x^2", 3, 6},
        {"(x > 1) * x", 2, 1},                {"mu", 5, 0},
    };
    for (const Case& c : cases) {
        expression::Result r = expression::compile(c.text);
        ASSERT_TRUE(r.ok) << c.text << ": " << r.message;
        double v = 0, d = 0;
        // valueAndSlope fills both numbers in one pass. The value it gives must also equal value()
        // exactly, so that taking the slope does not change the value.
        r.program.valueAndSlope(c.x, 2, v, d);
        // The tolerance grows with larger slopes: for the slope 12 of x^3 at -2 it is 1.2e-11.
        EXPECT_NEAR(d, c.slope, 1e-12 * std::max(1.0, std::fabs(c.slope))) << c.text << " at " << c.x;
        EXPECT_DOUBLE_EQ(v, r.program.value(c.x, 2)) << c.text;
    }
}

// Machine code (where the processor has it) must give the interpreters' numbers bit for
// bit, NaN and infinities included, value and slope, over every kind of instruction.
TEST(Formula, MachineCodeGivesTheInterpretersNumbers) {
    const char* texts[] = {
        "mu*x*(1-x)", "mu*cos(x)", "x*(mu-x*x)", "x*exp(-mu*(1-x))", "mu*tan(x)",
        "x<0.5 ? mu*x : mu*(1-x)",
        "x + (0.6 + mu*sin(2*pi*x)/(2*pi)) - floor(x + (0.6 + mu*sin(2*pi*x)/(2*pi)))",
        "-x/mu + 1/x - (2-x) / (x+mu)", "x^3 - 2^x + x^x + x^mu + (-x)^0.5",
        "asin(x/4) + acos(x/4) + atan(x) + sinh(x) + cosh(x) + tanh(x)",
        "log(x) + ln(abs(x)) + log10(x) + sqrt(x) + abs(x - 1) + ceil(x) + sign(x)",
        "min(x, mu) - max(x, 1 - x) + min(max(x, -1), 1)",
        "(x < 1) + (x <= 1) + (x > 1) + (x >= 1) + (x == 1) + (x != 1) + (x && mu) + (x || 0)",
        "x > 1 ? (x > 2 ? sin(x) : x*x) : x < -1 ? cos(x) * mu : mu",
        "mu*(x*(x*(x*(x*(x*(x*(x*(x*(x*(x+1)+2)+3)+4)+5)+6)+7)+8)+9)+10)",
        "sin(cos(sin(cos(x)))) * (x - (x - (x - (x - (x - (x - (x - 1)))))))",
        "x/0 + 0*x", "mu", "3",
        // A condition that is itself NaN or infinite counts as true.
        "x*0 ? sqrt(x) : -x", "x ? mu/x : -0.0*x",
        // A call with every register place taken below its argument.
        "x+(x+(x+(x+(x+(x+(x+(x+(x+(x+(x+sin(x)))))))))))",
        // A tower of powers: its slope would repeat its parts thousands of times.
        "x^x^x^x^x^x^x^x^x^x^x",
        // Deeper than the registers: the interpreters run it all.
        "x+(x+(x+(x+(x+(x+(x+(x+(x+(x+(x+(x+(x+1))))))))))))",
    };
    // The last text is found by its position, so any new text must go before it.
    const std::size_t deeperThanTheRegisters = std::size(texts) - 1;
    // Signed zeros, extremes, infinities and NaN are included, so special values pass through
    // every kind of instruction.
    const double xs[] = {-3, -1, -0.5, -0.0, 0, 1e-300, 0.3, 0.5, 1, 1.5, 2, 2.5, 4,
                         1e300, INFINITY, -INFINITY, NAN};
    // Bit for bit, so that 0 and -0 differ; any NaN for a NaN.
    auto same = [](double a, double b) {
        // memcmp compares the bytes, so 0.0 and -0.0 count as different. NaNs may differ in their
        // bytes, so any NaN matches any NaN.
        return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
    };
    int nativeValues = 0, nativeSlopes = 0;
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        const char* text = texts[i];
        expression::Result r = expression::compile(text);
        ASSERT_TRUE(r.ok) << text << ": " << r.message;
        // hasMachineCode() adds 0 or 1, counting the programs whose value got machine code.
        nativeValues += r.program.hasMachineCode();
        if (i == deeperThanTheRegisters) {
            EXPECT_FALSE(r.program.hasMachineCode());
        }
        // The seven maps' forms come first; a slope too deep for the registers (the
        // nested polynomial) is left to the interpreter, which the loop checks as well.
        if (i < 7) nativeSlopes += r.program.hasSlopeMachineCode();
        // interpreted() gives the reference program; the next line checks that it carries no
        // machine code.
        const expression::Program slow = r.program.interpreted();
        ASSERT_FALSE(slow.hasMachineCode());
        for (double mu : {0.7, 2.0, -1.5})
            for (double x : xs) {
                double v1 = 0, d1 = 0, v2 = 0, d2 = 0;
                r.program.valueAndSlope(x, mu, v1, d1);
                slow.valueAndSlope(x, mu, v2, d2);
                EXPECT_TRUE(same(r.program.value(x, mu), slow.value(x, mu))) << text << " x=" << x << " mu=" << mu;
                EXPECT_TRUE(same(v1, v2)) << text << " x=" << x << " mu=" << mu << ": " << v1 << " vs " << v2;
                EXPECT_TRUE(same(d1, d2)) << text << " x=" << x << " mu=" << mu << ": " << d1 << " vs " << d2;
                EXPECT_TRUE(same(v1, slow.value(x, mu))) << text;
                // Negative and zero counts are run too, and both paths must agree there as well.
                for (std::int32_t n : {-1, 0, 1, 4})
                    EXPECT_TRUE(same(r.program.iterate(x, mu, n), slow.iterate(x, mu, n))) << text << " n=" << n;
            }
    }
    // The counts are checked only where machine code exists: every text but the last for values,
    // and all seven map forms for slopes. Elsewhere both sides are interpreters, and the
    // comparisons above still run.
    if (expression::machineCodeAvailable()) {
        EXPECT_EQ(nativeValues, static_cast<int>(std::size(texts)) - 1);
        EXPECT_EQ(nativeSlopes, 7);
    }
}

TEST(Formula, MachineCodeLivesAsLongAsItsLastCopy) {
    // The copy is assigned inside the block, so the Result it came from is gone before the copy is
    // used. Its machine code must still be present and must still give the interpreter's numbers.
    expression::Program copy;
    {
        const expression::Result r = expression::compile("mu*sin(x) + x^3");
        ASSERT_TRUE(r.ok);
        copy = r.program;
    }
    EXPECT_EQ(copy.hasMachineCode(), expression::machineCodeAvailable());
    const expression::Program slow = copy.interpreted();
    double v1 = 0, d1 = 0, v2 = 0, d2 = 0;
    copy.valueAndSlope(0.7, 2, v1, d1);
    slow.valueAndSlope(0.7, 2, v2, d2);
    EXPECT_EQ(copy.value(0.7, 2), slow.value(0.7, 2));
    EXPECT_EQ(copy.iterate(0.7, 2, 3), slow.iterate(0.7, 2, 3));
    EXPECT_EQ(v1, v2);
    EXPECT_EQ(d1, d2);
}

// These cases pin the grammar down. "-x^2" at 3 gives -9, so the power binds tighter than the
// minus. "2^3^2" gives 512, so powers group from the right. "10/4/5" gives 0.5, so division groups
// from the left. "0 || 0 && 1" gives 0, so && binds tighter than ||.
TEST(Formula, PrecedenceNumbersAndNames) {
    struct Case {
        const char* text;
        double x, expected;
    } cases[] = {
        {"1+2*3", 0, 7},          {"-x^2", 3, -9},           {"2^3^2", 0, 512},
        {"2^-1", 0, 0.5},         {"pow(2, -1)", 0, 0.5},    {"pow(x, x)", 3, 27},
        {"(1+2)*3", 0, 9},         {"10/4/5", 0, 0.5},
        {"1 < 2 == 1", 0, 1},     {"0 || 0 && 1", 0, 0},     {"1 || 0 && 0", 0, 1},
        {"x > 1 ? 5 : x < 0 ? 6 : 7", 0.5, 7},                {"x > 1 ? 5 : x < 0 ? 6 : 7", -1, 6},
        {"2e-3", 0, 0.002},       {".5 + 5.", 0, 5.5},       {"1E2", 0, 100},
        {"pi", 0, 3.141592653589793}, {"e", 0, 2.718281828459045}, {"\xB9", 0, 3.141592653589793},
        {"mu*x", 3, 6},           {"\xB5*x", 3, 6},          {" mu  *  x ", 3, 6},
        {"max(min(x, 1), 0)", 5, 1}, {"x != 2", 2, 0},       {"x >= 2", 2, 1},
        {"1/0", 0, INFINITY},     {"log(0)", 0, -INFINITY},  {"1e999", 0, INFINITY},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(value(c.text, c.x), c.expected) << c.text;
    EXPECT_TRUE(std::isnan(value("sqrt(-1)", 0)));
    // Parts without x or mu are folded into one number when compiled.
    EXPECT_TRUE(expression::compile("2*pi/(1+1)").program.isConstant());
    // (2*3) is folded into a single number, which leaves a program of size 2.
    EXPECT_EQ(expression::compile("mu*(2*3)").program.size(), 2u);
}

// Positions count from 1. An error at the end of the text is reported one past the last character:
// "x*" at position 3. Unknown names are cut after 24 characters and "..." is added.
TEST(Formula, ErrorsSayWhatAndWhere) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"y", "Unknown name \"y\" at position 1: use x, mu, pi, e and the functions sin cos tan asin acos atan sinh cosh tanh exp log ln log10 sqrt abs floor ceil sign min max pow"},
        {"mu*x*(1-y)", "Unknown name \"y\" at position 9: use x, mu, pi, e and the functions sin cos tan asin acos atan sinh cosh tanh exp log ln log10 sqrt abs floor ceil sign min max pow"},
        // A name longer than the alert has room for is cut.
        {"x+abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz",
         "Unknown name \"abcdefghijklmnopqrstuvwx...\" at position 3: use x, mu, pi, e and the functions sin cos tan asin acos atan sinh cosh tanh exp log ln log10 sqrt abs floor ceil sign min max pow"},
        {"", "Type a formula of x and mu"},
        {"   ", "Type a formula of x and mu"},
        {"pow(x)", "\"pow\" takes 2 arguments, not 1 at position 1"},
        {"x*", "Expected a number, a name or \"(\"; the formula ends too soon at position 3"},
        {"(x+1", "The \"(\" here is never closed at position 1"},
        {"x+1)", "Unexpected \")\" at position 4"},
        {"max(x)", "\"max\" takes 2 arguments, not 1 at position 1"},
        {"sin(x, 1)", "\"sin\" takes 1 argument, not 2 at position 1"},
        {"sin x", "\"sin\" needs its argument in parentheses at position 1"},
        {"x ? 1", "Expected \":\" of \"? :\" at position 6"},
        {"x = 1", "Unexpected \"=\" at position 3"},
        {"2e", "The exponent of this number has no digits at position 1"},
        {"x*$", "Unexpected \"$\" at position 3"},
        {"x\x01", "Unexpected character (code 0x01) at position 2"},
        {"*x", "Expected a number, a name or \"(\" before \"*\" at position 1"},
        {"x & 1", "Unexpected \"&\" at position 3"},
    };
    for (const Case& c : cases) {
        expression::Result r = expression::compile(c.text);
        // Both the failure and the exact message are checked.
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.message, c.message) << c.text;
    }
}

TEST(Formula, HostileTextNeverCrashes) {
    // 255 characters of nesting, a 255-character formula, bytes of every value.
    std::string nested = std::string(127, '(') + "x" + std::string(127, ')');
    EXPECT_TRUE(expression::compile(nested).ok);
    // With 254 open parentheses, the one reported is the last: position 254.
    expression::Result unclosed = expression::compile(std::string(254, '(') + "x");
    EXPECT_EQ(unclosed.message, "The \"(\" here is never closed at position 254");
    expression::Result deep = expression::compile(std::string(1000, '(') + "x" + std::string(1000, ')'));
    EXPECT_FALSE(deep.ok);
    // rfind with start 0 returns 0 only when the message begins with the given words.
    EXPECT_EQ(deep.message.rfind("The formula is nested too deeply", 0), 0u) << deep.message;
    std::string negations(254, '-');
    EXPECT_TRUE(expression::compile(negations + "x").ok);
    std::string sum = "x";
    int terms = 1;
    // Each pass adds one "+x" and one term, stopping once the text reaches 251 characters. That
    // makes 126 terms, so the value at x = 1 is 126.
    for (; sum.size() < 250; ++terms) sum += "+x";
    expression::Result r = expression::compile(sum);
    ASSERT_TRUE(r.ok);
    EXPECT_DOUBLE_EQ(r.program.value(1, 0), terms);
    std::string garbage;
    // Because 37 is odd, (i * 37 + 11) % 256 gives a different byte for each i, so 255 distinct
    // byte values are fed in.
    for (int i = 0; i < 255; ++i) garbage += static_cast<char>((i * 37 + 11) % 256);
    expression::Result g = expression::compile(garbage);
    EXPECT_FALSE(g.ok);
    EXPECT_FALSE(g.message.empty());
    EXPECT_GE(g.position, 1);
}

// The expected points are where the slope is zero. For the logistic map that is 0.5. For
// x*exp(mu*(1-x)) it is 1/mu = 0.4. For the cubic with mu = 2.4 it is sqrt(mu/3) = sqrt(0.8).
// "mu*x" has no such point, so the middle of [-1, 3], which is 1, is expected.
TEST(Formula, CriticalPointNearestTheMiddle) {
    struct Case {
        const char* text;
        double xLo, xHi, mu, expected;
    } cases[] = {
        {"mu*x*(1-x)", -0.05, 1.05, 3.2, 0.5},
        {"x*exp(mu*(1-x))", 0, 4, 2.5, 1 / 2.5},
        {"x*(mu-x*x)", 0, 2, 2.4, std::sqrt(0.8)},
        {"x<0.5 ? mu*x : mu*(1-x)", -0.05, 1.05, 1.8, 0.5},
        {"mu*cos(x)", -3.2, 3.2, 1, 0},
        {"mu*x", -1, 3, 2, 1}, // no critical point: the middle
    };
    for (const Case& c : cases) {
        expression::Result r = expression::compile(c.text);
        ASSERT_TRUE(r.ok);
        // The arguments are the text, the program, the x interval, a mu range of 0 to 4, and the
        // starting mu.
        formula m(c.text, r.program, c.xLo, c.xHi, 0, 4, c.mu);
        EXPECT_NEAR(m.xCrit(), c.expected, 1e-12) << c.text;
    }
}

TEST(Formula, NameAndDefaults) {
    expression::Result r = expression::compile("mu*x*(1-x)");
    formula m("mu*x*(1-x)", r.program, -0.05, 1.05, 0, 4, 3.5699456);
    // The name is the text framed as "f(x) = ...,". The count, time and initial point match the
    // built-in maps' defaults.
    EXPECT_STREQ(m.name, "f(x) = mu*x*(1-x),");
    EXPECT_EQ(m.n, 1);
    EXPECT_EQ(m.time, 500);
    EXPECT_DOUBLE_EQ(m.initial, 0.5);
    std::string longText(255, 'x');
    formula cut(longText, r.program, 0, 1, 0, 4, 1);
    // A 255-character text gives a name cut to 59 characters.
    EXPECT_EQ(std::string(cut.name).size(), 59u);
}

} // namespace
