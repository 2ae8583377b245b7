/*
 * Stores optional callbacks, one per setter, and forwards port syncs, staleness queries and
 * program-ran notices to them. With no callback installed, each call does nothing or answers
 * false. Ports without a glAttachment are never passed on.
 */
#include "QuickDraw/Port.h"

namespace tb {
namespace {
PortSyncHook gHook = nullptr;
PortStaleQuery gStale = nullptr;
ProgramRanHook gRan = nullptr;
} // namespace

void setPortSyncHook(PortSyncHook hook) { gHook = hook; }

void syncPort(OpaqueGrafPtr* port) {
    if (gHook && port && port->glAttachment) gHook(port);
}

void setPortStaleQuery(PortStaleQuery query) { gStale = query; }

bool portNeedsSync(const OpaqueGrafPtr* port) {
    return port && port->glAttachment && gStale && gStale(port);
}

void setProgramRanHook(ProgramRanHook hook) { gRan = hook; }

void noteProgramRan(bool settled) {
    if (gRan) gRan(settled);
}

} // namespace tb
