/*
 * Gives the base Map the behaviour of the identity map: f returns x, the mean log slope is 0, and
 * there is no lane form. Also defines the per-thread abandon pointer and the shared worker limit.
 */
#include "Map.h"

#include <cmath>

// Each thread starts with a null pointer, so abandoned() stays false until that thread sets its
// own.
thread_local const std::atomic<bool>* columnWork::abandon = nullptr;
std::atomic<int> columnWork::workerLimit{0};

Map::Map()
    : xMin(-0.05), xMax(1.05), initial(0.5), current(0.5), time(500), color{0.0f, 0.0f, 1.0f},
      name{}, mu(0), muMin(0), muMax(4), n(1) {}

Map::~Map() = default;

double Map::f(double x) { return x; }

double Map::df(double x) {
    // The identity's slope is 1 everywhere: its log is 0.
    (void)x;
    return 0;
}

double Map::xCrit() { return 0.5; }

Map* Map::clone() const { return new Map(*this); }

bool Map::forcedLanes(double*, const double*, const double*, const bool*, int, int&, std::int32_t, double*) {
    return false;
}

double Map::forcedSteps(double x, const double*, int period, int& phase, std::int32_t count, double* sum) {
    // The identity: every point stays, every slope is 1.
    if (count > 0 && period > 0) phase = static_cast<int>((phase + count % period) % period);
    (void)sum;
    return x;
}
