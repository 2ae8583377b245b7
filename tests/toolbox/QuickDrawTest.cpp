// Ports, regions, drawing, text, CopyBits and pictures.
#include "HeadlessFixture.h"

#include "Faults/Faults.h"
#include "QuickDraw/Draw.h"
#include "QuickDraw/Port.h"
#include "QuickDraw/Region.h"
#include "tb/Memory.h"
#include "tb/ResourceData.h"
#include "tb/Resources.h"

#include <array>

namespace {

using QuickDrawTest = HeadlessTest;

// Brings the port's pixel store up to date first, then reads the first three of the four bytes
// stored per pixel, row by row at the port's width; for example, h=10, v=2 in a 200-wide port
// starts at byte (2*200+10)*4 = 1640.
std::array<int, 3> pixelOf(CGrafPtr port, int h, int v) {
    tb::syncPort(port);
    const std::uint8_t* p = &port->pixels[(std::size_t(v) * port->width + h) * 4];
    return {p[0], p[1], p[2]};
}

// Colours are 16 bits per channel, but the pixels checked below hold 8 bits, so 0xFFFF reads back
// as 255.
const RGBColor kRed{0xFFFF, 0, 0};
const RGBColor kBlue{0, 0, 0xFFFF};
const RGBColor kBlack{0, 0, 0};
const RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};

// A copy between rectangles of one size takes whole rows; it must give exactly what the
// per-pixel path gives, wherever either rectangle runs off its port.
TEST(Blit, SameSizeCopyMatchesThePerPixelPath) {
    OpaqueGrafPtr src;
    src.resize(40, 30);
    // i/160 is the row index, since 40 pixels times 4 bytes is 160, so each row's pattern is
    // shifted from the last; for example, i=161 gives (1127+1) mod 256 = 104.
    for (std::size_t i = 0; i < src.pixels.size(); ++i) src.pixels[i] = std::uint8_t(i * 7 + i / 160);
    // Rects are top, left, bottom, right, so this covers all 30 rows and 40 columns of the source.
    const Rect srcAll{0, 0, 30, 40};
    struct Case {
        const char* what;
        Rect from, to; // top, left, bottom, right
    } cases[] = {
        {"whole, in place", srcAll, Rect{0, 0, 30, 40}},
        {"inside, shifted", Rect{5, 3, 20, 33}, Rect{10, 20, 25, 50}},
        {"off the destination's top left", srcAll, Rect{-7, -11, 23, 29}},
        {"off the destination's bottom right", srcAll, Rect{40, 50, 70, 90}},
        {"larger than the destination", Rect{-20, -20, 60, 70}, Rect{-30, -25, 50, 65}},
        {"source partly outside its port", Rect{-5, 30, 10, 55}, Rect{0, 0, 15, 25}},
        {"source wholly outside", Rect{31, 41, 40, 50}, Rect{0, 0, 9, 9}},
        {"destination wholly outside", srcAll, Rect{100, 100, 130, 140}},
        {"empty", Rect{5, 5, 5, 9}, Rect{0, 0, 0, 4}},
        {"scaled, for comparison", Rect{0, 0, 15, 20}, Rect{0, 0, 30, 40}},
    };
    // Each case starts two 60 by 45 destinations from the same 0x33 fill, copies with the row path
    // into one and the scaled path into the other, and counts the bytes that differ across all
    // four channels.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpaqueGrafPtr rows, perPixel;
        rows.resize(60, 45);
        std::fill(rows.pixels.begin(), rows.pixels.end(), std::uint8_t(0x33));
        perPixel.resize(60, 45);
        perPixel.pixels = rows.pixels;
        tb::qd::blit(&src, c.from, &rows, c.to);
        tb::qd::blitScaled(&src, c.from, &perPixel, c.to);
        int differ = 0;
        for (std::size_t i = 0; i < rows.pixels.size(); ++i) differ += rows.pixels[i] != perPixel.pixels[i];
        EXPECT_EQ(differ, 0);
    }
    // Within a clip the copy stops at its edges as every primitive does.
    OpaqueGrafPtr dst;
    dst.resize(60, 45);
    // Rows 4 to 9 and columns 6 to 15; the bottom and right edges are excluded.
    const Rect limit{4, 6, 10, 16};
    tb::qd::setClip(&dst, &limit);
    // dst is never filled here, so the checks below expect the 0xFF it had after resize wherever
    // the clip kept the copy out.
    tb::qd::blit(&src, srcAll, &dst, Rect{0, 0, 30, 40});
    tb::qd::setClip(&dst, nullptr);
    // Compares the three colour bytes at one point; the copy lands at 0,0 at the same size, so a
    // point has the same coordinates in dst (60 wide) and src (40 wide).
    const auto same = [&](int h, int v) {
        return std::equal(&dst.pixels[(std::size_t(v) * 60 + h) * 4], &dst.pixels[(std::size_t(v) * 60 + h) * 4 + 3],
                          &src.pixels[(std::size_t(v) * 40 + h) * 4]);
    };
    // (6,4) is the clip's top-left pixel and (15,9) its bottom-right one.
    EXPECT_TRUE(same(6, 4));
    EXPECT_TRUE(same(15, 9));
    // Column 16 and row 10 are the first ones past the clip's excluded edges.
    EXPECT_EQ(dst.pixels[(std::size_t(9) * 60 + 16) * 4], 0xFF) << "right of the clip";
    EXPECT_EQ(dst.pixels[(std::size_t(10) * 60 + 6) * 4], 0xFF) << "below the clip";
}

