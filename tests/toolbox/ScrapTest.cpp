// The scrap: 'TEXT' through the host clipboard with its character set and line ends,
// private flavours, errors, and what `print clipboard` shows.
#include "HeadlessFixture.h"

#include "tb/QuickDraw.h"
#include "tb/Scrap.h"

#include <string>

namespace {

using ScrapTest = HeadlessTest;

std::string flavorText(ScrapRef s) {
    Size n = 0;
    if (GetScrapFlavorSize(s, kScrapFlavorTypeText, &n) != noErr) return "<none>";
    std::string t(std::size_t(n), '\0');
    EXPECT_EQ(GetScrapFlavorData(s, kScrapFlavorTypeText, &n, t.data()), noErr);
    t.resize(std::size_t(n));
    return t;
}

TEST_F(ScrapTest, TextGoesToTheHostAsUtf8WithLineFeeds) {
    ScrapRef s = nullptr;
    // Clearing first makes this put the scrap's first text, so it is not refused as a duplicate.
    ASSERT_EQ(ClearCurrentScrap(), noErr);
    ASSERT_EQ(GetCurrentScrap(&s), noErr);
    const char mac[] = "\xB5=3.5\rn=2\r"; // MacRoman mu, CR line ends
    ASSERT_EQ(PutScrapFlavor(s, kScrapFlavorTypeText, 0, Size(sizeof mac - 1), mac), noErr);
    // The mu becomes the two UTF-8 bytes C2 B5, and each CR becomes LF.
    EXPECT_EQ(host->clipboardText(), "\xC2\xB5=3.5\nn=2\n");
    // Reading back through the scrap gives the MacRoman bytes with CRs unchanged.
    EXPECT_EQ(flavorText(s), std::string(mac));
    // A second put of the same flavour is refused and changes nothing.
    EXPECT_EQ(PutScrapFlavor(s, kScrapFlavorTypeText, 0, 1, "x"), duplicateScrapFlavorErr);
    EXPECT_EQ(flavorText(s), std::string(mac));
}

TEST_F(ScrapTest, HostTextIsReadAsMacRomanWithReturns) {
    host->setClipboardText("\xCF\x80 r\xC3\xA9sum\xC3\xA9\nline \xE2\x82\xAC"); // pi, e-acute, euro
    ScrapRef s = nullptr;
    ASSERT_EQ(GetCurrentScrap(&s), noErr);
    // Each UTF-8 character becomes one MacRoman byte (pi 0xB9, e-acute 0x8E, euro 0xDB), and the
    // LF becomes CR.
    EXPECT_EQ(flavorText(s), "\xB9 r\x8Esum\x8E\rline \xDB");
    // A short buffer gets a prefix and the count of what was copied.
    char buf[3] = {0, 0, 0};
    // Asks for 2 bytes of the longer text; n reports the 2 actually copied.
    Size n = 2;
    EXPECT_EQ(GetScrapFlavorData(s, kScrapFlavorTypeText, &n, buf), noErr);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(std::string(buf, 2), "\xB9 ");
}

TEST_F(ScrapTest, PictureStaysInProcessUntilAnotherProgramTakesTheClipboard) {
    host->setClipboardText("old");
    ScrapRef s = nullptr;
    ClearCurrentScrap();
    GetCurrentScrap(&s);
    // Clearing the scrap empties the host clipboard as well.
    EXPECT_EQ(host->clipboardText(), "");
    const unsigned char pict[12] = {0, 12, 0, 0, 0, 0, 0, 10, 0, 10, 0xFF, 0};
    ASSERT_EQ(PutScrapFlavor(s, kScrapFlavorTypePicture, kScrapFlavorMaskNone, 12, pict), noErr);
    Size n = 0;
    // With no text on the scrap, the size query fails with noTypeErr and sets n to 0.
    EXPECT_EQ(GetScrapFlavorSize(s, kScrapFlavorTypeText, &n), noTypeErr);
    EXPECT_EQ(n, 0);
    ASSERT_EQ(GetScrapFlavorSize(s, kScrapFlavorTypePicture, &n), noErr);
    EXPECT_EQ(n, 12);
    unsigned char back[12] = {};
    EXPECT_EQ(GetScrapFlavorData(s, kScrapFlavorTypePicture, &n, back), noErr);
    EXPECT_EQ(std::memcmp(back, pict, 12), 0);

    // Another program writing the clipboard drops the private picture, and text is then read from
    // the host.
    host->setClipboardText("from elsewhere");
    EXPECT_EQ(GetScrapFlavorSize(s, kScrapFlavorTypePicture, &n), noTypeErr);
    EXPECT_EQ(flavorText(s), "from elsewhere");
}

TEST_F(ScrapTest, APictureReachesTheHostAsAnImageBesideItsText) {
    // A 3 by 2 picture: red, green, blue over three greys.
    const std::uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                 10, 10, 10, 255, 20, 20, 20, 255, 30, 30, 30, 255};
    // The frame is top 0, left 0, bottom 2, right 3: 3 wide and 2 tall, matching the pixel rows
    // given.
    std::vector<unsigned char> pict = tb::pictureFromPixels(Rect{0, 0, 2, 3}, rgba, 3, 2);
    ScrapRef s = nullptr;
    ClearCurrentScrap();
    GetCurrentScrap(&s);
    ASSERT_EQ(PutScrapFlavor(s, kScrapFlavorTypePicture, 0, Size(pict.size()), pict.data()), noErr);
    // The host image must have the picture's size and exactly its RGBA bytes.
    auto expectImage = [&](const char* when) {
        const auto& image = host->clipboardImage();
        ASSERT_EQ(image.width, 3) << when;
        ASSERT_EQ(image.height, 2) << when;
        EXPECT_EQ(image.rgba, std::vector<std::uint8_t>(rgba, rgba + sizeof rgba)) << when;
    };
    expectImage("after the picture");
    // Text put in the same clearing joins the picture instead of replacing it.
    ASSERT_EQ(PutScrapFlavor(s, kScrapFlavorTypeText, 0, 2, "hi"), noErr);
    expectImage("after the text");
    EXPECT_EQ(host->clipboardText(), "hi");
    // Clearing for a new copy takes the image away; a picture with an empty frame offers none.
    ClearCurrentScrap();
    // Width 0 means the host has no image.
    EXPECT_EQ(host->clipboardImage().width, 0);
    GetCurrentScrap(&s);
    // top equals bottom, so the frame has no height and no pixels.
    std::vector<unsigned char> empty = tb::pictureFromPixels(Rect{5, 5, 5, 9}, nullptr, 0, 0);
    ASSERT_EQ(PutScrapFlavor(s, kScrapFlavorTypePicture, 0, Size(empty.size()), empty.data()), noErr);
    EXPECT_EQ(host->clipboardImage().width, 0);
}

