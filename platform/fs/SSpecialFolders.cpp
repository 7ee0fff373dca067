/*
 * Works out each folder afresh on every call from the environment, the password database, /proc
 * and the desktop's user-dirs.dirs, caching nothing and creating no folder. Choose holds the order
 * shared by the data, configuration and temporary folders: the test root, then the variable, then
 * a default. Desktop and movies also look at what exists on disk, and the program file and home
 * folder ignore the test root.
 */
#include "platform/fs/SSpecialFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace fsys {
namespace {

std::string Trimmed(std::string path)
{
    // Stops at one character, so "/" stays "/" while "/a//" becomes "/a".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// An absolute value of the variable, else empty.
std::string AbsoluteEnv(const char* name)
{
    const char* value = std::getenv(name);
    // A relative value counts as unset, so no answer depends on the current folder.
    if (value == nullptr || value[0] != '/') {
        return {};
    }
    return Trimmed(value);
}

std::string Root()
{
    return AbsoluteEnv(kRootVariable);
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::string ProgramFile()
{
    std::vector<char> buffer(4096);
    // readlink writes no terminating zero; the returned length alone bounds the string.
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) {
        return {};
    }
    return std::string(buffer.data(), static_cast<size_t>(length));
}

std::string ProgramFolder()
{
    const std::string file = ProgramFile();
    const size_t slash = file.find_last_of('/');
    if (slash == std::string::npos) {
        return {};
    }
    // For "/app" the slash is at 0, and cutting there would leave an empty path.
    return slash == 0 ? "/" : file.substr(0, slash);
}

std::string HomeFolder()
{
    std::string home = AbsoluteEnv("HOME");
    if (home.empty()) {
        if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
            home = Trimmed(entry->pw_dir);
        }
    }
    return home;
}

namespace {

// TUNARA_ROOT/sub when the root is set; else the variable's absolute value; else fallback.
std::string Choose(const char* sub, const char* variable, const std::string& fallback)
{
    if (const std::string root = Root(); !root.empty()) {
        return root + "/" + sub;
    }
    if (std::string value = AbsoluteEnv(variable); !value.empty()) {
        return value;
    }
    return fallback;
}

} // namespace

std::string DataHome()
{
    return Choose("data", "XDG_DATA_HOME", HomeFolder() + "/.local/share");
}

std::string ConfigHome()
{
    return Choose("config", "XDG_CONFIG_HOME", HomeFolder() + "/.config");
}

std::string TempRoot()
{
    return Choose("tmp", "TMPDIR", "/tmp");
}

std::string DesktopFolder()
{
    // Under the test root the folder is named without checking that it exists, unlike the home
    // case below.
    if (const std::string root = Root(); !root.empty()) {
        return root + "/Desktop";
    }
    const std::string home = HomeFolder();
    return IsFolder(home + "/Desktop") ? home + "/Desktop" : home;
}

std::string MoviesFolder()
{
    if (const std::string root = Root(); !root.empty()) {
        return IsFolder(root + "/Videos") ? root + "/Videos" : root;
    }
    const std::string home = HomeFolder();
    // The desktop names it in user-dirs.dirs: XDG_VIDEOS_DIR="$HOME/Videos".
    std::ifstream dirs(ConfigHome() + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_VIDEOS_DIR=\"";
    while (std::getline(dirs, line)) {
        // The size test rejects a line that is only the 16-character key, whose own quote would
        // pass as the closing one and make the length below wrap.
        if (line.compare(0, key.size(), key) != 0 || line.size() < key.size() + 1 || line.back() != '"') {
            continue;
        }
        // For XDG_VIDEOS_DIR="$HOME/Videos" the line has 29 characters: 29 - 16 - 1 leaves the 12
        // of $HOME/Videos.
        std::string path = line.substr(key.size(), line.size() - key.size() - 1);
        if (path.compare(0, 5, "$HOME") == 0) {
            path = home + path.substr(5);
        }
        // An entry whose folder is missing does not end the search; later lines and then ~/Videos
        // are still tried.
        if (!path.empty() && path[0] == '/' && IsFolder(path)) {
            return Trimmed(path);
        }
    }
    return IsFolder(home + "/Videos") ? home + "/Videos" : home;
}

std::string ProgramFilesFolder()
{
    if (const std::string root = Root(); !root.empty()) {
        return root + "/Program Files";
    }
    return "/opt";
}

} // namespace fsys