TEST(Regions, DifferenceAndUnionAnswerPointQueries) {
    RgnHandle a = NewRgn(), b = NewRgn(), r = NewRgn();
    SetRectRgn(a, 0, 0, 100, 100);
    SetRectRgn(b, 25, 25, 75, 75);
    // r becomes the 100-pixel square with a hole over columns and rows 25 to 74.
    DiffRgn(a, b, r);
    struct Case {
        short h, v;
        bool in;
    } frame[] = {{0, 0, true}, {99, 99, true}, {100, 50, false}, {24, 50, true}, {25, 50, false},
                 {74, 74, false}, {75, 74, true}, {50, 24, true}, {50, 75, true}, {-1, 0, false}};
    // Point takes v first, so the table's h and v are swapped here. The hole's near edges (25)
    // fall outside r and its far edges (75) inside, while the square's own right edge at 100 falls
    // outside.
    for (const Case& c : frame) EXPECT_EQ(bool(PtInRgn(Point{c.v, c.h}, r)), c.in) << c.h << "," << c.v;
    Rect bounds;
    // The hole is interior, so the bounds stay those of the whole square.
    GetRegionBounds(r, &bounds);
    Rect whole{0, 0, 100, 100};
    EXPECT_TRUE(EqualRect(&bounds, &whole));

    // Putting the hole back gives the whole square again.
    UnionRgn(r, b, r);
    // Samples every seventh point in each direction, including points that lay in the hole.
    for (short v = 0; v < 100; v += 7)
        for (short h = 0; h < 100; h += 7) EXPECT_TRUE(PtInRgn(Point{v, h}, r));

    // A rect that overlaps one edge only cuts that part; offsetting moves the answers.
    SetRectRgn(b, 90, -10, 200, 200);
    // b covers every column from 90 on and every row of a, so r keeps columns 0 to 89.
    DiffRgn(a, b, r);
    EXPECT_TRUE(PtInRgn(Point{50, 89}, r));
    EXPECT_FALSE(PtInRgn(Point{50, 90}, r));
    // dh=10 and dv=20 move r to columns 10 to 99 and rows 20 to 119. The point v=70, h=99 is now
    // inside, and row 19 lies above r's new top.
    OffsetRgn(r, 10, 20);
    EXPECT_TRUE(PtInRgn(Point{70, 99}, r));
    EXPECT_FALSE(PtInRgn(Point{19, 50}, r));

    // Subtracting everything leaves an empty region with empty bounds.
    DiffRgn(b, b, r);
    EXPECT_TRUE(EmptyRgn(r));
    GetRegionBounds(r, &bounds);
    EXPECT_TRUE(EmptyRect(&bounds));
    // a intersected with b is rows 0 to 99 and columns 90 to 99, written as top 0, left 90, bottom
    // 100, right 100.
    SectRgn(a, b, r);
    GetRegionBounds(r, &bounds);
    Rect overlap{0, 90, 100, 100};
    EXPECT_TRUE(EqualRect(&bounds, &overlap));
    DisposeRgn(a);
    DisposeRgn(b);
    DisposeRgn(r);
}

