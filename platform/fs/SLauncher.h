// Starts other programs without a shell: the program and each argument are passed to posix_spawnp
// as they are, so blanks, quotes and shell characters in an argument stay part of it. Children
// are not waited for; finished ones are reaped at the next start.
#pragma once

#include <string>
#include <vector>

namespace fsys {

/** Starts argv[0] (looked up on PATH) with the arguments; its process id, or -1. */
int SpawnDetached(const std::vector<std::string>& argv);

/** Hands a document path or web address to the desktop ("xdg-open" with it as its one argument).
    False when the launcher could not be started. */
bool OpenWithDesktop(const std::string& target);

} // namespace fsys
