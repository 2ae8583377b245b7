// The orbit state of a map and the commands that change it.
#include "Map.h"

#include "MapServices.h"
#include "PascalTitle.h"

// Runs f `time` times from `initial`, polling for a user cancel through the pacer; on a cancel
// `current` keeps its old value and false is returned, so each caller restores whatever field it
// changed.
bool Map::recomputeOrbit() {
    StepPacer poll(65536, n);
    double x = initial;
    for (std::int32_t k = time; k > 0; --k) {
        x = f(x);
        if (poll.due() && mapServices::userCancel()) return false;
    }
    current = x;
    return true;
}

bool Map::setTime(long t) {
    // A negative count runs no step instead of about four billion.
    if (t < 0) t = 0;
    // Clamped so that the narrowing cast below keeps the count.
    if (t > INT32_MAX) t = INT32_MAX;
    std::int32_t previous = time;
    time = static_cast<std::int32_t>(t);
    if (recomputeOrbit()) return true;
    // Cancelled: the old count goes back, so `time` and `current` still agree.
    time = previous;
    return false;
}

bool Map::setTime() {
    std::int32_t t = time;
    // Anything but 1 (a declined dialog) leaves the map as it is and counts as not stopped.
    if (mapServices::getParams(PascalTitle("Number of iterations"), "t =%ld", &t) != 1) return true;
    return setTime(static_cast<long>(t));
}

bool Map::setInitial(double x) {
    double previous = initial;
    initial = x;
    if (recomputeOrbit()) return true;
    initial = previous;
    return false;
}

double Map::getInitial() { return initial; }

void Map::eraseTransients() {
    // The orbit restarts from its last point and runs `time` steps again; a cancelled run changes
    // nothing and redraws nothing.
    if (setInitial(current)) mapServices::frontOrbitChanged();
}

bool Map::setParameter(double newMu, int newN) {
    double previousMu = mu;
    std::int32_t previousN = n;
    mu = newMu;
    // Any n below 1 becomes 1.
    n = newN <= 0 ? 1 : newN;
    if (!recomputeOrbit()) {
        mu = previousMu;
        n = previousN;
        return false;
    }
    mapServices::frontParametersChanged();
    return true;
}

void Map::setParameter(int k) {
    long next = static_cast<long>(n) + k;
    // A sum of 0 is ignored; a negative sum reaches the setter and becomes 1, e.g. n = 1, k = -2
    // gives -1, so n stays 1.
    if (next == 0) return;
    if (next > INT32_MAX) next = INT32_MAX;
    setParameter(mu, static_cast<int>(next));
}

void Map::setParameter(double d) { setParameter(mu + d, n); }

void Map::chooseColor() { mapServices::chooseColor(color); }

double Map::iterate() {
    const double x = current;
    current = f(x);
    // `time` stops growing at INT32_MAX; the point before the step is returned.
    if (time < INT32_MAX) ++time;
    return x;
}