TEST(Regions, TheCursorRegionDanceDoesNotFragment) {
    // What the program's cursor upkeep does on every mouse-moved event: desktop minus the
    // old region, back and forth. The answers stay right and the region stays small.
    RgnHandle desk = NewRgn(), cursor = NewRgn(), next = NewRgn();
    // Arguments are left, top, right, bottom; the cursor square lies wholly inside the desktop.
    SetRectRgn(desk, 0, 22, 1280, 1024);
    SetRectRgn(cursor, 300, 300, 500, 500);
    // Each pass replaces cursor with its complement inside desk. After 50 passes (an even number),
    // desk minus (desk minus square) is the square again.
    for (int i = 0; i < 50; ++i) {
        DiffRgn(desk, cursor, next);
        CopyRgn(next, cursor);
    }
    EXPECT_TRUE(PtInRgn(Point{400, 400}, cursor)) << "an even number of flips gives the square back";
    EXPECT_FALSE(PtInRgn(Point{600, 600}, cursor));
    // The region is kept as a list of rectangles; repeated complementing must not leave the square
    // split into pieces.
    EXPECT_EQ(cursor->rects.size(), 1u);

    // Strips added side by side make one rectangle, not a hundred.
    RgnHandle strip = NewRgn();
    SetEmptyRgn(next);
    // A hundred one-column strips cover columns 0 to 99 and rows 0 to 49.
    for (short h = 0; h < 100; ++h) {
        SetRectRgn(strip, h, 0, short(h + 1), 50);
        UnionRgn(next, strip, next);
    }
    EXPECT_EQ(next->rects.size(), 1u);
    // v=49, h=99 is the bottom-right pixel of the merged strips.
    EXPECT_TRUE(PtInRgn(Point{49, 99}, next));
    DisposeRgn(strip);
    DisposeRgn(desk);
    DisposeRgn(cursor);
    DisposeRgn(next);
}

TEST(Rects, InsetOffsetAndSectClampAndEmpty) {
    Rect r;
    SetRect(&r, 10, 20, 30, 40);
    // With left 10 and right 30, an inset of 15 gives left 25 and right 15, which is inverted.
    InsetRect(&r, 15, 0); // past the middle
    EXPECT_TRUE(EmptyRect(&r));
    SetRect(&r, 32000, 0, 32700, 10);
    // 32700+1000 = 33700 is past the largest short.
    OffsetRect(&r, 1000, 0);
    EXPECT_EQ(r.right, 32767) << "clamped, not wrapped";
    Rect a{0, 0, 10, 10}, b{20, 20, 30, 30}, out;
    // With no overlap, the call reports false and still writes an empty rect.
    EXPECT_FALSE(SectRect(&a, &b, &out));
    EXPECT_TRUE(EmptyRect(&out));
    EXPECT_TRUE(PtInRect(Point{0, 0}, &a));
    // Point is v first, so this is row 10: the bottom edge is excluded.
    EXPECT_FALSE(PtInRect(Point{10, 0}, &a));
}

