#include "platform/fs/SReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace fsys {

int SReplacingFile::Create()
{
    Abandon();
    const size_t slash = m_target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string("./") : m_target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        return EINVAL;
    }
    // A hidden name beside the target, short enough for any name the folder can hold.
    std::string path = folder + "." + name.substr(0, 200) + ".XXXXXX";
    const int fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    m_fd = fd;
    m_temporary = path;
    return 0;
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
    int result = 0;
    if (fchmod(m_fd, mode & 07777) != 0 || fsync(m_fd) != 0) {
        result = errno;
    }
    if (close(m_fd) != 0 && result == 0) {
        result = errno;
    }
    m_fd = -1;
    if (result == 0 && std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        result = errno;
    }
    if (result != 0) {
        Abandon();
        return result;
    }
    m_temporary.clear();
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
