/*
 * Carries out file work on POSIX paths through direct system calls, answering mostly with 0 or an
 * errno value. Copies are built under a temporary name beside the target and renamed into place,
 * and a move falls back on such a copy only when a plain rename cannot cross file systems. Tree
 * deletion works through open folder descriptors; RemoveTree asks the protected-path check first,
 * while the cleanup of temporary trees goes straight to the unchecked remover. Code that must see
 * a link itself uses lstat, code that wants what it points at uses stat. The state kept between
 * calls is the process's temporary folder, guarded by a lock.
 */
#include "platform/fs/SFileSystem.h"

#include "platform/fs/SReplacingFile.h"
#include "platform/fs/SSpecialFolders.h"
#include "platform/fs/SVolumeTable.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>

namespace fsys {
namespace {

// One read fetches at most this much, so it also sets how often a copy reports progress and can be
// cancelled.
constexpr size_t kCopyChunk = 1 << 20;

// Folds ASCII letters only, whatever the locale. The other bytes of a UTF-8 name pass unchanged,
// so accented letters still differ by case.
char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string StripSlashes(std::string path)
{
    // The size test keeps the root: "//" becomes "/", never an empty path.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // A slash at position 0 is the root itself and has to stay: "/a" gives "/", "/x/a" gives "/x".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty()) {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Orders by folded letters, then by length, then by raw bytes, so two different names never tie:
// "ab" comes before "abc", and "Song" before "song". ResolveCase takes the first match in this
// order, so its choice does not depend on the order the disk returns.
bool LessName(const SFolderEntry& a, const SFolderEntry& b)
{
    const size_t n = std::min(a.name.size(), b.name.size());
    for (size_t i = 0; i < n; ++i) {
        const char x = Lower(a.name[i]);
        const char y = Lower(b.name[i]);
        if (x != y) {
            // Compared unsigned so that bytes from 0x80 up sort after ASCII even where char is
            // signed.
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        }
    }
    if (a.name.size() != b.name.size()) {
        return a.name.size() < b.name.size();
    }
    return a.name < b.name;
}

SKind KindOfMode(mode_t mode)
{
    if (S_ISREG(mode)) {
        return SKind::kFile;
    }
    if (S_ISDIR(mode)) {
        return SKind::kFolder;
    }
    return SKind::kOther;
}

// Deletes what the open folder holds, not following links; the first failure is kept.
int RemoveContents(int folderFd)
{
    struct stat self {};
    if (fstat(folderFd, &self) == 0 && (self.st_mode & S_IWUSR) == 0) {
        // Removing entries needs write and search permission on the folder that holds them, so a
        // read-only folder is opened up for its owner first.
        fchmod(folderFd, self.st_mode | S_IWUSR | S_IXUSR);
    }
    // closedir closes the descriptor that fdopendir took over. The duplicate keeps folderFd open
    // for the unlinkat calls below and for the caller, who closes it.
    const int listFd = dup(folderFd);
    DIR* dir = listFd >= 0 ? fdopendir(listFd) : nullptr;
    if (dir == nullptr) {
        if (listFd >= 0) {
            close(listFd);
        }
        return errno;
    }
    // The names are collected before anything is deleted, so the listing is not read while its
    // folder changes.
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    closedir(dir);
    int result = 0;
    for (const std::string& name : names) {
        struct stat info {};
        if (fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            result = result ? result : errno;
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            // O_NOFOLLOW makes the open fail if a link has taken the folder's place since fstatat
            // looked at it, so the recursion stays inside the tree.
            const int child = openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) {
                result = result ? result : errno;
                continue;
            }
            // The child has to be emptied first, because AT_REMOVEDIR takes only an empty folder.
            // A failure inside it is kept as the result, ahead of the "not empty" error that then
            // follows.
            const int inner = RemoveContents(child);
            close(child);
            result = result ? result : inner;
            if (unlinkat(folderFd, name.c_str(), AT_REMOVEDIR) != 0) {
                result = result ? result : errno;
            }
        } else if (unlinkat(folderFd, name.c_str(), 0) != 0) {
            result = result ? result : errno;
        }
    }
    return result;
}

// Removes a tree without asking whether it is protected (for our own temporary folders).
int RemoveTreeUnchecked(const std::string& folder)
{
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0) {
        return errno;
    }
    if (!S_ISDIR(info.st_mode)) {
        return unlink(folder.c_str()) == 0 ? 0 : errno;
    }
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    int result = RemoveContents(fd);
    close(fd);
    if (rmdir(folder.c_str()) != 0) {
        result = result ? result : errno;
    }
    return result;
}

// Streams one regular file into a replacing file beside the target and commits it, with the
// source's mode, only after the end of the source was reached. `done` belongs to the caller and is
// not reset here, so in a tree copy it runs on from file to file: after files of 10 and 5 bytes
// the callback has seen 15.
int CopyFileCounted(const std::string& source, const std::string& target, uint64_t& done,
                    const SBytesCallback& progress)
{
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return errno;
    }
    struct stat info {};
    if (fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : (errno ? errno : EINVAL);
        close(in);
        return error;
    }
    SReplacingFile out(target);
    int result = out.Create();
    std::vector<char> buffer(result == 0 ? kCopyChunk : 0);
    while (result == 0) {
        const ssize_t got = read(in, buffer.data(), buffer.size());
        if (got < 0) {
            // A read broken off by a signal leaves result at 0, so the loop tries again; another
            // error ends the loop through its condition.
            if (errno != EINTR) {
                result = errno;
            }
            continue;
        }
        if (got == 0) {
            break;
        }
        result = out.Write(buffer.data(), static_cast<size_t>(got));
        if (result != 0) {
            break;
        }
        done += static_cast<uint64_t>(got);
        if (progress && !progress(done)) {
            result = ECANCELED;
        }
    }
    close(in);
    return result == 0 ? out.Commit(info.st_mode) : result;
}

