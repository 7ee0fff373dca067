#include "platform/fs/SReplacingFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <utility>

namespace fsys {

namespace {

constexpr size_t kUniqueChars = 6;  // the characters mkostemp puts in place of "XXXXXX"

/** The folder (with its "/") and the start of the temporary names of the target's writers: a hidden
    name short enough for any name the folder can hold. False for a target that names no file. */
bool TemporaryPrefix(const std::string& target, std::string& folder, std::string& prefix)
{
    const size_t slash = target.rfind('/');
    folder = slash == std::string::npos ? std::string("./") : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    prefix = "." + name.substr(0, 200) + ".";
    return true;
}

bool IsUniquePart(const char* text)
{
    size_t n = 0;
    for (; text[n] != '\0'; ++n) {
        const char c = text[n];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return n == kUniqueChars;
}

} // namespace

int SReplacingFile::Create()
{
    Abandon();
    std::string folder, prefix;
    if (!TemporaryPrefix(m_target, folder, prefix)) {
        return EINVAL;
    }
    std::string path = folder + prefix + "XXXXXX";
    const int fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    // Held until the descriptor closes (also when the process dies): the mark of a live writer.
    flock(fd, LOCK_EX | LOCK_NB);
    m_fd = fd;
    m_temporary = std::move(path);  // takes the buffer: no allocation that could fail and lose the file
    return 0;
}

int RemoveStaleTemporaries(const std::string& target)
{
    std::string folder, prefix;
    if (!TemporaryPrefix(target, folder, prefix)) {
        return 0;
    }
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = readdir(dir)) {
        if (std::string_view(entry->d_name).substr(0, prefix.size()) != prefix || !IsUniquePart(entry->d_name + prefix.size())) {
            continue;
        }
        const std::string path = folder + entry->d_name;
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat st {};
        // Only our own regular files that no writer holds.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            unlink(path.c_str()) == 0) {
            ++removed;
        }
        close(fd);
    }
    closedir(dir);
    return removed;
}

int SReplacingFile::Write(const void* data, size_t size)
{
    if (m_fd < 0) {
        return EBADF;
    }
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(m_fd, bytes, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n < 0 ? errno : EIO;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

int SReplacingFile::WriteAt(const void* data, size_t size, int64_t offset)
{
    if (m_fd < 0) {
        return EBADF;
    }
    if (offset < 0) {
        return EINVAL;
    }
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::pwrite(m_fd, bytes, size, offset);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n < 0 ? errno : EIO;
        }
        bytes += n;
        offset += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

int SReplacingFile::Commit(unsigned mode, bool syncFolder)
{
    if (m_fd < 0) {
        return EBADF;
    }
    // Renamed while still open (and locked), so no clean-up of stale temporary files can take it.
    int result = 0;
    if (fchmod(m_fd, mode & 07777) != 0 || fsync(m_fd) != 0) {
        result = errno;
    }
    if (result == 0 && std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        result = errno;
    }
    if (result != 0) {
        Abandon();
        return result;
    }
    m_temporary.clear();
    close(m_fd);  // the data were flushed before the rename: the target is whole
    m_fd = -1;
    if (syncFolder) {
        const size_t slash = m_target.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : m_target.substr(0, slash);
        const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            fsync(dir);
            close(dir);
        }
    }
    return 0;
}

void SReplacingFile::Abandon()
{
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

} // namespace fsys
