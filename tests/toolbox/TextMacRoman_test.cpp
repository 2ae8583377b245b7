/*
 * Checks the MacRoman conversions against their own contract. The 256 codes map one-to-one onto
 * Unicode and survive a trip through UTF-8, and selected codes map to fixed code points and byte
 * sequences. Line ends change only when the flag asks for it, and anything MacRoman cannot hold
 * becomes '?'. The Symbol encoding reads Latin letters as Greek, and clipboard text comes out
 * holding only printable bytes, tab and CR. The tests share no state and may run in any order.
 */
#include "Text/MacRoman.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace tb::text;

TEST(MacRoman, EveryCodeRoundTripsThroughUnicodeAndUtf8) {
    // Collecting each mapped code point proves the table is one-to-one: a duplicate makes insert
    // return false, so two codes sharing a character fail here instead of one being lost on the
    // way back.
    std::set<char32_t> seen;
    std::string all;
    for (int c = 0; c < 256; ++c) {
        const char32_t ch = macRomanToUnicode(static_cast<unsigned char>(c));
        EXPECT_TRUE(seen.insert(ch).second) << "two codes share U+" << std::hex << std::uint32_t(ch);
        // The reverse lookup must return the very code, so unicodeToMacRoman inverts all 256
        // values, the control range below 0x20 included.
        EXPECT_EQ(unicodeToMacRoman(ch), c) << "code " << c;
        all += static_cast<char>(c);
    }
    // With the line-end flag off, the CR byte in the 256-byte string passes through unchanged both
    // ways, which is what lets the whole string compare equal.
    EXPECT_EQ(utf8ToMacRoman(macRomanToUtf8(all, false), false), all);
}

TEST(MacRoman, ProgramCharactersAndLookAlikes) {
    struct Case {
        unsigned char code;
        char32_t ch;
        const char* utf8;
    };
    const Case cases[] = {
        {0xB5, 0x00B5, "\xC2\xB5"},     // micro sign
        {0xBD, 0x03A9, "\xCE\xA9"},     // Omega
        {0xB9, 0x03C0, "\xCF\x80"},     // pi
        {0xCA, 0x00A0, "\xC2\xA0"},     // no-break space
        {0xF0, 0xF8FF, "\xEF\xA3\xBF"}, // private-use logo
        {0xDB, 0x20AC, "\xE2\x82\xAC"}, // euro
        {0x80, 0x00C4, "\xC3\x84"},
        {0xFF, 0x02C7, "\xCB\x87"},
        {'A', 'A', "A"},
    };
    // Each case is checked three ways: code to code point, one-byte string to UTF-8, and UTF-8
    // back to that byte, with the flag on, which only touches line ends.
    for (const auto& c : cases) {
        EXPECT_EQ(macRomanToUnicode(c.code), c.ch) << int(c.code);
        EXPECT_EQ(macRomanToUtf8(std::string(1, char(c.code)), true), c.utf8) << int(c.code);
        EXPECT_EQ(utf8ToMacRoman(c.utf8, true), std::string(1, char(c.code))) << int(c.code);
    }
    // Text pasted from outside often writes these with the Greek or ohm letters.
    EXPECT_EQ(unicodeToMacRoman(0x03BC), 0xB5);
    // These mappings go one way only: the cases above show 0xB5 and 0xBD come back as U+00B5 and
    // U+03A9, so the look-alikes fold in and are not restored.
    EXPECT_EQ(unicodeToMacRoman(0x2126), 0xBD);
}

TEST(MacRoman, LineEndsConvertOnlyWhenAsked) {
    EXPECT_EQ(macRomanToUtf8("a\rb\r", true), "a\nb\n");
    EXPECT_EQ(macRomanToUtf8("a\rb", false), "a\rb");
    // With the flag on, LF, the CR LF pair and a lone CR each become one CR, so "b\r\n" gives a
    // single CR and not two.
    EXPECT_EQ(utf8ToMacRoman("a\nb\r\nc\rd", true), "a\rb\rc\rd");
    EXPECT_EQ(utf8ToMacRoman("a\nb", false), "a\nb");
}

TEST(MacRoman, UnmappableAndMalformedBecomeQuestionMarks) {
    EXPECT_EQ(unicodeToMacRoman(0x4E2D), -1);
    EXPECT_EQ(utf8ToMacRoman("x\xE4\xB8\xADy", true), "x?y");    // a Han character
    EXPECT_EQ(utf8ToMacRoman("x\xF0\x9F\x98\x80y", true), "x?y"); // outside the BMP
    EXPECT_EQ(utf8ToMacRoman("x\xFFy", true), "x?y");             // never valid
    // An overlong two-byte form counts as two bad bytes and gives two '?', whereas a well-formed
    // character MacRoman lacks gives one, however many bytes it has.
    EXPECT_EQ(utf8ToMacRoman("x\xC0\xB5y", true), "x??y");        // overlong form
    // A sequence cut off by the end of the input likewise gives one '?' per leftover byte, here
    // two.
    EXPECT_EQ(utf8ToMacRoman("x\xE2\x82", true), "x??");          // cut off at the end
}

TEST(MacRoman, SymbolEncodingShowsGreekForLatinLetters) {
    struct Case {
        unsigned char code;
        char32_t ch;
    };
    const Case cases[] = {
        {'m', 0x03BC}, {'l', 0x03BB}, {'r', 0x03C1}, {'p', 0x03C0}, {'a', 0x03B1},
        {'j', 0x03D5}, {'v', 0x03D6}, {'q', 0x03B8}, {'z', 0x03B6}, {'W', 0x03A9},
        {'D', 0x0394}, {'S', 0x03A3}, {'L', 0x039B}, {'1', '1'},    {'(', '('},
        {'.', '.'},    {' ', ' '},    {0xB3, 0x2265}, {0xA5, 0x221E},
    };
    // The cases mix letters that turn Greek with digits, punctuation and space that stay as they
    // are, and two high codes that map to math signs.
    for (const auto& c : cases) EXPECT_EQ(symbolToUnicode(c.code), c.ch) << "code " << int(c.code);
}

TEST(MacRoman, TextFromAnotherProgramIsMadeSafeForTheConsole) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string macRoman;
    };
    const Case cases[] = {
        {"line ends", "a\r\nb\nc\rd\n\r", "a\rb\rc\rd\r\r"},
        {"NUL and controls go, tab stays", std::string("a\0b\x01\x1B\tc\x7F", 9), "ab\tc"},
        {"C1 controls go", "a\xC2\x85" "b\xC2\x9F" "c", "abc"},
        {"characters MacRoman has", "\xC2\xB5 \xCE\xBC \xC3\xA9 \xE2\x82\xAC", "\xB5 \xB5 \x8E \xDB"},
        {"characters it lacks", "x\xE4\xB8\xAD\xF0\x9F\x98\x80y", "x??y"},
        {"malformed UTF-8 is one '?' a byte", "x\xFF\xC0\xB5\xE2\x82", "x?????"},
        {"a cut-off sequence before a line end", "x\xE2\x82\ny", "x??\ry"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        // Beyond utf8ToMacRoman, this path drops NUL, the C0 controls other than tab, DEL and the
        // C1 range, and turns every kind of line end into CR.
        std::string got = clipboardTextToMacRoman(c.utf8);
        EXPECT_EQ(got, c.macRoman) << c.name;
        // Whatever came in, every byte out is printable MacRoman, tab or CR.
        for (unsigned char b : got) EXPECT_TRUE(b >= 0x20 || b == '\t' || b == '\r') << c.name;
    }
}
