// The library part of the application core: starts the XML library for the process, owns the
// library manager (the working catalogue) and the user data, and opens the catalogue files at
// start-up. The core hands it the numbered folders and the preferences when it is built.
#pragma once

#include "foundation/SFileSpec.h"

#include <memory>

class SLibraryManager;
class SLibraryUserData;
class SLocationCore;
class SPrefsCore;

class SLibraryCore
{
public:
    /** Starts the XML library; no manager, no user data. The folders and the preferences are the
        core's parts beside this one (they are only used after construction). */
    SLibraryCore(SLocationCore& locations, SPrefsCore& prefs);
    SLibraryCore(const SLibraryCore&) = delete;
    SLibraryCore& operator=(const SLibraryCore&) = delete;
    /** DeleteManagers, then stops the XML library. */
    virtual ~SLibraryCore();

    /** DeleteManagers; makes the manager and the user data (on no file) and gives the manager its
        user data; a music finder scope kept in the App preferences (not 0) becomes the manager's
        search scope. */
    void CreateManagers();
    /** Saves and deletes the manager, then saves and deletes the user data. */
    void DeleteManagers();
    /** Opens the catalogue files of the libraries folder: the master must exist (looked for again
        after the folder is computed anew), the user data is loaded and mirrored into, its default
        sound folder becomes the user's sound folder, and the working catalogue is loaded or, when
        that fails, rebuilt. False when the master is missing or the rebuild fails. */
    bool OpenDatabases();
    /** Lays the library shipped in the program folder's "Demo Library" where a rebuild of the
        catalogue finds it: its description files (".OVX") into the libraries folder, its blocking
        files (".BLX") into the blocking folder and its sound files (".OVS") into "Demo Library" of
        the data root's sound folder. Files already in place are kept. The number of files copied,
        or -1 when a copy failed (the files copied before stay). */
    int InstallDemoLibrary();
    /** "Startup.mov" in the program folder, whether or not it exists. */
    void GetStartupMovieFile(SFileSpec& file) const;
    SFileSpec GetStartupMovieFile() const;

    SLibraryManager* GetLibraryManager() const { return m_manager.get(); }
    SLibraryUserData* GetLibraryUserData() const { return m_userData.get(); }

private:
    SLocationCore& m_locations;
    SPrefsCore& m_prefs;
    std::unique_ptr<SLibraryManager> m_manager;
    std::unique_ptr<SLibraryUserData> m_userData;
};
