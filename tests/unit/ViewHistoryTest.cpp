// A plot's frames to go back and forth through: bounded, the oldest forgotten first.
#include "ViewHistory.h"

#include <gtest/gtest.h>

namespace {

DeepBounds frameNumber(int i) {
    return DeepBounds{qd_real(double(i)), qd_real(double(i) + 1), qd_real(0.0), qd_real(1.0)};
}

TEST(ViewHistory, KeepsTheNewestFramesAndForgetsTheOldest) {
    ViewHistory h;
    const int made = int(ViewHistory::kLimit) + 50;
    for (int i = 0; i < made; ++i) h.record(frameNumber(i));
    EXPECT_GE(ViewHistory::kLimit, 100u);
    EXPECT_EQ(h.size(), ViewHistory::kLimit);
    DeepBounds last = frameNumber(made - 1);
    std::size_t steps = 0;
    while (h.canGoBack()) {
        last = h.back();
        ++steps;
    }
    EXPECT_EQ(steps, ViewHistory::kLimit - 1);
    EXPECT_EQ(last, frameNumber(made - int(ViewHistory::kLimit)));
    // All the way forward again ends at the newest.
    while (h.canGoForward()) last = h.forward();
    EXPECT_EQ(last, frameNumber(made - 1));
}

TEST(ViewHistory, DeepFramesThatOnlyTheirLastDigitsTellApartAreStepsOfTheirOwn) {
    ViewHistory h;
    const qd_real tiny("1e-50");
    DeepBounds a = frameNumber(3), b = a;
    b.xmax += tiny;
    h.record(a);
    h.record(b);
    ASSERT_TRUE(h.canGoBack());
    EXPECT_EQ(h.back(), a);
    EXPECT_EQ(h.forward(), b);
}

TEST(ViewHistory, TheSameFrameAgainIsNoStep) {
    ViewHistory h;
    h.record(frameNumber(1));
    h.record(frameNumber(1));
    EXPECT_FALSE(h.canGoBack());
    h.record(frameNumber(2));
    h.back();
    // Going back to a frame and setting it is no new frame: what lies ahead stays.
    h.record(frameNumber(1));
    EXPECT_TRUE(h.canGoForward());
    h.record(frameNumber(3));
    EXPECT_FALSE(h.canGoForward());
    EXPECT_EQ(h.size(), 2u);
}

} // namespace
