// How long a full redraw of each plot kind takes, against the bare arithmetic of the same
// analysis (the map's steps, the column bookkeeping and one bitmap write per plotted
// point, nothing drawn), headless in the default window with the software renderer.
//
//   bench_redraw [--one-core] [T...] [MAP...] [KIND...]
//       T: 500 5000 50000; MAP: logistic cosine formula-logistic formula-cosine;
//       KIND: a prefix of cobweb bifurcation density Lyapunov "exit time" plane; all by default
//       --deep: each case instead in three frames of one place, for doubles, double-double
//       and quad-double, with their times against the doubles'
//       --one-core: the whole process (the renderer's threads and the column workers
//       included) on one processor, where the bound is meant
//
// Prints one line per map, plot kind and T: redraw ms, arithmetic ms, their ratio, the
// cost of an empty redraw of the same window (clear, axes, flush) and the bound a redraw
// should stay within (empty + 1.25 x arithmetic), all in processor time of the process;
// the redraw's wall time beside it shows what the cores share, and for the plots whose
// columns run on every core whether that wall time is within the bound too. BENCH_FIRST=1
// also prints the first, uncounted redraw of each case.
#include "Map.h"
#include "PlotData.h"
#include "ScriptSupport.h"
#include "Startup.h"
#include "WindowHelpers.h"

#include "tb/Driver.h"
#include "tb/Runner.h"

#include <ctime>
#include <sched.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

// Processor time of the whole process (the renderer's threads included), so that figures
// taken on a busy machine still compare.
struct Clock {
    using time_point = double;
    static double now() {
        timespec ts;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
    }
};

double msSince(double t) { return Clock::now() - t; }

double wallNow() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

volatile double gSink = 0;

// One write per plotted point into a bitmap of the window: what any drawing must at least do.
struct Bitmap {
    Frame frame;
    int width, height;
    std::vector<unsigned char> bits;
    Bitmap(const Frame& f, int w, int h) : frame(f), width(w), height(h), bits(static_cast<std::size_t>(w) * h) {}
    void plot(double x, double y) {
        const std::int32_t c = vertexH(frame, x), r = vertexV(frame, y);
        if (static_cast<std::uint32_t>(c) < static_cast<std::uint32_t>(width) &&
            static_cast<std::uint32_t>(r) < static_cast<std::uint32_t>(height))
            bits[static_cast<std::size_t>(r) * width + c] = 1;
    }
};

template <typename F>
void plainBifurcation(const Map& m, double xStart, double xScale, int nPixels, Bitmap& bitmap, F f) {
    double x = m.initial;
    for (int i = 0; i < nPixels; ++i) {
        const double mu = i / xScale + xStart;
        x += x >= 0 ? 1e-6 : -1e-6;
        for (std::int32_t k = m.time / 10; k > 0; --k) x = f(x, mu);
        for (std::int32_t k = m.time; k > 0; --k) {
            bitmap.plot(mu, x);
            x = f(x, mu);
        }
    }
}

