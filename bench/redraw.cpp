// How long a full redraw of each plot kind takes, against the bare arithmetic of the same
// analysis (the map's steps and the column bookkeeping, nothing drawn), headless in the
// default window with the software renderer.
//
//   bench_redraw [T...]          default T: 500 5000 50000
//
// Prints one line per map, plot kind and T: redraw ms, arithmetic ms, their ratio, and
// the cost of an empty redraw of the same window (clear, axes, flush), all in processor
// time of the process; the redraw's wall time beside it shows what the cores share.
#include "Map.h"
#include "PlotData.h"
#include "ScriptSupport.h"
#include "Startup.h"
#include "WindowHelpers.h"

#include "tb/Driver.h"
#include "tb/Runner.h"

#include <ctime>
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

// The analyses' loops without their drawing.
void arithmetic(Map& m, int kind, double xStart, double xScale, int nPixels) {
    double sink = 0;
    const double mu0 = m.mu;
    const std::int32_t n0 = m.n;
    switch (kind) {
    case cobwebPlot: {
        double x = m.initial;
        for (std::int32_t k = m.time; k > 0; --k) sink += x = m.f(x);
        for (int i = nPixels - 1; i >= 0; --i) sink += m.f(i / xScale + xStart);
        break;
    }
    case bifurcationPlot: {
        double x = m.initial;
        for (int i = 0; i < nPixels; ++i) {
            m.mu = i / xScale + xStart;
            x += x >= 0 ? 1e-6 : -1e-6;
            for (std::int32_t k = m.time / 10; k > 0; --k) x = m.f(x);
            for (std::int32_t k = m.time; k > 0; --k) sink += x = m.f(x);
        }
        break;
    }
    case densityPlot: {
        double x = m.initial;
        for (std::int32_t k = m.time; k > 0; --k) {
            sink += std::trunc((x - xStart) * xScale);
            x = m.f(x);
        }
        break;
    }
    case lyapunovPlot:
        m.n = m.time;
        for (int i = nPixels - 1; i >= 0; --i) {
            m.mu = i / xScale + xStart;
            sink += m.df(m.initial);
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
            sink += j;
        }
        break;
    default: break;
    }
    m.mu = mu0;
    m.n = n0;
    gSink = sink;
}

const char* kKinds[] = {"", "cobweb", "bifurcation", "density", "Lyapunov", "exit time"};

void useMap(PlotData& plot, const std::string& which) {
    if (which == "logistic") return plot.setMap(1);
    if (which == "cosine") return plot.setMap(2);
    const bool cos = which == "formula-cosine";
    expression::Result r = expression::compile(cos ? "mu*cos(x)" : "mu*x*(1-x)");
    std::unique_ptr<Map> like(newMap(cos ? 2 : 1));
    plot.setFormulaMap(new formula(cos ? "mu*cos(x)" : "mu*x*(1-x)", r.program, like->xMin, like->xMax,
                                   like->muMin, like->muMax, like->mu));
}

// `print bench MAP KIND T`: times the front plot's redraws.
bool bench(const tb::driver::Words& args, std::ostream&) {
    if (args.size() != 3) return false;
    PlotData* plot = GetPlotData();
    if (!plot) return false;
    const int kind = std::atoi(args[1].c_str());
    const long t = std::atol(args[2].c_str());
    useMap(*plot, args[0]);
    plot->toggleShow(static_cast<plotEnum>(kind));
    plot->map()->time = static_cast<std::int32_t>(t);
    Rect r;
    GetLocalWindowBounds(plot->window(), r);
    double xmin, xmax, ymin, ymax;
    plot->getCoordinates(&xmin, &xmax, &ymin, &ymax);
    const int nPixels = r.right - r.left;
    const double xScale = plot->horizontalScale();

    // The first redraw sets the renderer up; it is not counted.
    plot->draw(r);
    glFinish();
    const int reps = t >= 50000 ? 1 : t >= 5000 ? 3 : 10;
    Clock::time_point start = Clock::now();
    const double wallStart = wallNow();
    for (int i = 0; i < reps; ++i) {
        plot->draw(r);
        glFinish();
    }
    const double redraw = msSince(start) / reps;
    const double wall = (wallNow() - wallStart) / reps;
    start = Clock::now();
    for (int i = 0; i < reps; ++i) arithmetic(*plot->map(), kind, xmin, xScale, nPixels);
    const double sums = msSince(start) / reps;
    // An empty redraw: no iterations at all.
    plot->map()->time = 0;
    start = Clock::now();
    for (int i = 0; i < 10; ++i) {
        plot->draw(r);
        glFinish();
    }
    const double empty = msSince(start) / 10;
    std::printf("%-16s %-12s T=%-6ld redraw %9.2f ms (wall %9.2f)  arithmetic %8.2f ms  ratio %7.1f  empty %6.2f ms\n",
                args[0].c_str(), kKinds[kind], t, redraw, wall, sums, sums > 0 ? redraw / sums : 0.0, empty);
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

} // namespace

int main(int argc, char** argv) {
    std::vector<long> times;
    for (int i = 1; i < argc; ++i) times.push_back(std::atol(argv[i]));
    if (times.empty()) times = {500, 5000, 50000};
    std::string script;
    for (const char* map : {"logistic", "cosine", "formula-logistic", "formula-cosine"})
        for (long t : times)
            for (int kind = 1; kind <= 5; ++kind)
                script += "print bench " + std::string(map) + " " + std::to_string(kind) + " " + std::to_string(t) + "\n";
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
    char* driverArgs[] = {argv[0], nullptr};
    return tb::runScripted(1, driverArgs, ilvaronMain);
}
