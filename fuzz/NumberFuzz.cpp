// Numbers typed into the parameter dialog's fields: read without reading past the text, and what is read writes and reads back.
//
// The first byte picks the number parts and the second the precision, each counted from
// the digit '0' so that a seed stays readable ("000.5" is 0.5 in the C locale at the
// dialog's precision); the rest is the field's text, its first 255 bytes as a Pascal
// string exactly that long.

// The dialog's field readers are private to its file; taking the file in whole reaches
// them without a seam in the dialog itself.
#include "setValues.cpp"

#include "tb/Script.h"

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The dialog's 13, the integer fields' 0, the widest (-1), and some the patterns clamp.
const short kPrecisions[] = {13, 0, -1, 1, 4, 99, 100, -3};

// Parts of real locales: C, a comma with points between groups, a comma with no-break
// spaces between groups, and a system without a number-parts table.
enum PartsChoice { kLocaleC, kCommaPoint, kCommaSpace, kNoTable, kChoices };

NumberParts commaParts(unsigned char group) {
    NumberParts p = tb::plainNumberParts();
    p.decimalSeparator = ',';
    p.groupSeparator = group;
    p.groupSize = 3;
    return p;
}

// The text as a Pascal string on the heap, exactly as long as its length byte says.
std::unique_ptr<unsigned char[]> pascal(const std::uint8_t* data, std::size_t size) {
    const std::size_t n = size > 255 ? 255 : size;
    std::unique_ptr<unsigned char[]> s(new unsigned char[n + 1]);
    s[0] = static_cast<unsigned char>(n);
    if (n) std::memcpy(s.get() + 1, data, n);
    return s;
}

void printPascal(const char* what, const unsigned char* s) {
    std::fprintf(stderr, "%s \"", what);
    for (int i = 1; i <= s[0]; ++i) {
        if (s[i] >= 0x20 && s[i] < 0x7F && s[i] != '"' && s[i] != '\\') std::fputc(s[i], stderr);
        else std::fprintf(stderr, "\\x%02X", s[i]);
    }
    std::fprintf(stderr, "\"\n");
}

