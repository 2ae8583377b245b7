// How fast the maps iterate and the numbers convert: the inner loops of every plot.
#include "Analysis.h"
#include "Deep.h"
#include "Map.h"
#include "NumberConversion.h"

#include <benchmark/benchmark.h>

#include <memory>

static void iterateMap(benchmark::State& state) {
    std::unique_ptr<Map> m(newMap(static_cast<int>(state.range(0))));
    m->n = 1000;
    double x = 0.3;
    for (auto _ : state) {
        x = m->f(x);
        benchmark::DoNotOptimize(x);
        if (!(x == x)) x = 0.3;
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(iterateMap)->DenseRange(1, 7);

static void lyapunovSum(benchmark::State& state) {
    std::unique_ptr<Map> m(newMap(1));
    m->n = 500;
    for (auto _ : state) benchmark::DoNotOptimize(m->df(0.3));
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(lyapunovSum);

// A Lyapunov redraw: 1000 columns at T = 500 over mu 3.5 to 4, in doubles (Map::df), in
// double-double and in quad-double. First argument: 0 the logistic map, 1 it typed as a
// formula, 2 a typed formula of a sine; second: 0 doubles, 1 double-double, 2 quad-double.
// The wide types' times over the doubles' are what a deep frame costs.
static Map* lyapunovMap(std::int64_t which) {
    if (which == 0) return newMap(1);
    const char* text = which == 1 ? "mu*x*(1-x)" : "mu/4*sin(pi*x)";
    expression::Result r = expression::compile(text);
    return new formula(text, r.program, -0.05, 1.05, 0, 4, 3.5);
}

template <typename R>
static double wideColumns(const deep::Steps<R>& steps, int columns, std::int32_t t) {
    double sum = 0;
    for (int i = 0; i < columns; ++i) sum += steps.lyapunov(R(3.5) + R(0.5) * (i / double(columns)), R(0.5), t);
    return sum;
}

static void lyapunovRedraw(benchmark::State& state) {
    constexpr int kColumns = 1000;
    constexpr std::int32_t kT = 500;
    std::unique_ptr<Map> m(lyapunovMap(state.range(0)));
    m->time = kT;
    auto dd = deep::ddSteps(*m);
    auto qd = deep::qdSteps(*m);
    for (auto _ : state) {
        double sum = 0;
        switch (state.range(1)) {
        case 0:
            for (int i = 0; i < kColumns; ++i) sum += analysis::lyapunovAt(*m, 3.5 + 0.5 * (i / double(kColumns)), 0.5);
            break;
        case 1: sum = wideColumns(*dd, kColumns, kT); break;
        default: sum = wideColumns(*qd, kColumns, kT); break;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kColumns * kT);
}
BENCHMARK(lyapunovRedraw)->ArgsProduct({{0, 1, 2}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

static void writeAndReadNumber(benchmark::State& state) {
    Str255 text;
    double x = 0;
    for (auto _ : state) {
        ConvertDoubleToString(3.5699456, text, 13);
        ConvertStringToDouble(text, &x, 13);
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(writeAndReadNumber);

BENCHMARK_MAIN();
