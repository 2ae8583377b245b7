// The steps of each map in double-double and quad-double. Each map is a small kernel of
// inline functions (its value, and its value with the slope) that one template of the
// loops is compiled for, so that no step goes through a virtual call.
//
// A slope is needed only to double precision for its logarithm, but where it passes
// through zero (the critical point) the difference that vanishes is taken in the wide
// type: rounded to double first, x near 0.5 would give the logistic map a slope of 0.
#include "Deep.h"
#include "DeepArithmetic.h"
#include "FormulaDeep.h"
#include "SlopeProducts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace deep {

namespace {

// Steps between two looks at the abandon flag.
constexpr std::int32_t kLookSteps = columnWork::kLookEvery + 1;

// Each kernel also has its map's double step and log-slope, plain and plainLog, written
// as the double map has them. An orbit that leaves the finite numbers has no digits left
// to keep, and QD's arithmetic turns infinities into NaN: from there on the double map's
// numbers hold, so that an escaping orbit's exponent is +infinity as the double one's.
template <typename Kernel, typename R>
R next(const Kernel& k, const R& x, const R& mu) {
    const R y = k.value(x, mu);
    return finite(y) ? y : R(k.plain(to_double(x), to_double(mu)));
}

// The step with its slope; a slope of NaN where the step left the finite numbers, so
// that the chunk is summed again step by step.
template <typename Kernel, typename R>
R nextWithSlope(const Kernel& k, const R& x, const R& mu, double& d) {
    const R y = k.step(x, mu, d);
    if (finite(y)) return y;
    d = std::numeric_limits<double>::quiet_NaN();
    return R(k.plain(to_double(x), to_double(mu)));
}

// The step with the log of its slope, for the chunks whose product of slopes leaves the
// normal doubles.
template <typename Kernel, typename R>
R nextWithLog(const Kernel& k, const R& x, const R& mu, double& logSlope) {
    if (finite(x)) {
        R y;
        if constexpr (requires { k.stepLog(x, mu, logSlope); }) {
            y = k.stepLog(x, mu, logSlope);
        } else {
            double d = 0;
            y = k.step(x, mu, d);
            logSlope = std::log(std::fabs(d));
        }
        if (finite(y) && !std::isnan(logSlope)) return y;
    }
    logSlope = k.plainLog(to_double(x), to_double(mu));
    return R(k.plain(to_double(x), to_double(mu)));
}

template <typename R>
struct Logistic {
    R value(const R& x, const R& mu) const { return (mu * x) * (1.0 - x); }
    R step(const R& x, const R& mu, double& d) const {
        d = to_double(mu) * to_double(1.0 - (x + x));
        return value(x, mu);
    }
    double plain(double x, double mu) const { return (mu * x) * (1 - x); }
    double plainLog(double x, double mu) const { return std::log(std::fabs(mu * (1 + (-2) * x))); }
};

template <typename R>
struct Cosine {
    R value(const R& x, const R& mu) const { return mu * cosOf(x); }
    R step(const R& x, const R& mu, double& d) const {
        R s, c;
        sinCosOf(x, s, c);
        d = to_double(mu) * to_double(s);
        return mu * c;
    }
    double plain(double x, double mu) const { return mu * std::cos(x); }
    double plainLog(double x, double mu) const { return std::log(std::fabs(mu * std::sin(x))); }
};

template <typename R>
struct Cubic {
    R value(const R& x, const R& mu) const { return x * (mu - sqr(x)); }
    R step(const R& x, const R& mu, double& d) const {
        const R xx = sqr(x);
        d = to_double(mu - 3.0 * xx);
        return x * (mu - xx);
    }
    double plain(double x, double mu) const { return x * (mu - x * x); }
    double plainLog(double x, double mu) const { return std::log(std::fabs(mu + ((-3) * x) * x)); }
};

template <typename R>
struct Exponential {
    R value(const R& x, const R& mu) const { return x * expOf(R(-mu * (1.0 - x))); }
    // The slope is (mu x + 1) e^(-mu (1 - x)); where its product leaves the doubles the
    // log is taken as the double map takes it, term by term, so that no exponential
    // has to be held.
    R step(const R& x, const R& mu, double& d) const {
        const R e = expOf(R(-mu * (1.0 - x)));
        d = to_double(mu * x + 1.0) * to_double(e);
        return x * e;
    }
    R stepLog(const R& x, const R& mu, double& logSlope) const {
        const R power = -mu * (1.0 - x);
        logSlope = std::log(std::fabs(to_double(mu * x + 1.0))) + to_double(power);
        return x * expOf(power);
    }
    double plain(double x, double mu) const { return x * std::exp(-mu * (1 - x)); }
    double plainLog(double x, double mu) const { return std::log(std::fabs(mu * x + 1)) - mu * (1 - x); }
};

template <typename R>
struct Tangent {
    R value(const R& x, const R& mu) const { return mu * tanOf(x); }
    R step(const R& x, const R& mu, double& d) const {
        R s, c;
        sinCosOf(x, s, c);
        const double cd = to_double(c);
        d = to_double(mu) / (cd * cd);
        return mu * quotient(s, c);
    }
    double plain(double x, double mu) const { return mu * std::tan(x); }
    double plainLog(double x, double mu) const { return std::log(std::fabs(mu / (std::cos(x) * std::cos(x)))); }
};

template <typename R>
struct Tent {
    // The slope's modulus is mu everywhere: the exponent needs no orbit.
    static constexpr bool kSlopeIsMu = true;
    R value(const R& x, const R& mu) const { return x < 0.5 ? R(mu * x) : R(mu * (1.0 - x)); }
    R step(const R& x, const R& mu, double& d) const {
        d = to_double(mu);
        return value(x, mu);
    }
    double plain(double x, double mu) const { return x < 0.5 ? mu * x : mu * (1 - x); }
    double plainLog(double, double mu) const { return std::log(std::fabs(mu)); }
};

template <typename R>
struct Circle {
    // Its plane is mu across and omega up.
    static constexpr bool kPlaneOfOmega = true;
    R omega;
    double twoPi;
    R value(const R& x, const R& mu) const {
        const R y = x + (omega + mu * sinOf(R(twoPi * x)) / twoPi);
        return y - floorOf(y);
    }
    R step(const R& x, const R& mu, double& d) const {
        R s, c;
        sinCosOf(R(twoPi * x), s, c);
        d = to_double(1.0 + mu * c);
        const R y = x + (omega + mu * s / twoPi);
        return y - floorOf(y);
    }
    double plain(double x, double mu) const {
        const double y = x + (to_double(omega) + mu * std::sin(twoPi * x) / twoPi);
        return y - std::floor(y);
    }
    double plainLog(double x, double mu) const { return std::log(std::fabs(1 + mu * std::cos(twoPi * x))); }
};

template <typename R>
struct Typed {
    std::shared_ptr<const FormulaProgram<R>> program;
    expression::Program doubles;
    R value(const R& x, const R& mu) const { return program->value(x, mu); }
    R step(const R& x, const R& mu, double& d) const {
        R v, slope;
        program->valueAndSlope(x, mu, v, slope);
        d = to_double(slope);
        return v;
    }
    double plain(double x, double mu) const { return doubles.value(x, mu); }
    double plainLog(double x, double mu) const {
        double v = 0, d = 0;
        doubles.valueAndSlope(x, mu, v, d);
        return std::log(std::fabs(d));
    }
};

template <typename Kernel>
constexpr bool slopeIsMu() {
    if constexpr (requires { Kernel::kSlopeIsMu; }) return Kernel::kSlopeIsMu;
    else return false;
}

template <typename Kernel>
constexpr bool planeOfOmega() {
    if constexpr (requires { Kernel::kPlaneOfOmega; }) return Kernel::kPlaneOfOmega;
    else return false;
}

// count steps from x, step k at cycle[phase], phase moving on by one each step; the sum of
// log|f'| at each step's start point and parameter by products of slopes::kChunk slopes,
// step by step where a product leaves the normal doubles, as the double maps sum it.
template <typename R, typename Kernel>
double sumOfLogSlopes(const Kernel& k, R& x, const R* cycle, int period, int& phase, std::int32_t count) {
    double s = 0, d = 0, logSlope = 0;
    std::int32_t sinceLook = 0;
    for (std::int32_t left = count; left > 0;) {
        const int n = left < slopes::kChunk ? static_cast<int>(left) : slopes::kChunk;
        const R start = x;
        const int startPhase = phase;
        double p = 1;
        bool exact = true;
        for (int i = 0; i < n; ++i) {
            const R& mu = cycle[phase];
            if (++phase == period) phase = 0;
            x = nextWithSlope(k, x, mu, d);
            p *= d;
            exact = exact & slopes::normal(p);
        }
        if (exact) {
            s += std::log(std::fabs(p));
        } else {
            x = start;
            phase = startPhase;
            for (int i = 0; i < n; ++i) {
                const R& mu = cycle[phase];
                if (++phase == period) phase = 0;
                x = nextWithLog(k, x, mu, logSlope);
                s += logSlope;
            }
        }
        left -= n;
        if ((sinceLook += n) > columnWork::kLookEvery) {
            sinceLook = 0;
            if (columnWork::abandoned()) break;
        }
    }
    return s;
}

// sumOfLogSlopes at one fixed parameter for kLanes orbits side by side, each lane doing
// exactly what sumOfLogSlopes does for it, chunk by chunk.
constexpr int kLanes = 4;
template <typename R, typename Kernel>
void sumsOfLogSlopes(const Kernel& k, R* x, const R* mu, std::int32_t count, double* sums) {
    double s[kLanes] = {}, p[kLanes], d[kLanes];
    bool exact[kLanes];
    R start[kLanes];
    std::int32_t sinceLook = 0;
    for (std::int32_t left = count; left > 0;) {
        const int n = left < slopes::kChunk ? static_cast<int>(left) : slopes::kChunk;
        for (int l = 0; l < kLanes; ++l) {
            start[l] = x[l];
            p[l] = 1;
            exact[l] = true;
        }
        for (int i = 0; i < n; ++i)
            for (int l = 0; l < kLanes; ++l) {
                x[l] = nextWithSlope(k, x[l], mu[l], d[l]);
                p[l] *= d[l];
                exact[l] = exact[l] & slopes::normal(p[l]);
            }
        for (int l = 0; l < kLanes; ++l) {
            if (exact[l]) {
                s[l] += std::log(std::fabs(p[l]));
                continue;
            }
            x[l] = start[l];
            double logSlope = 0;
            for (int i = 0; i < n; ++i) {
                x[l] = nextWithLog(k, x[l], mu[l], logSlope);
                s[l] += logSlope;
            }
        }
        left -= n;
        if ((sinceLook += n) > columnWork::kLookEvery) {
            sinceLook = 0;
            if (columnWork::abandoned()) break;
        }
    }
    for (int l = 0; l < kLanes; ++l) sums[l] = s[l];
}

template <typename R, typename Kernel>
class KernelSteps final : public Steps<R> {
public:
    KernelSteps(Kernel kernel, const Map& m)
        : k_(std::move(kernel)), initial_(m.initial), xMin_(m.xMin), xMax_(m.xMax), time_(m.time) {}

