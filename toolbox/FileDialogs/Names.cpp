/*
 * Turns names into text for the save dialog: suggestedField builds the name field's first value,
 * makeFileName checks a typed name and adds the extension, and quoted shortens names inside
 * messages.
 */
#include "FileDialogs/Names.h"

#include "FileDialogs/Folder.h"

namespace tb::filedialogs {

namespace {
// The longest name Linux file systems take, in bytes.
constexpr std::size_t kMaxNameBytes = 255;
constexpr std::size_t kMaxQuoted = 60;
} // namespace

std::string quoted(const std::string& name) {
    std::string s = name;
    // A 100-byte name keeps its first 30 and last 29 bytes around one marker byte, 60 in all,
    // before the quote bytes.
    if (s.size() > kMaxQuoted)
        s = s.substr(0, kMaxQuoted / 2) + "\xC9" + s.substr(s.size() - (kMaxQuoted / 2 - 1));
    return "\xD2" + s + "\xD3";
}

std::string suggestedField(const std::string& suggested, const std::string& extension) {
    std::string out;
    for (char c : suggested) {
        if (c == '/')
            out += '-';
        else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            out += c;
    }
    if (!extension.empty() && !hasExtension(out, extension)) out += "." + extension;
    // The field holds a Pascal string; the extension is kept when the name is cut.
    if (out.size() > 255) {
        // A 300-byte result ending in ".txt" keeps 251 bytes plus the 4-byte tail, 255 in all; a
        // tail of 255 or more would leave no room, so the name is then cut plainly.
        std::size_t tail = hasExtension(out, extension) ? extension.size() + 1 : 0;
        if (tail >= 255) tail = 0;
        out = out.substr(0, 255 - tail) + out.substr(out.size() - tail);
    }
    return out;
}

bool blankName(const std::string& name) {
    return name.find_first_not_of(" \t") == std::string::npos;
}

std::string makeFileName(std::string& name, const std::string& extension) {
    if (name.find('/') != std::string::npos) return "A name cannot contain " + quoted("/") + ".";
    if (name == "." || name == "..") return quoted(name) + " cannot be used as a name.";
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return "A name cannot contain control characters.";
    // name changes in place, so the caller gets the final name; the length check follows so the
    // added extension counts toward the limit.
    if (!extension.empty() && !hasExtension(name, extension)) name += "." + extension;
    if (name.size() > kMaxNameBytes) return "The name is too long.";
    return std::string();
}

} // namespace tb::filedialogs
