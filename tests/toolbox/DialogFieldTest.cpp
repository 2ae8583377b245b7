// Dialog edit fields one line tall (no wrapping, Shift with the keys), and items moved to
// another place with SetDialogItem.
#include "HeadlessFixture.h"

#include "Dialogs/DialogRecord.h"
#include "tb/Controls.h"
#include "tb/Dialogs.h"
#include "tb/Resources.h"

namespace {

using tb::res::DialogItemSpec;

class DialogFieldTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        std::vector<DialogItemSpec> items = {
            {kButtonDialogItem, {110, 200, 130, 270}, "OK"},
            {kButtonDialogItem, {110, 110, 130, 180}, "Cancel"},
            {kEditTextDialogItem, {40, 80, 56, 260}, "1.5"},  // one line
            {kEditTextDialogItem, {65, 80, 100, 260}, ""},    // room for more
        };
        tb::registerResource(FOUR_CHAR("DITL"), 300, tb::res::itemList(items));
        tb::res::DialogSpec spec;
        spec.bounds = Rect{200, 300, 340, 580};
        spec.itemsID = 300;
        spec.visible = true;
        tb::registerResource(FOUR_CHAR("DLOG"), 300, tb::res::dialogTemplate(spec));
        d = GetNewDialog(300, nullptr, kFirstWindowOfClass);
        ASSERT_NE(d, nullptr);
        SetDialogDefaultItem(d, 1);
        SetDialogCancelItem(d, 2);
    }
    void TearDown() override {
        if (d) DisposeDialog(d);
        tb::clearResources();
        HeadlessTest::TearDown();
    }
    std::string field(DialogItemIndex n) {
        Handle h = nullptr;
        GetDialogItem(d, n, nullptr, &h, nullptr);
        Str255 t;
        GetDialogItemText(h, t);
        return std::string(reinterpret_cast<const char*>(t + 1), t[0]);
    }
    const TERec& record(DialogItemIndex n) { return **d->items[std::size_t(n - 1)].te; }
    DialogItemIndex run() {
        DialogItemIndex hit = 0;
        do ModalDialog(nullptr, &hit);
        while (hit > 2);
        return hit;
    }
    std::string global(int h, int v) {
        Rect c = GetDialogWindow(d)->contentGlobal();
        return std::to_string(c.left + h) + " " + std::to_string(c.top + v);
    }
    DialogRef d = nullptr;
};

TEST_F(DialogFieldTest, AOneLineFieldSlidesAndShiftWithKeysSelects) {
    const std::string typed = "mu*x*(1-x) + 0.05*sin(2*pi*x) - 0.02*cos(4*pi*x)";
    SelectDialogItemText(d, 3, 0, 32767);
    script("type " + typed + "\n");
    // Home, three characters taken with Shift and replaced; the last two taken from the end.
    script("key home\nkey right shift\nkey right shift\nkey right shift\ntype Z\n"
           "key end\nkey left shift\nkey left shift\nkey backspace\nkey return\n");
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(field(3), "Zx*(1-x) + 0.05*sin(2*pi*x) - 0.02*cos(4*pi*");
    const TERec& r = record(3);
    EXPECT_EQ(r.nLines, 1);
    // The caret at the end is in view, the text slid left for it.
    EXPECT_LT(r.destRect.left, r.viewRect.left);
    EXPECT_LT(TEGetPoint(r.selStart, d->items[2].te).h, r.viewRect.right);

    // A taller field still wraps.
    SelectDialogItemText(d, 4, 0, 32767);
    script("type " + typed + "\nkey return\n");
    EXPECT_EQ(run(), 1);
    EXPECT_GT(record(4).nLines, 1);
    EXPECT_EQ(record(4).destRect.left, record(4).viewRect.left);
}

TEST_F(DialogFieldTest, AMovedItemIsDrawnClickedAndFoundAtItsNewPlace) {
    OpaqueGrafPtr* p = GetDialogPort(d);
    auto inkIn = [&](Rect box) {
        int n = 0;
        for (int v = box.top; v < box.bottom; ++v)
            for (int h = box.left; h < box.right; ++h) n += p->pixels[(std::size_t(v) * p->width + h) * 4] < 128;
        return n;
    };
    Rect oldField{40, 80, 56, 260}, newField{10, 20, 26, 270};
    ASSERT_GT(inkIn(oldField), 0); // "1.5"
    SetDialogItem(d, 3, kEditTextDialogItem, nullptr, &newField);
    Rect box;
    GetDialogItem(d, 3, nullptr, nullptr, &box);
    EXPECT_TRUE(EqualRect(&box, &newField));
    EXPECT_TRUE(EqualRect(&record(3).viewRect, &newField));
    EXPECT_EQ(inkIn(oldField), 0) << "nothing left behind";
    EXPECT_GT(inkIn(newField), 0);

    Rect okBox{110, 20, 130, 90};
    SetDialogItem(d, 1, kButtonDialogItem, nullptr, &okBox);
    // The old place of OK is empty now; a click there chooses nothing, one on the new place OK.
    script("click " + global(235, 120) + "\n");
    EXPECT_EQ(run(), 2) << "the script ran out: nothing was chosen";
    script("click " + global(50, 120) + "\n");
    EXPECT_EQ(run(), 1);
    // A click in the moved field focuses it and reports it.
    script("click " + global(200, 18) + "\n");
    DialogItemIndex hit = 0;
    ModalDialog(nullptr, &hit);
    EXPECT_EQ(hit, 3);
    // Items that do not exist are left alone.
    SetDialogItem(d, 9, kButtonDialogItem, nullptr, &okBox);
    SetDialogItem(d, 1, kButtonDialogItem, nullptr, nullptr);
    GetDialogItem(d, 1, nullptr, nullptr, &box);
    EXPECT_TRUE(EqualRect(&box, &okBox));
}

} // namespace
