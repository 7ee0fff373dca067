/*
 * Runs programs, reads ini sections and counts registry values with POSIX calls and file streams.
 * RunAndWait spawns the program in a process group of its own and polls it through Reaped until it
 * ends or the deadline passes. The two readers treat a file that cannot be opened as an empty one.
 * GetMsiSystem hands out services shared by the whole process, which SetMsiSystem can replace.
 */
#include "platform/msi/SMsiSystem.h"

#include "platform/msi/SMsiErrors.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// Not owned: whoever installs services keeps them alive until they are replaced.
SMsiSystem* g_installed = nullptr;

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    // tolower is defined only for unsigned char values and EOF, so bytes above 127 must not arrive
    // as negative chars.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::string DefaultRegistryRoot()
{
    std::string base;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        base = config;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.config";
    else
        base = "/tmp";
    return base + "/Tonvale Software Inc/Machine Registry";
}

/** Reaps `pid` if it has ended; true with its wait status then. */
bool Reaped(pid_t pid, int& status)
{
    for (;;) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return true;
        if (r == 0)
            return false;
        if (errno != EINTR)
            return true;  // lost to someone else: nothing left to wait for
    }
}

} // namespace

SMsiPosixSystem::SMsiPosixSystem(std::string registryRoot, std::chrono::milliseconds runLimit)
    : m_registryRoot(std::move(registryRoot)), m_runLimit(runLimit)
{
}

SMsiPosixSystem::SMsiPosixSystem() : SMsiPosixSystem(DefaultRegistryRoot(), kDefaultRunLimit) {}

SMsiRunResult SMsiPosixSystem::RunAndWait(const std::string& program, const std::vector<std::string>& arguments)
{
    if (program.empty() || program[0] != '/')
        return {kErrMsiNotStarted, 0};

    // The array borrows the strings' own buffers, which outlive the spawn call, and must end with
    // a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // The program gets its own process group, so stopping it also stops anything it started.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group numbered like the child's pid, which is what lets kill(-pid) below
    // reach the whole group.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0)
        return {kErrMsiNotStarted, 0};

    const auto deadline = std::chrono::steady_clock::now() + m_runLimit;
    int status = 0;
    while (!Reaped(pid, status)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(-pid, SIGKILL);
            // The killed child must still be waited for, or it would stay behind as a zombie.
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return {kErrMsiTimedOut, 0};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status) == 0 ? SMsiRunResult{0, 0} : SMsiRunResult{kErrMsiExitStatus, WEXITSTATUS(status)};
    return {kErrMsiKilled, 0};
}

std::vector<std::string> SMsiPosixSystem::ReadIniSection(const std::string& file, const std::string& section)
{
    std::vector<std::string> entries;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        const std::string text = Trim(line);
        if (!text.empty() && text.front() == '[') {
            // For "[Setup] x", close is 6 and the name is the 5 characters from position 1. A '['
            // line without ']' ends the section, and a section that appears twice gives the
            // entries of both.
            const auto close = text.find(']');
            inside = close != std::string::npos && EqualNoCase(Trim(text.substr(1, close - 1)), section);
        } else if (inside && !text.empty()) {
            entries.push_back(text);
        }
    }
    return entries;
}

int SMsiPosixSystem::CountMachineKeyValues(const std::string& key)
{
    std::string path = m_registryRoot;
    size_t start = 0;
    // For "A\B" the levels are "A" (0 to 1) and "B" (2 to 3); start is then 4 and the loop ends.
    // The loop tests with <= so that an empty key or a trailing backslash yields an empty level
    // and is refused.
    while (start <= key.size()) {
        const size_t end = std::min(key.find('\\', start), key.size());
        const std::string level = key.substr(start, end - start);
        // Refusing dot levels and slashes keeps a key's path from climbing out of the registry
        // root.
        if (level.empty() || level == "." || level == ".." || level.find('/') != std::string::npos)
            return 0;
        path += "/" + level;
        start = end + 1;
    }
    std::ifstream in(path, std::ios::binary);
    int count = 0;
    std::string line;
    while (std::getline(in, line))
        if (!Trim(line).empty())
            ++count;
    return count;
}

SMsiSystem& GetMsiSystem()
{
    // Built on the first call, so the environment is read for the registry folder only once.
    static SMsiPosixSystem real;
    return g_installed ? *g_installed : real;
}

void SetMsiSystem(SMsiSystem* system)
{
    g_installed = system;
}
