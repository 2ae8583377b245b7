/*
 * At startup, hands the map services and toolbox the app-level functions they call back through,
 * and reads an optional worker-thread limit from the environment.
 */
#include "Connections.h"

#include "Colors.h"
#include "Cursors.h"
#include "MapServices.h"
#include "MenuCommands.h"
#include "PlotData.h"
#include "WindowHelpers.h"
#include "setValues.h"

#include <cstdio>
#include <cstdlib>

namespace {

// ILVARON_WORKERS=N computes columns on N threads instead of one per core: to compare, or
// to leave cores free.
void readWorkerLimit() {
    const char* text = std::getenv("ILVARON_WORKERS");
    // Unset or empty leaves the column workers at their default.
    if (!text || !*text) return;
    char* end = nullptr;
    long n = std::strtol(text, &end, 10);
    // strtol stops at the first non-digit, so "8x" leaves end on 'x' and is refused, as is any
    // value outside 1..64.
    if (*end != '\0' || n < 1 || n > 64) {
        std::fprintf(stderr, "ILVARON_WORKERS is a number from 1 to 64, not \"%s\": one thread per core it is\n", text);
        return;
    }
    columnWork::workerLimit = static_cast<int>(n);
}

} // namespace

void connectSubsystems() {
    mapServices::userCancel = userCancel;
    mapServices::getParams = GetParams;
    mapServices::chooseColor = chooseAColor;
    mapServices::frontParametersChanged = [] {
        // A parameter change retitles the front plot before the redraw; an orbit change only
        // redraws.
        if (PlotData* plot = GetPlotData()) plot->setTitle();
        requestUpdate(FrontPlotWindow());
    };
    mapServices::frontOrbitChanged = [] { requestUpdate(FrontPlotWindow()); };
    gRestoreCursor = MaintainCursor;
    tb::setMenuUpdateHook(updateMenus);
    readWorkerLimit();
}
