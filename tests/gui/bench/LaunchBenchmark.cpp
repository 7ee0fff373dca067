// Run by hand: how long the program takes from launch to its main window shown with the demo
// library's catalogue loaded, beside a minimal Qt 6 Widgets program built as its own executable
// (tunara_minimal_qt_window: Qt Widgets alone, none of our libraries, no catalogue) that only shows a
// window, measured in one run, alternating, with medians; the catalogue's own parse time is printed
// apart. Beside them, for the record, the same minimal program with a menu bar of one menu: the
// least text a main window shows, which sets up Qt's fonts (the goal is judged on the plain one). Each launch is a new process started by this one (the clock runs from before the start to
// the child's "shown" line, and each child must say it and end well; the number of shared libraries
// it has mapped follows on the next line); the program runs on a
// temporary root whose first start (not measured) installed the demo library and built the
// catalogue.
// Usage: tunara_launch_benchmark [launches] (offscreen unless QT_QPA_PLATFORM is set).
#include "fakes/InstallationStarted.h"
#include "fakes/TempFolder.h"
#include "shell/STonvaleCore.h"
#include "shell/WTonvaleApp.h"

#include <QMainWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <set>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

/** The child's report: the main window is shown. */
void ReportShown()
{
    std::fputs("shown\n", stdout);
    std::fflush(stdout);
}

/** The shared libraries this process has mapped. */
int CountSharedLibraries()
{
    FILE* maps = std::fopen("/proc/self/maps", "r");
    std::set<std::string> libraries;
    char line[4096];
    while (maps && std::fgets(line, sizeof line, maps)) {
        const char* path = std::strchr(line, '/');
        if (path && std::strstr(path, ".so"))
            libraries.insert(path);
    }
    if (maps)
        std::fclose(maps);
    return static_cast<int>(libraries.size());
}

int RunTunara(char* program)
{
    char* argv[] = {program, nullptr};
    return RunTunaraApp(1, argv, [](QMainWindow& frame) {
        ReportShown();
        std::printf("%d\n", CountSharedLibraries());
        std::fflush(stdout);
        frame.close();
    });
}

/** Milliseconds the catalogue takes to open (parse) after the core's second stage. */
int RunCatalogueParse()
{
    STonvaleCore core;
    if (core.StartStage2() != 0)
        return 1;
    const auto start = Clock::now();
    const bool opened = core.GetLibraryCore().OpenDatabases();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("%.3f\n", ms);
    core.Shutdown();
    return opened ? 0 : 1;
}

/** Starts this program in the mode and answers the milliseconds until its first output line (and
    the line), and the processor milliseconds the process took until it ended (`cpu`). -1 when it
    failed. */
double Launch(const char* self, const char* mode, std::string* line = nullptr, std::string* rest = nullptr,
              double* cpu = nullptr)
{
    int out[2];
    if (::pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(self), const_cast<char*>(mode), nullptr};
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return -1;
    }
    std::string text;
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n')
        text += c;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::string after;
    while (::read(out[0], &c, 1) == 1)
        after += c;
    ::close(out[0]);
    if (rest)
        *rest = after;
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    if (cpu) {
        const auto millis = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) * 1e-3; };
        *cpu = millis(usage.ru_utime) + millis(usage.ru_stime);
    }
    if (line)
        *line = text;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && !text.empty() ? ms : -1;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (argc > 1 && std::strcmp(argv[1], "--tunara") == 0)
        return RunTunara(argv[0]);
    if (argc > 1 && std::strcmp(argv[1], "--parse") == 0)
        return RunCatalogueParse();

    const int launches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string peer = std::string(TUNARA_PROGRAM_DIR) + "/tunara_minimal_qt_window";
    TempRoot root;
    MarkInstallationStarted();  // as an installed program's first start leaves it
    if (Launch(argv[0], "--tunara") < 0) {  // the first start: demo library and catalogue
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    std::vector<double> tunara, minimal, ratios, parse, tunaraCpu, minimalCpu, withMenu;
    std::string oursLibraries, peerLibraries, menuLibraries;
    for (int i = 0; i < launches; ++i) {
        // Alternating which goes first, each launch checked.
        for (int k = 0; k < 2; ++k) {
            const bool ours = (i + k) % 2 == 0;
            double cpu = 0;
            const double ms = ours ? Launch(argv[0], "--tunara", nullptr, &oursLibraries, &cpu)
                                   : Launch(peer.c_str(), "--shown", nullptr, &peerLibraries, &cpu);
            if (ms < 0) {
                std::fprintf(stderr, "%s did not show its window\n", ours ? "the program" : peer.c_str());
                return 1;
            }
            (ours ? tunara : minimal).push_back(ms);
            (ours ? tunaraCpu : minimalCpu).push_back(cpu);
        }
        ratios.push_back(tunara.back() / minimal.back());
        const double menuMs = Launch(peer.c_str(), "--menu", nullptr, &menuLibraries);
        if (menuMs < 0) {
            std::fprintf(stderr, "%s --menu did not show its window\n", peer.c_str());
            return 1;
        }
        withMenu.push_back(menuMs);
        std::string line;
        if (Launch(argv[0], "--parse", &line) >= 0)
            parse.push_back(std::atof(line.c_str()));
    }
    std::printf("launch to main window shown, medians of %d launches each, alternating (ms)\n", launches);
    std::printf("%-34s %-34s %s\n", "Tunara Pro (catalogue loaded)", "minimal Qt 6 Widgets program", "ratio");
    std::printf("%-34.1f %-34.1f %.2f (median of the launches' ratios; goal: at most 1.5)\n", Median(tunara),
                Median(minimal), Median(ratios));
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("processor time of the whole run (start, window shown, closed): ours %.1f ms, the minimal program "
                "%.1f ms (load average %.2f %.2f %.2f)\n",
                Median(tunaraCpu), Median(minimalCpu), load[0], load[1], load[2]);
    std::printf("shared libraries loaded: ours %d, the minimal program %d\n", std::atoi(oursLibraries.c_str()),
                std::atoi(peerLibraries.c_str()));
    std::printf("of ours: the catalogue's parse %.1f ms\n", Median(parse));
    std::printf("the minimal program with a menu bar of one menu: %.1f ms, %d shared libraries\n", Median(withMenu),
                std::atoi(menuLibraries.c_str()));
    return 0;
}
