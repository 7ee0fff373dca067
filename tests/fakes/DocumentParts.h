// A document's collaborators for a test whose core has none: fresh preferences (their numbered
// folders in a temporary root of their own), a movie engine and a sequence manager of their own,
// with no cue library, no update system and failures shown nowhere.
#pragma once

#include "fakes/TempFolder.h"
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

struct DocumentParts
{
    DocumentParts() = default;
    DocumentParts(const DocumentParts&) = delete;
    DocumentParts& operator=(const DocumentParts&) = delete;
    ~DocumentParts() { sequences.DeleteSequenceManager(); }

    SDocumentLinks Links() { return {sequences, playback, prefs}; }

    TempFolder roots;
    SLocationCore locations = LocationsIn(roots);
    SPrefsCore prefs{locations};
    SFlexsManagerCore layers;
    NoCueFiles cues;
    NoUpdatePackages updates;
    SMovieEngineCore playback;
    SSequenceManagerCore sequences{{layers, cues, updates, playback, SMessageDialogBase::DoNothing()}};
};
