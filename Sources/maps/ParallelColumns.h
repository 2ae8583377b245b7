// Columns of an analysis that do not depend on each other, computed on every core while
// the program's own thread draws them, in the order and with the values that one thread
// would give: the GL calls stay on this thread.
#pragma once

#include "Map.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// value(map, i) computes column i on a map of its own; draw(i, v) draws it and returns
// false to stop (the user cancelled); waiting() is asked while a column is not ready yet
// and returns false to stop as well. Columns go from nPixels - 1 down to 0 when
// `rightToLeft`, otherwise up from 0. The columns are always computed on other threads,
// one at least, so that this one can go on asking while a long column runs; a stop
// abandons the columns under way (columnWork::abandoned()).
inline void forEachColumn(const Map& map, int nPixels, bool rightToLeft,
                          const std::function<double(Map&, int)>& value,
                          const std::function<bool(int, double)>& draw, const std::function<bool()>& waiting) {
    if (nPixels <= 0) return;
    auto column = [&](int k) { return rightToLeft ? nPixels - 1 - k : k; };
    unsigned cores = std::thread::hardware_concurrency();
    int workers = static_cast<int>(cores > 1 ? (cores > 16 ? 16 : cores) : 1);
    if (int limit = columnWork::workerLimit.load(); limit > 0) workers = limit;
    if (workers > nPixels) workers = nPixels;
    std::vector<double> values(static_cast<std::size_t>(nPixels));
    std::vector<std::atomic<bool>> ready(static_cast<std::size_t>(nPixels));
    for (auto& r : ready) r.store(false, std::memory_order_relaxed);
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    // The column this thread sleeps for, or -1: only its worker wakes it.
    std::atomic<int> awaited{-1};
    std::mutex lock;
    std::condition_variable done;
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            columnWork::abandon = &stop;
            std::unique_ptr<Map> own(map.clone());
            for (;;) {
                int k = next.fetch_add(1);
                if (k >= nPixels || stop.load()) break;
                int i = column(k);
                values[static_cast<std::size_t>(i)] = value(*own, i);
                ready[static_cast<std::size_t>(i)].store(true);
                if (awaited.load() == i) {
                    std::lock_guard<std::mutex> g(lock);
                    done.notify_one();
                }
            }
        });
    for (int k = 0; k < nPixels; ++k) {
        const std::size_t i = static_cast<std::size_t>(column(k));
        bool go = true;
        while (go && !ready[i].load()) {
            std::unique_lock<std::mutex> g(lock);
            awaited.store(static_cast<int>(i));
            done.wait_for(g, std::chrono::milliseconds(10), [&] { return ready[i].load(); });
            awaited.store(-1);
            g.unlock();
            if (!ready[i].load()) go = waiting();
        }
        if (!go || !draw(static_cast<int>(i), values[i])) break;
    }
    stop.store(true);
    for (std::thread& t : threads) t.join();
}

// forEachColumn for columns computed a group at a time (at most kMaxColumnGroup), so that a
// map can step several of them side by side: values(map, columns, count, out) sets out[j]
// to column columns[j]'s value for j < count. The columns are drawn one by one, in the
// order and with the values forEachColumn would give; a worker takes the groups in turn.
constexpr int kMaxColumnGroup = 64;
inline void forEachColumnGroup(const Map& map, int nPixels, bool rightToLeft, int group,
                               const std::function<void(Map&, const int*, int, double*)>& values,
                               const std::function<bool(int, double)>& draw, const std::function<bool()>& waiting) {
    if (nPixels <= 0) return;
    if (group < 1) group = 1;
    if (group > kMaxColumnGroup) group = kMaxColumnGroup;
    auto column = [&](int k) { return rightToLeft ? nPixels - 1 - k : k; };
    std::vector<double> results(static_cast<std::size_t>(nPixels));
    forEachColumn(
        map, (nPixels + group - 1) / group, false,
        [&](Map& m, int g) {
            int columns[kMaxColumnGroup];
            double out[kMaxColumnGroup] = {};
            const int first = g * group, count = nPixels - first < group ? nPixels - first : group;
            for (int j = 0; j < count; ++j) columns[j] = column(first + j);
            values(m, columns, count, out);
            for (int j = 0; j < count; ++j) results[static_cast<std::size_t>(columns[j])] = out[j];
            return 0.0;
        },
        [&](int g, double) {
            const int first = g * group, end = nPixels - first < group ? nPixels : first + group;
            for (int k = first; k < end; ++k) {
                const int i = column(k);
                if (!draw(i, results[static_cast<std::size_t>(i)])) return false;
            }
            return true;
        },
        waiting);
}
