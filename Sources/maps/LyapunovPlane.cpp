/*
 * Computes Lyapunov exponents over a plane of two parameters by driving a map with a periodic
 * sequence of A and B values, and picks the colour each exponent is drawn in. parseForcingSequence
 * turns the typed text into the stored upper-case sequence. planeExponents works through the
 * points in groups of Map::kForcedLanes with forcedLanes where it can, and sends the remaining
 * points to planeExponent. Both run time / 10 transient steps, then time measured steps, carrying
 * phase from the first run into the second so the sequence continues unbroken.
 */
#include "LyapunovPlane.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace analysis {

namespace {
constexpr std::size_t kLongestSequence = 64;
}

bool parseForcingSequence(const std::string& text, std::string& sequence) {
    std::string s;
    for (char c : text) {
        if (c == 'a' || c == 'A') s += 'A';
        else if (c == 'b' || c == 'B') s += 'B';
        else return false;
    }
    // On any rejection, here or at a bad letter above, the output sequence keeps its old value.
    if (s.empty() || s.size() > kLongestSequence) return false;
    sequence = s;
    return true;
}

bool planeOfOmega(const Map& m) { return dynamic_cast<const circle*>(&m) != nullptr; }

double planeExponent(Map& m, double a, double b, const std::string& sequence) {
    double cycle[kLongestSequence];
    int period = 1;
    // The circle map ignores the sequence: b becomes omega and every step uses mu = a, so the
    // period is 1.
    if (auto* c = dynamic_cast<circle*>(&m)) {
        c->omega = b;
        cycle[0] = a;
    } else {
        period = static_cast<int>(std::min(sequence.size(), kLongestSequence));
        if (period == 0) {
            cycle[0] = a;
            period = 1;
        }
        for (int k = 0; k < period; ++k) cycle[k] = sequence[static_cast<std::size_t>(k)] == 'B' ? b : a;
    }
    m.mu = a;
    m.n = 1;
    const std::int32_t t = m.time > 0 ? m.time : 0;
    int phase = 0;
    // With period 3 and time 1000, the 100 transient steps leave phase at 1, so measuring starts
    // at the sequence's second letter.
    double x = m.forcedSteps(m.initial, cycle, period, phase, t / 10, nullptr);
    double sum = 0;
    m.forcedSteps(x, cycle, period, phase, t, &sum);
    // A time of 0 gives 0 / 0, a NaN, which planeColour shows as grey.
    return sum / static_cast<double>(t);
}

void planeExponents(Map& m, const double* a, const double* b, int n, const std::string& sequence, double* out) {
    constexpr int L = Map::kForcedLanes;
    const int period = static_cast<int>(std::min(sequence.size(), kLongestSequence));
    int i = 0;
    if (period > 0 && !planeOfOmega(m)) {
        bool isB[kLongestSequence];
        for (int k = 0; k < period; ++k) isB[k] = sequence[static_cast<std::size_t>(k)] == 'B';
        const std::int32_t t = m.time > 0 ? m.time : 0;
        // Only whole groups go through lanes: with n = 10 and L = 4, points 0 to 7 use lanes and
        // points 8 and 9 use planeExponent.
        for (; i + L <= n; i += L) {
            double x[L], sums[L] = {};
            for (double& v : x) v = m.initial;
            int phase = 0;
            // A false answer leaves x untouched, so the loop below computes this group and all
            // later ones one point at a time.
            if (!m.forcedLanes(x, a + i, b + i, isB, period, phase, t / 10, nullptr)) break;
            m.forcedLanes(x, a + i, b + i, isB, period, phase, t, sums);
            for (int l = 0; l < L; ++l) out[i + l] = sums[l] / static_cast<double>(t);
        }
    }
    for (; i < n; ++i) out[i] = planeExponent(m, a[i], b[i], sequence);
}

void planeColour(double lambda, float rgb[3]) {
    if (std::isnan(lambda)) {
        rgb[0] = rgb[1] = rgb[2] = 0.5f;
    } else if (lambda < 0) {
        // Lambda = -1 gives k of about 0.632, so the colour is (0.632, 0.537, 0).
        const double k = 1 - std::exp(lambda);
        rgb[0] = static_cast<float>(k);
        rgb[1] = static_cast<float>(0.85 * k);
        rgb[2] = 0;
    } else {
        rgb[0] = rgb[1] = 0;
        rgb[2] = static_cast<float>(1 - std::exp(-lambda));
    }
}

} // namespace analysis
