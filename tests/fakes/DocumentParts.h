// A document's collaborators for a test whose core has none: fresh preferences (their numbered
// folders in a temporary root of their own), a movie engine and a sequence manager of their own,
// with no cue library, no update system and failures shown nowhere unless the test gives them.
#pragma once

#include "fakes/TempFolder.h"
#include "foundation/SCore.h"
#include "foundation/SLocationCore.h"
#include "foundation/SMessageDialogBase.h"
#include "foundation/SPrefsCore.h"
#include "library/SBlockingInfo.h"
#include "library/SCueInfo.h"
#include "media/SMovieEngine.h"
#include "model/SFlexsManagerCore.h"
#include "model/SSequenceDocument.h"
#include "model/SSequenceManagerCore.h"

#include <memory>

/** Numbered folders (none computed yet) whose data root lies in `roots`: they are made while the
    program's roots point there, so parts built for a test never touch the program's own folders. */
inline SLocationCore LocationsIn(const TempFolder& roots)
{
    StRootFolder scope(roots.Path());
    return SLocationCore();
}

class NoCueFiles : public SCueFilesHost
{
public:
    bool LocateCueFile(const SCueInfo&, SFileSpec&) override { return false; }
    std::unique_ptr<SBlockingInfo> GetCueBlocking(const SCueInfo&) override { return nullptr; }
    SCueInfo GetBestInstanceOfCue(const SCueInfo& cue) override { return cue; }
};

class NoUpdatePackages : public SUpdatePackageHost
{
public:
    void OpenUpdatePackage(const SFileSpec&) override {}
};

/** The parts a document works with, built as plain objects and handed down as the program's core
    hands them: the sequence manager's part gets the layer manager, the movie engine and the hosts
    given; the movie engine services the sources' movies. */
struct DocumentParts
{
    /** No cue library, no update system, failures shown nowhere. */
    DocumentParts() : DocumentParts(NoCues(), NoUpdates(), SMessageDialogBase::DoNothing()) {}
    /** The cue library, the update system and the message dialog given (not owned; they outlive
        the parts). */
    DocumentParts(SCueFilesHost& cues, SUpdatePackageHost& updates, SMessageDialogBase& messages)
        : sequences({layers, cues, updates, playback, messages})
    {
    }
    DocumentParts(const DocumentParts&) = delete;
    DocumentParts& operator=(const DocumentParts&) = delete;
    ~DocumentParts() { sequences.DeleteSequenceManager(); }

    SDocumentLinks Links() { return {sequences, playback, prefs}; }
    SSequenceManager& Manager() { return sequences.GetSequenceManager(); }
    /** Makes the sequence manager's part the core's hand-offs about sources. */
    void ProvideSourcesTo(SCore& core)
    {
        core.Provide<SSourceDirectory>(sequences);
        core.Provide<SSourceMovieList>(sequences);
        core.Provide<SScratchMediaCore>(sequences);
    }

    TempFolder roots;
    SLocationCore locations = LocationsIn(roots);
    SPrefsCore prefs{locations};
    SFlexsManagerCore layers;
    SSequenceManagerCore sequences;
    SMovieEngineCore playback{sequences};

private:
    static SCueFilesHost& NoCues()
    {
        static NoCueFiles none;
        return none;
    }
    static SUpdatePackageHost& NoUpdates()
    {
        static NoUpdatePackages none;
        return none;
    }
};
