// The family of one-dimensional maps x -> f(x) with the parameter mu, and their orbit state.
#pragma once

#include "Formula.h"

#include <atomic>
#include <cstdint>
#include <string>

// Work on other threads is abandoned through this flag: a map's long loops (f with a
// large n, df over many steps) look at it now and then and end early once it is set.
// Only the thread that runs such work sets its own pointer.
namespace columnWork {
extern thread_local const std::atomic<bool>* abandon;
inline bool abandoned() { return abandon && abandon->load(std::memory_order_relaxed); }
// Steps between two looks, less one.
constexpr std::int32_t kLookEvery = 4095;
// How many threads compute columns at most; 0 for one per core. Pictures are the same
// whatever it is.
extern std::atomic<int> workerLimit;
} // namespace columnWork

// Paces a check (a poll, a look at the abandon flag) in a loop of calls of f: due() is
// true about every `baseSteps` steps of the base map, whatever the power n of the iterate.
class StepPacer {
public:
    StepPacer(std::int32_t baseSteps, std::int32_t n)
        : every_(n >= baseSteps ? 1 : baseSteps / (n > 0 ? n : 1)), left_(every_) {}
    bool due() {
        if (--left_ > 0) return false;
        left_ = every_;
        return true;
    }

private:
    std::int32_t every_, left_;
};

class Map {
public:
    double xMin;        // the x interval: standard frame of the cobweb, density and exit plots
    double xMax;
    double initial;     // the orbit's initial point
    double current;     // the point reached from initial after time steps of f
    std::int32_t time;  // number of iterations
    float color[3];     // the map's own drawing colour, red, green, blue in 0..1
    char name[60];      // MacRoman, NUL-terminated: the start of the window title
    double mu;
    double muMin;       // the mu interval: standard frame of the bifurcation and Lyapunov plots
    double muMax;
    std::int32_t n;     // the power of the iterate that f computes

    Map();
    virtual ~Map();
    virtual void setParameter();
    // The n-th iterate of the base map.
    virtual double f(double x);
    // The mean log-modulus of the base map's derivative along n steps from x.
    virtual double df(double x);
    // Where the base map's derivative vanishes.
    virtual double xCrit();
    // A copy of the map with its class, for work on other threads.
    virtual Map* clone() const;
    // count steps of the base map whose mu cycles through cycle[0..period): step k takes
    // cycle[phase], and phase moves on by one each step. With sum, log|f'(x)| at each
    // step's start point and mu is added to it. Returns the last point.
    virtual double forcedSteps(double x, const double* cycle, int period, int& phase, std::int32_t count,
                               double* sum);
    // The same steps for kForcedLanes orbits side by side, lane l's mu a[l] or b[l] as
    // isB[phase] says; with sums, each lane's sum grows as forcedSteps would grow it, bit
    // for bit. Independent orbits keep the processor busy while each waits for its own
    // last step. False when the map has no such form: then nothing is changed.
    static constexpr int kForcedLanes = 4;
    virtual bool forcedLanes(double* x, const double* a, const double* b, const bool* isB, int period, int& phase,
                             std::int32_t count, double* sums);

    // Several columns of the Lyapunov and exit-time plots at once, kColumnLanes orbits
    // side by side, each lane doing exactly what the one-column form does, so that every
    // value is the same to the last bit. Both answer false when the map has no such form:
    // then nothing is computed, and mu and n are left alone in any case.
    static constexpr int kColumnLanes = 4;
    // out[i] = the df(x0) that mu = mu[i] would give, at the present n, for i < count.
    virtual bool dfColumns(double x0, const double* mu, int count, double* out) {
        (void)x0, (void)mu, (void)count, (void)out;
        return false;
    }
    // out[i] = analysis::exitTimeOf(*this, x[i]) for i < count: steps of f from x[i] while
    // the orbit stays in [xMin, xMax], at most time.
    virtual bool exitColumns(const double* x, int count, std::int32_t* out) {
        (void)x, (void)count, (void)out;
        return false;
    }

    // Orbit state and parameter commands; each keeps current = F^time(initial). Those
    // that answer a bool give false when Command-period stopped the orbit's recomputation:
    // the map is then left exactly as it was before the call.
    bool setTime(long t);
    // The number of iterations from the user; true also when the dialog is cancelled.
    bool setTime();
    bool setInitial(double x);
    double getInitial();
    void eraseTransients();
    bool setParameter(double newMu, int newN);
    void setParameter(int k);
    void setParameter(double d);
    void chooseColor();
    // One more step of the orbit (current = F(current), one more in time); answers the
    // step's start, for the cobweb to draw it.
    double iterate();

protected:
    // current = F^time(initial), polling Command-period; false (and current untouched)
    // when the user stopped it.
    bool recomputeOrbit();
};

class logistic : public Map {
public:
    double forcedSteps(double x, const double* cycle, int period, int& phase, std::int32_t count,
                       double* sum) override;
    bool forcedLanes(double* x, const double* a, const double* b, const bool* isB, int period, int& phase,
                     std::int32_t count, double* sums) override;
    Map* clone() const override { return new logistic(*this); }
    logistic();
    double f(double x) override;
    double df(double x) override;
    bool dfColumns(double x0, const double* mu, int count, double* out) override;
    bool exitColumns(const double* x, int count, std::int32_t* out) override;
};

