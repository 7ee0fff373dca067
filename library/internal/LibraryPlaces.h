// Helpers the library manager's files share: the numbered folders, message texts, broadcasts and
// the checks that keep names from data inside their folders.
#pragma once

#include "foundation/SFileSpec.h"

#include <cstdint>
#include <string>

class SLibraryInfo;
class SLocationCore;

namespace library_internal {

/** The file `name` in the numbered folder; empty when the folder is unknown. */
SFileSpec FileInLocation(const SLocationCore& locations, int index, const std::string& name);
/** The key's text from the string database (empty without one). */
std::string Text(const std::string& key);
/** Delivers the message at once to the core's listeners (nothing without a core). */
void SendAtOnce(int32_t id);
/** Upper-cased ASCII letters. */
std::string Upper(std::string text);
/** The folder path with a trailing "/". */
std::string WithSlash(std::string folder);

/** A library description from outside names only plain file names: its name, the base names of
    its formats and the name of its blocking file. */
bool HasSafeNames(const SLibraryInfo& library);

} // namespace library_internal
