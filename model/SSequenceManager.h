// The open sources: every sound file the soundtrack uses, a library cue or a user's own file, is
// opened once as a source, one SSequence holding the file's movie (its sound tracks only) and its
// blocks. The manager reuses a source that is open already, loads a new source's blocks (its saved
// element list, else the cue's adaptive layer, else one part per track edit), keeps the roles for
// which each source is open and closes a source when no role holds it any more. It also keeps a
// scratch movie file in which the media layer may place new media.
//
// Roles are bits of a source's flag word: 1 listed (in use by the project; setting and clearing it
// broadcasts 10000 and 10001), 2, 4, 8 and 16 for the parts that open sources for their own use
// (music finder, search wizard, cue previews).
//
// A source is found by its file's whole path, compared exactly: two files of the same name in two
// folders are two sources. Closing a source releases its adaptive layer, so a long session does not
// keep the layers of every cue it ever opened. User-interface thread only.
#pragma once

#include "foundation/SArray.h"
#include "foundation/SFileSpec.h"
#include "foundation/SWindowRef.h"
#include "media/SMovieEdit.h"
#include "model/SSequence.h"

#include <cstdint>
#include <memory>
#include <vector>

class CMovie;
class SBlockingInfo;
class SCueInfo;
class SFlexsManagerCore;
class SMessageDialogBase;
class SMovieEngineCore;
class SSequenceMovie;
struct CDataRef;

/** What the model asks of the library manager about cues; the core answers through its library
    manager, tests with a fake. */
class SCueFilesHost
{
public:
    virtual ~SCueFilesHost() = default;
    /** The cue's sound file (the path of its best format), asking for the library CD while that
        file lies on an absent one; false when there is none or the user cancelled. */
    virtual bool LocateCueFile(const SCueInfo& cue, SFileSpec& file) = 0;
    /** The cue's blocking (read from its library's blocking file, fetched when missing), or none. */
    virtual std::unique_ptr<SBlockingInfo> GetCueBlocking(const SCueInfo& cue) = 0;
    /** The catalogue's best instance of the cue (the cue itself when there is no better one). */
    virtual SCueInfo GetBestInstanceOfCue(const SCueInfo& cue) = 0;
    /** The sound file of the library cue one of whose formats has this file title, found as
        LocateCueFile finds it; false (here, always) when there is none. */
    virtual bool FindLibraryFile(const std::string& /*title*/, SFileSpec& /*file*/) { return false; }
    /** Points the record at the catalogue's cue one of whose formats has this file title (its
        best instance); false (here, always) when there is none, or no catalogue. */
    virtual bool FindCueByFileName(const std::string& /*title*/, SCueInfo& /*cue*/) { return false; }
};

/** Where update package files go when the user picks one as a sound file. */
class SUpdatePackageHost
{
public:
    virtual ~SUpdatePackageHost() = default;
    /** Adds the package to the update system's list and shows the update dialog. */
    virtual void OpenUpdatePackage(const SFileSpec& package) = 0;
};

/** The sequence manager's collaborators, given by the core that holds it. */
struct SSequenceManagerLinks
{
    SFlexsManagerCore& layers;      // the adaptive layers of the cues in use
    SCueFilesHost& cues;            // cue files and blockings
    SUpdatePackageHost& updates;    // update packages chosen as sound files
    SMovieEngineCore& playback;     // stops playback
    SMessageDialogBase& messages;   // failures shown to the user
};

class SSequenceManager : public SArray<SSequence>
{
public:
    static constexpr uint32_t kListed = SSequence::kListed;
    static constexpr uint32_t kOwnRoles = 2 | 4 | 8 | 16;  // the finder's, wizard's and previews' roles
    static constexpr uint32_t kAllRoles = 65535;
    static constexpr int kErrFileNotFound = -43;
    static constexpr int kErrNotAudio = 200;

    explicit SSequenceManager(const SSequenceManagerLinks& links);
    /** CloseAll. */
    ~SSequenceManager() override;

    /** Lets the user choose a sound file (all playback stops first): an update package ("TVUP" in
        any case) goes to the update system, anything else to OpenSource. */
    void OpenFile(uint32_t roles, SWindowRef parent);
    /** Opens the file as a source unless one is open for it; a failure is shown (context 'Impt').
        0 or the failure's code. */
    int OpenSource(const SFileSpec& file, uint32_t roles);
    /** The common open: the open source of the file or a new one, with the roles added. 0, -43 for
        an unset file, 200 when the file has no sound, else the media layer's code. */
    int OpenSourceFile(const SCueInfo* cue, const SFileSpec& file, uint32_t roles, SSequence*& source);
    /** Opens a library cue's sound file as a source. 0, -43 when its file cannot be had, else the
        code of the open. Opening for a role of the finder, wizard or previews while the cue is not
        available first releases those roles from every source. */
    int AddCueSource(const SCueInfo& cue, uint32_t roles, SSequence*& source);
    /** Builds a new source of the opened movie (taken over), appends it and gives it its blocks;
        none (the movie deleted) when the movie keeps no sound track. */
    SSequence* LoadSource(const SCueInfo* cue, const SFileSpec& file, std::unique_ptr<SSequenceMovie> movie);
    /** The open source of the file (by its whole path, exactly), or none. */
    SSequence* FindSourceByFile(const SFileSpec& file) const;
    /** The library's sound file for a file title (SCueFilesHost::FindLibraryFile). */
    bool FindLibraryFile(const std::string& title, SFileSpec& file) { return m_links.cues.FindLibraryFile(title, file); }

    /** Clears every role bit of the source, takes it out of the list and deletes it, with its
        adaptive layer. First every clip that uses the source drops it and every undo history
        with a step that uses it is forgotten, so nothing can bring its elements back. */
    void CloseSource(SSequence* source);
    /** Clears the roles from every source that has any of them; closes those left without a role. */
    void ReleaseRole(uint32_t roles);
    /** Closes every source, then disposes of the scratch movie and deletes its file. */
    void CloseAll();

    /** The data reference of the scratch movie's first track's media, making the scratch movie
        first; false when it cannot be made (shown with context 'CTmp'). */
    bool GetTempMediaDataRef(CDataRef& ref);
    /** The scratch movie's file (unset before it is made). */
    const SFileSpec& GetTempFile() const { return m_tempFile; }

    /** The movie of every source, in order. */
    void ListSourceMovies(std::vector<SMovieWrapper*>& movies) const;

private:
    SSequenceManagerLinks m_links;
    std::unique_ptr<SMovieEdit> m_tempMovie;  // the scratch movie; none until first needed
    SFileSpec m_tempFile;                     // where it lives
};
