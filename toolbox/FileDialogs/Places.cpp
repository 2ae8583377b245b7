/*
 * Picks where a file dialog starts. gLastFolder, the shared state, is set by rememberFolder,
 * cleared by forgetFolder and read by startFolders, which checks every candidate again;
 * documentsFolder tries the environment, then parses user-dirs.dirs.
 */
#include "FileDialogs/Places.h"

#include "FileDialogs/Folder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace tb::filedialogs {

namespace {

std::string gLastFolder;

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// The file is the user's own, but nothing keeps it small or well formed.
std::string readSmallFile(const std::string& path) {
    // At most 64 KiB is read; a longer file is cut there and a missing one gives empty text.
    constexpr std::size_t kMax = 64 * 1024;
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!f) return std::string();
    std::string text(kMax, '\0');
    text.resize(std::fread(text.data(), 1, kMax, f.get()));
    return text;
}

// The value of XDG_DOCUMENTS_DIR in user-dirs.dirs: `XDG_DOCUMENTS_DIR="$HOME/Documents"`,
// quoted with backslash escapes, "$HOME" or "${HOME}" only at its start.
std::string documentsLine(const std::string& text, const std::string& home) {
    const std::string key = "XDG_DOCUMENTS_DIR";
    std::string found;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        std::size_t i = line.find_first_not_of(" \t");
        // Lines that do not start with the key after blanks, comments among them, are skipped; the
        // '=' test below rejects a longer key such as XDG_DOCUMENTS_DIRX.
        if (i == std::string::npos || line.compare(i, key.size(), key) != 0) continue;
        i = line.find_first_not_of(" \t", i + key.size());
        if (i == std::string::npos || line[i] != '=') continue;
        i = line.find_first_not_of(" \t", i + 1);
        if (i == std::string::npos) continue;
        std::string value;
        if (line[i] == '"') {
            bool closed = false;
            for (++i; i < line.size(); ++i) {
                // A backslash takes the next byte as it is; a line whose quote never closes is
                // ignored.
                if (line[i] == '\\' && i + 1 < line.size())
                    value += line[++i];
                else if (line[i] == '"') {
                    closed = true;
                    break;
                } else
                    value += line[i];
            }
            if (!closed) continue;
        } else {
            // An unquoted value runs to the line's end, trailing blanks and a carriage return
            // trimmed.
            value = line.substr(i);
            while (!value.empty() &&
                   (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
                value.pop_back();
        }
        for (const char* var : {"${HOME}", "$HOME"}) {
            std::string v = var;
            // Expanded only as a whole word: with home "/home/u", "$HOME/Docs" gives
            // "/home/u/Docs" while "$HOMEX" stays. With no home the value becomes empty and is
            // later rejected.
            if (value.compare(0, v.size(), v) == 0 &&
                (value.size() == v.size() || value[v.size()] == '/')) {
                if (home.empty())
                    value.clear();
                else
                    value = home + value.substr(v.size());
                break;
            }
        }
        // The last assignment wins, as when the file is sourced by a shell.
        found = value;
    }
    return found;
}

std::string existingFolder(const std::string& path) {
    // normalPath empties relative paths, so those never count.
    std::string p = normalPath(path);
    return !p.empty() && isFolder(p) ? p : std::string();
}

} // namespace

std::string documentsFolder() {
    if (std::string p = existingFolder(env("XDG_DOCUMENTS_DIR")); !p.empty()) return p;
    const std::string home = normalPath(env("HOME"));
    std::string config = normalPath(env("XDG_CONFIG_HOME"));
    // Without XDG_CONFIG_HOME the file is looked for under home; with neither there is nothing to
    // read.
    if (config.empty()) {
        if (home.empty()) return std::string();
        config = joinPath(home, ".config");
    }
    return existingFolder(documentsLine(readSmallFile(joinPath(config, "user-dirs.dirs")), home));
}

std::vector<std::string> startFolders() {
    std::vector<std::string> out;
    auto add = [&out](const std::string& p) {
        // Empty candidates are skipped and repeats kept once, so "/" is always somewhere in the
        // list.
        if (!p.empty() && std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    };
    add(existingFolder(gLastFolder));
    add(documentsFolder());
    add(existingFolder(env("HOME")));
    add("/");
    return out;
}

void rememberFolder(const std::string& folder) {
    // Stored unchecked; startFolders tests it again each time.
    gLastFolder = folder;
}
void forgetFolder() {
    gLastFolder.clear();
}

} // namespace tb::filedialogs