    bool run(R& x, const R& mu, std::int32_t count, double* out, const R& origin) const override {
        for (std::int32_t k = 0; k < count;) {
            const std::int32_t end = count - k > kLookSteps ? k + kLookSteps : count;
            if (out) {
                for (; k < end; ++k) {
                    out[k] = to_double(x - origin);
                    x = next(k_, x, mu);
                }
            } else {
                for (; k < end; ++k) x = next(k_, x, mu);
            }
            if (k < count && columnWork::abandoned()) return false;
        }
        return true;
    }

    double lyapunov(const R& mu, const R& x0, std::int32_t count) const override {
        if constexpr (slopeIsMu<Kernel>()) {
            return std::log(to_double(mu));
        } else {
            // The slopes at the images x_1 to x_count: the first step gives no slope.
            R x = next(k_, x0, mu);
            int phase = 0;
            return sumOfLogSlopes(k_, x, &mu, 1, phase, count) / static_cast<double>(count);
        }
    }

    void lyapunovColumns(const R* mu, int n, const R& x0, std::int32_t count, double* out) const override {
        int i = 0;
        if constexpr (!slopeIsMu<Kernel>()) {
            for (; i + kLanes <= n; i += kLanes) {
                R x[kLanes];
                double sums[kLanes];
                for (int l = 0; l < kLanes; ++l) x[l] = next(k_, x0, mu[i + l]);
                sumsOfLogSlopes(k_, x, mu + i, count, sums);
                for (int l = 0; l < kLanes; ++l) out[i + l] = sums[l] / static_cast<double>(count);
            }
        }
        for (; i < n; ++i) out[i] = lyapunov(mu[i], x0, count);
    }

