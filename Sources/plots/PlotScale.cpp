/*
 * Picks the ticks and label texts for a plot's numbered scale. chooseScale tries steps of 1, 2 and
 * 5 times a power of ten, climbing from the step that spans minSpacing pixels. For each step it
 * lists the multiples inside the range, asks tickLabels for their texts, and keeps the first step
 * whose labels differ and have room; minor ticks then go between them. chooseDeepScale makes the
 * same climb in qd_real arithmetic, so ticks land on exact physical multiples, and then turns each
 * tick into a double measured from origin.
 */
#include "PlotScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// However the frame looks, no axis considers more ticks than this.
constexpr double kMaxTicks = 400;
// With three candidates per power of ten, forty tries climb about thirteen powers past the first
// step; a range that still fits nothing gets an empty scale.
constexpr int kMaxAttempts = 40;
// An upright label is this tall; with 4 pixels more it is the spacing a left-edge label needs,
// whatever charWidth is.
constexpr int kLabelHeight = 14;

// k of a step m * 10^k with m 1, 2 or 5.
int stepExponent(double step) { return static_cast<int>(std::floor(std::log10(step) + 1e-9)); }

// snprintf returns the length it would have written, so a longer result is cut to the buffer; an
// encoding error gives an empty string.
std::string printed(const char* format, int precision, double v) {
    char buf[400];
    int n = std::snprintf(buf, sizeof buf, format, precision, v);
    if (n < 0) return "";
    return std::string(buf, static_cast<std::size_t>(std::min<int>(n, sizeof buf - 1)));
}

// "2.500" -> "2.5", "3.000" -> "3", "1.0e-08" -> "1e-08"; never "-0".
std::string trimmed(std::string s) {
    std::size_t e = s.find('e');
    std::string exponent = e == std::string::npos ? "" : s.substr(e);
    std::string mantissa = s.substr(0, e);
    // Only a mantissa with a point loses trailing zeros; "100" keeps its zeros.
    if (mantissa.find('.') != std::string::npos) {
        while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
        if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
    }
    if (mantissa == "-0") mantissa = "0";
    // A zero keeps no exponent: "0.0e+00" trims to "0" and returns it.
    if (mantissa == "0") return "0";
    return mantissa + exponent;
}

// Length in characters of the longest label; callers multiply it by one fixed character width.
std::size_t widest(const std::vector<std::string>& labels) {
    std::size_t w = 0;
    for (const std::string& s : labels) w = std::max(w, s.size());
    return w;
}

} // namespace

std::vector<std::string> tickLabels(const std::vector<double>& values, double step,
                                    char decimalSeparator) {
    std::vector<std::string> fixed, exponent;
    // !(step > 0) also turns away a NaN step; such input, or no values, gets no labels.
    if (values.empty() || !(step > 0) || !std::isfinite(step)) return fixed;
    int k = stepExponent(step);
    double maxAbs = 0;
    for (double v : values) maxAbs = std::max(maxAbs, std::fabs(v));
    // Fixed form needs the step's decimals; the exponent form the digits from the
    // largest value's first digit down to the step's.
    int decimals = std::max(0, -k);
    // Example: step 0.05 gives k = -2 and 2 decimals; values up to 12.5 give floor(log10 12.5) =
    // 1, so significant = 1 + 2 + 1 = 4 and precision 3, giving "12.5" fixed and "1.25e+01" in
    // exponent form.
    int significant = maxAbs > 0 ? static_cast<int>(std::floor(std::log10(maxAbs))) - k + 1 : 1;
    int precision = std::clamp(significant - 1, 0, 17);
    // Past 40 decimals or magnitudes of 1e40 only the exponent form is made, and fixed stays
    // empty.
    bool fixedFits = decimals <= 40 && maxAbs < 1e40;
    for (double v : values) {
        if (fixedFits) fixed.push_back(trimmed(printed("%.*f", decimals, v)));
        exponent.push_back(trimmed(printed("%.*e", precision, v)));
    }
    // Ties go to fixed form, and the whole axis takes one form.
    std::vector<std::string>& chosen =
        fixedFits && widest(fixed) <= widest(exponent) ? fixed : exponent;
    // The separator is a single character, so swapping it in after the widths are compared changes
    // no width.
    for (std::string& s : chosen)
        std::replace(s.begin(), s.end(), '.', decimalSeparator);
    return chosen;
}