// Copies one item to a name that must not exist yet, calling itself for folder entries. It stops
// at the first failure and leaves what it has made so far, which CopyTree then clears away.
int CopyInto(const std::string& source, const std::string& target, uint64_t& done, const SBytesCallback& progress)
{
    struct stat info {};
    if (lstat(source.c_str(), &info) != 0) {
        return errno;
    }
    if (S_ISLNK(info.st_mode)) {
        std::vector<char> link(PATH_MAX + 1);
        const ssize_t length = readlink(source.c_str(), link.data(), link.size() - 1);
        if (length < 0) {
            return errno;
        }
        // readlink adds no terminating zero, so the returned length bounds the text. The text is
        // copied as it stands, so a relative link is resolved from its new place.
        return symlink(std::string(link.data(), static_cast<size_t>(length)).c_str(), target.c_str()) == 0 ? 0 : errno;
    }
    if (!S_ISDIR(info.st_mode)) {
        return CopyFileCounted(source, target, done, progress);
    }
    // Made with full owner rights whatever the source has. The real mode is set after the entries
    // are in, since a folder of mode 0555 would refuse them.
    if (mkdir(target.c_str(), 0700) != 0) {
        return errno;
    }
    std::vector<SFolderEntry> entries;
    if (!ListFolder(source, entries)) {
        return errno ? errno : EIO;
    }
    for (const SFolderEntry& entry : entries) {
        if (const int result = CopyInto(Join(source, entry.name), Join(target, entry.name), done, progress)) {
            return result;
        }
    }
    return chmod(target.c_str(), info.st_mode & 07777) == 0 ? 0 : errno;
}

// Holds the folder behind MakePrivateTempFile. The single instance is a function-local static, so
// its destructor deletes the folder with all its files at normal process exit.
struct PrivateTemp
{
    std::mutex lock;
    std::string folder;
    ~PrivateTemp()
    {
        if (!folder.empty()) {
            RemoveTreeUnchecked(folder);
        }
    }
};

PrivateTemp& TheTemp()
{
    static PrivateTemp temp;
    return temp;
}

} // namespace

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

bool GetInfo(const std::string& path, SFileInfo& info)
{
    info = SFileInfo();
    struct stat link {};
    if (path.empty() || lstat(path.c_str(), &link) != 0) {
        return false;
    }
    info.isLink = S_ISLNK(link.st_mode);
    struct stat target {};
    if (stat(path.c_str(), &target) != 0) {
        return true;  // a broken link: there, but names nothing
    }
    info.kind = KindOfMode(target.st_mode);
    info.size = static_cast<uint64_t>(target.st_size);
    info.mode = target.st_mode & 07777;
    return true;
}

SKind KindOf(const std::string& path)
{
    SFileInfo info;
    GetInfo(path, info);
    return info.kind;
}