// The analyses' loops with one bitmap write per point in place of their drawing.
void arithmetic(Map& m, int kind, double xStart, double xScale, int nPixels, Bitmap& bitmap, bool cosine) {
    double sink = 0;
    const double mu0 = m.mu;
    const std::int32_t n0 = m.n;
    switch (kind) {
    case cobwebPlot: {
        double x = m.initial;
        for (std::int32_t k = m.time; k > 0; --k) {
            const double y = m.f(x);
            bitmap.plot(x, y);
            bitmap.plot(y, y);
            x = y;
        }
        for (int i = nPixels - 1; i >= 0; --i) {
            const double x0 = i / xScale + xStart;
            bitmap.plot(x0, m.f(x0));
        }
        break;
    }
    case bifurcationPlot:
        // The map written out, as a plain loop would have it (its formula form computes
        // the same function).
        if (cosine) plainBifurcation(m, xStart, xScale, nPixels, bitmap, [](double x, double mu) { return mu * std::cos(x); });
        else plainBifurcation(m, xStart, xScale, nPixels, bitmap, [](double x, double mu) { return (mu * x) * (1 - x); });
        break;
    case densityPlot: {
        double x = m.initial;
        std::vector<std::int32_t> counts(static_cast<std::size_t>(nPixels), 0);
        for (std::int32_t k = m.time; k > 0; --k) {
            const double bin = std::trunc((x - xStart) * xScale);
            if (bin >= 0 && bin < nPixels) bitmap.plot(x, ++counts[static_cast<std::size_t>(bin)]);
            x = m.f(x);
        }
        break;
    }
    case lyapunovPlot:
        m.n = m.time;
        for (int i = nPixels - 1; i >= 0; --i) {
            m.mu = i / xScale + xStart;
            bitmap.plot(m.mu, m.df(m.initial));
        }
        break;
    case exitTimePlot:
        for (int i = 0; i < nPixels; ++i) {
            double x = i / xScale + xStart;
            std::int32_t j = 0;
            while (j < m.time) {
                x = m.f(x);
                if (x < m.xMin || x > m.xMax) break;
                ++j;
            }
            bitmap.plot(i / xScale + xStart, j);
        }
        break;
    case lyapunovPlanePlot: {
        // The plane's exponent of every pixel, one after another, the map written out: a
        // plain loop over the sequence AB, x_0 the initial point, a tenth of T as transient.
        const double yStart = bitmap.frame.ymin, yScale = bitmap.frame.yScale;
        const std::int32_t t = m.time;
        auto f = [cosine](double x, double mu) { return cosine ? mu * std::cos(x) : mu * x * (1 - x); };
        auto slope = [cosine](double x, double mu) { return cosine ? -mu * std::sin(x) : mu * (1 - 2 * x); };
        for (int j = 0; j < bitmap.height; ++j)
            for (int i = 0; i < nPixels; ++i) {
                const double ab[2] = {i / xScale + xStart, j / yScale + yStart};
                double x = m.initial, sum = 0;
                std::int32_t k = 0;
                for (; k < t / 10; ++k) x = f(x, ab[k & 1]);
                for (std::int32_t end = k + t; k < end; ++k) {
                    sum += std::log(std::fabs(slope(x, ab[k & 1])));
                    x = f(x, ab[k & 1]);
                }
                sink += sum / t;
            }
        break;
    }
    default: break;
    }
    m.mu = mu0;
    m.n = n0;
    gSink = sink;
}

const char* kKinds[] = {"", "cobweb", "bifurcation", "density", "Lyapunov", "exit time", "", "", "", "", "", "",
                        "plane"};
const int kBenchKinds[] = {1, 2, 3, 4, 5, lyapunovPlanePlot};

void useMap(PlotData& plot, const std::string& which) {
    if (which == "logistic") return plot.setMap(1);
    if (which == "cosine") return plot.setMap(2);
    const bool cos = which == "formula-cosine";
    expression::Result r = expression::compile(cos ? "mu*cos(x)" : "mu*x*(1-x)");
    std::unique_ptr<Map> like(newMap(cos ? 2 : 1));
    plot.setFormulaMap(new formula(cos ? "mu*cos(x)" : "mu*x*(1-x)", r.program, like->xMin, like->xMax,
                                   like->muMin, like->muMax, like->mu));
}

// The front plot set to MAP KIND T as a `print` line gives them, and its window's bounds.
bool setUp(const tb::driver::Words& args, PlotData*& plot, int& kind, long& t, Rect& r) {
    if (args.size() != 3) return false;
    plot = GetPlotData();
    if (!plot) return false;
    kind = std::atoi(args[1].c_str());
    t = std::atol(args[2].c_str());
    useMap(*plot, args[0]);
    plot->toggleShow(static_cast<plotEnum>(kind));
    plot->map()->time = static_cast<std::int32_t>(t);
    GetLocalWindowBounds(plot->window(), r);
    return true;
}