[[noreturn]] void fail(const unsigned char* text, const char* what, double a, double b) {
    printPascal("text", text);
    std::fprintf(stderr, "%s: %.17g against %.17g\n", what, a, b);
    __builtin_trap();
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameWriting(const Str255 a, const Str255 b) { return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0; }

// The shape is chosen from the value before rounding: a double just past 100000 (or just
// short of 0.001) is written in scientific form that rounds to 100000 (0.001), and that
// is written in fixed form. Both texts then stand for one and the same double.
bool switchedShape(const Str255 a, const Str255 b) {
    auto scientific = [](const Str255 s) { return std::memchr(s + 1, 'e', s[0]) != nullptr; };
    return scientific(a) != scientific(b);
}

bool readsAs(const Str255 text, double value, short precision) {
    double x = NAN;
    return ConvertStringToDouble(text, &x, precision) && sameBits(x, value);
}

// How far a number written at this precision may lie from the double it was written from:
// half a unit of the last place shown, plus the double's own rounding.
double tolerance(double x, short precision) {
    const double magnitude = std::fabs(x);
    const bool scientific = magnitude < 0.001 || magnitude > 100000;
    const short p = precision < -1 ? -1 : precision > 99 ? 99 : precision;
    const int places = scientific ? (p < 0 ? 0 : p) : (p == -1 || p > 17 ? 17 : p);
    const double scale = scientific ? std::pow(10.0, std::floor(std::log10(magnitude))) : 1.0;
    return 0.51 * std::pow(10.0, -places) * scale + 2 * (std::nextafter(magnitude, INFINITY) - magnitude);
}

// A finite double written at a precision reads back at it, close by; at the dialog's own
// precision the value read back is written as the same text again.
void roundTrip(const unsigned char* origin, double x, short precision) {
    Str255 written;
    const FormatStatus status = ConvertDoubleToString(x, written, precision);
    if (status > fBestGuess) fail(origin, "a finite double did not write", x, status);
    double back = NAN;
    if (!ConvertStringToDouble(written, &back, precision)) {
        // Rounded to the places shown, a number next to the largest double can exceed it.
        if (std::fabs(x) > DBL_MAX - tolerance(x, precision)) return;
        printPascal("written", written);
        fail(origin, "written text did not read back", x, precision);
    }
    if (!(std::fabs(back - x) <= tolerance(x, precision))) {
        printPascal("written", written);
        fail(origin, "read back too far from the double written", back, x);
    }
    if (precision == 13) {
        Str255 again;
        ConvertDoubleToString(back, again, precision);
        if (!sameWriting(again, written) && !(switchedShape(written, again) && readsAs(again, back, precision))) {
            printPascal("written", written);
            printPascal("again", again);
            fail(origin, "the value read back writes as other text", back, x);
        }
    }
}

// A field's reading: refused leaves the variable as it was.
template <typename T>
bool readField(short kind, const unsigned char* text, T& out) {
    const T before = out;
    const bool ok = storeNumber(kind, text, &out);
    if (!ok && std::memcmp(&before, &out, sizeof out) != 0) fail(text, "a refused field changed its variable", 0, 0);
    return ok;
}

// An integer shown as NumToString shows it reads back as itself.
template <typename T>
void integerRoundTrip(const unsigned char* origin, short kind, T v) {
    Str255 shown;
    NumToString(v, shown);
    T back = v == 0 ? 1 : 0;
    if (!readField(kind, shown, back) || back != v) {
        printPascal("shown", shown);
        fail(origin, "an integer field did not read back its own text", back, v);
    }
}

void checkFields(const unsigned char* text) {
    short s = 12345;
    SInt32 l = 1234567;
    float f = 0.25f;
    double d = 0.75;
    const bool shortOk = readField(kItemShort, text, s);
    const bool longOk = readField(kItemLong, text, l);
    const bool floatOk = readField(kItemFloat, text, f);
    const bool doubleOk = readField(kItemDouble, text, d);

    // The two integer kinds differ only in their range.
    if (shortOk && (!longOk || l != s)) fail(text, "a short field read what a long field did not", s, l);
    if (longOk && l >= SHRT_MIN && l <= SHRT_MAX && !shortOk)
        fail(text, "a long field's value within the shorts was refused as a short", l, 0);
    if (shortOk) integerRoundTrip(text, kItemShort, s);
    if (longOk) integerRoundTrip(text, kItemLong, l);

    if (doubleOk) {
        if (!std::isfinite(d)) fail(text, "a double field read a number that is none", d, 0);
        roundTrip(text, d, 13);
    }
    // A float shown with the dialog's thirteen places reads back as the very same float.
    // (A number beyond the floats is stored as an infinity, which no text reads back as.)
    if (floatOk && std::isfinite(f)) {
        Str255 shown;
        ConvertDoubleToString(f, shown, 13);
        float back = 0;
        if (!readField(kItemFloat, shown, back) || back != f) {
            printPascal("shown", shown);
            fail(text, "a float field did not read back its own text", back, f);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool cLocale = std::setlocale(LC_ALL, "C") != nullptr;
    (void)cLocale;
    if (size < 2) return 0;
    const unsigned choice = static_cast<unsigned char>(data[0] - '0') % (kChoices + 1);
    const short precision =
        kPrecisions[static_cast<unsigned char>(data[1] - '0') % (sizeof kPrecisions / sizeof kPrecisions[0])];
    data += 2;
    size -= 2;
    // The last choice takes arbitrary number parts from the input: nothing may break,
    // though numbers need not read back with separators that clash.
    const bool sane = choice != kChoices;
    switch (choice) {
    case kLocaleC: tb::useLocaleNumberParts(); break;
    case kCommaPoint: tb::useNumberParts(commaParts('.')); break;
    case kCommaSpace: tb::useNumberParts(commaParts(0xCA)); break;
    case kNoTable: tb::useNoNumberParts(); break;
    default: {
        NumberParts p = tb::plainNumberParts();
        unsigned char* fields[] = {&p.decimalSeparator, &p.groupSeparator, &p.minusSign, &p.plusSign,
                                   &p.exponentSymbol, &p.groupSize};
        for (unsigned char* field : fields) {
            if (size == 0) break;
            *field = *data++;
            --size;
        }
        tb::useNumberParts(p);
        break;
    }
    }

    const std::unique_ptr<unsigned char[]> text = pascal(data, size);
    const double untouched = -12.5;
    double x = untouched;
    if (ConvertStringToDouble(text.get(), &x, precision)) {
        if (!std::isfinite(x)) fail(text.get(), "read a number that is none", x, 0);
        if (sane) roundTrip(text.get(), x, precision);
    } else if (!sameBits(x, untouched)) {
        fail(text.get(), "a refused text changed the variable", x, untouched);
    }
    if (sane) checkFields(text.get());

    // The input's first bytes as a double: whatever it is, it writes within a Pascal
    // string, and a finite one reads back.
    if (size >= sizeof(double)) {
        double raw;
        std::memcpy(&raw, data, sizeof raw);
        Str255 written;
        ConvertDoubleToString(raw, written, precision);
        if (sane && std::isfinite(raw)) roundTrip(text.get(), raw, precision);
    }
    return 0;
}
