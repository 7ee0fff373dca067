// The codes the catalogue stores as text: library formats, cue locations and cue types, with their
// stored names and the availability texts the music finder shows. Names compare with case.
#pragma once

#include <cstdint>
#include <string>

/** Library format codes ("status" of a library, "name" of a cue's Format). */
enum : int32_t {
    kFormatUndefined = 0,
    kFormat22k = 1,
    kFormat44k = 2,
    kFormat48k = 3,
    kFormatStreaming = 4,
    kFormatUserFile = 5,
};

/** Cue location codes ("location" of a cue's Format). In memory a format on a CD in a drive is
    CDMount; the catalogue file on disk never holds CDMount. */
enum : int32_t {
    kLocationNone = 0,
    kLocationLocal = 1,
    kLocationCDMount = 2,
    kLocationCD = 3,
    kLocationInternet = 4,
};

/** Cue type codes (attribute "type"). */
enum : int32_t {
    kCueTypeMusic = 0,
    kCueTypeSFX = 1,
    kCueTypeUserFile = 2,
};

/** "Undefined", "22k", "44k", "48k", "Streaming" or "User File"; the empty text for any other code. */
std::string FormatCodeToString(int32_t format);
/** The code of an exact, case-sensitive format name; 0 for any other text ("Undefined" included). */
int32_t StringToFormatCode(const std::string& name);

/** "None", "Local", "CDMount", "CD" or "Internet"; the empty text outside 0 to 4. */
std::string LocationCodeToString(int32_t location);
/** The code of an exact location name; 0 (None) for any other text. */
int32_t StringToLocationCode(const std::string& name);
/** The availability text of a location: "Not Available", "Hard Drive", "Mounted CD", "Unmounted CD",
    "Internet"; the empty text for any other code. */
std::string LocationToText(int32_t location);

/** "Music", "SFX" or "UserFile"; the empty text for any other code. */
std::string CueTypeToString(int32_t type);
