/*
 * Starts programs through posix_spawnp and remembers their process ids in one list under a lock,
 * so that each later start can collect the children that have ended.
 */
#include "platform/fs/SLauncher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <mutex>

extern char** environ;

namespace fsys {
namespace {

std::mutex g_lock;
std::vector<pid_t> g_children;

void ReapFinished()
{
    // waitpid answers 0 only for a child still running; ended children and ids it no longer knows
    // are dropped.
    g_children.erase(std::remove_if(g_children.begin(), g_children.end(),
                                    [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; }),
                     g_children.end());
}

} // namespace

int SpawnDetached(const std::vector<std::string>& argv)
{
    if (argv.empty() || argv[0].empty()) {
        return -1;
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        // These pointers borrow from argv, which outlives the call.
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    std::lock_guard<std::mutex> guard(g_lock);
    ReapFinished();
    pid_t child = -1;
    if (posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ) != 0) {
        return -1;
    }
    g_children.push_back(child);
    return static_cast<int>(child);
}

bool OpenWithDesktop(const std::string& target)
{
    return !target.empty() && SpawnDetached({"xdg-open", target}) > 0;
}

} // namespace fsys
