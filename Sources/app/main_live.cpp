// Ilvaron in a real window; a document named on the command line opens at start.
#include "Startup.h"

#include "tb/Host.h"
#include "tb/Runner.h"
#include "tb/Sdl2Host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Printed to stdout for --help, and to stderr after an argument error.
const char kUsage[] =
    "usage: ilvaron [FILE.ilvaron]\n"
    "  FILE.ilvaron   open this document's plots instead of the first cobweb\n"
    "  --help         show this text\n"
    "  --version      show the version\n";

} // namespace

int main(int argc, char** argv) {
    std::string document;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(a, "--version") == 0) {
            std::printf("ilvaron %s\n", ILVARON_VERSION);
            return 0;
        }
        // Any other option, or a second file, ends with status 2: "ilvaron a b" fails on b.
        if (a[0] == '-' || !document.empty()) {
            std::fprintf(stderr, "ilvaron: unexpected argument '%s'\n%s", a, kUsage);
            return 2;
        }
        document = a;
    }
    // With no host there is no window, and the program ends with status 1 before any toolbox code
    // runs.
    std::unique_ptr<tb::Host> host = tb::makeSdl2Host("Ilvaron");
    if (!host) {
        std::fprintf(stderr, "ilvaron: no window could be opened (is a display available?)\n");
        return 1;
    }
    // The host is installed before the start document is recorded and before ilvaronMain runs, and
    // it lives until main returns.
    tb::setHost(host.get());
    if (!document.empty()) openAtStart(document);
    return tb::runProgram(ilvaronMain);
}
