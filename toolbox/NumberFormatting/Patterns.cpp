// Number-format patterns: "#" a digit shown when significant, "0" a digit always shown,
// "." the decimal separator, "e+" or "e-" an exponent (with "+" its sign always shown).
#include "tb/NumberFormatting.h"
#include "tb/Script.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

namespace {

// Compiled pattern kept in NumFormatString::data: counts of places and of required ('0') places
// for each part, plus flags. fLength equal to its size and the magic byte mark a record
// StringToFormatRec produced.
struct Compiled {
    UInt8 magic;
    UInt8 intPlaces;
    UInt8 intRequired;
    UInt8 hasSeparator;
    UInt8 fracPlaces;
    UInt8 fracRequired;
    UInt8 scientific;
    UInt8 expPlaces;
    UInt8 expRequired;
    UInt8 expSignAlways;
};
// The record must fit the opaque data field it is copied into.
static_assert(sizeof(Compiled) <= sizeof(NumFormatString::data));
constexpr UInt8 kMagic = 0xA5;

// A usable parts table has a decimal separator and a minus sign that are both set and differ.
// Otherwise formatting and parsing use plain parts, and StringToFormatRec reports fBadPartsTable.
bool partsUsable(const NumberParts* p) {
    return p && p->decimalSeparator != 0 && p->minusSign != 0 &&
           p->decimalSeparator != p->minusSign;
}

// fallback is caller-owned storage, so the returned reference stays valid after this returns.
const NumberParts& partsOr(const NumberParts* p, NumberParts& fallback) {
    if (partsUsable(p)) return *p;
    fallback = tb::plainNumberParts();
    return fallback;
}

// Refuses null, a length other than the record's size, or a wrong magic byte.
bool load(const NumFormatString* f, Compiled& c) {
    if (!f || f->fLength != sizeof(Compiled)) return false;
    std::memcpy(&c, f->data, sizeof c);
    return c.magic == kMagic;
}

// Writes text into a Pascal string, cut at 255 characters; true when it all fitted.
bool toPascal(const std::string& text, Str255 out) {
    // E.g. 300 characters store 255 and return false, which ExtendedToString reports as overflow.
    std::size_t n = text.size() > 255 ? 255 : text.size();
    out[0] = static_cast<unsigned char>(n);
    std::memcpy(out + 1, text.data(), n);
    return n == text.size();
}

locale_t cLocale();

// The C library writes digits in the C locale here; the number parts add the separators.
std::string printfLongDouble(const char* format, int precision, long double value) {
    // uselocale switches only this thread's locale, and the destructor restores it on every
    // return, so the callers' split on '.' always finds the decimal point.
    struct CLocaleScope {
        locale_t previous = uselocale(cLocale());
        ~CLocaleScope() { uselocale(previous); }
    } scope;
    // The first call with a null buffer measures the length. The buffer gets one more byte for the
    // terminator and is trimmed back to n.
    int n = std::snprintf(nullptr, 0, format, precision, value);
    if (n <= 0) return std::string();
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(s.data(), s.size(), format, precision, value);
    s.resize(static_cast<std::size_t>(n));
    return s;
}

locale_t cLocale() {
    // Created once and kept for the program's life; strtold_l in StringToExtended also uses it.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

bool isBlank(unsigned char ch) { return ch == ' ' || ch == '\t' || ch == 0xCA; }

} // namespace

FormatStatus StringToFormatRec(ConstStr255Param inString, const NumberParts* partsTable,
                               NumFormatString* outString) {
    if (!outString) return fEmptyFormatString;
    // The output is zeroed before any check, so a refused pattern has fLength 0 and load rejects
    // it.
    std::memset(outString, 0, sizeof *outString);
    if (!inString || inString[0] == 0) return fEmptyFormatString;

    Compiled c{};
    c.magic = kMagic;
    enum { integer, fraction, exponent } part = integer;
    bool expSignSeen = false;
    // One pass, tracking which part is being read. '#' and '0' count in the current part, the
    // first '.' moves from integer to fraction, the first 'e' to exponent, and one sign may come
    // right after 'e'. E.g. "#0.00e+00" gives intPlaces 2, intRequired 1, fracPlaces 2,
    // fracRequired 2, expPlaces 2, expRequired 2, expSignAlways 1.
    for (int i = 1; i <= inString[0]; ++i) {
        unsigned char ch = inString[i];
        if (ch == '#' || ch == '0') {
            bool required = ch == '0';
            switch (part) {
            case integer:
                ++c.intPlaces;
                c.intRequired += required;
                break;
            case fraction:
                ++c.fracPlaces;
                c.fracRequired += required;
                break;
            case exponent:
                ++c.expPlaces;
                c.expRequired += required;
                break;
            }
        } else if (ch == '.' && part == integer) {
            c.hasSeparator = 1;
            part = fraction;
        } else if ((ch == 'e' || ch == 'E') && part != exponent) {
            c.scientific = 1;
            part = exponent;
        } else if ((ch == '+' || ch == '-') && part == exponent && !expSignSeen &&
                   c.expPlaces == 0) {
            expSignSeen = true;
            c.expSignAlways = ch == '+';
        } else if (ch == '.') {
            return fExtraDecimal;
        } else {
            return fSpuriousChars;
        }
    }
    // A pattern needs at least one integer or fraction place, and an 'e' needs exponent places
    // after it.
    if (c.intPlaces + c.fracPlaces == 0) return fEmptyFormatString;
    if (c.scientific && c.expPlaces == 0) return fMissingLiteral;

    outString->fLength = sizeof(Compiled);
    outString->fVersion = 1;
    std::memcpy(outString->data, &c, sizeof c);
    // The record is written even with an unusable parts table, so the pattern still formats with
    // plain parts.
    return partsUsable(partsTable) ? fFormatOK : fBadPartsTable;
}

FormatStatus ExtendedToString(const extended80* x, const NumFormatString* myCanonical,
                              const NumberParts* partsTable, Str255 outString) {
    if (!outString) return fEmptyFormatString;
    // Emptied first, so every refusal leaves a zero-length string.
    outString[0] = 0;
    Compiled c;
    if (!x || !load(myCanonical, c)) return fEmptyFormatString;
    NumberParts fallback;
    const NumberParts& parts = partsOr(partsTable, fallback);

    long double v = tb::x80ToLongDouble(x);
    // NaN and infinities are written as NaN or Inf, with the minus sign for negative infinity, and
    // return fFormStrIsNAN.
    if (std::isnan(v) || std::isinf(v)) {
        std::string text = std::isnan(v) ? "NaN" : "Inf";
        if (std::isinf(v) && v < 0) text.insert(text.begin(), static_cast<char>(parts.minusSign));
        toPascal(text, outString);
        return fFormStrIsNAN;
    }

    FormatStatus status = fFormatOK;
    std::string intDigits, fracDigits, expText;
    long double magnitude = std::fabs(v);
    if (!c.scientific) {
        // Fixed notation rounds to fracPlaces digits; with 0 places printf writes no '.', so
        // fracDigits stays empty.
        std::string s = printfLongDouble("%.*Lf", c.fracPlaces, magnitude);
        std::size_t dot = s.find('.');
        intDigits = s.substr(0, dot);
        if (dot != std::string::npos) fracDigits = s.substr(dot + 1);
    } else {
        // In scientific notation the mantissa has one integer digit. The exponent after 'e' is
        // read back with atoi and rebuilt with the parts table's symbol and signs.
        std::string s = printfLongDouble("%.*Le", c.fracPlaces, magnitude);
        std::size_t e = s.find('e');
        std::string mantissa = s.substr(0, e);
        std::size_t dot = mantissa.find('.');
        intDigits = mantissa.substr(0, dot);
        if (dot != std::string::npos) fracDigits = mantissa.substr(dot + 1);
        int exponent = std::atoi(s.c_str() + e + 1);
        std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
        // The exponent is padded to its required digits, at least 1; more digits than the places
        // sets overflow but they are still written. E.g. 1234.5 with "0.0e00" prints 1.2e+03 in C,
        // and the exponent 3 pads to "03", giving 1.2e03.
        std::size_t minDigits = c.expRequired > 0 ? c.expRequired : 1;
        while (digits.size() < minDigits) digits.insert(digits.begin(), '0');
        if (digits.size() > c.expPlaces) status = fFormatOverflow;
        expText.push_back(static_cast<char>(parts.exponentSymbol ? parts.exponentSymbol : 'e'));
        if (exponent < 0)
            expText.push_back(static_cast<char>(parts.minusSign));
        else if (c.expSignAlways)
            expText.push_back(static_cast<char>(parts.plusSign ? parts.plusSign : '+'));
        expText += digits;
    }

    // Optional digits: leading zeros of the integer part and trailing zeros of the
    // fraction disappear, but one integer digit always stays.
    std::size_t keepInt = c.intRequired > 0 ? c.intRequired : 1;
    std::size_t lead = 0;
    while (intDigits.size() - lead > keepInt && intDigits[lead] == '0') ++lead;
    intDigits.erase(0, lead);
    while (fracDigits.size() > c.fracRequired && fracDigits.back() == '0') fracDigits.pop_back();
    // Fixed notation writes all integer digits even past intPlaces, and only the status reports
    // it; e.g. 12345 with "##0" gives "12345" and fFormatOverflow.
    if (!c.scientific && intDigits.size() > c.intPlaces) status = fFormatOverflow;

    // The minus sign is dropped when every shown digit is zero: -0.001 with "0.0" prints 0.0, not
    // -0.0.
    bool allZero = intDigits.find_first_not_of('0') == std::string::npos &&
                   fracDigits.find_first_not_of('0') == std::string::npos;
    std::string text;
    if (std::signbit(v) && !allZero) text.push_back(static_cast<char>(parts.minusSign));
    text += intDigits;
    if (!fracDigits.empty()) {
        text.push_back(static_cast<char>(parts.decimalSeparator));
        text += fracDigits;
    }
    text += expText;
    // Text over 255 characters is cut and reported as overflow.
    if (!toPascal(text, outString)) status = fFormatOverflow;
    return status;
}

// Reads the shape [sign] digits [separator digits] [e [sign] digits], surrounded by
// blanks at most. Texts that exceed the pattern's places, or that are not a number at
// all, are refused; a number whose shape merely differs from the pattern's is a best guess.
FormatStatus StringToExtended(ConstStr255Param source, const NumFormatString* myCanonical,
                              const NumberParts* partsTable, extended80* x) {
    Compiled c;
    if (!source || !x || !load(myCanonical, c)) return fEmptyFormatString;
    NumberParts fallback;
    const NumberParts& parts = partsOr(partsTable, fallback);

    // Blanks are trimmed from both ends by index; a source made only of blanks returns
    // fOutOfSynch.
    int end = source[0];
    int i = 1;
    while (i <= end && isBlank(source[i])) ++i;
    while (end >= i && isBlank(source[end])) --end;
    if (i > end) return fOutOfSynch;

    // digit checks the trimmed bound, so the scanning loops stop at the trimmed end.
    auto digit = [&](int k) { return k <= end && source[k] >= '0' && source[k] <= '9'; };
    bool negative = false;
    // Plain '-' and '+' are accepted as well as the parts table's signs.
    if (source[i] == parts.minusSign || source[i] == '-') {
        negative = true;
        ++i;
    } else if (source[i] == '+' || (parts.plusSign && source[i] == parts.plusSign)) {
        ++i;
    }
    std::string intDigits, fracDigits, expDigits;
    bool hasExp = false, expNegative = false;
    while (digit(i)) intDigits.push_back(static_cast<char>(source[i++]));
    if (i <= end && source[i] == parts.decimalSeparator) {
        ++i;
        while (digit(i)) fracDigits.push_back(static_cast<char>(source[i++]));
    }
    // At least one digit must come before any exponent; ".5" and "5." both pass.
    if (intDigits.empty() && fracDigits.empty()) return fSpuriousChars;
    if (i <= end && (source[i] == 'e' || source[i] == 'E' ||
                     (parts.exponentSymbol && source[i] == parts.exponentSymbol))) {
        hasExp = true;
        ++i;
        // Any exponent sign other than '+' makes the exponent negative.
        if (i <= end && (source[i] == '+' || source[i] == '-' || source[i] == parts.minusSign)) {
            expNegative = source[i] != '+';
            ++i;
        }
        while (digit(i)) expDigits.push_back(static_cast<char>(source[i++]));
        if (expDigits.empty()) return fMissingDelimiter;
    }
    // A leftover character gets a status that names what it is.
    if (i <= end) {
        unsigned char ch = source[i];
        if (ch == parts.decimalSeparator) return fExtraDecimal;
        if (parts.groupSeparator && ch == parts.groupSeparator) return fExtraSeparator;
        if (ch == 'e' || ch == 'E') return fExtraExp;
        return fSpuriousChars;
    }
    if (hasExp && !c.scientific) return fExtraExp;

    // Counts integer digits after leading zeros; e.g. "0012" against "##0" has 2 significant
    // digits, within 3 places. Scientific patterns allow one integer digit, and an all-zero
    // integer part counts as one.
    std::size_t significantInt = intDigits.find_first_not_of('0');
    significantInt = significantInt == std::string::npos ? 0 : intDigits.size() - significantInt;
    std::size_t intLimit = c.scientific ? (c.intPlaces > 0 ? 1 : 0) : c.intPlaces;
    if (c.scientific && significantInt == 0 && !intDigits.empty()) significantInt = 1;
    // Fraction digits are counted as typed, trailing zeros included, so "1.50" against "0.0"
    // overflows.
    if (significantInt > intLimit || fracDigits.size() > c.fracPlaces) return fFormatOverflow;
    std::size_t significantExp = expDigits.find_first_not_of('0');
    significantExp = significantExp == std::string::npos ? 0 : expDigits.size() - significantExp;
    if (significantExp > c.expPlaces) return fFormatOverflow;

    // Appended piece by piece: prefixing a temporary string makes GCC 12 at -O3 see an
    // overlapping copy that cannot happen.
    std::string normal;
    // Rebuilds the number in C form and converts it in the C locale, so the parts table's
    // separator never reaches the C library; e.g. "-,5" with ',' as the separator becomes "-0.5".
    if (negative) normal += '-';
    normal += intDigits.empty() ? std::string("0") : intDigits;
    if (!fracDigits.empty()) {
        normal += '.';
        normal += fracDigits;
    }
    if (hasExp) {
        normal += 'e';
        normal += expNegative ? '-' : '+';
        normal += expDigits;
    }
    long double value = strtold_l(normal.c_str(), nullptr, cLocale());
    tb::longDoubleToX80(value, x);

    // Exact only when an exponent is present exactly when the pattern has one and at least the
    // required integer and fraction digits were typed. Otherwise the value is still stored and
    // fBestGuess returned; e.g. "5" against "0.00".
    bool exact = hasExp == bool(c.scientific) && intDigits.size() >= c.intRequired &&
                 fracDigits.size() >= c.fracRequired;
    return exact ? fFormatOK : fBestGuess;
}