TEST_F(QuickDrawTest, PortsSwapAndConvertCoordinates) {
    // From the conversions below, the arguments read as left, top, right, bottom: content starts
    // at global (100,200) and is 300 by 300.
    WindowRef w = makeWindow(100, 200, 400, 500);
    CGrafPtr old = nullptr;
    // Clearing the current port first means the swap must report a null old port.
    SetPort(nullptr);
    // The swap reports true because the current port changed.
    EXPECT_TRUE(QDSwapPort(GetWindowPort(w), &old));
    EXPECT_EQ(old, nullptr);
    GrafPtr now;
    GetPort(&now);
    EXPECT_EQ(now, GetWindowPort(w));
    Point p{0, 0};
    LocalToGlobal(&p);
    EXPECT_EQ(p.h, 100);
    EXPECT_EQ(p.v, 200);
    GlobalToLocal(&p);
    EXPECT_EQ(p.h, 0);
    // The content's origin moves to h=10, v=60, so local (5,5) maps to (15,65).
    MoveWindow(w, 10, 60, false);
    p = Point{5, 5};
    LocalToGlobal(&p);
    EXPECT_EQ(p.h, 15);
    EXPECT_EQ(p.v, 65);
    Rect b;
    GetWindowPortBounds(w, &b);
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.right, 300);
    EXPECT_EQ(b.bottom, 300);
    // Swapping to the port that is already current reports false, and a null place for the old
    // port is accepted.
    EXPECT_FALSE(QDSwapPort(GetWindowPort(w), nullptr));
    // Disposing of the current port's window leaves no dangling current port.
    DisposeWindow(w);
    // The port just disposed of was current; afterwards the current port is null.
    GetPort(&now);
    EXPECT_EQ(now, nullptr);
}

