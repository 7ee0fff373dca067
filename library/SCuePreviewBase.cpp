/*
 * Chooses where a cue's sound comes from, opens it as a movie, strips it to its sound tracks and
 * has the subclass show or hide it. Play first stops the preceding preview, and that Stop is also
 * the moment a fully streamed movie is written to disk. The save target links the two: Play sets
 * it only for a stream, and saving clears it. A later Play of the same cue then finds the saved
 * file and needs no connection.
 */
#include "library/SCuePreviewBase.h"

#include "foundation/SCore.h"
#include "foundation/SFileOps.h"
#include "foundation/SLocationCore.h"
#include "foundation/SMessageDialogBase.h"
#include "foundation/SPrefsCore.h"
#include "foundation/STextFormat.h"
#include "library/SLibraryFormats.h"
#include "library/SLibraryManager.h"
#include "library/internal/LibraryPlaces.h"
#include "platform/fs/SFileSystem.h"
#include "platform/movie/CFourCC.h"
#include "platform/movie/CMovieFile.h"

using namespace library_internal;

namespace {

constexpr int kInternetNoticeNumber = 3;
constexpr int32_t kLoadStateError = -1;

SInternetBase& SystemInternet()
{
    // One connection object made on first use and shared by the previews that were given none.
    static SInternet internet;
    return internet;
}

} // namespace

SCuePreviewBase::SCuePreviewBase(SLocationCore& locations, SPrefsCore& prefs, SWindowRef ownerWindow,
                                 SInternetBase* internet)
    : m_locations(locations), m_prefs(prefs), m_ownerWindow(ownerWindow), m_internet(internet ? internet : &SystemInternet())
{
}

SCuePreviewBase::~SCuePreviewBase()
{
    SCuePreviewBase::Stop();
}

SFileSpec SCuePreviewBase::GetPreviewFile(const SLocationCore& locations, const SCueInfo& cue)
{
    // The title comes from the cue's streaming address and becomes part of a path, so one that is
    // no plain file name gives an empty spec.
    const std::string title = cue.GetFilePath(kFormatStreaming).GetTitle();
    if (!IsSafeFileName(title))
        return {};
    return FileInLocation(locations, kLocPreviews, title + ".MOV");
}

bool SCuePreviewBase::Play(const SCueInfo& cue, std::string& message)
{
    const bool autoDownload = m_prefs.GetUserPrefs().GetAutoDownloadPreviews();
    // Must come before the save target is set below, or the old movie would be saved under the new
    // cue's name.
    Stop();
    const int32_t format = cue.GetBestPreviewFormat();
    const bool playable = cue.IsPlayable();
    SFileSpec source;
    bool hasSource = false;
    std::string failure;
    if (format == kFormatStreaming) {
        const SFileSpec preview = GetPreviewFile(m_locations, cue);
        // A copy on disk wins, whatever the download preference or the connection says.
        if (preview.IsSet() && preview.ExistsLocally()) {
            source = preview;
            hasSource = true;
        } else if (autoDownload && m_internet->IsConnected()) {
            // May be empty when the cue has no usable file name; the stream still plays, but is
            // not saved.
            m_saveTarget = preview;
            source = cue.GetFilePath(kFormatStreaming);
            hasSource = true;
        } else {
            failure = playable ? "PREVIEW_NEEDS_CD" : "PREVIEW_NEEDS_INTERNET";
        }
    } else if (format != kFormatUndefined) {
        source = cue.GetFilePath(format);
        m_saveTarget.Clear();
        hasSource = true;
    } else {
        failure = playable ? "PREVIEW_NEEDS_CD" : "PREVIEW_NO_PREVIEW_AVAILABLE";
    }
    if (hasSource) {
        m_movie = std::make_unique<SMovieEdit>();
        bool shown = false;
        if (m_movie->OpenFromFile(source, true) == 0) {
            m_movie->PrepareOffscreen();
            // The lock marks what to keep: with one video and two sound tracks, the sound tracks
            // are locked, the video track is deleted, and the locks are then taken off again.
            m_movie->SetTracksOfTypeLocked(kSoundMediaType, true);
            m_movie->DeleteTracksLocked(false);
            m_movie->SetTracksOfTypeLocked(0, false);
            // An error in either of the two readings counts as a failed open.
            const int32_t first = m_movie->GetLoadState();
            const int32_t second = m_movie->GetLoadState();
            shown = first != kLoadStateError && second != kLoadStateError;
        }
        if (shown) {
            Show();
        } else {
            failure = playable ? "PREVIEW_NEEDS_CD" : "PREVIEW_OPEN_FAILURE";
            Hide();
        }
    } else {
        Hide();
    }
    if (failure.empty())
        return true;
    // Only this message takes the library's name.
    message = failure == "PREVIEW_NEEDS_CD" ? FormatText(Text(failure), {cue.GetLibraryName()}) : Text(failure);
    if (failure == "PREVIEW_NEEDS_INTERNET") {
        HandOff<SMessageDialogBase>().ShowMessageOnce("QMO_ENABLE_INTERNET_WIN", kInternetNoticeNumber, std::string(), std::string());
    }
    return false;
}

void SCuePreviewBase::Stop()
{
    if (!m_movie)
        return;
    // Saving reads from the open movie, so it has to precede the release.
    SaveStreamedPreview();
    m_movie.reset();
}

void SCuePreviewBase::SaveStreamedPreview()
{
    // A partly loaded stream is not written, because Play would take the file on disk for the
    // whole preview from then on.
    if (m_saveTarget.IsSet() && m_movie && m_movie->GetMovie() && m_movie->IsLoadComplete())
        FlattenMovieFile(*m_movie->GetMovie(), m_saveTarget.GetFullPath());
    m_saveTarget.Clear();
}

void ClearPreviewsFolder(const SLocationCore& locations)
{
    const SFileSpec previews = locations.GetLocation(kLocPreviews);
    const SFileSpec root = locations.GetLocation(kLocDataRoot);
    // The deletion takes everything in the folder, so every test must pass first: both locations
    // set, the folder not protected, inside the data root, and really a folder.
    if (!previews.IsSet() || !root.IsSet() || fsys::IsProtectedFolder(previews.GetFolderPath()) ||
        !IsPathInsideFolder(previews.GetFolderPath(), root.GetFolderPath()) ||
        fsys::KindOf(previews.GetFolderPath()) != fsys::SKind::kFolder)
        return;
    SFileOps(previews).Delete();
}
