// The caution alert that asks before a save replaces an existing file.
#pragma once

#include "tb/Types.h"

#include <string>

namespace tb::filedialogs {

// Item numbers of the alert.
enum : short { kReplaceButton = 1, kKeepButton = 2 };

// Its layout, for tests that click on it: the global content rectangle on a screen of
// this size, and the buttons local to it.
namespace replace_layout {
constexpr short kWidth = 400, kHeight = 136;
constexpr Rect kReplace{kHeight - 34, kWidth - 190, kHeight - 14, kWidth - 110};
constexpr Rect kKeep{kHeight - 34, kWidth - 90, kHeight - 14, kWidth - 20};
Rect bounds(int screenWidth, int screenHeight);
} // namespace replace_layout

// name and folder are MacRoman. Cancel is the default (Return, Escape): only a click on
// Replace replaces. True for Replace.
bool askReplace(const std::string& name, const std::string& folder);

} // namespace tb::filedialogs
