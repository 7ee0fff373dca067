// Whether two paths name one file: what a writer asks before it replaces a file that something it
// reads from may be.
#pragma once

#include <string>

namespace fsys {

/** True when the paths are equal, or both name one existing file (links, other spellings). */
bool IsSameFile(const std::string& a, const std::string& b);

}  // namespace fsys
