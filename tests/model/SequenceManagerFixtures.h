// The sequence manager's parts for the model's tests, built as plain objects: the real layer manager
// and movie engine, the test core's scripted message dialog, a fake library for cue files and
// blockings (answering from a generated blocking file) and a recording update system; plus sound
// files written for the test.
#pragma once

#include "fakes/DocumentParts.h"
#include "fakes/FakeMessageDialog.h"
#include "foundation/SPrefsCore.h"
#include "library/SBlockingInfo.h"
#include "library/SCueInfo.h"
#include "library/SLibraryBlocking.h"
#include "library/SLibraryDatabase.h"
#include "media/SMediaLayer.h"
#include "media/SMovieEngine.h"
#include "model/SFlexsManagerCore.h"
#include "model/SSeqElementFlex.h"
#include "model/SSequenceDocument.h"
#include "model/SSequenceManagerCore.h"
#include "fakes/MovieTestSupport.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/** The library as the sequence manager sees it: a cue's file is the path of its best format; its
    blocking comes from the blocking file given. */
class FakeCueFiles : public SCueFilesHost
{
public:
    bool LocateCueFile(const SCueInfo& cue, SFileSpec& file) override
    {
        located.push_back(cue.GetName());
        if (!locatable)
            return false;
        file = cue.GetFilePath(cue.GetBestFormat());
        return file.IsSet();
    }
    std::unique_ptr<SBlockingInfo> GetCueBlocking(const SCueInfo& cue) override
    {
        return blockings ? blockings->GetBlocking(cue) : nullptr;
    }
    SCueInfo GetBestInstanceOfCue(const SCueInfo& cue) override { return best ? *best : cue; }
    bool FindLibraryFile(const std::string& title, SFileSpec& file) override
    {
        const auto found = libraryFiles.find(title);
        if (found == libraryFiles.end())
            return false;
        file = SFileSpec(found->second);
        return true;
    }
    bool FindCueByFileName(const std::string& title, SCueInfo& cue) override
    {
        return catalogue && catalogue->FindCueByFileName(title, cue);
    }

    bool locatable = true;
    std::map<std::string, std::string> libraryFiles;  // by file title: where the library has it
    std::vector<std::string> located;           // the cues asked for, by name
    SLibraryBlocking* blockings = nullptr;      // not owned
    std::optional<SCueInfo> best;               // the better instance, when there is one
    SLibraryDatabase* catalogue = nullptr;      // cues found by file name; not owned
};

class RecordingUpdates : public SUpdatePackageHost
{
public:
    void OpenUpdatePackage(const SFileSpec& package) override { packages.push_back(package.GetFullPath()); }
    std::vector<std::string> packages;
};

/** The fakes the sequence manager is given in the model's tests. */
struct ManagerFakes
{
    FakeCueFiles cues;
    RecordingUpdates updates;
};

/** The sequence manager's parts as plain objects, handed the fake library and update system and
    the test core's message dialog; the core (only the message dialog and the string database) is
    given the sequence manager's part as its hand-offs about sources. */
struct ManagerParts : ManagerFakes, DocumentParts
{
    explicit ManagerParts(FakeDialogCore& core) : DocumentParts(cues, updates, core) { ProvideSourcesTo(core); }
};

/** A 16-bit stereo sound file of `frames` frames at 44100 (made in `folder`, sub-folders too). */
inline std::string WriteSound(const TempFolder& folder, const std::string& name, int64_t frames)
{
    return folder.Write(name, movietest::Wave(44100, 2, movietest::Pcm16(frames, [](int64_t f, int) {
        return int16_t(f % 1000);
    })));
}

/** Starts the media layer for a test's lifetime. */
struct MediaLayerOn
{
    MediaLayerOn() { started = StartQuickTime(false, 0, false); }
    ~MediaLayerOn() { StopQuickTime(); }
    bool started = false;
};