// Rebuilds the path part by part, preferring an exact name and listing the folder only when there
// is none. With "/music/Song.mp3" on disk, "/Music/song.MP3" grows from "/" to "/music" and then
// to the full name. A folder that cannot be listed yields no match, so the path comes back as
// given.
std::string ResolveCase(const std::string& path)
{
    struct stat info {};
    if (path.empty() || lstat(path.c_str(), &info) == 0) {
        return path;
    }
    std::string resolved = path[0] == '/' ? "/" : "";
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty()) {
            continue;
        }
        std::string candidate = Join(resolved, part);
        if (lstat(candidate.c_str(), &info) != 0) {
            std::vector<SFolderEntry> entries;
            ListFolder(resolved.empty() ? "." : resolved, entries);
            const auto match = std::find_if(entries.begin(), entries.end(),
                                            [&](const SFolderEntry& e) { return EqualNoCase(e.name, part); });
            if (match == entries.end()) {
                return path;
            }
            candidate = Join(resolved, match->name);
        }
        resolved = candidate;
    }
    // The split drops empty parts, so a trailing slash is put back here.
    if (path.back() == '/' && resolved.back() != '/') {
        resolved += '/';
    }
    return resolved;
}

bool ListFolder(const std::string& folder, std::vector<SFolderEntry>& entries)
{
    entries.clear();
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return false;
    }
    const int fd = dirfd(dir);
    while (dirent* entry = readdir(dir)) {
        SFolderEntry item;
        item.name = entry->d_name;
        if (item.name == "." || item.name == "..") {
            continue;
        }
        struct stat info {};
        if (fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) {
            item.isLink = true;
            if (fstatat(fd, entry->d_name, &info, 0) != 0) {
                // A link whose target cannot be read gets mode 0, which KindOfMode turns into
                // kOther, while isLink stays true.
                info.st_mode = 0;
            }
        }
        item.kind = KindOfMode(info.st_mode);
        entries.push_back(item);
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(), LessName);
    return true;
}

// Works from the deepest folder upwards until one exists, then creates on the way back. For
// "/a/b/c" with only "/a" there, it makes "/a/b" and then "/a/b/c". Folders made before a failure
// stay.
int MakeFolders(const std::string& folder)
{
    const std::string path = StripSlashes(folder);
    if (path.empty()) {
        return ENOENT;
    }
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode) ? 0 : EEXIST;
    }
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
        if (const int result = MakeFolders(path.substr(0, slash))) {
            return result;
        }
    }
    if (mkdir(path.c_str(), 0777) != 0) {
        const int error = errno;
        // Another thread or process may have made the folder between stat and mkdir; that counts
        // as success.
        if (error == EEXIST && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            return 0;
        }
        return error;
    }
    return 0;
}

int CopyFile(const std::string& source, const std::string& target, const SBytesCallback& progress)
{
    uint64_t done = 0;
    return CopyFileCounted(source, target, done, progress);
}

int CopyTree(const std::string& source, const std::string& target, const SBytesCallback& progress)
{
    uint64_t done = 0;
    struct stat info {};
    if (lstat(source.c_str(), &info) != 0) {
        return errno;
    }
    if (!S_ISDIR(info.st_mode)) {
        if (S_ISLNK(info.st_mode)) {
            std::string temp = Join(FolderOf(target), ".tunara-link-XXXXXX");
            const int fd = mkstemp(temp.data());
            if (fd < 0) {
                return errno;
            }
            close(fd);
            // Only the unique name is wanted: symlink refuses a name that exists, so the
            // placeholder file must go first.
            unlink(temp.c_str());
            int result = CopyInto(source, temp, done, progress);
            if (result == 0 && rename(temp.c_str(), target.c_str()) != 0) {
                result = errno;
                unlink(temp.c_str());
            }
            return result;
        }
        return CopyFileCounted(source, target, done, progress);
    }
    std::string temp = Join(FolderOf(target), ".tunara-copy-XXXXXX");
    if (mkdtemp(temp.data()) == nullptr) {
        return errno;
    }
    // CopyInto makes the folder itself, and its mkdir would fail with EEXIST if this one stayed.
    rmdir(temp.c_str());
    int result = CopyInto(source, temp, done, progress);
    if (result == 0 && rename(temp.c_str(), target.c_str()) != 0) {
        result = errno;
    }
    if (result != 0) {
        // The partial copy is removed, but the caller gets the error that stopped the copy, not
        // one from this cleanup.
        RemoveTreeUnchecked(temp);
    }
    return result;
}

