// Run by hand: how long the program takes from launch to its main window shown with the demo
// library's catalogue loaded, beside a minimal Qt Widgets program that only shows a window, and the
// catalogue's own parse time, measured in one run. Each launch is a new process started by this
// one (the clock runs from before the start to the child's "shown" line); the program runs on a
// temporary root whose first start (not measured) installed the demo library and built the
// catalogue. Usage: tunara_launch_benchmark [launches] (offscreen unless QT_QPA_PLATFORM is set).
#include "fakes/TempFolder.h"
#include "shell/STonvaleCore.h"
#include "shell/WTonvaleApp.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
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

int RunMinimalProgram(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(700, 525);
    window.show();
    QTimer::singleShot(0, &window, [&window] {
        ReportShown();
        window.close();
    });
    return QApplication::exec();
}

int RunTunara(char* program)
{
    char* argv[] = {program, nullptr};
    return RunTunaraApp(1, argv, [](QMainWindow& frame) {
        ReportShown();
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
    const bool opened = core.OpenDatabases();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("%.3f\n", ms);
    core.Shutdown();
    return opened ? 0 : 1;
}

/** Starts this program in the mode and answers the milliseconds until its first output line (and
    the line). -1 when it failed. */
double Launch(const char* self, const char* mode, std::string* line = nullptr)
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
    while (::read(out[0], &c, 1) == 1) {
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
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
    if (argc > 1 && std::strcmp(argv[1], "--minimal") == 0)
        return RunMinimalProgram(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--tunara") == 0)
        return RunTunara(argv[0]);
    if (argc > 1 && std::strcmp(argv[1], "--parse") == 0)
        return RunCatalogueParse();

    const int launches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    TempRoot root;
    if (Launch(argv[0], "--tunara") < 0) {  // the first start: demo library and catalogue
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    std::vector<double> tunara, minimal, parse;
    for (int i = 0; i < launches; ++i) {
        tunara.push_back(Launch(argv[0], "--tunara"));
        minimal.push_back(Launch(argv[0], "--minimal"));
        std::string line;
        if (Launch(argv[0], "--parse", &line) >= 0)
            parse.push_back(std::atof(line.c_str()));
    }
    const double program = Median(tunara);
    const double window = Median(minimal);
    const double catalogue = Median(parse);
    std::printf("launch to main window shown, medians of %d launches (ms)\n", launches);
    std::printf("%-34s %10s\n", "Tunara Pro (catalogue loaded)", "minimal Qt window + catalogue parse");
    std::printf("%-34.1f %10.1f + %.1f = %.1f\n", program, window, catalogue, window + catalogue);
    std::printf("ratio: %.2f (goal: at most 1.5)\n", program / (window + catalogue));
    return 0;
}
