/*
 * Keeps process-wide registries of print subjects, save subjects and input commands, each keyed by
 * name, plus an ordered list of window-kind namers. Each registry is a function-local static, so
 * it exists on first use whatever the static initialization order. Registering a name again
 * replaces the earlier entry, and lookups return a pointer into the map or null.
 */
#include "tb/Driver.h"
#include "tb/Windows.h"

#include <map>

namespace tb::driver {
namespace {
std::map<std::string, PrintSubject>& subjects() {
    static std::map<std::string, PrintSubject> m;
    return m;
}
std::map<std::string, SaveSubject>& saveSubjects() {
    static std::map<std::string, SaveSubject> m;
    return m;
}
std::map<std::string, InputCommand>& commands() {
    static std::map<std::string, InputCommand> m;
    return m;
}
std::vector<WindowKindNamer>& namers() {
    static std::vector<WindowKindNamer> v;
    return v;
}
} // namespace

void registerPrintSubject(const std::string& name, PrintSubject subject) { subjects()[name] = std::move(subject); }
void registerInputCommand(const std::string& name, InputCommand command) { commands()[name] = std::move(command); }
void registerSaveSubject(const std::string& name, SaveSubject subject) { saveSubjects()[name] = std::move(subject); }
const SaveSubject* findSaveSubject(const std::string& name) {
    auto it = saveSubjects().find(name);
    return it == saveSubjects().end() ? nullptr : &it->second;
}
// Null namers are dropped, so windowKindName can call each one without checking.
void addWindowKindNamer(WindowKindNamer namer) {
    if (namer) namers().push_back(namer);
}

// Namers are asked in registration order and the first non-null name wins; without one, dialogKind
// gives "dialog" and anything else "other".
const char* windowKindName(WindowRef window) {
    for (WindowKindNamer n : namers())
        if (const char* name = n(window)) return name;
    return GetWindowKind(window) == dialogKind ? "dialog" : "other";
}

// Only double quotes and backslashes are escaped; every other byte passes through unchanged, so
// a"b becomes "a\"b".
std::string quoted(const std::string& utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

const PrintSubject* findPrintSubject(const std::string& name) {
    auto it = subjects().find(name);
    return it == subjects().end() ? nullptr : &it->second;
}

const InputCommand* findInputCommand(const std::string& name) {
    auto it = commands().find(name);
    return it == commands().end() ? nullptr : &it->second;
}

} // namespace tb::driver
