// Stored file references. A project keeps, for every file it uses (the sound files and the
// reference video), an alias record: the file's full path, the label of the volume it lay on and
// its path below that volume's root, its name and its size; a project's record also holds where the
// file lies seen from the project's folder (levels up and down, fsys::SPathLevels), so a project
// folder moved or copied together with its sounds still finds them. An alias resolves first to the
// path itself, then to the same place on a volume of the same label mounted elsewhere; the locator
// goes on from there (the library, the levels from the project's new folder, a folder next to the
// project, the user).
//
// The record is a flattened atom container, so readers that look its atoms up by type ignore atoms
// they do not know.
#pragma once

#include "foundation/SAtomContainer.h"
#include "foundation/SFileSpec.h"
#include "platform/fs/SPathLevels.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

class SSequenceManager;

/** What an alias record holds. */
struct SAliasRecord
{
    std::string path;         // the full path when the record was made
    std::string volumeLabel;  // the label of its volume (empty when it had none)
    std::string volumePath;   // the path below the volume's root (empty without a volume)
    std::string name;         // the file's name with its extension
    uint64_t size = 0;        // bytes of the file when the record was made (0 when unknown)
    fsys::SPathLevels levels; // from the project's folder to the file (down 0: none stored)

    /** The record of a file (which need not exist: size 0 then); with `projectFolder`, also the
        levels from that folder to the file. */
    static SAliasRecord Of(const SFileSpec& file, const SFileSpec& projectFolder = {});
    /** The flattened record; none when it cannot be flattened. */
    std::optional<SAtomBytes> ToBytes() const;
    /** Reads a record; false (the record unchanged) when the bytes are not a record with a path. */
    bool FromBytes(std::span<const uint8_t> bytes);
};

/** The alias record of the file, flattened (the caller keeps it); none for an unset file. A
    project's records hold the levels from the project's folder. */
std::optional<SAtomBytes> MakeAlias(const SFileSpec& file, const SFileSpec& projectFolder = {});
/** Resolves an alias without asking anyone: the stored path when the file is there, else the same
    path below the root of a mounted volume of the stored label. 0 with the file found; -43 with
    `file` naming the stored path when the file is nowhere (a missing file's record still names it);
    -50 (`file` unchanged) for bytes that are no alias record. */
int SetFromAlias(SFileSpec& file, std::span<const uint8_t> alias);

/** Finds a file that a stored reference points to and that is no longer where it was. */
class SLocator
{
public:
    /** `library`: the sequence manager whose cue files hold the library's files (none: the
        library is never asked). Not owned. */
    explicit SLocator(SSequenceManager* library) : m_library(library) {}
    virtual ~SLocator() = default;

    /** The file the alias names now, or an unset spec: the alias resolved; with `askLibrary` the
        library's file of the same name; with the project's folder given, the file its levels
        reach from there, then the same name (or the same folder and name) in that folder;
        finally, with `askUser`, the user, in an open dialog titled "Locate:  " + the file's name
        that opens in the project's folder. A file found other than by its own path has the stored
        name and, when the size was stored, the stored size. */
    SFileSpec Locate(std::span<const uint8_t> alias, bool askLibrary, const SFileSpec& projectFolder = {},
                     bool askUser = true);

protected:
    /** The library's file of a missing one: the cue one of whose formats has the file's title,
        asked of the sequence manager's cue files (the library manager in the program). */
    virtual bool FindLibraryFile(const SAliasRecord& record, SFileSpec& file);
    /** Lets the user choose the file: the installed file dialogs, opening in `startFolder` (empty:
        the dialog's own). False when cancelled. */
    virtual bool AskUser(const SAliasRecord& record, const std::string& startFolder, SFileSpec& file);

private:
    SSequenceManager* m_library;
};
