#include "platform/movie/internal/CAliasDataRef.h"

#include "platform/fs/SPathLevels.h"
#include "platform/movie/internal/CBigEndian.h"

#include <algorithm>
#include <filesystem>

using namespace movie_bytes;

namespace {

namespace fs = std::filesystem;

constexpr size_t kFixedPart = 150;  // the record up to its tagged items
enum : uint16_t { kParentName = 0, kColonPath = 2, kPosixPath = 18, kMountPoint = 19, kEnd = 0xFFFF };

fs::path Absolute(const std::string& path)
{
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path), ec);
    return (ec ? fs::path(path) : p).lexically_normal();
}

void PutPascal(std::vector<uint8_t>& out, const std::string& text, size_t capacity)
{
    const size_t n = std::min(text.size(), capacity);
    Put8(out, uint32_t(n));
    PutBytes(out, text.data(), n);
    PutZeros(out, capacity - n);
}

void PutItem(std::vector<uint8_t>& out, uint16_t type, const std::string& text)
{
    const size_t n = std::min<size_t>(text.size(), 0xFFFE);
    Put16(out, type);
    Put16(out, uint32_t(n));
    PutBytes(out, text.data(), n);
    if (n & 1)
        Put8(out, 0);
}

// "/a/b:c" in the record's colon form: the volume's name (none), then each name, ':' inside a
// name written as '/'.
std::string ColonPath(const std::string& posix)
{
    std::string out;
    for (char c : posix)
        out.push_back(c == '/' ? ':' : c == ':' ? '/' : c);
    return out;
}

std::string PosixFromColon(const std::string& colon)
{
    std::string out;
    for (char c : colon)
        out.push_back(c == ':' ? '/' : c == '/' ? ':' : c);
    return out;
}

}  // namespace

std::vector<uint8_t> MakeAliasRecord(const std::string& target, const std::string& movieFile)
{
    const fs::path file = Absolute(target);
    // The record counts the movie's own folder as 1 up and the file itself as 1 down.
    const fsys::SPathLevels levels = fsys::LevelsBetween(Absolute(movieFile).parent_path().string(), file.string());
    const size_t up = size_t(levels.up) + 1;
    const size_t down = levels.down;

    std::vector<uint8_t> out;
    Put32(out, 0);      // application type
    Put16(out, 0);      // record size, set below
    Put16(out, 2);      // version
    Put16(out, 0);      // kind: a file
    PutPascal(out, "", 27);  // volume name: the one root has none
    Put32(out, 0);      // volume creation date
    Put16(out, 0);      // file system
    Put16(out, 0);      // volume type: fixed
    Put32(out, 0);      // parent folder id
    PutPascal(out, file.filename().string(), 63);
    Put32(out, 0);      // file number
    Put32(out, 0);      // file creation date
    Put32(out, 0);      // file type
    Put32(out, 0);      // creator
    Put16(out, uint32_t(std::min<size_t>(up, 0x7FFF)));
    Put16(out, uint32_t(std::min<size_t>(down, 0x7FFF)));
    Put32(out, 0);      // volume attributes
    Put16(out, 0);      // volume file system id
    PutZeros(out, 10);  // reserved
    PutItem(out, kParentName, file.parent_path().filename().string());
    PutItem(out, kColonPath, ColonPath(file.string()));
    PutItem(out, kPosixPath, file.string());
    PutItem(out, kMountPoint, "/");
    Put16(out, kEnd);
    Put16(out, 0);
    Set16(out.data() + 4, uint32_t(std::min<size_t>(out.size(), 0xFFFF)));
    return out;
}

bool ParseAliasRecord(const uint8_t* bytes, size_t size, const std::string& movieFile, std::string& absolutePath,
                      std::string& relativePath)
{
    absolutePath.clear();
    relativePath.clear();
    if (size < kFixedPart + 4 || Get16(bytes + 6) != 2 || Get16(bytes + 4) < kFixedPart || Get16(bytes + 4) > size)
        return false;
    const size_t end = Get16(bytes + 4);
    const uint16_t up = Get16(bytes + 130);
    const uint16_t down = Get16(bytes + 132);
    std::string colon, posix, mount;
    for (size_t at = kFixedPart; at + 4 <= end;) {
        const uint16_t type = Get16(bytes + at);
        const size_t length = Get16(bytes + at + 2);
        if (type == kEnd)
            break;
        at += 4;
        if (length > end - at)
            return false;
        const std::string text(reinterpret_cast<const char*>(bytes + at), length);
        if (type == kColonPath)
            colon = text;
        else if (type == kPosixPath)
            posix = text;
        else if (type == kMountPoint)
            mount = text;
        at += length + (length & 1);
    }
    if (!posix.empty()) {
        if (!mount.empty() && mount != "/" && posix.front() == '/')
            posix = mount + posix;
        absolutePath = posix;
    } else if (!colon.empty()) {
        // "Volume:folder:name": the volume's name is not a folder here.
        const size_t first = colon.find(':');
        absolutePath = first == std::string::npos ? std::string() : "/" + PosixFromColon(colon.substr(first + 1));
    }
    if (absolutePath.empty())
        return false;
    // Levels name the target's place from the movie's folder; they never climb past the root nor
    // take ".." from the stored path.
    if (up >= 1 && down >= 1)
        relativePath = fsys::FollowLevels(Absolute(movieFile).parent_path().string(), absolutePath,
                                          fsys::SPathLevels{uint32_t(up - 1), down});
    return true;
}
