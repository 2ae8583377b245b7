/*
 * Both public entry points build a Request from a title, a prompt that falls back to fixed text
 * and a cleaned extension, then let runBrowser show the dialog and fill path.
 */
#include "tb/FileDialogs.h"

#include "FileDialogs/Browser.h"

namespace {

// A leading dot is allowed; an extension that could not end a name is none.
std::string cleanExtension(const char* extension) {
    std::string e = extension ? extension : "";
    // Every leading dot goes, so ".txt" and "..txt" both give "txt"; a null pointer gives an empty
    // extension.
    while (!e.empty() && e[0] == '.')
        e.erase(0, 1);
    // A slash or control byte anywhere drops the whole extension rather than part of it, so the
    // dialog then lists every file.
    for (char c : e)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20) return std::string();
    return e;
}

std::string orDefault(const char* text, const char* fallback) {
    // Null and the empty string both get the fallback.
    return text && *text ? std::string(text) : std::string(fallback);
}

} // namespace

bool AskOpenFile(const char* prompt, const char* extension, std::string& path) {
    tb::filedialogs::Request r;
    r.mode = tb::filedialogs::Mode::open;
    r.title = "Open";
    r.prompt = orDefault(prompt, "Choose a file to open:");
    r.extension = cleanExtension(extension);
    return tb::filedialogs::runBrowser(r, path);
}

bool AskSaveFile(const char* prompt, const char* suggestedName, const char* extension,
                 std::string& path) {
    tb::filedialogs::Request r;
    r.mode = tb::filedialogs::Mode::save;
    r.title = "Save";
    r.prompt = orDefault(prompt, "Save as:");
    r.extension = cleanExtension(extension);
    r.suggested = orDefault(suggestedName, "Untitled");
    return tb::filedialogs::runBrowser(r, path);
}
