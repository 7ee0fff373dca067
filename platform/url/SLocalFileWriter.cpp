#include "platform/url/SLocalFileWriter.h"

#include "platform/url/SUrlErrors.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

int SLocalFileWriter::Open()
{
    Close();
    const size_t slash = m_destination.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : m_destination.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? m_destination : m_destination.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return kErrUrlFileOpen;
    // A hidden name beside the destination, short enough for any name the folder can hold.
    std::string pattern = folder + (folder.back() == '/' ? "" : "/") + "." + name.substr(0, 200) + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    m_fd = mkostemp(buffer.data(), O_CLOEXEC);
    if (m_fd < 0)
        return kErrUrlFileOpen;
    m_temporary = buffer.data();
    return 0;
}

int SLocalFileWriter::Write(const void* buffer, int64_t offset, size_t size)
{
    if (m_fd < 0 || offset < 0)
        return kErrUrlFileWrite;
    const char* bytes = static_cast<const char*>(buffer);
    while (size > 0) {
        const ssize_t n = pwrite(m_fd, bytes, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return kErrUrlFileWrite;
        bytes += n;
        offset += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

int SLocalFileWriter::Commit()
{
    if (m_fd < 0)
        return kErrUrlFileWrite;
    // The file was made private; once complete it gets the usual permissions of a user's file.
    const bool ok = fchmod(m_fd, 0644) == 0 && fsync(m_fd) == 0;
    const bool closed = close(m_fd) == 0;
    m_fd = -1;
    if (!ok || !closed || std::rename(m_temporary.c_str(), m_destination.c_str()) != 0) {
        unlink(m_temporary.c_str());
        m_temporary.clear();
        return kErrUrlFileWrite;
    }
    m_temporary.clear();
    return 0;
}

void SLocalFileWriter::Close()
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
