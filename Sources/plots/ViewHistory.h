// The frames a plot has shown, to go back and forth through them as a browser does.
#pragma once

#include "DeepFrame.h"

#include <cstddef>
#include <deque>

class ViewHistory {
public:
    // Older frames than this many are forgotten.
    static constexpr std::size_t kLimit = 128;

    // A new frame: what lay ahead of the present one is dropped. The present frame again
    // (a redraw, Standard Scale on the standard frame) is no step.
    void record(const DeepBounds& frame) {
        if (!frames_.empty() && frames_[present_] == frame) return;
        if (!frames_.empty()) frames_.erase(frames_.begin() + static_cast<std::ptrdiff_t>(present_) + 1, frames_.end());
        frames_.push_back(frame);
        if (frames_.size() > kLimit) frames_.pop_front();
        present_ = frames_.size() - 1;
    }
    void clear() {
        frames_.clear();
        present_ = 0;
    }
    bool canGoBack() const { return present_ > 0; }
    bool canGoForward() const { return present_ + 1 < frames_.size(); }
    // The frame one step back or forward, which becomes the present one; call only when
    // canGoBack or canGoForward says there is one.
    const DeepBounds& back() { return frames_[--present_]; }
    const DeepBounds& forward() { return frames_[++present_]; }
    std::size_t size() const { return frames_.size(); }

private:
    std::deque<DeepBounds> frames_;
    std::size_t present_ = 0;
};