    std::int32_t exitTime(const R& x0, const R& mu, std::int32_t time) const override {
        R x = x0;
        std::int32_t j = 0;
        while (j < time) {
            const std::int32_t end = time - j > kLookSteps ? j + kLookSteps : time;
            for (; j < end; ++j) {
                x = next(k_, x, mu);
                if (x < xMin_ || x > xMax_) return j;
            }
            if (j < time && columnWork::abandoned()) break;
        }
        return j;
    }

    double planeExponent(const R& a, const R& b, const std::string& sequence) const override {
        constexpr std::size_t kLongest = 64;
        Kernel k = k_;
        R cycle[kLongest];
        int period = 1;
        cycle[0] = a;
        if constexpr (planeOfOmega<Kernel>()) {
            k.omega = b;
        } else if (!sequence.empty()) {
            period = static_cast<int>(std::min(sequence.size(), kLongest));
            for (int i = 0; i < period; ++i) cycle[i] = sequence[static_cast<std::size_t>(i)] == 'B' ? b : a;
        }
        const std::int32_t t = time_ > 0 ? time_ : 0;
        int phase = 0;
        R x(initial_);
        for (std::int32_t left = t / 10; left > 0;) {
            const std::int32_t n = left > kLookSteps ? kLookSteps : left;
            for (std::int32_t i = 0; i < n; ++i) {
                x = next(k, x, cycle[phase]);
                if (++phase == period) phase = 0;
            }
            left -= n;
            if (left > 0 && columnWork::abandoned()) return std::numeric_limits<double>::quiet_NaN();
        }
        return sumOfLogSlopes(k, x, cycle, period, phase, t) / static_cast<double>(t);
    }

private:
    Kernel k_;
    double initial_, xMin_, xMax_;
    std::int32_t time_;
};

template <typename R>
std::unique_ptr<Steps<R>> stepsOf(const Map& m) {
    auto make = [&m](auto kernel) -> std::unique_ptr<Steps<R>> {
        return std::make_unique<KernelSteps<R, decltype(kernel)>>(std::move(kernel), m);
    };
    if (dynamic_cast<const logistic*>(&m)) return make(Logistic<R>{});
    if (dynamic_cast<const cosine*>(&m)) return make(Cosine<R>{});
    if (dynamic_cast<const cubic*>(&m)) return make(Cubic<R>{});
    if (dynamic_cast<const exponential*>(&m)) return make(Exponential<R>{});
    if (dynamic_cast<const tangent*>(&m)) return make(Tangent<R>{});
    if (dynamic_cast<const tent*>(&m)) return make(Tent<R>{});
    if (auto* c = dynamic_cast<const circle*>(&m)) return make(Circle<R>{R(c->omega), c->twoPi});
    if (auto* f = dynamic_cast<const formula*>(&m))
        return make(Typed<R>{std::make_shared<const FormulaProgram<R>>(f->program()), f->program()});
    return nullptr;
}

} // namespace

std::unique_ptr<Steps<dd_real>> ddSteps(const Map& m) { return stepsOf<dd_real>(m); }
std::unique_ptr<Steps<qd_real>> qdSteps(const Map& m) { return stepsOf<qd_real>(m); }

} // namespace deep
