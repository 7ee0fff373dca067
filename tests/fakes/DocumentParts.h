// A document's collaborators for a test whose core has none: fresh preferences, a movie engine and
// a sequence manager of their own, with no cue library, no update system and failures shown
// nowhere.
#pragma once

#include "foundation/SMessageDialogBase.h"
#include "foundation/SPrefsCore.h"
#include "library/SBlockingInfo.h"
#include "library/SCueInfo.h"
#include "media/SMovieEngine.h"
#include "model/SFlexsManagerCore.h"
#include "model/SSequenceDocument.h"
#include "model/SSequenceManagerCore.h"

#include <memory>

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

    SPrefsCore prefs;
    SFlexsManagerCore layers;
    NoCueFiles cues;
    NoUpdatePackages updates;
    SMovieEngineCore playback;
    SSequenceManagerCore sequences{{layers, cues, updates, playback, SMessageDialogBase::DoNothing()}};
};
