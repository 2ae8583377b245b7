// A plot window's state taken for a document, and a new plot window made from one.
#pragma once

#include "PlotData.h"
#include "PlotState.h"

// Everything of the plot but the µ increment, which the program keeps for all plots.
PlotState capturePlot(PlotData& plot);
// A new front plot window showing the state, with the defaults of its map and kind where
// the state is silent; null when no window could be made. The state must have been read
// by readDocument (its formula compiles, its numbers are in range).
PlotData* makePlot(const PlotState& state);
