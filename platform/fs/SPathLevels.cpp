/*
 * Describes where a file lies relative to a folder as levels up and levels down, and applies such
 * counts to another folder. Both directions compare names only and never touch the disk.
 */
#include "platform/fs/SPathLevels.h"

#include <filesystem>
#include <vector>

namespace fsys {

namespace {

namespace fs = std::filesystem;

/** The names of a path below its root, the root itself left out; empty names (a trailing "/")
    dropped. */
std::vector<std::string> NamesOf(const fs::path& path)
{
    std::vector<std::string> names;
    for (const fs::path& part : path.relative_path())
        if (!part.empty())
            names.push_back(part.string());
    return names;
}

} // namespace

SPathLevels LevelsBetween(const std::string& folder, const std::string& file)
{
    const fs::path from = fs::path(folder).lexically_normal();
    const fs::path to = fs::path(file).lexically_normal();
    if (!from.is_absolute() || !to.is_absolute())
        return {};
    const std::vector<std::string> a = NamesOf(from), b = NamesOf(to);
    if (b.empty())
        return {};
    // The file's own name is never a shared folder.
    size_t common = 0;
    // For "/a/b" and "/a/c/x.txt" one name is shared, giving 1 up and 2 down. Stopping before the
    // file's name keeps down at 1 or more, and FollowLevels refuses 0.
    while (common < a.size() && common + 1 < b.size() && a[common] == b[common])
        ++common;
    return SPathLevels{uint32_t(a.size() - common), uint32_t(b.size() - common)};
}

std::string FollowLevels(const std::string& folder, const std::string& file, SPathLevels levels)
{
    const fs::path from = fs::path(folder).lexically_normal();
    if (levels.down == 0 || !from.is_absolute())
        return {};
    const std::vector<std::string> a = NamesOf(from), b = NamesOf(fs::path(file));
    if (levels.up > a.size() || levels.down > b.size())
        return {};
    // With 1 up and 2 down, "/d/e" and "/a/c/x.txt" give "/d" and then "/d/c/x.txt".
    fs::path out = from.root_path();
    for (size_t i = 0; i < a.size() - levels.up; ++i)
        out /= a[i];
    for (size_t i = b.size() - levels.down; i < b.size(); ++i) {
        // The file path is not normalized here, and a dot name would shift the level count.
        if (b[i] == "." || b[i] == "..")
            return {};
        out /= b[i];
    }
    return out.lexically_normal().string();
}

} // namespace fsys
