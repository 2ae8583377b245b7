/*
 * Works out how many digits a deep frame needs, checks whether its bounds can be drawn, and turns
 * bounds into text and back. precisionFor takes deep::needed over the horizontal range, and over
 * the vertical one when asked, and never returns less than double-double. showable rejects any
 * axis that is not finite, is reversed, or is too narrow for its centre. digitsFor picks a count
 * of significant digits that text then prints with, and parse accepts only a plain typed number
 * before handing it to the quad-double reader.
 */
#include "DeepFrame.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

namespace deepframe {

namespace {

// A range centred on zero passes with any positive width, since the right-hand side is then zero.
bool showableRange(const qd_real& lo, const qd_real& hi) {
    if (isnan(lo) || isnan(hi) || isinf(lo) || isinf(hi) || !(lo < hi)) return false;
    const qd_real centre = (lo + hi) * 0.5;
    return hi - lo >= abs(centre) * deep::kDeepest;
}

// Quad-double carries about 64 significant digits; more would print noise.
constexpr int kMostDigits = 64;

} // namespace

deep::Precision precisionFor(const DeepBounds& b, int width, int height, bool vertical) {
    // The larger of the two precisions wins, so a tall, thin frame can call for quad-double
    // through its vertical axis alone.
    deep::Precision p = std::max(deep::Precision::DoubleDouble, deep::needed(b.xmin, b.xmax, width));
    if (vertical) p = std::max(p, deep::needed(b.ymin, b.ymax, height));
    return p;
}

bool showable(const DeepBounds& b) { return showableRange(b.xmin, b.xmax) && showableRange(b.ymin, b.ymax); }

// Example: lo = 1, hi = 1.001 gives magnitude 1.001 and width 0.001, so log10(1001) ≈ 3.0004,
// which rounds up to 4, plus 4 gives 8 digits. A zero, negative or NaN width, or a zero magnitude,
// falls back to 7.
int digitsFor(const qd_real& lo, const qd_real& hi) {
    const double magnitude = std::max(std::fabs(to_double(lo)), std::fabs(to_double(hi)));
    const double width = to_double(hi - lo);
    if (!(width > 0) || !(magnitude > 0)) return 7;
    const int digits = static_cast<int>(std::ceil(std::log10(magnitude / width))) + 4;
    return std::clamp(digits, 7, kMostDigits);
}

std::string text(const qd_real& v, int digits) {
    // NaN, infinities and zero are settled first, so to_digits below only ever sees a finite
    // nonzero magnitude.
    if (isnan(v)) return "nan";
    if (isinf(v)) return v < 0.0 ? "-inf" : "inf";
    if (v == 0.0) return "0";
    digits = std::clamp(digits, 1, kMostDigits);
    std::vector<char> d(static_cast<std::size_t>(digits) + 8, '\0');
    int e = 0;
    // The digits of |v| go into d, and e is the decimal exponent of the first digit, so the value
    // is d0.d1d2… × 10^e; the sign is added by hand below.
    abs(v).to_digits(d.data(), e, digits);
    std::string m(d.data(), static_cast<std::size_t>(digits));
    // Trailing zeros tell nothing.
    while (m.size() > 1 && m.back() == '0') m.pop_back();
    // Appended piece by piece: a temporary string prefixed to another makes GCC 12 at -O3
    // see an overlapping copy that cannot happen.
    std::string out;
    if (v < 0.0) out.push_back('-');
    const std::size_t n = m.size();
    // Fixed form for exponents from -5 up to below both digits + 2 and 25. Examples: m = "123", e
    // = -3 gives "0.00123"; m = "12", e = 3 gives "1200"; m = "125", e = 1 gives "12.5". Otherwise
    // it is exponent form, e.g. "1.5e30".
    if (e >= -5 && e < digits + 2 && e < 25) {
        if (e < 0) {
            out.append("0.");
            out.append(static_cast<std::size_t>(-e - 1), '0');
            out.append(m);
        } else if (static_cast<std::size_t>(e) + 1 >= n) {
            out.append(m);
            out.append(static_cast<std::size_t>(e) + 1 - n, '0');
        } else {
            out.append(m, 0, static_cast<std::size_t>(e) + 1);
            out.push_back('.');
            out.append(m, static_cast<std::size_t>(e) + 1, std::string::npos);
        }
    } else {
        out.push_back(m[0]);
        if (n > 1) {
            out.push_back('.');
            out.append(m, 1, std::string::npos);
        }
        out.push_back('e');
        out.append(std::to_string(e));
    }
    return out;
}

// The grammar is checked here before the quad-double reader sees the text. v is left as it was on
// every false return.
bool parse(const std::string& s, qd_real& v) {
    std::size_t i = 0, n = s.size();
    auto blank = [&](std::size_t k) { return k < n && std::isspace(static_cast<unsigned char>(s[k])); };
    while (blank(i)) ++i;
    const std::size_t start = i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    bool point = false;
    // A second decimal point ends the number, and it then fails the trailing check below, so
    // "1.2.3" is rejected.
    for (; i < n; ++i) {
        if (std::isdigit(static_cast<unsigned char>(s[i]))) ++digits;
        else if (s[i] == '.' && !point) point = true;
        else break;
    }
    // A lone sign or point, such as "-" or ".", has no digits and is refused.
    if (digits == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        long exponent = 0;
        // The exponent stops growing once it reaches 100000, so a very long run of digits cannot
        // overflow `long`. The exponent's sign is not kept, so "1e-500" is refused just as "1e500"
        // is.
        for (; i < n && std::isdigit(static_cast<unsigned char>(s[i])); ++i, ++expDigits)
            if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
        // Far beyond any frame; the reader would take long over it or overflow.
        if (expDigits == 0 || exponent > 400) return false;
    }
    const std::size_t end = i;
    while (blank(i)) ++i;
    // Anything other than blanks after the number, such as "2x", makes the whole text invalid.
    if (i != n) return false;
    // More digits than the reader's buffers take add nothing a frame can use.
    if (end - start > 300) return false;
    qd_real r;
    // The reader reports failure with a nonzero result; a NaN or infinite result is refused as
    // well.
    if (qd_real::read(s.substr(start, end - start).c_str(), r) != 0) return false;
    if (isnan(r) || isinf(r)) return false;
    v = r;
    return true;
}

} // namespace deepframe
