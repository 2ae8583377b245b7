/*
 * Defaults for the service hooks: no cancel, every dialog declined with 0, the colour left as it
 * is and no redraw.
 */
#include "MapServices.h"

namespace mapServices {

namespace {
bool never() { return false; }
std::int32_t declined(const unsigned char*, const char*, ...) { return 0; }
void keep(float*) {}
void nothing() {}
} // namespace

bool (*userCancel)() = never;
std::int32_t (*getParams)(const unsigned char*, const char*, ...) = declined;
void (*chooseColor)(float*) = keep;
void (*frontParametersChanged)() = nothing;
void (*frontOrbitChanged)() = nothing;

} // namespace mapServices
