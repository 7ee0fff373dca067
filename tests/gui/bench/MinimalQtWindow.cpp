// The peer of the launch benchmark: a minimal Qt 6 Widgets program, built on its own with Qt
// Widgets alone, that shows a main window of the program's size, says "shown" on its standard
// output once the window is shown, then closes. With "--shown" it then writes, on the next line,
// how many shared libraries it has mapped; "--menu" does the same with a menu bar of one menu, the
// least text a program's main window shows (the first text drawn sets up Qt's fonts).
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace {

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

} // namespace

int main(int argc, char** argv)
{
    const bool menu = argc > 1 && std::strcmp(argv[1], "--menu") == 0;
    const bool count = menu || (argc > 1 && std::strcmp(argv[1], "--shown") == 0);
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(700, 525);
    if (menu)
        window.menuBar()->addMenu("&File");
    window.show();
    QTimer::singleShot(0, &window, [&window, count] {
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        if (count)
            std::printf("%d\n", CountSharedLibraries());
        window.close();
    });
    return QApplication::exec();
}
