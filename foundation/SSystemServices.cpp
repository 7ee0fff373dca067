/*
 * Completes a relative path with the current folder before SFileSystem resolves its spelling; the
 * path comes back as given when it is empty, getcwd fails or nothing exists there.
 */
#include "foundation/SSystemServices.h"

#include "platform/fs/SFileSystem.h"

#include <unistd.h>

#include <climits>

std::string GetLongPathCase(const std::string& path)
{
    if (path.empty())
        return path;
    std::string full = path;
    if (full.front() != '/') {
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd) == nullptr)
            return path;
        full = std::string(cwd) + "/" + path;
    }
    const std::string resolved = fsys::ResolveCase(full);
    return fsys::KindOf(resolved) == fsys::SKind::kMissing ? path : resolved;
}