AxisScale chooseScale(double lo, double hi, int pixels, int charWidth, bool across,
                      char decimalSeparator, int minSpacing) {
    AxisScale scale;
    // A range that is not finite, empty or reversed, or fewer than two pixels, returns the scale
    // with step 0 and no ticks.
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(lo < hi) || pixels < 2) return scale;
    double perPixel = (hi - lo) / pixels;
    // raw is the span of minSpacing pixels, the smallest step worth trying; a minSpacing below 1
    // counts as 1.
    double raw = perPixel * std::max(minSpacing, 1);
    if (!std::isfinite(perPixel) || !(raw > 0) || !std::isfinite(raw)) return scale;
    static const double kMantissas[] = {1, 2, 5};
    // Example: 0 to 10 over 400 pixels gives perPixel 0.025 and raw 2 at minSpacing 80; k is 0,
    // step 1 is skipped as below raw, and step 2 is tried next.
    int k = static_cast<int>(std::floor(std::log10(raw)));
    int m = 0;
    double power = std::pow(10.0, k);
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        double step = kMantissas[m] * power;
        // m runs 1, 2, 5 and the power rises tenfold after 5; mantissa keeps the index of the step
        // under test.
        int mantissa = m;
        if (++m == 3) {
            m = 0;
            power *= 10;
        }
        if (!std::isfinite(step) || step < raw) continue;
        double first = std::ceil(lo / step), last = std::floor(hi / step);
        // Too many multiples in range means the step is still too small for kMaxTicks.
        if (!std::isfinite(first) || !std::isfinite(last) || last - first > kMaxTicks) continue;
        std::vector<double> values;
        for (double j = 0; first + j <= last; ++j) {
            double v = (first + j) * step;
            if (v >= lo && v <= hi) values.push_back(v);
        }
        std::vector<std::string> labels = tickLabels(values, step, decimalSeparator);
        // Where the step is below what doubles can tell apart, neighbours coincide.
        bool distinct = true;
        for (std::size_t i = 1; i < labels.size(); ++i)
            distinct = distinct && labels[i] != labels[i - 1] && values[i] != values[i - 1];
        if (!distinct) continue;
        // Across, a label needs its width plus two characters of gap; upright, one line plus 4
        // pixels. Zero or one tick is never turned away here.
        double spacing = step / perPixel;
        double needed = across ? double(widest(labels) + 2) * charWidth : kLabelHeight + 4;
        if (values.size() > 1 && spacing < needed) continue;

        scale.step = step;
        for (std::size_t i = 0; i < values.size(); ++i)
            scale.ticks.push_back(ScaleTick{values[i], (values[i] - lo) / perPixel, true, labels[i]});
        // Small unlabelled ticks between the labels where there is room for them.
        int parts = mantissa == 1 ? 4 : 5;
        double minor = step / parts;
        double firstMinor = std::ceil(lo / minor), lastMinor = std::floor(hi / minor);
        // Minor ticks come only when they are at least 12 pixels apart and no more than kMaxTicks
        // times parts of them fit.
        if (minor / perPixel >= 12 && lastMinor - firstMinor <= kMaxTicks * parts) {
            for (double n = 0; n <= lastMinor - firstMinor; ++n) {
                double j = firstMinor + n;
                // Every parts-th minor multiple falls on a labelled tick and is left out.
                if (std::fmod(j, parts) == 0) continue;
                double v = j * minor;
                if (v >= lo && v <= hi) scale.ticks.push_back(ScaleTick{v, (v - lo) / perPixel, false, ""});
            }
        }
        return scale;
    }
    // No step within kMaxAttempts fitted: the scale stays empty with step 0.
    return scale;
}

AxisScale chooseDeepScale(const qd_real& lo, const qd_real& hi, const qd_real& origin, int pixels, int charWidth,
                          bool across, char decimalSeparator, int minSpacing) {
    AxisScale scale;
    if (!(lo < hi) || pixels < 2) return scale;
    // The width in doubles is exact enough to choose a step: only the ticks' places need
    // every digit.
    const double perPixel = to_double(hi - lo) / pixels;
    const double raw = perPixel * std::max(minSpacing, 1);
    if (!(raw > 0) || !std::isfinite(raw)) return scale;
    static const int kMantissas[] = {1, 2, 5};
    int k = static_cast<int>(std::floor(std::log10(raw)));
    int m = 0;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        // Here the exponent itself is stepped, and each step is rebuilt as mantissa * 10^exponent
        // in qd_real.
        const int mantissa = kMantissas[m], exponent = k;
        if (++m == 3) {
            m = 0;
            ++k;
        }
        const qd_real step = qd_real(static_cast<double>(mantissa)) * pow(qd_real(10.0), exponent);
        const double stepDouble = to_double(step);
        if (stepDouble < raw) continue;
        const qd_real first = ceil(lo / step), last = floor(hi / step);
        const double count = to_double(last - first);
        // Written as !(count <= kMaxTicks) so a NaN count is turned away too.
        if (!(count <= kMaxTicks)) continue;
        std::vector<qd_real> values;
        // Each value is computed from first, not by adding the step over and over.
        for (int j = 0; j <= static_cast<int>(count); ++j) {
            const qd_real v = (first + static_cast<double>(j)) * step;
            if (v >= lo && v <= hi) values.push_back(v);
        }
        std::vector<std::string> labels;
        for (const qd_real& v : values) {
            const double magnitude = std::fabs(to_double(v));
            // Digits run from the value's leading one down to the step's: 1234.5 with exponent -1
            // gives 3 + 1 + 1 = 5, and at least one is asked for.
            const int significant =
                magnitude > 0 ? static_cast<int>(std::floor(std::log10(magnitude))) - exponent + 1 : 1;
            std::string label = deepframe::text(v, std::max(significant, 1));
            std::replace(label.begin(), label.end(), '.', decimalSeparator);
            labels.push_back(label);
        }
        const double spacing = stepDouble / perPixel;
        const double needed = across ? double(widest(labels) + 2) * charWidth : kLabelHeight + 4;
        if (values.size() > 1 && spacing < needed) continue;
        scale.step = stepDouble;
        for (std::size_t i = 0; i < values.size(); ++i)
            scale.ticks.push_back(
                ScaleTick{to_double(values[i] - origin), to_double(values[i] - lo) / perPixel, true, labels[i]});
        return scale;
    }
    return scale;
}
