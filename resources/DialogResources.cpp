#include "DialogResources.h"

#include "tb/Dialogs.h"
#include "tb/Resources.h"

#include <vector>

namespace {

using tb::res::DialogItemSpec;

DialogItemSpec item(DialogItemType type, const Rect& r, const char* text) {
    DialogItemSpec s;
    s.type = type;
    s.rect = r;
    s.text = text;
    return s;
}

// A stop alert: the message (^0) beside the stop sign's place, one OK button.
void stopAlert(short id) {
    std::vector<DialogItemSpec> items = {
        item(kButtonDialogItem, tb::rect(330, 100, 410, 120), "OK"),
        item(static_cast<DialogItemType>(kStaticTextDialogItem | itemDisable), tb::rect(70, 14, 410, 90), "^0"),
    };
    tb::registerResource(FOUR_CHAR("DITL"), id, tb::res::itemList(items));
    tb::res::AlertSpec spec;
    spec.bounds = tb::rect(0, 0, 420, 130);
    spec.itemsID = id;
    tb::registerResource(FOUR_CHAR("ALRT"), id, tb::res::alertTemplate(spec));
}

// A question: the message (^0), the answer as the default button, Cancel beside it, and,
// when there is one, another answer at the left.
void questionAlert(short id, const char* answer, const char* other) {
    std::vector<DialogItemSpec> items = {
        item(kButtonDialogItem, tb::rect(330, 100, 410, 120), answer),
        item(kButtonDialogItem, tb::rect(240, 100, 320, 120), "Cancel"),
        item(static_cast<DialogItemType>(kStaticTextDialogItem | itemDisable), tb::rect(70, 14, 410, 90), "^0"),
    };
    if (other) items.push_back(item(kButtonDialogItem, tb::rect(70, 100, 170, 120), other));
    tb::registerResource(FOUR_CHAR("DITL"), id, tb::res::itemList(items));
    tb::res::AlertSpec spec;
    spec.bounds = tb::rect(0, 0, 420, 130);
    spec.itemsID = id;
    tb::registerResource(FOUR_CHAR("ALRT"), id, tb::res::alertTemplate(spec));
}

// The parameter dialog: seven rows 25 pixels apart, row 7 at the bottom; everything
// but rows 2 to 7 sits in the top 65 pixels, and the window ends one pitch below the
// top of row 7, so shortening it from the bottom removes whole rows and no sliver of
// the next one shows.
void parameterDialog() {
    constexpr short kRowTop = 40, kPitch = 25, kHeight = kRowTop + 7 * kPitch;
    std::vector<DialogItemSpec> items(17);
    items[0] = item(kButtonDialogItem, tb::rect(300, 10, 380, 30), "OK");
    items[1] = item(kButtonDialogItem, tb::rect(300, 40, 380, 60), "Cancel");
    for (short row = 0; row < 7; ++row) {
        short top = static_cast<short>(kRowTop + row * kPitch);
        items[2 + row] = item(kEditTextDialogItem, tb::rect(120, top, 280, static_cast<short>(top + 18)), "");
        items[10 + row] = item(static_cast<DialogItemType>(kStaticTextDialogItem | itemDisable),
                               tb::rect(10, static_cast<short>(top + 1), 115, static_cast<short>(top + 18)), "");
    }
    items[9] = item(static_cast<DialogItemType>(kStaticTextDialogItem | itemDisable), tb::rect(10, 10, 290, 30), "");
    tb::registerResource(FOUR_CHAR("DITL"), 2560, tb::res::itemList(items));
    tb::res::DialogSpec spec;
    spec.bounds = tb::rect(600, 600, 990, static_cast<short>(600 + kHeight));
    spec.visible = false;
    spec.itemsID = 2560;
    spec.title = "Ilvaron";
    tb::registerResource(FOUR_CHAR("DLOG"), 2560, tb::res::dialogTemplate(spec));
}

} // namespace

void registerDialogResources() {
    stopAlert(129);
    stopAlert(1280);
    questionAlert(1290, "Save", "Don't Save");
    questionAlert(1291, "Export", nullptr);
    parameterDialog();
}
