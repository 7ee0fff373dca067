/*
 * Reads a regular file through a descriptor; Open also takes the size, which bounds each later
 * Read.
 */
#include "platform/url/internal/SLocalFileReader.h"

#include "platform/url/SUrlErrors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int SLocalFileReader::Open()
{
    Close();
    if (m_path.empty() || m_path[0] != '/')
        return kErrUrlBadAddress;
    m_fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return kErrUrlFileOpen;
    struct stat info {};
    // Asking the descriptor, not the path, ties type and size to the file actually opened; folders
    // and pipes are refused.
    if (fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        Close();
        return kErrUrlFileOpen;
    }
    m_size = info.st_size;
    return 0;
}

int SLocalFileReader::Read(void* buffer, int64_t offset, size_t size)
{
    if (m_fd < 0 || offset < 0 || offset + static_cast<int64_t>(size) > m_size)
        return kErrUrlFileRead;
    char* bytes = static_cast<char*>(buffer);
    while (size > 0) {
        // pread may deliver less than asked, so the loop continues from there; 0 means the file
        // became shorter after Open.
        const ssize_t n = pread(m_fd, bytes, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return kErrUrlFileRead;
        bytes += n;
        offset += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

void SLocalFileReader::Close()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    m_size = 0;
}