int MovePath(const std::string& source, const std::string& target, const SBytesCallback& progress)
{
    if (rename(source.c_str(), target.c_str()) == 0) {
        return 0;
    }
    // EXDEV means the two paths lie on different file systems, the one case where copying can
    // help. If removing the source then fails, that error is returned with the copy already in
    // place, so both exist.
    if (errno != EXDEV) {
        return errno;
    }
    if (const int result = CopyTree(source, target, progress)) {
        return result;
    }
    struct stat info {};
    if (lstat(source.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        return RemoveTree(source);
    }
    return unlink(source.c_str()) == 0 ? 0 : errno;
}

int RemoveFile(const std::string& path)
{
    return unlink(path.c_str()) == 0 ? 0 : errno;
}

// Relative and empty paths count as protected. The rest is resolved with realpath first, so a
// detour through links or ".." is judged by where it leads.
bool IsProtectedFolder(const std::string& folder)
{
    if (folder.empty() || folder[0] != '/') {
        return true;
    }
    std::string path = StripSlashes(folder);
    char buffer[PATH_MAX];
    if (realpath(path.c_str(), buffer) != nullptr) {
        path = buffer;
    }
    if (path == "/") {
        return true;
    }
    const std::string home = StripSlashes(HomeFolder());
    // The added slash makes the prefix end at a whole name: for the home "/home/user", "/home" is
    // protected but "/home/us" is not.
    if (!home.empty() && (home == path || home.rfind(path + "/", 0) == 0)) {
        return true;
    }
    for (const SVolumeEntry& volume : GetVolumeTable().List()) {
        if (StripSlashes(volume.root) == path) {
            return true;
        }
    }
    return false;
}

int RemoveTree(const std::string& folder)
{
    struct stat info {};
    // Links are handled before the protection check, which would resolve them: a link to the home
    // folder may be removed, as only the link goes.
    if (lstat(folder.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        return unlink(folder.c_str()) == 0 ? 0 : errno;
    }
    if (IsProtectedFolder(folder)) {
        return EPERM;
    }
    return RemoveTreeUnchecked(StripSlashes(folder));
}

int ClearReadOnly(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return errno;
    }
    if ((info.st_mode & S_IWUSR) != 0) {
        return 0;
    }
    return chmod(path.c_str(), (info.st_mode & 07777) | S_IWUSR) == 0 ? 0 : errno;
}

bool IsReadOnly(const std::string& path)
{
    struct stat info {};
    // All three write bits must be clear, while ClearReadOnly looks at the owner's alone. Mode
    // 0464 is not read-only here, yet ClearReadOnly turns it into 0664.
    return stat(path.c_str(), &info) == 0 && (info.st_mode & 0222) == 0;
}

int MakePrivateTempFile(const std::string& name, std::string& path)
{
    path.clear();
    if (name.find('/') != std::string::npos || name == "." || name == "..") {
        return EINVAL;
    }
    PrivateTemp& temp = TheTemp();
    std::string folder;
    {
        // The lock lets only one thread create the folder, and the name is stored only on success,
        // so a failed attempt is tried again at the next call. The file itself needs no lock,
        // since mkostemps creates it atomically.
        std::lock_guard<std::mutex> guard(temp.lock);
        if (temp.folder.empty()) {
            const std::string root = TempRoot();
            if (const int result = MakeFolders(root)) {
                return result;
            }
            std::string pattern = Join(root, "tunara-XXXXXX");
            if (mkdtemp(pattern.data()) == nullptr) {
                return errno;
            }
            temp.folder = pattern;
        }
        folder = temp.folder;
    }
    const size_t dot = name.find_last_of('.');
    // A dot in first place does not start an extension. "report.txt" gives "report-XXXXXX.txt"
    // with a suffix length of 4, ".profile" gives ".profile-XXXXXX", and an empty name
    // "temp-XXXXXX".
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string title = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : std::string();
    std::string pattern = Join(folder, (title.empty() ? std::string("temp") : title) + "-XXXXXX" + extension);
    const int fd = mkostemps(pattern.data(), static_cast<int>(extension.size()), O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    close(fd);
    path = pattern;
    return 0;
}

// Adds up file lengths, not disk blocks. Links, special files and folders that cannot be listed
// count as 0.
uint64_t TreeSize(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        return 0;
    }
    if (S_ISREG(info.st_mode)) {
        return static_cast<uint64_t>(info.st_size);
    }
    if (!S_ISDIR(info.st_mode)) {
        return 0;
    }
    uint64_t total = 0;
    std::vector<SFolderEntry> entries;
    ListFolder(path, entries);
    for (const SFolderEntry& entry : entries) {
        total += TreeSize(Join(path, entry.name));
    }
    return total;
}

} // namespace fsys
