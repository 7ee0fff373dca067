// Names of sound files the program copies under its own name: the copy's title is the old title,
// "~" and the eight upper-case hexadecimal digits of the CRC-32 of the old title, with the same
// extension. The catalogue's "Filename" of a format is the name without the "~" part, so a lookup
// by file name cuts at "~" first.
#pragma once

#include "foundation/SFileSpec.h"

#include <string>

/** The copy name of a file: unchanged when its title already holds "~" or it is a folder. */
SFileSpec MakeTildeCrcFileName(const SFileSpec& file);
/** The name holds "~". */
bool HasTilde(const std::string& name);
/** HasTilde of the file's title. */
bool FileNameHasTilde(const SFileSpec& file);
/** The text before the first "~"; the whole name when there is none. */
std::string NamePartBeforeTilde(const std::string& name);
/** The same folder with the title cut before "~" and the extension kept; a folder unchanged. */
SFileSpec FindFileWithoutTilde(const SFileSpec& file);
/** The name holds "~" and the text after the first "~" is exactly the CRC-32 id of the text before. */
bool IsTildeCrcName(const std::string& name);
/** False for a folder, else IsTildeCrcName of the title. */
bool FileHasTildeCrcName(const SFileSpec& file);
