// The user's own data, "UserData.txl" in the libraries folder: the sound folders (where the user
// keeps sound files, and which of them receives copies from library CDs) and the mirror records of
// libraries and cues that carry favourites, notes and installed formats. It survives every rebuild
// of the catalogue.
//
// A file that cannot be read is not an error: the user data starts with a new empty document. The
// unreadable file is first moved aside ("UserData (unreadable).txl", numbered when that exists), so
// that the next save does not overwrite what the user had; when it cannot be moved, saving over it
// is refused.
#pragma once

#include "library/SLibraryDatabase.h"

#include <vector>

class SLibraryUserData : public SLibraryDatabase
{
public:
    explicit SLibraryUserData(const SFileSpec& file = SFileSpec());
    SLibraryUserData(const SFileSpec& file, const SCatalogueSwitches& switches);

    /** Sets the search scope to 1 and the query type to 0, loads the file (none: the database's
        file), or when that fails makes a new document with the root "Libraries" (false only when
        that fails too); then reads the sound folders. */
    bool Load(const SFileSpec& file = SFileSpec()) override;
    /** Writes the sound folders into the document, then saves it when modified. False when the
        target is an unreadable file that could not be moved aside. */
    bool Save(const SFileSpec& file = SFileSpec()) override;

    /** A copy of the default sound folder (may be empty). */
    SFileSpec GetDefaultSoundFolder() const { return m_defaultSoundFolder; }
    /** Fills the list with copies of the sound folders; their number. */
    int GetSoundFolders(std::vector<SFileSpec>& folders) const;
    /** Replaces the list with copies of the given one, in order, duplicates included. */
    void SetSoundFolders(const std::vector<SFileSpec>& folders);
    /** Appends the folder unless one with the same path (case ignored) is there. */
    void AddSoundFolder(const SFileSpec& folder);
    /** Empties the default, then sets it to the folder when it is one of the sound folders (case
        ignored). */
    void SetDefaultSoundFolder(const SFileSpec& folder);
    /** Reads the folders from the document (a missing default leaves the default as it was); the
        number of sound folders. */
    int ReadSoundFolders();
    /** Rewrites "/Libraries/SoundFolders" from the two fields (nothing when both are empty). */
    bool WriteSoundFolders();

    /** Where the last Load moved an unreadable file; empty when it moved none. */
    const SFileSpec& GetSetAsideFile() const { return m_setAsideFile; }

private:
    /** Moves the unreadable file aside; remembers it as not to be replaced when that fails. */
    void SetAside(const SFileSpec& file);

    SFileSpec m_defaultSoundFolder;
    std::vector<SFileSpec> m_soundFolders;
    SFileSpec m_setAsideFile;     // where an unreadable file went
    SFileSpec m_keepUnchanged;    // an unreadable file that could not be moved: never saved over
};