// `print bench MAP KIND T`: times the front plot's redraws.
bool bench(const tb::driver::Words& args, std::ostream&) {
    PlotData* plot = nullptr;
    int kind = 0;
    long t = 0;
    Rect r;
    if (!setUp(args, plot, kind, t, r)) return false;
    double xmin, xmax, ymin, ymax;
    plot->getCoordinates(&xmin, &xmax, &ymin, &ymax);
    const int nPixels = r.right - r.left;
    const double xScale = plot->horizontalScale();

    // The first redraw sets the renderer up; it is not counted, but it says how many
    // repetitions fill about half a second.
    Clock::time_point first = Clock::now();
    plot->draw(r);
    glFinish();
    const double once = msSince(first);
    if (std::getenv("BENCH_FIRST")) std::printf("first redraw %.2f ms\n", once);
    const int reps = once >= 500 ? 1 : once < 10 ? 50 : static_cast<int>(500 / once);
    Clock::time_point start = Clock::now();
    const double wallStart = wallNow();
    for (int i = 0; i < reps; ++i) {
        plot->draw(r);
        glFinish();
    }
    const double redraw = msSince(start) / reps;
    const double wall = (wallNow() - wallStart) / reps;
    double sums = 0;
    for (int i = 0; i < reps; ++i) {
        Bitmap bitmap(Frame{xmin, xmax, ymin, ymax, xScale, plot->verticalScale()}, nPixels, r.bottom - r.top);
        start = Clock::now();
        arithmetic(*plot->map(), kind, xmin, xScale, nPixels, bitmap, args[0].find("cosine") != std::string::npos);
        sums += msSince(start);
        gSink = gSink + bitmap.bits[bitmap.bits.size() / 2];
    }
    sums /= reps;
    // An empty redraw: no iterations at all.
    plot->map()->time = 0;
    start = Clock::now();
    for (int i = 0; i < 10; ++i) {
        plot->draw(r);
        glFinish();
    }
    const double empty = msSince(start) / 10;
    // The bound: an empty redraw plus a quarter more than the arithmetic.
    const double bound = empty + 1.25 * sums;
    static bool sized = false;
    if (!sized) std::printf("window %d x %d pixels\n", nPixels, static_cast<int>(r.bottom - r.top));
    sized = true;
    const bool parallel = kind == lyapunovPlot || kind == exitTimePlot || kind == lyapunovPlanePlot;
    std::printf("%-16s %-12s T=%-6ld redraw %9.2f ms (wall %9.2f)  arithmetic %8.2f ms  ratio %6.2f  "
                "empty %6.2f ms  bound %9.2f ms %-6s%s\n",
                args[0].c_str(), kKinds[kind], t, redraw, wall, sums, sums > 0 ? redraw / sums : 0.0, empty, bound,
                redraw <= bound ? "within" : "OVER",
                parallel ? (wall <= bound ? "  wall within" : "  wall OVER") : "");
    // A formula form against its built-in map of the same run.
    static std::map<std::string, std::pair<double, double>> builtIn;
    const std::string key = std::to_string(kind) + " " + std::to_string(t);
    if (args[0].rfind("formula-", 0) != 0)
        builtIn[args[0] + " " + key] = {redraw, sums};
    else if (auto b = builtIn.find(args[0].substr(8) + " " + key);
             b != builtIn.end() && b->second.first > 0 && b->second.second > 0)
        std::printf("%-16s %-12s T=%-6ld formula / built-in: redraw %.2f  arithmetic %.2f\n", args[0].c_str(),
                    kKinds[kind], t, redraw / b->second.first, sums / b->second.second);
    std::fflush(stdout);
    return true;
}

