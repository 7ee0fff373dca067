// The built program, started as its own process offscreen, ends on SIGTERM and on SIGINT once its
// start-up sound plays, as any program ends when it is asked to (kill, Ctrl+C in a terminal,
// logging out). The sound library's audio thread shows that the sound has started.
#include "fakes/InstallationStarted.h"
#include "fakes/TempFolder.h"
#include "fakes/Waits.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

/** The sound library's playback thread runs in the process. */
bool SoundThreadRuns(pid_t pid)
{
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name.rfind("SDLAudioP", 0) == 0)
            return true;
    }
    return false;
}

/** This process's environment without what would lead the program to this session's folders, with
    a home, runtime and temporary folder of its own under `root`, which holds its roots. */
std::vector<std::string> ProgramEnvironment(const std::string& root)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const bool ours = entry.rfind("XDG_", 0) == 0 || entry.rfind("TUNARA_", 0) == 0 || entry.rfind("QT_", 0) == 0 ||
                          entry.rfind("HOME=", 0) == 0 || entry.rfind("TMPDIR=", 0) == 0 ||
                          entry.rfind("SDL_AUDIODRIVER=", 0) == 0 || entry.rfind("DISPLAY=", 0) == 0 ||
                          entry.rfind("WAYLAND", 0) == 0;
        if (!ours)
            env.push_back(entry);
    }
    for (const char* folder : {"home", "run", "tmp"})
        fs::create_directories(root + "/" + folder);
    fs::permissions(root + "/run", fs::perms::owner_all, fs::perm_options::replace);
    env.push_back("HOME=" + root + "/home");
    env.push_back("XDG_RUNTIME_DIR=" + root + "/run");
    env.push_back("TMPDIR=" + root + "/tmp");
    env.push_back("TUNARA_ROOT=" + root);
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("SDL_AUDIODRIVER=dummy");
    return env;
}

} // namespace

TEST(ProgramSignalsTest, TheProgramEndsOnSigtermAndSigintOnceItsStartUpSoundPlays)
{
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        TempRoot root;
        MarkInstallationStarted();  // no first start's question: the program goes on to its windows
        std::vector<std::string> env = ProgramEnvironment(root.Path());
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string program = TUNARA_PROGRAM_BINARY;
        char* argv[] = {program.data(), nullptr};
        const std::string log = root / "program.log";
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, program.c_str(), &files, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&files);
        ASSERT_EQ(spawned, 0) << program;

        int status = 0;
        bool ended = false;
        auto endedNow = [&] { return ended || (ended = ::waitpid(pid, &status, WNOHANG) == pid); };
        // The sanitizer build starts slowly: a minute for the start-up sound to begin.
        const bool sounding = testwait::WaitUntil([&] { return endedNow() || SoundThreadRuns(pid); }, 60000) && !ended;
        if (sounding) {
            ::kill(pid, sig);
            testwait::WaitUntil(endedNow, 30000);
        }
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        EXPECT_TRUE(sounding) << "the start-up sound never started; the program's output:\n" << TempFolder::Read(log);
        EXPECT_TRUE(ended) << "the signal did not end the program";
        EXPECT_TRUE(ended && (WIFSIGNALED(status) ? WTERMSIG(status) == sig : WIFEXITED(status)))
            << "status " << status << "; the program's output:\n"
            << TempFolder::Read(log);
    }
}
