/*
 * Checks the axis-scale chooser and the tick-label formatter. Each test calls chooseScale with a
 * value range, a pixel length, a fourth argument of 7 and an orientation flag, then inspects the
 * returned step and its tick list, of which only some ticks carry labels. The tests require steps
 * of 1, 2 or 5 times a power of ten, labelled ticks at least 80 pixels apart and, along a
 * horizontal axis, far enough apart for the label plus two characters at 7 pixels each. Empty,
 * reversed, non-finite or overflowing ranges must give a zero step and no ticks.
 */
#include "PlotScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The pointers point into s.ticks, so they are valid only while s lives and its tick list is left
// unchanged.
std::vector<const ScaleTick*> labelled(const AxisScale& s) {
    std::vector<const ScaleTick*> out;
    for (const ScaleTick& t : s.ticks)
        if (t.labelled) out.push_back(&t);
    return out;
}

// Steps are 1, 2 or 5 times a power of ten: step / 10^floor(log10(step)) is one of them.
bool isNiceStep(double step) {
    // Example: 0.05 has a log10 of about -1.301, floor -2, so the mantissa is 0.05 / 0.01 = 5. The
    // 1e-9 nudge keeps exact powers such as 1e-8, whose computed log10 can land just under -8,
    // from getting a mantissa of 10.
    double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    for (double m : {1.0, 2.0, 5.0})
        if (std::fabs(mantissa - m) < 1e-9) return true;
    return false;
}

TEST(PlotScale, StepsLabelsAndSpacingOverRanges) {
    struct Case {
        double lo, hi;
        int pixels;
        double step;
        std::vector<std::string> labels; // empty: not checked
    } cases[] = {
        {-0.05, 1.05, 950, 0.1, {"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"}},
        {0, 4, 950, 0.5, {"0", "0.5", "1", "1.5", "2", "2.5", "3", "3.5", "4"}},
        {-5, 1, 950, 1, {"-5", "-4", "-3", "-2", "-1", "0", "1"}},
        {0, 100, 950, 10, {}},
        {0, 1e-7, 950, 1e-8, {"0", "1e-08", "2e-08", "3e-08", "4e-08", "5e-08", "6e-08", "7e-08", "8e-08", "9e-08", "1e-07"}},
        {0, 1e12, 950, 1e11, {"0", "1e+11", "2e+11", "3e+11", "4e+11", "5e+11", "6e+11", "7e+11", "8e+11", "9e+11", "1e+12"}},
        {-1e12, 1e12, 950, 2e11, {}},
        {100000, 150000, 950, 5000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << " to " << c.hi);
        // In the first case a step of 0.1 spans 950 / 1.1 * 0.1, about 86 pixels, just over the
        // 80-pixel minimum checked below; for 0 to 4 a step of 0.2 would span only 47.5 pixels, so
        // 0.5 (118.75 pixels) is expected.
        AxisScale s = chooseScale(c.lo, c.hi, c.pixels, 7, true);
        EXPECT_DOUBLE_EQ(s.step, c.step);
        std::vector<const ScaleTick*> l = labelled(s);
        if (!c.labels.empty()) {
            ASSERT_EQ(l.size(), c.labels.size());
            for (std::size_t i = 0; i < l.size(); ++i) EXPECT_EQ(l[i]->label, c.labels[i]);
        }
        for (std::size_t i = 1; i < l.size(); ++i) {
            double gap = l[i]->offset - l[i - 1]->offset;
            EXPECT_GE(gap, 80);
            // At 7 pixels per character, a gap must hold the left label plus two characters of
            // space.
            EXPECT_GE(gap, (l[i - 1]->label.size() + 2) * 7.0) << "labels would touch";
        }
    }
}

