#include "tb/Driver.h"
#include "tb/Processes.h"

#include <ostream>

namespace {
tb::BeepHook gBeepHook = nullptr;
unsigned long gBeeps = 0;

// `print beeps`: how often the program has beeped, so scripts can hear it.
const bool gRegistered = [] {
    tb::driver::registerPrintSubject("beeps", [](const tb::driver::Words& args, std::ostream& out) {
        if (!args.empty()) return false;
        out << "beeps: " << gBeeps << "\n";
        return true;
    });
    return true;
}();
} // namespace

void SysBeep(SInt16 duration) {
    (void)gRegistered;
    ++gBeeps;
    if (gBeepHook) gBeepHook(duration);
}

namespace tb {
void setBeepHook(BeepHook hook) { gBeepHook = hook; }
unsigned long beepCount() { return gBeeps; }
} // namespace tb
