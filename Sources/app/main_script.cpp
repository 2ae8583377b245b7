// The scenario driver: the program on the headless host, its script on standard input; or,
// with --open, a figure made from a document with no script at all.
#include "Documents.h"
#include "ScriptSupport.h"
#include "Startup.h"

#include "tb/Driver.h"
#include "tb/Runner.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char kBatchUsage[] =
    "       ilvaron-script --open FILE.ilvaron [--save-plot OUT.png] [--save-data OUT.csv] [--screen WxH]\n"
    "  --open FILE                open the document headless, draw its front plot, write the\n"
    "                             files asked for and end (status 0; 1 when the document is bad)\n";

} // namespace

int main(int argc, char** argv) {
    registerScriptSupport();
    std::vector<std::string> options;
    std::string open, plot, data;
    bool batch = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        std::string* value = a == "--open" ? &open : a == "--save-plot" ? &plot : a == "--save-data" ? &data : nullptr;
        if (a == "--help" || a == "-h") std::fputs(kBatchUsage, stdout);
        if (!value) {
            options.push_back(a);
            continue;
        }
        if (i + 1 >= argc || argv[i + 1][0] == '\0') {
            std::fprintf(stderr, "ilvaron-script: %s needs a file\n", a.c_str());
            return 2;
        }
        *value = argv[++i];
        batch = true;
    }
    if (!batch) return tb::runScripted(argc, argv, ilvaronMain);
    if (open.empty()) {
        std::fprintf(stderr, "ilvaron-script: --save-plot and --save-data need --open FILE\n");
        return 2;
    }
    setBatchMode(true);
    std::string script = "open " + tb::driver::quoted(open) + "\n";
    if (!plot.empty()) script += "save plot " + tb::driver::quoted(plot) + "\n";
    if (!data.empty()) script += "save data " + tb::driver::quoted(data) + "\n";
    // The driver's own lines (the final status) are not the figure's business.
    std::ostringstream quiet;
    return tb::runScriptText(options, script, quiet, ilvaronMain);
}
