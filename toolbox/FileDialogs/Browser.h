// The file dialog itself: a folder's entries in a scrolling list, run until a choice stands.
#pragma once

#include "tb/Dialogs.h"
#include "tb/Types.h"

#include <string>

namespace tb::filedialogs {

enum class Mode { open, save };

struct Request {
    Mode mode = Mode::open;
    std::string title;     // MacRoman
    std::string prompt;    // MacRoman
    std::string extension; // without its dot; empty for every file
    std::string suggested; // MacRoman, the save dialog's first name
};

// Runs the dialog until the user confirms a file (open) or a name that may be written
// (save, replacing only after the alert agreed), or cancels. True with the absolute path.
bool runBrowser(const Request& request, std::string& path);

// The layout, local to the dialog's content, for tests that click on it.
namespace layout {
constexpr int kWidth = 480;
constexpr int kRows = 12;
constexpr int kRowHeight = 18;
constexpr short kListTop = 58, kListLeft = 14, kListRight = 466;
constexpr short kBarWidth = 16;
constexpr short kListBottom = kListTop + 2 + kRows * kRowHeight;
constexpr Rect kList{kListTop, kListLeft, kListBottom, kListRight}; // scroll bar included
constexpr Rect kBar{kListTop, short(kListRight - kBarWidth), kListBottom, kListRight};
constexpr Rect kUp{30, 396, 50, kListRight};
constexpr short kNameTop = kListBottom + 42;

inline Rect row(int i) {
    short top = short(kListTop + 1 + i * kRowHeight);
    return Rect{top, short(kListLeft + 1), short(top + kRowHeight), short(kListRight - kBarWidth)};
}
inline int height(Mode mode) {
    return (mode == Mode::save ? kNameTop + 30 : kListBottom + 42) + 34;
}
inline Rect confirmButton(Mode mode) {
    short b = short(height(mode) - 14);
    return Rect{short(b - 20), short(kListRight - 80), b, kListRight};
}
inline Rect cancelButton(Mode mode) {
    Rect r = confirmButton(mode);
    return Rect{r.top, short(r.left - 100), r.bottom, short(r.left - 20)};
}
// The dialog's global content rectangle on a screen of this size.
Rect bounds(Mode mode, int screenWidth, int screenHeight);
} // namespace layout

// Item numbers: the same in both dialogs; the name items come last and only in the save one.
enum : DialogItemIndex {
    kConfirmItem = 1,
    kCancelItem,
    kPromptItem,
    kFolderItem,
    kUpItem,
    kMessageItem,
    kFirstRowItem,
    kNameLabelItem = kFirstRowItem + layout::kRows,
    kNameItem,
};

} // namespace tb::filedialogs
