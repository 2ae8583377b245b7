/*
 * Reads one folder into sorted dialog entries and does path arithmetic on plain strings.
 * readFolder drops hidden and unsuitable entries, gives each kept name its shown form and sorts
 * with folders first, in nameLess order. Only readFolder and isFolder touch the disk.
 */
#include "FileDialogs/Folder.h"

#include "Text/MacRoman.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <sys/stat.h>

namespace tb::filedialogs {

namespace {

bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
unsigned char folded(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

// Returns -1, 0 or 1, with ASCII case folded and other bytes compared as they are. Where both
// sides reach a digit the whole runs compare as numbers, so "run 9" against "run 10" meets runs of
// one and two digits and gives -1.
int compareNames(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
        if (isDigit(ca) && isDigit(cb)) {
            // Leading zeros are skipped first, so "a007" and "a7" compare the runs "7" and "7" and
            // come out equal.
            while (i < a.size() && a[i] == '0')
                ++i;
            while (j < b.size() && b[j] == '0')
                ++j;
            std::size_t si = i, sj = j;
            while (i < a.size() && isDigit(static_cast<unsigned char>(a[i])))
                ++i;
            while (j < b.size() && isDigit(static_cast<unsigned char>(b[j])))
                ++j;
            // Without leading zeros the longer run is the larger number.
            if (i - si != j - sj) return i - si < j - sj ? -1 : 1;
            if (int c = a.compare(si, i - si, b, sj, j - sj)) return c < 0 ? -1 : 1;
            continue;
        }
        if (folded(ca) != folded(cb)) return folded(ca) < folded(cb) ? -1 : 1;
        ++i;
        ++j;
    }
    // When one name is a prefix of the other in this order, the shorter sorts first.
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

// The directory stream, closed on every way out.
struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

} // namespace

bool nameLess(const std::string& a, const std::string& b) {
    int c = compareNames(a, b);
    // compareNames finds "a007" and "a7" equal; the byte order then puts "a007" first, so distinct
    // names always get a fixed order.
    return c != 0 ? c < 0 : a < b;
}

bool hasExtension(const std::string& name, const std::string& extension) {
    if (extension.empty() || name.size() <= extension.size()) return false;
    // For "a.txt" and "txt" the dot must sit at 5 - 3 - 1 = 1; the strict size check above keeps
    // this from underflowing, and ".txt" alone still matches with its dot at 0.
    std::size_t dot = name.size() - extension.size() - 1;
    if (name[dot] != '.') return false;
    for (std::size_t k = 0; k < extension.size(); ++k)
        if (folded(static_cast<unsigned char>(name[dot + 1 + k])) !=
            folded(static_cast<unsigned char>(extension[k])))
            return false;
    return true;
}

bool readFolder(const std::string& path, const std::string& extension, std::vector<Entry>& entries,
                std::string& reason) {
    // Cleared first so a failed open leaves the list empty; a later read error clears it again.
    entries.clear();
    std::unique_ptr<DIR, DirCloser> dir(opendir(path.c_str()));
    if (!dir) {
        reason = std::strerror(errno);
        return false;
    }
    // fstatat works relative to this descriptor, so an entry's bare name is enough.
    const int fd = dirfd(dir.get());
    for (;;) {
        // readdir returns null both at the end and on error; errno, cleared before each call,
        // tells them apart.
        errno = 0;
        const dirent* d = readdir(dir.get());
        if (!d) {
            if (errno != 0) {
                reason = std::strerror(errno);
                entries.clear();
                return false;
            }
            break;
        }
        std::string name = d->d_name;
        if (name.empty() || name[0] == '.') continue;
        bool folder = d->d_type == DT_DIR, file = d->d_type == DT_REG;
        // DT_UNKNOWN comes from file systems that do not report types; fstatat without flags
        // follows links, so both cases get the target's type.
        if (d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) {
            // Links count as what they lead to; one that leads nowhere is left out.
            struct stat st;
            if (fstatat(fd, d->d_name, &st, 0) != 0) continue;
            folder = S_ISDIR(st.st_mode);
            file = S_ISREG(st.st_mode);
        }
        // Pipes and devices could block a reader; they are not documents.
        if (!folder && !(file && (extension.empty() || hasExtension(name, extension)))) continue;
        entries.push_back(Entry{name, shownName(name), folder});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.folder != b.folder) return a.folder;
        return nameLess(a.name, b.name);
    });
    return true;
}

std::string normalPath(const std::string& path) {
    // Example: "/a/./b//../c/" keeps a and c and gives "/a/c"; a ".." at the root is dropped. The
    // work is on text alone, so links are not resolved.
    if (path.empty() || path[0] != '/') return std::string();
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i < path.size()) {
        std::size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string part = path.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        i = j + 1;
    }
    std::string out;
    for (const std::string& p : parts)
        out += "/" + p;
    return out.empty() ? "/" : out;
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string parentOf(const std::string& folder) {
    std::size_t slash = folder.find_last_of('/');
    // "/a" has its slash at 0 and gives "/"; a string with no slash also gives "/".
    if (slash == std::string::npos || slash == 0) return "/";
    return folder.substr(0, slash);
}

std::string lastName(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (path == "/" || slash == std::string::npos) return path;
    return path.substr(slash + 1);
}

bool isFolder(const std::string& path) {
    struct stat st;
    // stat follows links, so a link to a folder counts as one.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string shownName(const std::string& name) {
    std::string s = tb::text::utf8ToMacRoman(name, false);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return s;
}

} // namespace tb::filedialogs
