// The library manager: the working catalogue "Compiled Libraries.TXL" with the user data it mirrors
// into. This holds what the library core needs to open, save and rebuild the catalogue; bringing
// libraries online, locating cue files, blockings and installation build on it.
#pragma once

#include "library/SLibraryDatabase.h"

class SLibraryUserData;

class SLibraryManager : public SLibraryDatabase
{
public:
    explicit SLibraryManager(const SFileSpec& file = SFileSpec());
    SLibraryManager(const SFileSpec& file, const SCatalogueSwitches& switches);

    /** The user data this manager's libraries are mirrored into (not owned). */
    void SetUserData(SLibraryUserData* userData) { m_userData = userData; }
    SLibraryUserData* GetUserData() const { return m_userData; }

    /** Turns every format located CDMount back to CD (the file never holds CDMount), then saves. */
    bool Save(const SFileSpec& file = SFileSpec()) override;

    /** Builds "Compiled Libraries.TXL" in the libraries folder from "Master Libraries.TXL" (false at
        once when it is missing), saves it, then loads it as this catalogue; the load's result. */
    virtual bool RebuildDatabase();

private:
    SLibraryUserData* m_userData = nullptr;  // not owned
};
