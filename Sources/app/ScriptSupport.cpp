/*
 * Registers with the scenario driver what a script can ask of the program: a name for each window
 * kind, the console's text as printed lines, an open command that goes through the Open Documents
 * event, and saving the document or its data.
 */
#include "ScriptSupport.h"

#include "Console.h"
#include "Documents.h"
#include "WindowHelpers.h"

#include "Text/MacRoman.h"
#include "tb/AppleEvents.h"
#include "tb/Driver.h"

#include <ostream>
#include <string>

namespace {

// Null for any window that is neither, which leaves it unnamed here.
const char* programWindowKind(WindowRef window) {
    if (output && window == output) return "console";
    if (isPlot(window)) return "plot";
    return nullptr;
}

// Any argument makes the subject refuse; with no TextEdit record yet it succeeds and prints
// nothing.
bool printConsole(const tb::driver::Words& args, std::ostream& out) {
    if (!args.empty()) return false;
    if (!hTE) return true;
    const TERec& te = **hTE;
    std::string text;
    if (te.hText && *te.hText) text.assign(*te.hText, static_cast<std::size_t>(te.teLength));
    std::size_t start = 0;
    // Splits on carriage returns. A final return gives no empty last line, since start then equals
    // the size: "a\rb\r" prints two lines.
    while (start < text.size()) {
        std::size_t end = text.find('\r', start);
        if (end == std::string::npos) end = text.size();
        out << "console: " << tb::text::macRomanToUtf8(text.substr(start, end - start), false)
            << '\n';
        start = end + 1;
    }
    return true;
}

} // namespace

void registerScriptSupport() {
    tb::driver::addWindowKindNamer(programWindowKind);
    tb::driver::registerPrintSubject("console", printConsole);
    // `open FILE`: as a double click on the document does, through the Open Documents event.
    tb::driver::registerInputCommand("open", [](const tb::driver::Words& args, tb::driver::Input& input) {
        if (args.size() != 1 || args[0].empty()) return false;
        // The path is copied into the action, which posts the event when the driver runs it.
        input.act([path = args[0]] { tb::postOpenDocumentEvent(path); });
        return true;
    });
    tb::driver::registerSaveSubject("document", saveDocument);
    tb::driver::registerSaveSubject("data", exportData);
}
