/*
 * Parses the scripted run's command-line options, builds a HeadlessHost over the screen size they
 * give, and runs the program's main function with that host installed. runScripted reads the whole
 * script from standard input, but answers --help without reading it; runScriptText takes the
 * script as text. Faults and Gestalt answers are armed while the options are parsed, so they are
 * in place before the program starts. Once the options are accepted, the output ends with the exit
 * line.
 */
#include "host/ProgramExit.h"
#include "host/headless/HeadlessHost.h"

#include "Faults/Faults.h"
#include "tb/Gestalt.h"
#include "tb/Runner.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace tb {
namespace {
const char kUsage[] =
    "usage: ilvaron-script [--screen WxH] [--gestalt SELECTOR=VALUE] [--fail glcontext|menubar|memory] < script\n";

// Prints the reason and the usage line to err. The returned 2 is the status for a bad command
// line, the same status badLine gives a bad script line.
int usage(std::ostream& err, const std::string& why) {
    err << "ilvaron-script: " << why << "\n" << kUsage;
    return 2;
}

const char kHelp[] =
    "Runs Ilvaron without a window, on a screen in memory, reading one command a line\n"
    "from standard input; at the end of the script the program is asked to quit.\n"
    "\n"
    "Options:\n"
    "  --screen WxH               the screen's size (default 1280x1024)\n"
    "  --gestalt SELECTOR=VALUE   answer a system query (vers, sysv, qd) with VALUE or 'error'\n"
    "  --fail WHAT                make the next glcontext, menubar or memory request fail\n"
    "  --help                     show this text\n"
    "\n"
    "Input lines (coordinates are screen pixels; MOD is cmd shift option control):\n"
    "  key NAME [MOD...]          one key: a character, or space return enter escape tab\n"
    "                             backspace delete left right up down\n"
    "  type TEXT                  one key press per character\n"
    "  click X Y [MOD...]         press and release the mouse\n"
    "  drag X1 Y1 X2 Y2 [MOD...]  press, move in steps, release\n"
    "  down X Y [MOD...] | move X Y | up X Y\n"
    "                             (`middle` after click, drag, down or up: the middle button)\n"
    "  wheel X Y N [MOD...]       N notches of the wheel at X Y, positive towards the user\n"
    "  hwheel X Y N [MOD...]      a sideways wheel, positive to the right\n"
    "  hold KEY... | release KEY...   keys held down without key events\n"
    "  choose MENU ITEM           pick a menu item by its numbers (choose 134 8: Zoom In)\n"
    "  wait TICKS                 let time pass (60 ticks a second)\n"
    "  quit                       the Quit command\n"
    "  open FILE                  open a document, as a double click on it does\n"
    "\n"
    "Output lines:\n"
    "  print console|windows|dialog|menus|cursor|clipboard\n"
    "  pixel X Y                  the colour of one screen pixel\n"
    "  shot FILE                  the whole screen as a PNG\n"
    "  save plot FILE             the front-most plot window's content as a PNG\n"
    "  save document FILE         every plot window as a document (.ilvaron)\n"
    "  save data FILE             the front-most plot's numbers as CSV\n"
    "  echo TEXT\n"
    "\n"
    "'#' starts a comment; a word with blanks goes in double quotes. A line that cannot be\n"
    "carried out stops the script with its line number on standard error and status 2.\n"
    "The last line printed is 'exit: STATUS', the program's exit status.\n";
} // namespace

int runScripted(int argc, char** argv, int (*programMain)()) {
    std::vector<std::string> options(argv + 1, argv + argc);
    // --help is looked for before anything is read, so asking for help never waits on standard
    // input; it wins wherever it stands among the options.
    for (const std::string& o : options)
        if (o == "--help" || o == "-h") {
            std::cout << kUsage << "\n" << kHelp;
            return 0;
        }
    // The whole of standard input is read up front, and the script runs only after end of file is
    // reached.
    std::string script((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    return headless::runScript(options, script, std::cout, std::cerr, programMain);
}

int runScriptText(const std::vector<std::string>& options, const std::string& script, std::ostream& out,
                  int (*programMain)()) {
    // Complaints about the script still go to the process's standard error; only output lines go
    // to out.
    return headless::runScript(options, script, out, std::cerr, programMain);
}

namespace headless {
int runScript(const std::vector<std::string>& argv, const std::string& script, std::ostream& out,
              std::ostream& err, int (*programMain)()) {
    int argc = int(argv.size());
    int width = 1280, height = 1024;
    // Each option takes its value either after '=' in the same word or from the next word. The
    // next word is consumed only for the three known options, so an unknown option is reported by
    // its own word.
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i], value;
        std::size_t eq = arg.find('=');
        std::string name = arg;
        // For example, --screen=800x600 splits into the name --screen and the value 800x600. A
        // word starting with --gestalt is left to the next branch, which takes everything after
        // its first ten characters: --gestalt=vers=1 gives vers=1.
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos && arg.compare(0, 9, "--gestalt") != 0) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        } else if (arg.rfind("--gestalt=", 0) == 0) {
            name = "--gestalt";
            value = arg.substr(10);
        } else if (i + 1 < argc) {
            value = argv[i + 1];
            if (name == "--screen" || name == "--gestalt" || name == "--fail") ++i;
        }
        if (name == "--screen") {
            int w = 0, h = 0;
            char tail = 0;
            // Exactly two conversions means nothing follows the height. 800x600 passes, 800x600px
            // converts a third item, and 800x fails the second; both are refused. Each side must
            // lie within kMinScreenSide to kMaxScreenSide.
            if (std::sscanf(value.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < kMinScreenSide || h < kMinScreenSide ||
                w > kMaxScreenSide || h > kMaxScreenSide)
                return usage(err, "bad screen size: " + value);
            width = w;
            height = h;
        } else if (name == "--gestalt") {
            if (!applyGestaltOption(value.c_str())) return usage(err, "bad Gestalt answer: " + value);
        } else if (name == "--fail") {
            // A fault is armed as soon as its option is read, before the host or the program
            // exists.
            if (value == "glcontext") faults::arm(faults::Fault::glcontext);
            else if (value == "menubar") faults::arm(faults::Fault::menubar);
            else if (value == "memory") faults::arm(faults::Fault::memory);
            else return usage(err, "unknown fault: " + value);
        } else {
            return usage(err, "unknown option: " + arg);
        }
    }

    // The host lives in this stack frame. It is the global host only for the program's run and is
    // cleared before returning, so no pointer to it outlives it.
    HeadlessHost host(width, height, out, err);
    host.addScript(script);
    setHost(&host);
    int status;
    try {
        // exitProgram throws ProgramExit, which ends the run here with its status; badLine's
        // status 2 for a bad script line arrives this way.
        status = programMain();
    } catch (const ProgramExit& e) {
        status = e.status;
    }
    // The exit line comes after everything the script printed and is flushed by std::endl.
    out << "exit: " << status << std::endl;
    setHost(nullptr);
    return status;
}
} // namespace headless

} // namespace tb
