// File data references as the movie file layout stores them: an alias record ('alis', version 2),
// so that other readers of movie files find the sound a track refers to. The record carries the
// file's name, its parent folder's name, its full path (in the record's colon form and as a POSIX
// path, volume "/") and how many folders lie between the movie file and the target (levels up from
// the movie's folder to the common folder, and down from there), so a reader can also find the file
// relative to the movie after both were moved together.
//
// Older movie files of ours stored the bare path in an 'alis' entry, or a "file://" text in a 'url '
// entry: those still read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/** The payload of an 'alis' data reference entry after its version and flags: the alias record of
    `target` as seen from the movie file `movieFile` (both made absolute). */
std::vector<uint8_t> MakeAliasRecord(const std::string& target, const std::string& movieFile);

/** Reads an alias record; false when the bytes are not one (an older entry holding the path's
    bytes, say). `absolutePath` receives the path it names; `relativePath` the path found through
    its levels from the movie file's folder (empty when the record gives none). */
bool ParseAliasRecord(const uint8_t* bytes, size_t size, const std::string& movieFile, std::string& absolutePath,
                      std::string& relativePath);
