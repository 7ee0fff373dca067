// The distributor's application defaults, "Data.def" in the program folder: the address of the
// update server, whether searches show every copy of a cue, and whether the user interface speaks
// of CDs. The file is only read. Callers make one, Load it, read what they need and drop it.
//
// File: root "AppDefaults" with the children "UpdateURL" (text), "ShowDuplicates" and
// "UseCDVerbage" (on only when they read exactly "True"). A missing file gives the defaults
// silently; a damaged one is reported once by the XML layer and then gives the defaults.
#pragma once

#include "foundation/xml/DUZODatabase.h"

#include <string>

class SAppDefaults : public DUZODatabase
{
public:
    SAppDefaults() = default;
    ~SAppDefaults() override = default;

    /** Reads "Data.def" from the program folder, or the file given; an empty document in memory
        when it cannot be read. True when a document is available afterwards. */
    bool Load(const SFileSpec& file = SFileSpec()) override;

    /** The update server address; empty when not set (the built-in address then holds). */
    std::string GetUpdateURL() const { return GetString("UpdateURL"); }
    /** Whether searches show every copy of a cue (else copies with the same "UID" fold into one). */
    bool GetShowDuplicates() const { return GetBool("ShowDuplicates"); }
    /** Whether the library database and the music finder use the CD wording. */
    bool GetUseCDVerbage() const { return GetBool("UseCDVerbage"); }
};
