// Files written whole or not at all: into a temporary file in the same folder, renamed into
// place only once every byte is out, so a failure or a cancel leaves any old file as it was.
#pragma once

#include <functional>
#include <ostream>
#include <string>

struct FileWriting {
    bool ok = false;
    bool cancelled = false;  // the writer gave up: nothing was left behind
    std::string reason;      // why it failed, for an alert
};

// write(out) produces the content and answers false to give up.
FileWriting writeFileSafely(const std::string& path, const std::function<bool(std::ostream&)>& write);

// The whole of a file, refusing one larger than maxBytes; false with the reason.
bool readWholeFile(const std::string& path, std::size_t maxBytes, std::string& content, std::string& reason);
