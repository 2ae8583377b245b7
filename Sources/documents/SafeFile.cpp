/*
 * Writes a file through a temporary file made by mkstemp in the target's folder. The temporary
 * file gets the target's permissions, is filled by the caller's writer, has its flush checked, and
 * is renamed over the target. On any failure it is removed, with a reason for an alert.
 * readWholeFile refuses folders and files larger than the limit, both before and after reading.
 * reasonOf turns errno values into short phrases.
 */
#include "SafeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string folderOf(const std::string& path) {
    // For example, "doc" gives ".", "/doc" gives "/", and "/a/b" gives "/a". The temporary file
    // lives beside the target so that rename stays in one folder.
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string reasonOf(int error) {
    switch (error) {
    case ENOENT: return "the folder does not exist";
    case EACCES:
    case EPERM: return "permission denied";
    case ENOSPC: return "the disk is full";
    case EROFS: return "the disk is read-only";
    case EDQUOT: return "the disk quota is used up";
    case EISDIR: return "it is a folder";
    default: return std::strerror(error);
    }
}

} // namespace

FileWriting writeFileSafely(const std::string& path, const std::function<bool(std::ostream&)>& write) {
    FileWriting result;
    if (path.empty() || path.back() == '/') {
        result.reason = "no file name";
        return result;
    }
    struct stat existing;
    if (stat(path.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
        result.reason = reasonOf(EISDIR);
        return result;
    }
    // mkstemp replaces the XXXXXX in place and opens the file.
    std::string temp = folderOf(path) + "/.ilvaron-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        result.reason = reasonOf(errno);
        return result;
    }
    // mkstemp makes the file private; a new document gets the permissions any new file would.
    const mode_t mask = umask(0);
    // umask can only be read by setting it, so it is put straight back.
    umask(mask);
    // An existing file keeps its mode bits. A new one gets 0666 less the mask, for example 0644
    // under 022.
    fchmod(fd, stat(path.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0666 & ~mask);
    close(fd);
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    bool wrote = out && write(out);
    // A writer that answers false while the stream is still good has cancelled; a failed stream is
    // an error instead.
    if (!wrote && out) result.cancelled = true;
    out.flush();
    // errno may be 0 after a stream failure, so EIO stands in.
    const int flushError = out ? 0 : (errno ? errno : EIO);
    out.close();
    if (wrote && (flushError || out.fail())) {
        wrote = false;
        result.reason = reasonOf(flushError ? flushError : EIO);
    }
    // The target is replaced only after every byte was written and flushed.
    if (wrote && std::rename(temp.c_str(), path.c_str()) != 0) {
        wrote = false;
        result.reason = reasonOf(errno);
    }
    if (!wrote) {
        std::remove(temp.c_str());
        if (!result.cancelled && result.reason.empty()) result.reason = "it could not be written";
        return result;
    }
    result.ok = true;
    return result;
}

bool readWholeFile(const std::string& path, std::size_t maxBytes, std::string& content, std::string& reason) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        reason = errno == ENOENT ? "there is no such file" : reasonOf(errno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        reason = reasonOf(EISDIR);
        return false;
    }
    // The size is checked before reading, and again after, since the file may have grown.
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        reason = "it is too large to be a document";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = reasonOf(errno ? errno : EACCES);
        return false;
    }
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (content.size() > maxBytes) {
        reason = "it is too large to be a document";
        return false;
    }
    return true;
}
