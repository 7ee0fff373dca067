/*
 * Decides by equal text, which needs no existing file, else by stat's device and inode numbers.
 */
#include "platform/fs/SSameFile.h"

#include <sys/stat.h>

namespace fsys {

bool IsSameFile(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace fsys
