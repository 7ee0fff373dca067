#include "platform/movie/internal/CFileReader.h"

#include "platform/movie/CMovieErrors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CFileReader::~CFileReader()
{
    Close();
}

int CFileReader::Open(const std::string& path)
{
    Close();
    // Without blocking: a name from a file may name a pipe, which must not stall the open.
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? kMovieFileNotFoundErr : kErrMovieRead;
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Close();
        return kErrMovieRead;
    }
    // A regular file: reads wait for their bytes (a file system that honours the flag for files
    // would otherwise answer "try again", which reads as a short file).
    if (const int flags = ::fcntl(m_fd, F_GETFL); flags >= 0)
        ::fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK);
    m_size = st.st_size;
    return kMovieNoErr;
}

void CFileReader::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_size = 0;
}

size_t CFileReader::ReadSomeAt(int64_t offset, void* buffer, size_t count) const
{
    if (m_fd < 0 || offset < 0)
        return 0;
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(m_fd, static_cast<char*>(buffer) + done, count - done, offset + int64_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    return done;
}

bool CFileReader::ReadAt(int64_t offset, void* buffer, size_t count) const
{
    return ReadSomeAt(offset, buffer, count) == count;
}
