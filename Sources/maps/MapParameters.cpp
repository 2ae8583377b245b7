// The maps' parameter dialogs: mu and n, and omega for the circle map.
#include "Map.h"

#include "MapServices.h"
#include "PascalTitle.h"

#include <cstring>

void Map::setParameter() {
    double newMu = mu;
    // The dialog's n is 16 bits wide.
    short newN = static_cast<short>(n);
    if (mapServices::getParams(PascalTitle("Input \xB5 and n"), "\xB5 =%lf n =%d", &newMu, &newN) == 1) setParameter(newMu, static_cast<int>(newN));
}

void circle::setParameter() {
    double newMu = mu, newOmega = omega;
    short newN = static_cast<short>(n);
    if (mapServices::getParams(PascalTitle("Input \xB5, omega and n"), "\xB5=%lf om=%lf n=%d", &newMu, &newOmega, &newN) != 1) return;
    double previousOmega = omega;
    char previousName[sizeof name];
    std::memcpy(previousName, name, sizeof name);
    omega = newOmega;
    nameWithOmega("Circle Map, omega= %lf");
    if (Map::setParameter(newMu, static_cast<int>(newN))) return;
    // Stopped by the user: the map keeps its old omega and name too.
    omega = previousOmega;
    std::memcpy(name, previousName, sizeof name);
}