// `print deep MAP KIND T`: the same plot redrawn in three frames of one place, narrow
// enough for doubles, for double-double and for quad-double, each in processor and wall time.
bool deepBench(const tb::driver::Words& args, std::ostream&) {
    PlotData* plot = nullptr;
    int kind = 0;
    long t = 0;
    Rect r;
    if (!setUp(args, plot, kind, t, r)) return false;
    // Near the end of the cascade for the plots of mu, in the chaotic band of x for the others.
    const bool ofMu = kind == bifurcationPlot || kind == lyapunovPlot || kind == lyapunovPlanePlot;
    const qd_real centre(ofMu ? (args[0].find("cosine") != std::string::npos ? "2.5" : "3.569945671870944901842005151386")
                              : "0.3");
    const FrameBounds standard = plot->standardBounds();
    const double widths[] = {1e-4, 1e-20, 1e-45};
    const char* names[] = {"double", "double-double", "quad-double"};
    double cpu[3], wall[3];
    for (int k = 0; k < 3; ++k) {
        const qd_real half = centre * (widths[k] / 2);
        DeepBounds b{centre - half, centre + half, qd_real(standard.ymin), qd_real(standard.ymax)};
        if (kind == lyapunovPlanePlot) {
            b.ymin = b.xmin;
            b.ymax = b.xmax;
        }
        if (kind == bifurcationPlot) {
            b.ymin = qd_real(0.0);
            b.ymax = qd_real(1.0);
        }
        plot->setBounds(b);
        plot->draw(r);
        glFinish();
        const double c0 = Clock::now(), w0 = wallNow();
        int reps = 0;
        do {
            plot->draw(r);
            glFinish();
            ++reps;
        } while (Clock::now() - c0 < 300 && reps < 20);
        cpu[k] = (Clock::now() - c0) / reps;
        wall[k] = (wallNow() - w0) / reps;
    }
    for (int k = 0; k < 3; ++k)
        std::printf("%-16s %-12s T=%-6ld %-14s width %-6g redraw %9.2f ms (wall %9.2f)  x double: %6.2f (wall %6.2f)\n",
                    args[0].c_str(), kKinds[kind], t, names[k], widths[k], cpu[k], wall[k], cpu[k] / cpu[0],
                    wall[k] / wall[0]);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<long> times;
    std::vector<std::string> maps, kinds;
    bool deep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--deep") {
            deep = true;
        } else if (a == "--one-core") {
            // Before any thread starts, so that every later one inherits it.
            cpu_set_t one;
            CPU_ZERO(&one);
            cpu_set_t mine;
            if (sched_getaffinity(0, sizeof mine, &mine) != 0) return 2;
            for (int c = 0; c < CPU_SETSIZE; ++c)
                if (CPU_ISSET(c, &mine)) {
                    CPU_SET(c, &one);
                    break;
                }
            if (sched_setaffinity(0, sizeof one, &one) != 0) return 2;
            std::printf("one core\n");
        } else if (a.find_first_not_of("0123456789") == std::string::npos)
            times.push_back(std::atol(argv[i]));
        else if (a == "logistic" || a == "cosine" || a.rfind("formula-", 0) == 0)
            maps.push_back(a);
        else
            kinds.push_back(a);
    }
    if (times.empty()) times = {500, 5000, 50000};
    if (maps.empty()) maps = {"logistic", "cosine", "formula-logistic", "formula-cosine"};
    auto wanted = [&kinds](int kind) {
        if (kinds.empty()) return true;
        for (const std::string& k : kinds)
            if (std::string(kKinds[kind]).rfind(k, 0) == 0) return true;
        return false;
    };
    std::string script;
    for (const std::string& map : maps)
        for (long t : times)
            for (int kind : kBenchKinds)
                if (wanted(kind))
                    script += std::string(deep ? "print deep " : "print bench ") + map + " " + std::to_string(kind) +
                              " " + std::to_string(t) + "\n";
    // The driver reads its script from standard input.
    char path[] = "/tmp/ilvaron-bench-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return 2;
    close(fd);
    if (!std::freopen(path, "r", stdin)) return 2;
    std::FILE* f = std::fopen(path, "w");
    std::fputs(script.c_str(), f);
    std::fclose(f);
    std::remove(path);
    registerScriptSupport();
    tb::driver::registerPrintSubject("bench", bench);
    tb::driver::registerPrintSubject("deep", deepBench);
    char* driverArgs[] = {argv[0], nullptr};
    return tb::runScripted(1, driverArgs, ilvaronMain);
}
