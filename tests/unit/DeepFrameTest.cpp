// Deep frames as text and back: the numbers a user types, the digits a title shows, and
// the narrowest frame a plot takes.
#include "DeepFrame.h"
#include "PlotScale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(DeepFrame, ReadsNumbersAsTypedAndNothingElse) {
    struct Case {
        const char* text;
        bool ok;
        const char* value; // as qd reads it, when ok
    } cases[] = {
        {"3.5", true, "3.5"},
        {"  -0.25e-3 ", true, "-0.00025"},
        {"+7.", true, "7"},
        {".5", true, "0.5"},
        {"1e-300", true, "1e-300"},
        {"3.498561699327701519998945381944539267886879036544426836572823638523", true,
         "3.498561699327701519998945381944539267886879036544426836572823638523"},
        {"", false, nullptr},
        {"-", false, nullptr},
        {".", false, nullptr},
        {"1.2.3", false, nullptr},
        {"1e", false, nullptr},
        {"1e400", false, nullptr},   // beyond the numbers' range
        {"1e99999999999", false, nullptr},
        {"0x10", false, nullptr},
        {"nan", false, nullptr},
        {"inf", false, nullptr},
        {"3,5", false, nullptr},
        {"2 3", false, nullptr},
    };
    // Accepted: optional sign, digits with a point on either side or none, an exponent,
    // surrounding spaces; refused: empty, a sign or point alone, a second point, an empty
    // exponent, overflow, hex, nan, inf, a comma and an inner space.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from 42 lets a refusal be told apart from a parse to zero: the value must stay
        // 42.
        qd_real v(42.0);
        EXPECT_EQ(deepframe::parse(c.text, v), c.ok);
        if (c.ok) EXPECT_EQ(v, qd_real(c.value));
        else EXPECT_EQ(v, qd_real(42.0)) << "a refused text leaves the number alone";
    }
    // Digits beyond any use are refused rather than read at length.
    qd_real unread;
    // 400 digits after the point are refused outright, even though each one is valid.
    EXPECT_FALSE(deepframe::parse("1." + std::string(400, '3'), unread));
}

TEST(DeepFrame, WritesSixtyDigitsBackAsTyped) {
    const std::string typed = "3.56994567187094490184200515138649893676383691151483237810797";
    qd_real v;
    ASSERT_TRUE(deepframe::parse(typed, v));
    // Sixty-one significant digits, read and then written at 62, come back character for
    // character.
    EXPECT_EQ(deepframe::text(v, 62), typed);
    struct Case {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {0, 10, "0"}, {-2.5, 10, "-2.5"}, {1234.5, 10, "1234.5"}, {1e-7, 5, "1e-7"}, {0.00012, 5, "0.00012"},
        {-3e30, 5, "-3e30"}, {100, 3, "100"},
    };
    // Trailing zeros and a bare point are dropped, and very small or large values switch to
    // exponent form with no plus sign or padded exponent, as in 1e-7 and -3e30.
    for (const Case& c : cases) EXPECT_EQ(deepframe::text(qd_real(c.value), c.digits), c.text) << c.value;
}

TEST(DeepFrame, TheEndsOfANarrowRangeDifferInTheirDigits) {
    const qd_real centre("3.5699456718709449018420051513864989367638369115148323781079755");
    // Half-widths down to 1e-59 around a centre near 3.57 bring the ends within the last few of
    // some 60 digits, where digitsFor must still tell them apart using 64 at most.
    for (double half : {1e-10, 1e-20, 1e-40, 1e-59}) {
        SCOPED_TRACE(half);
        const qd_real lo = centre - half, hi = centre + half;
        const int digits = deepframe::digitsFor(lo, hi);
        EXPECT_NE(deepframe::text(lo, digits), deepframe::text(hi, digits));
        EXPECT_LE(digits, 64);
    }
}

TEST(DeepFrame, TheNarrowestFrameIsATenToTheSixtiethOfItsCentre) {
    const qd_real c(3.5);
    const qd_real wide = c * 2e-60, narrow = c * 0.5e-60;
    // A width of 2e-60 times the centre passes and half of 1e-60 fails, so the limit sits between
    // them, relative to the centre.
    EXPECT_TRUE(deepframe::showable(DeepBounds{c, c + wide, qd_real(0.0), qd_real(1.0)}));
    EXPECT_FALSE(deepframe::showable(DeepBounds{c, c + narrow, qd_real(0.0), qd_real(1.0)}));
    // A zero width fails, and so do y bounds given with the low end above the high.
    EXPECT_FALSE(deepframe::showable(DeepBounds{c, c, qd_real(0.0), qd_real(1.0)}));
    EXPECT_FALSE(deepframe::showable(DeepBounds{c, c + 1.0, qd_real(1.0), qd_real(0.0)}));
    // About zero any width doubles can hold is fine.
    EXPECT_TRUE(deepframe::showable(DeepBounds{qd_real(-1e-200), qd_real(1e-200), qd_real(0.0), qd_real(1.0)}));
}

TEST(DeepFrame, ScaleTicksSitOnPhysicalMultiplesOfTheirStep) {
    const qd_real lo("3.56994567187094490184200515138649"), hi = lo + 1e-30;
    const qd_real origin = lo;
    // Offsets are checked below to lie within 0 to 950, the length passed here.
    const AxisScale s = chooseDeepScale(lo, hi, origin, 950, 7, true);
    ASSERT_GE(s.ticks.size(), 2u);
    for (const ScaleTick& t : s.ticks) {
        SCOPED_TRACE(t.label);
        qd_real v;
        ASSERT_TRUE(deepframe::parse(t.label, v));
        // The label is the physical value; its place counts from the origin.
        EXPECT_LT(abs(to_double(v - origin) - t.value), 1e-45);
        EXPECT_GE(t.offset, 0);
        EXPECT_LE(t.offset, 950);
        // A whole number of the step's decimal places.
        const int place = static_cast<int>(std::floor(std::log10(s.step) + 1e-9));
        const qd_real scaled = v * pow(qd_real(10.0), -place);
        // Dividing by 10^place must leave a near integer, so each label ends at the step's last
        // decimal place.
        EXPECT_LT(to_double(abs(scaled - nint(scaled))), 1e-6);
    }
    // First and last labels differ, so the digits shown are enough to part ticks across a range of
    // only 1e-30.
    EXPECT_NE(s.ticks.front().label, s.ticks.back().label);
}

} // namespace
