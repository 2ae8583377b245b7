/*
 * Asks whether an existing file may be replaced, in a modal alert of two buttons and two text
 * lines. askReplace builds it, runs ModalDialog until a button is hit, disposes it and returns
 * true only for Replace.
 */
#include "FileDialogs/ReplaceAlert.h"

#include "Dialogs/DialogRecord.h"
#include "FileDialogs/Names.h"
#include "tb/Dialogs.h"
#include "tb/Host.h"
#include "tb/QuickDraw.h"
#include "tb/Windows.h"

#include <algorithm>

namespace tb::filedialogs {

using namespace replace_layout;

// Where alerts go: centred, in the upper third below the menu bar.
Rect replace_layout::bounds(int sw, int sh) {
    int bar = GetMBarHeight();
    // The left edge clamps to 0 on a screen narrower than the alert; the top sits a third of the
    // way down the space under the menu bar.
    int left = std::max(0, (sw - kWidth) / 2), top = bar + std::max(0, (sh - bar - kHeight) / 3);
    return Rect{short(top), short(left), short(top + kHeight), short(left + kWidth)};
}

bool askReplace(const std::string& name, const std::string& folder) {
    using Def = tb::res::DialogItemSpec;
    std::vector<Def> items = {
        Def{kButtonDialogItem, kReplace, "Replace"},
        Def{kButtonDialogItem, kKeep, "Cancel"},
        Def{kStaticTextDialogItem | kItemDisableBit,
            {12, 68, 48, short(kWidth - 16)},
            "Replace " + quoted(name) + "?"},
        Def{kStaticTextDialogItem | kItemDisableBit,
            {50, 68, 92, short(kWidth - 16)},
            "A file of that name already exists in " + quoted(folder) +
                ". Replacing it overwrites it."},
    };
    int sw = tb::host() ? tb::host()->screenWidth() : 1280,
        sh = tb::host() ? tb::host()->screenHeight() : 1024;
    DialogRef d =
        tb::dialogs::newDialog(bounds(sw, sh), "", dBoxProc, false, kFirstWindowOfClass, items);
    // If the alert cannot be made, the file is kept.
    if (!d) return false;
    d->alert = true;
    d->icon = kCautionIcon;
    // Replacing loses the old file, so the safe answer is the one Return gives.
    SetDialogDefaultItem(d, kKeepButton);
    SetDialogCancelItem(d, kKeepButton);
    DrawDialog(d);
    ShowWindow(GetDialogWindow(d));
    SelectWindow(GetDialogWindow(d));
    SetThemeCursor(kThemeArrowCursor);
    // The port is read after the alert was shown and selected, so it may be the alert's own, which
    // must not be restored once disposed.
    GrafPtr saved = nullptr;
    GetPort(&saved);
    GrafPtr alertPort = GetDialogPort(d);
    DialogItemIndex hit = 0;
    // Hits on the text items are ignored; only the two buttons end the loop.
    do
        ModalDialog(nullptr, &hit);
    while (hit != kReplaceButton && hit != kKeepButton);
    DisposeDialog(d);
    if (saved != alertPort) SetPort(saved);
    return hit == kReplaceButton;
}

} // namespace tb::filedialogs