class cosine : public Map {
public:
    double forcedSteps(double x, const double* cycle, int period, int& phase, std::int32_t count,
                       double* sum) override;
    bool forcedLanes(double* x, const double* a, const double* b, const bool* isB, int period, int& phase,
                     std::int32_t count, double* sums) override;
    Map* clone() const override { return new cosine(*this); }
    cosine();
    double f(double x) override;
    double df(double x) override;
    bool dfColumns(double x0, const double* mu, int count, double* out) override;
    bool exitColumns(const double* x, int count, std::int32_t* out) override;
    double xCrit() override;
};

class cubic : public Map {
public:
    double forcedSteps(double x, const double* cycle, int period, int& phase, std::int32_t count,
                       double* sum) override;
    bool forcedLanes(double* x, const double* a, const double* b, const bool* isB, int period, int& phase,
                     std::int32_t count, double* sums) override;
    Map* clone() const override { return new cubic(*this); }
    cubic();
    double f(double x) override;
    double df(double x) override;
    bool dfColumns(double x0, const double* mu, int count, double* out) override;
    bool exitColumns(const double* x, int count, std::int32_t* out) override;
    double xCrit() override;
};

class exponential : public Map {
public:
    double forcedSteps(double x, const double* cycle, int period, int& phase, std::int32_t count,
                       double* sum) override;
    Map* clone() const override { return new exponential(*this); }
    exponential();
    double f(double x) override;
    double df(double x) override;
    double xCrit() override;
};

class tangent : public Map {
public:
    double forcedSteps(double x, const double* cycle, int period, int& phase, std::int32_t count,
                       double* sum) override;
    bool forcedLanes(double* x, const double* a, const double* b, const bool* isB, int period, int& phase,
                     std::int32_t count, double* sums) override;
    Map* clone() const override { return new tangent(*this); }
    tangent();
    double f(double x) override;
    double df(double x) override;
    bool dfColumns(double x0, const double* mu, int count, double* out) override;
    bool exitColumns(const double* x, int count, std::int32_t* out) override;
    double xCrit() override;
};

class tent : public Map {
public:
    double forcedSteps(double x, const double* cycle, int period, int& phase, std::int32_t count,
                       double* sum) override;
    bool forcedLanes(double* x, const double* a, const double* b, const bool* isB, int period, int& phase,
                     std::int32_t count, double* sums) override;
    Map* clone() const override { return new tent(*this); }
    tent();
    double f(double x) override;
    double df(double x) override;
    bool dfColumns(double x0, const double* mu, int count, double* out) override;
    bool exitColumns(const double* x, int count, std::int32_t* out) override;
};

class circle : public Map {
public:
    double forcedSteps(double x, const double* cycle, int period, int& phase, std::int32_t count,
                       double* sum) override;
    Map* clone() const override { return new circle(*this); }
    double omega;
    double twoPi;

    circle();
    using Map::setParameter;
    void setParameter() override;
    double f(double x) override;
    double df(double x) override;
    bool dfColumns(double x0, const double* mu, int count, double* out) override;
    bool exitColumns(const double* x, int count, std::int32_t* out) override;

    // One step of the base map: the fractional part of x + omega + mu sin(2 pi x) / 2 pi.
    double step(double x) const;

    // Names the map after its omega with a printf format holding one %lf. When the
    // number would not fit the name buffer it is written in %g form instead.
    void nameWithOmega(const char* format);
};

// A map the user typed: its formula compiled once, its slope exact.
class formula : public Map {
public:
    double forcedSteps(double x, const double* cycle, int period, int& phase, std::int32_t count,
                       double* sum) override;
    bool forcedLanes(double* x, const double* a, const double* b, const bool* isB, int period, int& phase,
                     std::int32_t count, double* sums) override;
    Map* clone() const override { return new formula(*this); }
    // The text is MacRoman as typed; the program is its compiled form.
    formula(const std::string& text, expression::Program program, double xLo, double xHi, double muLo,
            double muHi, double mu0);
    double f(double x) override;
    double df(double x) override;
    bool dfColumns(double x0, const double* mu, int count, double* out) override;
    bool exitColumns(const double* x, int count, std::int32_t* out) override;
    double xCrit() override;

    const std::string& text() const { return text_; }
    const expression::Program& program() const { return program_; }
    double base(double x) const { return program_.value(x, mu); }

private:
    // True when the program divides or calls a function: then lanes pay.
    bool costly() const;
    // One step and its slope, or the step alone, for the sums of slopes.
    auto slopeStep() const {
        return [this](double x, double m, double& d) {
            double v = 0;
            program_.valueAndSlope(x, m, v, d);
            return v;
        };
    }
    auto valueStep() const {
        return [this](double x, double m, double& d) {
            d = 1;
            return program_.value(x, m);
        };
    }

    std::string text_;
    expression::Program program_;
};

// The Map menu's item of the typed map, and the map number a plot then has.
constexpr int kFormulaItem = 9;

// The map of a Map menu item: 1 to 7 in menu order; any other number is the logistic map.
Map* newMap(int number);
