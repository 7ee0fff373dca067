// Where a file lies seen from a folder, as stored references keep it: so many folders up from the
// folder to the folder both lie in, then the last names of the file's path down from there. A set
// of files moved together (a project and its sounds, a movie and the files it refers to) keeps
// these levels, so the file is found again from the folder's new place.
//
// Levels come from files of unknown origin: following them never climbs past the root, and the
// names taken from a stored path are plain names (never "." or ".."), so the result is always the
// folder's own ancestor and the stored path's own last names.
#pragma once

#include <cstdint>
#include <string>

namespace fsys {

struct SPathLevels
{
    uint32_t up = 0;    // folders up from the folder to the one both paths share
    uint32_t down = 0;  // names of the file's path below that shared folder; 0: no levels
};

/** The levels from `folder` to `file` (both absolute, made lexically normal here); down is 0 when
    either path is not absolute or `file` is a root. */
SPathLevels LevelsBetween(const std::string& folder, const std::string& file);

/** `folder` (absolute), `levels.up` folders up, then the last `levels.down` names of `file`:
    empty when down is 0, when `file` has fewer than `down` names, when up climbs past the root,
    or when one of the names taken is empty, "." or "..". Lexically normal. */
std::string FollowLevels(const std::string& folder, const std::string& file, SPathLevels levels);

} // namespace fsys
