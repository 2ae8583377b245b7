/*
 * Holds the two run-time settings: mouse mode 0 and a µ step of 0.1.
 */
#include "Settings.h"

long gScaleOn = 0;
double gDelta = 0.1;
