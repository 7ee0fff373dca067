// Where the program's folders lie on Linux. The program folder is where the executable and its
// resources are (the build tree or the install prefix) and is only read. Everything the program
// writes lies under the user's data and configuration folders ($XDG_DATA_HOME, $XDG_CONFIG_HOME).
// The environment variable TUNARA_ROOT, when set to an absolute folder, moves every root below it
// (data, configuration, temporary files, desktop and program-files folder), so tests run inside a
// temporary folder. Every answer is an absolute path without a trailing "/" (except "/").
#pragma once

#include <string>

namespace fsys {

/** Name of the environment variable that moves every root. */
inline constexpr const char* kRootVariable = "TUNARA_ROOT";

/** The running program's file (/proc/self/exe). */
std::string ProgramFile();
/** The folder of the running program. */
std::string ProgramFolder();
/** The user's data folder ($XDG_DATA_HOME, else ~/.local/share; TUNARA_ROOT/data). */
std::string DataHome();
/** The user's configuration folder ($XDG_CONFIG_HOME, else ~/.config; TUNARA_ROOT/config). */
std::string ConfigHome();
/** Where private temporary folders are made ($TMPDIR, else /tmp; TUNARA_ROOT/tmp). */
std::string TempRoot();
/** The desktop folder (~/Desktop, or the home folder when there is none; TUNARA_ROOT/Desktop). */
std::string DesktopFolder();
/** The user's movies folder: the desktop's videos folder (XDG_VIDEOS_DIR of user-dirs.dirs), else
    ~/Videos, else the home folder; TUNARA_ROOT/Videos when that exists, else TUNARA_ROOT. */
std::string MoviesFolder();
/** Where programs are installed (/opt; TUNARA_ROOT/Program Files). */
std::string ProgramFilesFolder();
/** The user's home folder ($HOME, else the password database). */
std::string HomeFolder();

} // namespace fsys