TEST_F(QuickDrawTest, ShapesFillWithTheirColours) {
    WindowRef w = makeWindow(100, 100, 300, 300);
    SetPortWindowPort(w);
    CGrafPtr port = GetWindowPort(w);
    RGBForeColor(&kRed);
    RGBBackColor(&kBlue);
    Rect r{10, 10, 50, 50};
    // Erasing uses the back colour (blue) over pixels 10 to 49. Pixel (50,50) keeps the window's
    // white.
    EraseRect(&r);
    EXPECT_EQ(pixelOf(port, 10, 10), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(pixelOf(port, 49, 49), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(pixelOf(port, 50, 50), (std::array<int, 3>{255, 255, 255}));
    // The frame is one pixel wide in the fore colour, so columns 10 and 49 turn red while column
    // 11 stays blue.
    FrameRect(&r);
    EXPECT_EQ(pixelOf(port, 10, 30), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(pixelOf(port, 49, 30), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(pixelOf(port, 11, 30), (std::array<int, 3>{0, 0, 255}));
    PaintRect(&r);
    EXPECT_EQ(pixelOf(port, 30, 30), (std::array<int, 3>{255, 0, 0}));
    RGBColor got;
    GetForeColor(&got);
    EXPECT_EQ(got.red, 0xFFFF);
    // Off the store: clipped, nothing written, no crash.
    Rect far{-30000, -30000, 30000, 30000};
    RGBForeColor(&kBlack);
    // The rectangle covers the whole 200 by 200 port after clipping, down to its last pixel at
    // (199,199).
    PaintRect(&far);
    EXPECT_EQ(pixelOf(port, 199, 199), (std::array<int, 3>{0, 0, 0}));
    MoveTo(0, 0);
    RGBForeColor(&kWhite);
    // The white diagonal passes through (100,100) but not the pixel below it.
    LineTo(199, 199);
    EXPECT_EQ(pixelOf(port, 100, 100), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(pixelOf(port, 100, 101), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(QuickDrawTest, TextDrawsInTheForeColourAndAdvancesThePen) {
    WindowRef w = makeWindow(100, 100, 400, 200);
    SetPortWindowPort(w);
    CGrafPtr port = GetWindowPort(w);
    TextFont(4);
    TextSize(12);
    RGBForeColor(&kRed);
    MoveTo(10, 50);
    // Pascal string: the first byte holds the length, 4.
    const unsigned char text[] = "\x04MMMM";
    DrawString(text);
    Point pen;
    GetPen(&pen);
    // Drawing moves the pen right by exactly the string's width.
    EXPECT_EQ(pen.h, 10 + StringWidth(text));
    EXPECT_EQ(StringWidth(text), 4 * CharWidth('M')) << "Monaco is monospaced";
    FontInfo info;
    GetFontInfo(&info);
    EXPECT_GT(info.ascent, 5);
    // Some pixel under the glyphs is red-ish, none is blue or green.
    int reds = 0;
    // Scans every row from ascent above the baseline at 50 to descent below it, across the drawn
    // width.
    for (int v = 50 - info.ascent; v < 50 + info.descent; ++v)
        for (int h = 10; h < pen.h; ++h) {
            auto p = pixelOf(port, h, v);
            if (p[0] == 255 && p[1] < 128) ++reds;
            // Red ink blended with the white ground lowers green and blue together, so they stay
            // equal at every pixel.
            EXPECT_EQ(p[1], p[2]) << "blended toward red only";
        }
    EXPECT_GT(reds, 10);
    // Nothing above the ascent.
    for (int h = 10; h < pen.h; ++h) EXPECT_EQ(pixelOf(port, h, 50 - info.ascent - 3), (std::array<int, 3>{255, 255, 255}));
}

TEST_F(QuickDrawTest, CopyBitsScalesBetweenPorts) {
    WindowRef a = makeWindow(100, 100, 200, 200);
    WindowRef b = makeWindow(300, 100, 500, 300);
    SetPortWindowPort(a);
    // top 0, left 0, bottom 100, right 50: the left half, columns 0 to 49.
    Rect left{0, 0, 100, 50};
    RGBForeColor(&kRed);
    PaintRect(&left);
    Rect all{0, 0, 100, 100}, big{0, 0, 200, 200};
    // Copies 100 by 100 into 200 by 200. Each source column doubles, so source column 49 becomes
    // 98 and 99, and column 50 starts at 100.
    CopyBits(GetPortBitMapForCopyBits(GetWindowPort(a)), GetPortBitMapForCopyBits(GetWindowPort(b)), &all, &big, srcCopy, nullptr);
    EXPECT_EQ(pixelOf(GetWindowPort(b), 99, 150), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(pixelOf(GetWindowPort(b), 100, 150), (std::array<int, 3>{255, 255, 255}));
}

TEST_F(QuickDrawTest, PictureRecordsTheCopiedPixelsAndTheFrame) {
    WindowRef w = makeWindow(100, 100, 140, 130); // 40 x 30
    SetPortWindowPort(w);
    CGrafPtr port = GetWindowPort(w);
    // top 0, left 0, bottom 30, right 20: the left 20 columns over the full 30 rows.
    Rect half{0, 0, 30, 20};
    RGBForeColor(&kBlue);
    PaintRect(&half);
    RGBForeColor(&kBlack);
    Rect bounds;
    GetPortBounds(port, &bounds);
    PicHandle pic = OpenPicture(&bounds);
    ASSERT_NE(pic, nullptr);
    const BitMap* bits = GetPortBitMapForCopyBits(port);
    // Copying the port onto itself while recording puts its pixels in the picture; the frame is
    // recorded in black.
    CopyBits(bits, bits, &bounds, &bounds, srcCopy, nullptr);
    FrameRect(&bounds);
    ClosePicture();
    EXPECT_TRUE(EqualRect(&(*pic)->picFrame, &bounds));
    Size size = GetHandleSize(reinterpret_cast<Handle>(pic));
    // 40*30*4 = 4800 bytes, one RGBA per pixel.
    EXPECT_GE(size, Size(40 * 30 * 4)) << "the pixels are in the picture";
    // picSize is 16 bits and holds the low 16 bits of the handle size; for example, 70000 would
    // give 4464.
    EXPECT_EQ((*pic)->picSize, SInt16(size & 0xFFFF));

    // The window changes afterwards; the picture keeps what was recorded.
    Rect all = bounds;
    RGBForeColor(&kRed);
    // Painting over the window after recording has ended lets playback show whether the blue came
    // from the picture.
    PaintRect(&all);

    // Played back twice the size into another window.
    WindowRef target = makeWindow(300, 100, 400, 200);
    SetPortWindowPort(target);
    // 80 wide and 60 tall: twice the 40 by 30 frame.
    Rect dst{0, 0, 60, 80};
    DrawPicture(pic, &dst);
    CGrafPtr tp = GetWindowPort(target);
    // Column 0 is the frame. Column 10 is source column 5, inside the blue; column 60 is source
    // column 30, past the blue's 20 columns.
    EXPECT_EQ(pixelOf(tp, 0, 30), (std::array<int, 3>{0, 0, 0})) << "the recorded frame";
    EXPECT_EQ(pixelOf(tp, 10, 30), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(pixelOf(tp, 60, 30), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(pixelOf(tp, 90, 30), (std::array<int, 3>{255, 255, 255})) << "outside the target rect";
    KillPicture(pic);

    // A picture truncated by hand stops at the damage instead of reading past it.
    PicHandle again = OpenPicture(&bounds);
    // Nothing is drawn between opening and closing, so the picture is only its header.
    SetPortWindowPort(w);
    ClosePicture();
    // Cuts the handle to the header plus one byte; the test only requires playback to return.
    SetHandleSize(reinterpret_cast<Handle>(again), sizeof(Picture) + 1);
    DrawPicture(again, &dst);
    KillPicture(again);
}

TEST_F(QuickDrawTest, PictureWithoutMemoryHasAnEmptyFrame) {
    WindowRef w = makeWindow(100, 100, 140, 130);
    SetPortWindowPort(w);
    Rect bounds;
    GetWindowPortBounds(w, &bounds);
    // The failure may hit the picture's first block or its growth when it closes.
    for (bool failAtOpen : {true, false}) {
        PicHandle pic = nullptr;
        // Arming before opening hits the picture's first block; arming after hits its growth when
        // it closes.
        if (failAtOpen) {
            tb::faults::arm(tb::faults::Fault::memory);
            pic = OpenPicture(&bounds);
        } else {
            pic = OpenPicture(&bounds);
            tb::faults::arm(tb::faults::Fault::memory);
        }
        // Even after the fault, a handle comes back, and the failure shows as an empty frame.
        ASSERT_NE(pic, nullptr);
        const BitMap* bits = GetPortBitMapForCopyBits(GetWindowPort(w));
        CopyBits(bits, bits, &bounds, &bounds, srcCopy, nullptr);
        ClosePicture();
        EXPECT_TRUE(EmptyRect(&(*pic)->picFrame)) << failAtOpen;
        // Locking and unlocking check the handle is still a handle the memory calls accept.
        HLock(reinterpret_cast<Handle>(pic));
        HUnlock(reinterpret_cast<Handle>(pic));
        KillPicture(pic);
        // Taken before the next round, so each round arms the fault anew.
        tb::faults::take(tb::faults::Fault::memory);
    }
}

TEST_F(QuickDrawTest, ThemeAndColourCursorsAreNamed) {
    struct Case {
        ThemeCursor theme;
        const char* name;
    } cases[] = {{kThemeIBeamCursor, "ibeam"}, {kThemeCrossCursor, "cross"}, {kThemeWatchCursor, "watch"},
                 {kThemeArrowCursor, "arrow"}, {99, "arrow"}};
    // Theme cursor 99 is not one of the listed ones and is shown as the arrow.
    for (const Case& c : cases) {
        SetThemeCursor(c.theme);
        EXPECT_EQ(host->cursorName(), c.name);
    }
    // No 'crsr' resource 4711 is registered.
    EXPECT_EQ(GetCCursor(4711), nullptr) << "a missing resource is a null handle";

    // A colour cursor: 2x2 pixels with its hot spot; a short resource is refused.
    tb::res::Writer crsr;
    // Width 2, height 2 and the hot spot at (1,1), followed by four 32-bit pixels: 24 bytes in
    // all.
    crsr.s16(2).s16(2).s16(1).s16(1);
    for (int i = 0; i < 4; ++i) crsr.u32(0xFF0000FF);
    tb::registerResource(FOUR_CHAR("crsr"), 129, crsr.data());
    // Only the first 12 bytes are registered as 130: the 8-byte header and one of the four pixels.
    tb::registerResource(FOUR_CHAR("crsr"), 130, crsr.data().data(), 12);
    CCrsrHandle zoomOut = GetCCursor(129);
    ASSERT_NE(zoomOut, nullptr);
    SetCCursor(zoomOut);
    // The host shows colour cursor 129 under the name zoomout.
    EXPECT_EQ(host->cursorName(), "zoomout");
    DisposeCCursor(zoomOut);
    EXPECT_EQ(GetCCursor(130), nullptr);
    // Both resources are removed so they do not outlast this test.
    tb::unregisterResource(FOUR_CHAR("crsr"), 129);
    tb::unregisterResource(FOUR_CHAR("crsr"), 130);
}

} // namespace
