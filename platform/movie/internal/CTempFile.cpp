/*
 * Writes a file under a temporary name and puts it in the target's place with a rename. Create()
 * comes first, then Write() or direct writes through the descriptor, then Commit(); an object
 * destroyed without a successful Commit() removes its file.
 */
#include "platform/movie/internal/CTempFile.h"

#include "platform/fs/SReplacingFile.h"
#include "platform/movie/CMovieErrors.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

CTempFile::~CTempFile()
{
    // The lock descriptor is closed last, so an uncommitted file stays marked as live until its
    // name is gone.
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed && !m_path.empty())
        ::unlink(m_path.c_str());
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

void CTempFile::NoteErrno(int err)
{
    m_error = err == ENOSPC || err == EDQUOT ? kMovieDiskFullErr : kErrMovieWrite;
}

int CTempFile::Create()
{
    const size_t slash = m_target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : m_target.substr(0, slash);
    const std::string name = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
    // Temporary files of this target that a save killed half-way left behind go first.
    fsys::RemoveStaleTemporaries(m_target);
    // Cutting the name to 200 bytes leaves room for the dot and the suffix: 208 bytes at most,
    // within the usual limit of 255.
    std::string pattern = folder + "/." + name.substr(0, 200) + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    m_fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (m_fd < 0) {
        m_error = errno == ENOENT || errno == ENOTDIR ? kMovieFileNotFoundErr : kErrMovieWrite;
        if (errno == ENOSPC || errno == EDQUOT)
            m_error = kMovieDiskFullErr;
        return -1;
    }
    m_path = buffer.data();
    ::fchmod(m_fd, 0644);
    // The mark of a live writer (see fsys::RemoveStaleTemporaries), held on a descriptor of its own
    // so that it lasts when a muxer closes the writing one.
    m_lockFd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (m_lockFd >= 0)
        ::flock(m_lockFd, LOCK_EX | LOCK_NB);
    return m_fd;
}

bool CTempFile::Write(const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(m_fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing counts as a full disk, since repeating it might never end.
        if (n <= 0) {
            NoteErrno(n < 0 ? errno : ENOSPC);
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}

int CTempFile::Commit()
{
    if (m_fd >= 0) {
        // The data must reach the disk before the rename, or a crash could leave the target's name
        // on an incomplete file.
        if (::fsync(m_fd) != 0) {
            NoteErrno(errno);
            return m_error;
        }
        if (::close(m_fd) != 0) {
            // The descriptor is given up even when close fails, so the destructor must not close
            // it again.
            m_fd = -1;
            NoteErrno(errno);
            return m_error;
        }
        m_fd = -1;
    }
    if (m_path.empty() || std::rename(m_path.c_str(), m_target.c_str()) != 0) {
        NoteErrno(errno);
        return m_error;
    }
    m_committed = true;
    return kMovieNoErr;
}
