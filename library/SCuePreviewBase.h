// Listening to a library cue before it is used: the sound of the cue from where the catalogue says
// it lies (a file on disk, a mounted library disc, or for cues delivered over the internet a preview
// file of its own, fetched while it plays when the user allows it), kept to its sound tracks and
// handed to a preview window. A streamed preview that loaded completely is saved at the next Stop as
// "<title>.MOV" in the previews folder, so the next preview of the cue plays from disk. The window
// (Show, Hide) belongs to the platform subclass (library/ui); the rules are all here.
// User-interface thread only.
#pragma once

#include "foundation/SFileSpec.h"
#include "foundation/SInternet.h"
#include "foundation/SWindowRef.h"
#include "library/SCueInfo.h"
#include "media/SMovieEdit.h"

#include <memory>
#include <string>

class SLocationCore;
class SPrefsCore;

class SCuePreviewBase
{
public:
    /** No movie, no save target; previews are kept in the previews folder of the locations, and
        the user preferences say whether they are fetched (both outlive the preview). The
        connection test is the system's unless one is given (not owned). */
    SCuePreviewBase(SLocationCore& locations, SPrefsCore& prefs, SWindowRef ownerWindow, SInternetBase* internet = nullptr);
    /** Stops the preview (the subclass has hidden its window before). */
    virtual ~SCuePreviewBase();
    SCuePreviewBase(const SCuePreviewBase&) = delete;
    SCuePreviewBase& operator=(const SCuePreviewBase&) = delete;

    /** Stops the preview playing, then opens the cue's best preview source and shows it. On
        failure the message receives the text of "PREVIEW_NEEDS_CD" (with the library's name),
        "PREVIEW_NEEDS_INTERNET" (the one-time notice 3 is shown too), "PREVIEW_OPEN_FAILURE" or
        "PREVIEW_NO_PREVIEW_AVAILABLE" and the answer is false; on success the message is left as
        it was. */
    bool Play(const SCueInfo& cue, std::string& message);
    /** Saves a completely loaded streamed preview, then lets the movie go. */
    virtual void Stop();
    /** Platform: put the base's movie into the preview window, with its sound, to the front. */
    virtual void Show() = 0;
    /** Platform: hide the preview window and let go of the movie. */
    virtual void Hide() = 0;

    /** The movie being previewed, or none. */
    SMovieEdit* GetMovie() const { return m_movie.get(); }
    SWindowRef GetOwnerWindow() const { return m_ownerWindow; }
    /** Where a streamed preview is to be saved; empty otherwise. */
    const SFileSpec& GetSaveTarget() const { return m_saveTarget; }

    /** The preview file of the cue: "<title of its streaming address>.MOV" in the previews folder;
        empty when the title is no plain file name or there is no previews folder. */
    static SFileSpec GetPreviewFile(const SLocationCore& locations, const SCueInfo& cue);

private:
    /** Writes a completely loaded streamed movie to the save target; then forgets the target. */
    void SaveStreamedPreview();

    SLocationCore& m_locations;
    SPrefsCore& m_prefs;
    std::unique_ptr<SMovieEdit> m_movie;
    SWindowRef m_ownerWindow = nullptr;
    SFileSpec m_saveTarget;
    SInternetBase* m_internet;  // not owned
};

/** Deletes every file and folder in the previews folder (the folder stays). Nothing unless the
    folder is the data root's own. */
void ClearPreviewsFolder(const SLocationCore& locations);
