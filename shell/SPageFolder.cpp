#include "shell/SPageFolder.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/** The path with every link followed; empty when it does not lead anywhere. */
std::string RealPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

/** What the descriptor names now, as the system sees it. */
std::string PathOfDescriptor(int fd)
{
    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

std::string LowerExtension(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

/** Documents a page may link to: pages, text, pictures and printable documents. Anything else
    (programs, scripts, desktop entries, archives) is never handed to the desktop. */
constexpr std::array<const char*, 10> kDocumentExtensions = {"html", "htm", "txt", "pdf", "rtf",
                                                             "png",  "jpg", "jpeg", "gif", "bmp"};

} // namespace

SPageFolder::SPageFolder(const std::string& pageFile)
{
    if (pageFile.empty() || pageFile[0] != '/')
        return;
    const size_t slash = pageFile.rfind('/');
    const std::string folder = RealPath(slash == 0 ? "/" : pageFile.substr(0, slash));
    if (folder.empty())
        return;
    m_folder = folder.back() == '/' ? folder : folder + "/";
}

int SPageFolder::OpenInside(const std::string& path) const
{
    if (m_folder.empty() || path.empty() || path[0] != '/' || path.find('\0') != std::string::npos)
        return -1;
    const auto inside = [this](const std::string& real) {
        return real.size() > m_folder.size() && real.compare(0, m_folder.size(), m_folder) == 0;
    };
    // Where the path leads, checked before anything is opened: opening a device or a FIFO can
    // wait or have effects of its own.
    const std::string real = RealPath(path);
    struct stat info {};
    if (real.empty() || !inside(real) || ::lstat(real.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    const int fd = ::open(real.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // The same checks on what was opened, in case the path changed meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !inside(PathOfDescriptor(fd))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SPageFolder::Contains(const std::string& path) const
{
    const int fd = OpenInside(path);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool SPageFolder::Read(const std::string& path, std::string& bytes, int64_t maxBytes, FileId* id) const
{
    bytes.clear();
    const int fd = OpenInside(path);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && info.st_size >= 0 && info.st_size <= maxBytes;
    if (ok && id)
        *id = FileId {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
    if (ok) {
        // The size the file had when opened, never more: a file that grows meanwhile is cut there.
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        bytes.resize(done);
    }
    ::close(fd);
    if (!ok)
        bytes.clear();
    return ok;
}

bool SPageFolder::MayOpenThroughDesktop(const std::string& path) const
{
    const std::string extension = LowerExtension(path);
    if (std::find_if(kDocumentExtensions.begin(), kDocumentExtensions.end(),
                     [&](const char* known) { return extension == known; }) == kDocumentExtensions.end())
        return false;
    const int fd = OpenInside(path);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool ok = ::fstat(fd, &info) == 0 && (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0;
    ::close(fd);
    // The name the desktop sees must be a document too, whatever a link inside the folder says.
    const std::string real = RealPath(path);
    return ok && LowerExtension(real) == extension;
}
