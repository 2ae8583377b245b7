// Folders for the file dialogs: one read into sorted entries, and path arithmetic on bytes.
#pragma once

#include <string>
#include <vector>

namespace tb::filedialogs {

struct Entry {
    std::string name;  // as the file system spells it: bytes, usually UTF-8
    std::string shown; // MacRoman, for the dialog
    bool folder = false;
};

// Folders first, then the regular files that end in ".extension" (every one when it is
// empty), each group sorted by nameLess; hidden (dot) entries, dangling links and special
// files are left out. False with the system's reason when the folder cannot be read.
bool readFolder(const std::string& path, const std::string& extension, std::vector<Entry>& entries,
                std::string& reason);

// Case-insensitive (ASCII) and with runs of digits compared by value, so "run 9" comes
// before "run 10"; names equal that way fall back to their bytes.
bool nameLess(const std::string& a, const std::string& b);
// Whether name ends in "." + extension, ASCII case ignored; false for an empty extension.
bool hasExtension(const std::string& name, const std::string& extension);

// An absolute path without ".", "..", doubled or trailing slashes; empty for a relative one.
std::string normalPath(const std::string& path);
std::string joinPath(const std::string& folder, const std::string& name);
// The root is its own parent.
std::string parentOf(const std::string& folder);
// The last component ("/" for the root).
std::string lastName(const std::string& path);
bool isFolder(const std::string& path);

// A name as the dialog shows it: MacRoman, what it cannot hold and control codes as '?'.
std::string shownName(const std::string& name);

} // namespace tb::filedialogs
