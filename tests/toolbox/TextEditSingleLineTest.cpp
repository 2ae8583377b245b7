// A single-line text record: no wrapping, the view sliding sideways after the caret (keys,
// Shift with keys, drags past either edge), and nothing drawn outside its one line.
#include "HeadlessFixture.h"

#include "tb/TextEdit.h"

#include <string>

namespace {

constexpr short kLeft = 28, kRight = 29, kUp = 30, kDown = 31, kHome = 1, kEnd = 4, kBackspace = 8;

class SingleLineTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        win = makeWindow(100, 100, 500, 400, "Field", documentProc);
        SetPortWindowPort(win);
        TextFont(4); // Monaco: every character has the same width
        TextSize(9);
        cw = CharWidth('a');
    }
    void TearDown() override {
        if (te) TEDispose(te);
        HeadlessTest::TearDown();
    }
    // A field `columns` characters wide and one line tall.
    void make(int columns) {
        Rect probe{0, 0, 100, 100};
        TEHandle p = TENew(&probe, &probe);
        int lh = (**p).lineHeight;
        TEDispose(p);
        Rect r{20, 10, short(20 + lh), short(10 + columns * cw)};
        te = TENew(&r, &r);
        TESetSingleLine(true, te);
        TEActivate(te);
    }
    void set(const std::string& s) { TESetText(s.data(), long(s.size()), te); }
    // Where an offset's caret stands, in the port.
    int caretX(int offset) const { return TEGetPoint(short(offset), te).h; }
    bool shown(int offset) const {
        const TERec& r = **te;
        return caretX(offset) >= r.viewRect.left && caretX(offset) <= r.viewRect.right - 1;
    }
    std::string at(int h) const {
        return std::to_string(win->contentGlobal().left + h) + " " +
               std::to_string(win->contentGlobal().top + (**te).viewRect.top + 3);
    }

    WindowRef win = nullptr;
    TEHandle te = nullptr;
    int cw = 0;
};

// 60 characters, none alike in a row, so a place in the text is easy to check.
const std::string kLong = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWX";

TEST_F(SingleLineTest, OnlyALineEndBreaksTheText) {
    struct Case {
        const char* text;
        short lines;
    } cases[] = {
        {"aaaa bbbb cccc dddd eeee ffff gggg", 1}, // words never wrap
        {"abcdefghijklmnopqrstuvwxyzabcdefghij", 1}, // nor does a long word
        {"ab\rcd", 2},
        {"", 0},
    };
    make(10);
    for (const Case& c : cases) {
        set(c.text);
        EXPECT_EQ((**te).nLines, c.lines) << c.text;
    }
    // Back to a wrapping record, the same text takes several lines at the record's width.
    set(cases[0].text);
    TESetSingleLine(false, te);
    EXPECT_EQ((**te).nLines, 4);
}

TEST_F(SingleLineTest, TheViewFollowsTheCaretAndLeavesNoRoomAtTheRight) {
    make(20);
    const TERec& r = **te;
    set(kLong);
    EXPECT_EQ(r.destRect.left, r.viewRect.left) << "new text shows from its start";
    TEKey(kEnd, te);
    EXPECT_EQ(r.selStart, 60);
    EXPECT_EQ(caretX(60), r.viewRect.right - 1) << "the end sits at the right edge";
    TEKey(kHome, te);
    EXPECT_EQ(r.selStart, 0);
    EXPECT_EQ(r.destRect.left, r.viewRect.left);
    for (int i = 1; i <= 60; ++i) {
        TEKey(kRight, te);
        ASSERT_EQ(r.selStart, i);
        ASSERT_TRUE(shown(i)) << "right to " << i;
    }
    for (int i = 59; i >= 0; --i) {
        TEKey(kLeft, te);
        ASSERT_TRUE(shown(i)) << "left to " << i;
    }
    // Up and down on the only line go to its ends.
    TEKey(kDown, te);
    EXPECT_EQ(r.selStart, 60);
    TEKey(kUp, te);
    EXPECT_EQ(r.selStart, 0);

    // Typing at the end slides the text along; taking characters away slides it back, the
    // end staying at the right edge until the whole text fits.
    TEKey(kEnd, te);
    for (char c : std::string("+-*/")) TEKey(c, te);
    EXPECT_EQ(caretX(64), r.viewRect.right - 1);
    for (int length = 63; length >= 10; --length) {
        TEKey(kBackspace, te);
        ASSERT_EQ(r.teLength, length);
        if (length * cw >= 20 * cw - 1) ASSERT_EQ(caretX(length), r.viewRect.right - 1) << length;
        else ASSERT_EQ(r.destRect.left, r.viewRect.left) << length;
    }
    // Text set anew is shown from its start again, wherever the view was.
    set(kLong);
    TEKey(kEnd, te);
    set(kLong);
    EXPECT_EQ(r.destRect.left, r.viewRect.left);
}

