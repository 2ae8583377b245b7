#include "Connections.h"

#include "Colors.h"
#include "Cursors.h"
#include "MapServices.h"
#include "MenuCommands.h"
#include "PlotData.h"
#include "WindowHelpers.h"
#include "setValues.h"

void connectSubsystems() {
    mapServices::userCancel = userCancel;
    mapServices::getParams = GetParams;
    mapServices::chooseColor = chooseAColor;
    mapServices::frontParametersChanged = [] {
        if (PlotData* plot = GetPlotData()) plot->setTitle();
        requestUpdate(FrontPlotWindow());
    };
    mapServices::frontOrbitChanged = [] { requestUpdate(FrontPlotWindow()); };
    gRestoreCursor = MaintainCursor;
    tb::setMenuUpdateHook(updateMenus);
}