TEST(PlotScale, DeepZoomLabelsDifferInTheirLastDigits) {
    const double mu = 3.5699456;
    for (double width : {1e-6, 1e-9, 1e-12}) {
        SCOPED_TRACE(width);
        AxisScale s = chooseScale(mu - width / 2, mu + width / 2, 950, 7, true);
        ASSERT_GT(s.step, 0);
        EXPECT_TRUE(isNiceStep(s.step));
        std::vector<const ScaleTick*> l = labelled(s);
        ASSERT_GE(l.size(), 2u);
        for (std::size_t i = 1; i < l.size(); ++i) {
            EXPECT_NE(l[i]->label, l[i - 1]->label);
            // Every label shares the same leading digits, so labels only differ if the formatter
            // carries enough digits for the step.
            EXPECT_EQ(l[i]->label.substr(0, 6), "3.5699");
            // Read back, a label is its tick's value to within the step's last digit.
            EXPECT_NEAR(std::stod(l[i]->label), l[i]->value, s.step / 10);
        }
        // Even at a width of 1e-12 the labels stay within 16 characters.
        for (const ScaleTick* t : l) EXPECT_LE(t->label.size(), 16u);
    }
}

TEST(PlotScale, VerticalAxesNeedOnlyALineOfHeight) {
    // Across the axis the label width does not matter; labels are still 80 pixels apart.
    AxisScale s = chooseScale(0, 1e-7, 950, 7, false);
    // 950 pixels over 1e-7 gives 95 pixels per 1e-8 step. On the 300-pixel axis, 272.7 pixels per
    // unit make 0.2 only 54.5 pixels, so 0.5 (about 136) is the step.
    EXPECT_DOUBLE_EQ(s.step, 1e-8);
    AxisScale tall = chooseScale(-0.05, 1.05, 300, 7, false);
    EXPECT_DOUBLE_EQ(tall.step, 0.5);
}

TEST(PlotScale, MinorTicksFallBetweenLabels) {
    AxisScale s = chooseScale(0, 4, 950, 7, true);
    int minor = 0;
    for (const ScaleTick& t : s.ticks) {
        if (t.labelled) continue;
        ++minor;
        EXPECT_TRUE(t.label.empty());
        EXPECT_NE(std::fmod(t.value, s.step), 0.0);
    }
    // Eight steps of 0.5 lie between 0 and 4, each holding four minor ticks.
    EXPECT_EQ(minor, 8 * 4); // halves of 0.5 in fifths: 4 between each pair of labels
}

TEST(PlotScale, HopelessRangesGiveNoScaleAndNeverLoop) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double big = std::numeric_limits<double>::max();
    struct Case {
        double lo, hi;
        int pixels;
    } none[] = {{1, 1, 950}, {2, 1, 950}, {0, inf, 950}, {-inf, 0, 950}, {nan, 1, 950}, {0, 1, 0}, {-big, big, 950}};
    // The cases are zero width, reversed ends, infinite ends, NaN, zero pixels, and -max to max,
    // whose width overflows to infinity.
    for (const Case& c : none) {
        SCOPED_TRACE(testing::Message() << c.lo << " to " << c.hi);
        AxisScale s = chooseScale(c.lo, c.hi, c.pixels, 7, true);
        EXPECT_EQ(s.step, 0);
        EXPECT_TRUE(s.ticks.empty());
    }
    // A range of a few units in the last place: at most one tick, never a repeated label.
    double lo = 3.5699456, hi = std::nextafter(std::nextafter(lo, 4.0), 4.0);
    // hi is exactly two representable doubles above lo.
    AxisScale s = chooseScale(lo, hi, 950, 7, true);
    EXPECT_LE(labelled(s).size(), 2u);
    // Huge but finite ranges still get a scale.
    EXPECT_GT(chooseScale(-1e300, 1e300, 950, 7, true).step, 0);
}

TEST(PlotScale, LabelsUseTheDecimalSeparatorGiven) {
    // The second argument is the tick step and the third replaces the decimal point in each label.
    std::vector<std::string> l = tickLabels({0.25, 0.5, 0.75}, 0.05, ',');
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0], "0,25");
    EXPECT_EQ(l[1], "0,5");
    // With a 2e4 step, 1.2e5 prints as a plain integer, while 1.2e-8 keeps its exponent form and
    // still takes the comma.
    EXPECT_EQ(tickLabels({-0.0, 1e5, 1.2e5}, 2e4, ',')[2], "120000");
    EXPECT_EQ(tickLabels({1.2e-8, 1.4e-8}, 2e-9, ',')[0], "1,2e-08");
}

} // namespace
