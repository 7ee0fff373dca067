// Which shared libraries the test process has mapped: for checks that a library is loaded only
// when it is used.
#pragma once

#include <cstdio>
#include <cstring>

/** Whether a shared library whose file name starts with the text is mapped into this process. */
inline bool IsLibraryLoaded(const char* name)
{
    FILE* maps = std::fopen("/proc/self/maps", "r");
    char line[4096];
    bool found = false;
    while (maps && !found && std::fgets(line, sizeof line, maps)) {
        const char* slash = std::strrchr(line, '/');
        found = slash && std::strncmp(slash + 1, name, std::strlen(name)) == 0;
    }
    if (maps)
        std::fclose(maps);
    return found;
}