TEST_F(SingleLineTest, ShiftedKeysMoveTheFreeEndOfTheSelection) {
    struct Step {
        bool shift;
        short key;
    };
    struct Case {
        const char* name;
        int start, end; // the selection before the keys
        std::vector<Step> keys;
        int selStart, selEnd;
    } cases[] = {
        {"right twice", 3, 3, {{true, kRight}, {true, kRight}}, 3, 5},
        {"over the anchor", 3, 3, {{true, kRight}, {true, kRight}, {true, kLeft}, {true, kLeft}, {true, kLeft}}, 2, 3},
        {"to the end, then the start", 3, 3, {{true, kEnd}, {true, kHome}}, 0, 3},
        {"down and up", 30, 30, {{true, kDown}, {true, kUp}}, 0, 30},
        {"a set selection moves at its end", 2, 6, {{true, kLeft}}, 2, 5},
        {"nothing left of the start", 0, 0, {{true, kLeft}}, 0, 0},
        {"a plain left drops it at its start", 3, 3, {{true, kRight}, {true, kRight}, {false, kLeft}}, 3, 3},
        {"a plain right at its end", 3, 3, {{true, kLeft}, {true, kLeft}, {false, kRight}}, 3, 3},
        {"other keys do nothing", 4, 7, {{true, 'a'}, {true, 13}}, 4, 7},
    };
    make(8);
    const TERec& r = **te;
    for (const Case& c : cases) {
        set(kLong);
        TESetSelect(c.start, c.end, te);
        for (const Step& s : c.keys) {
            int before = r.selStart;
            if (s.shift) TEKeyExtend(s.key, te);
            else TEKey(s.key, te);
            // The end that moved is always in view.
            EXPECT_TRUE(shown(r.selStart != before ? r.selStart : r.selEnd)) << c.name;
        }
        EXPECT_EQ(r.selStart, c.selStart) << c.name;
        EXPECT_EQ(r.selEnd, c.selEnd) << c.name;
        EXPECT_EQ(r.teLength, 60) << c.name;
    }
}

TEST_F(SingleLineTest, DragsPastEitherEdgeSlideTheText) {
    make(20);
    const TERec& r = **te;
    set(kLong);
    // Pressed on the third character and held right of the field: the text slides left
    // until its end shows, and the selection runs to it.
    script("down " + at(r.viewRect.left + 2 * cw + 1) + "\n");
    host->feedAll();
    std::string moves;
    for (int i = 0; i < 80; ++i) moves += "move " + at(r.viewRect.right + 15) + "\n";
    script(moves + "up " + at(r.viewRect.right + 15) + "\n");
    TEClick(Point{short(r.viewRect.top + 3), short(r.viewRect.left + 2 * cw + 1)}, false, te);
    EXPECT_EQ(r.selStart, 2);
    EXPECT_EQ(r.selEnd, 60);
    EXPECT_EQ(caretX(60), r.viewRect.right - 1);

    // And back past the left edge: the start shows again, never more.
    script("down " + at(r.viewRect.right - 2) + "\n");
    host->feedAll();
    moves.clear();
    for (int i = 0; i < 80; ++i) moves += "move " + at(r.viewRect.left - 15) + "\n";
    script(moves + "up " + at(r.viewRect.left - 15) + "\n");
    TEClick(Point{short(r.viewRect.top + 3), short(r.viewRect.right - 2)}, false, te);
    EXPECT_EQ(r.destRect.left, r.viewRect.left);
    EXPECT_EQ(r.selStart, 0);
    EXPECT_EQ(r.selEnd, 60);
    // The end first pressed stays; Shift with a key moves the end the drag left free.
    TEKeyExtend(kRight, te);
    EXPECT_EQ(r.selStart, 1);
    EXPECT_EQ(r.selEnd, 60);
}

TEST_F(SingleLineTest, ALineLongerThanAnyViewCanSlideStaysUsable) {
    // Far wider than the coordinates of a rectangle reach: the text stops sliding at their
    // limit, and the keys still go where they should.
    make(20);
    const TERec& r = **te;
    set(std::string(teMaxLength, 'w'));
    TEKey(kEnd, te);
    EXPECT_EQ(r.selStart, teMaxLength);
    EXPECT_LE(r.destRect.right, r.viewRect.right);
    TEKeyExtend(kHome, te);
    EXPECT_EQ(r.selStart, 0);
    EXPECT_EQ(r.selEnd, teMaxLength);
    EXPECT_EQ(r.destRect.left, r.viewRect.left);
    TEKey(8, te);
    EXPECT_EQ(r.teLength, 0);
}

TEST_F(SingleLineTest, InkStaysInTheViewAndShowsTheCaretsPart) {
    make(20);
    const TERec& r = **te;
    OpaqueGrafPtr* p = GetWindowPort(win);
    set("#" + std::string(58, ' ') + "#");
    TEDeactivate(te); // no caret: only the two marks are dark
    auto inkColumns = [&](int from, int to) {
        int n = 0;
        for (int h = from; h < to; ++h)
            for (int v = 0; v < p->height; ++v)
                if (p->pixels[(std::size_t(v) * p->width + h) * 4] < 128) {
                    ++n;
                    break;
                }
        return n;
    };
    auto inkOutside = [&]() {
        int n = 0;
        for (int v = 0; v < p->height; ++v)
            for (int h = 0; h < p->width; ++h) {
                bool in = h >= r.viewRect.left && h < r.viewRect.right && v >= r.viewRect.top && v < r.viewRect.bottom;
                n += !in && p->pixels[(std::size_t(v) * p->width + h) * 4] < 128;
            }
        return n;
    };
    for (short key : {kEnd, kHome}) {
        TEKey(key, te);
        TEUpdate(&r.viewRect, te);
        EXPECT_EQ(inkOutside(), 0) << key;
        // The mark at the caret's side shows, the other one is out of view.
        int left = inkColumns(r.viewRect.left, r.viewRect.left + 2 * cw);
        int right = inkColumns(r.viewRect.right - 2 * cw, r.viewRect.right);
        EXPECT_EQ(left > 0, key == kHome) << key;
        EXPECT_EQ(right > 0, key == kEnd) << key;
    }
}

} // namespace