TEST_F(ScrapTest, BadArgumentsGiveErrorsAndNoWrites) {
    ScrapRef s = nullptr;
    // A null place for the scrap reference is refused with paramErr.
    EXPECT_EQ(GetCurrentScrap(nullptr), paramErr);
    ClearCurrentScrap();
    GetCurrentScrap(&s);
    // A null scrap, a negative size and null data with a nonzero size are each refused before
    // anything is stored; the later put of "abc" succeeds.
    EXPECT_EQ(PutScrapFlavor(nullptr, kScrapFlavorTypeText, 0, 1, "x"), badScrapRefErr);
    EXPECT_EQ(PutScrapFlavor(s, kScrapFlavorTypeText, 0, -1, "x"), paramErr);
    EXPECT_EQ(PutScrapFlavor(s, kScrapFlavorTypeText, 0, 4, nullptr), paramErr);
    EXPECT_EQ(GetScrapFlavorSize(s, kScrapFlavorTypeText, nullptr), paramErr);
    ASSERT_EQ(PutScrapFlavor(s, kScrapFlavorTypeText, 0, 3, "abc"), noErr);
    // A negative request copies nothing: n comes back 0 and the byte after the buffer keeps its
    // 'g'.
    Size n = -5;
    char guard = 'g';
    EXPECT_EQ(GetScrapFlavorData(s, kScrapFlavorTypeText, &n, &guard), noErr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(guard, 'g');
}

TEST_F(ScrapTest, PrintClipboardListsFlavoursThenTextLines) {
    ScrapRef s = nullptr;
    ClearCurrentScrap();
    GetCurrentScrap(&s);
    // 7 bytes of text with one CR, then a 4-byte picture.
    PutScrapFlavor(s, kScrapFlavorTypeText, 0, 7, "one\rtwo");
    PutScrapFlavor(s, kScrapFlavorTypePicture, 0, 4, "PPPP");
    // Each flavour is listed with its type and size, then the text is split at CR into one line
    // per part.
    script("print clipboard\n");
    host->feedAll();
    EXPECT_EQ(out.str(), "clipboard: TEXT 7\nclipboard: PICT 4\nclipboard-text: one\nclipboard-text: two\n");

    // After clearing, the same command prints nothing at all.
    out.str("");
    ClearCurrentScrap();
    script("print clipboard\n");
    host->feedAll();
    EXPECT_EQ(out.str(), "");
}

} // namespace
