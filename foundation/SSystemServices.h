// Small services of the operating system that start-up and the window code ask for: the spelling of
// a file's path as it is stored, the system-version questions, and the repair of the old video
// control's registration. Here the program runs on the one platform it was built for, so the version
// questions answer yes, and the video control is our own widget: there is no registration to repair,
// and RegisterMediaPlayerControl answers as for a control already in order. The hand-over to a
// running instance is in SInstanceHandOver.h.
#pragma once

#include <string>

/** The full path of the file, each name spelled as the file system stores it (names compared
    without regard to case); a relative path is taken from the current folder. When nothing is
    found, the path unchanged. */
std::string GetLongPathCase(const std::string& path);

/** The questions the Windows version tests answered: the platform offers everything they guarded. */
constexpr bool IsWindowsNT() { return true; }
constexpr bool IsWindowsXPOrLater() { return true; }

/** True: the video control needs no registration here (the "in order" answer). */
inline bool RegisterMediaPlayerControl() { return true; }
