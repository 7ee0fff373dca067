// The reference video (SDocumentVideo, a part of the document): attaching, replacing and laying its
// tracks into the document movie.
#include "model/SSequenceDocument.h"

#include "foundation/SCore.h"
#include "foundation/SFileChooser.h"
#include "foundation/SFourCharCode.h"
#include "foundation/SMessageDialogBase.h"
#include "media/STrack.h"

#include "model/internal/UpperExtension.h"

using model_internal::UpperExtension;

// Goes by the extension alone, never by the content. The comparison is against capitals, so
// "clip.avi" and "clip.AVI" count alike. A file without an extension matches none of the names and
// is therefore opened through the media layer by Import.
bool SSequenceDocument::IsDirectShowFile(const SFileSpec& file)
{
    const std::string ext = UpperExtension(file);
    return ext == "AVI" || ext == "VOB" || !IsNotWindowsMediaFile(file);
}

bool SSequenceDocument::IsNotWindowsMediaFile(const SFileSpec& file)
{
    const std::string ext = UpperExtension(file);
    return ext != "WMV" && ext != "WMA" && ext != "ASF";
}

int SSequenceDocument::ImportMovie(const SFileSpec* file, bool importChapters)
{
    return m_video.Import(file, importChapters);
}

void SSequenceDocument::AddReferenceVideo(SMovieWrapper& movie)
{
    m_video.AddTo(movie);
}

// --- the part -------------------------------------------------------------------------------------

void SDocumentVideo::Clear()
{
    m_state = SReferenceVideoState();
    m_movie.DisposeMovie();
    m_file.Clear();
}

int SDocumentVideo::Import(const SFileSpec* file, bool importChapters)
{
    SSequenceDocument& document = m_document;
    // Asked before anything is cleared, so a refusal here leaves the present video as it was.
    if (!document.ConfirmReplaceMovie())
        return -128;
    document.ClearReferenceVideo();
    if (file)
        m_file = *file;
    if (!m_file.IsSet()) {
        SFileChooser chooser;
        m_file = chooser.ChooseMovie(nullptr);
        if (!m_file.IsSet()) {
            document.ClearVideo();
            return -128;
        }
    }
    const bool standIn = SSequenceDocument::IsDirectShowFile(m_file);
    // Kept apart from code: a Windows Media file is never opened, so code stays 0 for it and could
    // not tell the refusal.
    bool refused = false;
    int code = 0;
    if (!standIn) {
        code = m_movie.OpenFromFile(m_file);
        if (code == 0) {
            m_movie.PrepareOffscreen();
            code = m_movie.CheckVideoFormat();
        }
    }
    m_state.hasVideo = true;
    m_state.usable = true;
    if (SSequence* sequence = document.GetSequence())
        sequence->MarkChanged();
    SMarkers& markers = document.GetMarkers();
    if (code == 0 && !standIn) {
        m_state.mediaLayer = true;
        m_state.duration = m_movie.GetDuration();
        // An MPEG track counts as sound here, and AddTo gives it the movie volume for the same
        // reason.
        m_state.hasSound = m_movie.CountTracksOfType(FourCC("soun")) > 0 ||
                           m_movie.CountTracksOfType(FourCC("MPEG")) > 0;
        if (importChapters)
            markers.ImportChapters(m_movie);
        // Must follow ImportChapters, which reads from the same movie. The track goes even when
        // chapters are not wanted, so AddTo does not paste it into the document movie.
        SMovieWrapper::RemoveChapterTrack(m_movie.GetMovie());
    } else {
        // Played by the stand-in player (its own failures are its own to report), or refused.
        m_state.mediaLayer = false;
        m_movie.DisposeMovie();
        if (!SSequenceDocument::IsNotWindowsMediaFile(m_file)) {
            HandOff<SMessageDialogBase>().ShowMessageOnce("QMO_UNSUPPORTED_FILE_FORMAT", 2, m_file.GetName(), "");
            m_state.usable = false;
            refused = true;
        }
    }
    // The state must be final before the rebuild, because AddTo adds nothing unless hasVideo and
    // mediaLayer are set.
    const int16_t rebuilt = document.RebuildDocumentMovie();
    document.UpdateViews(SSequenceDocument::kViewSequence);
    if (rebuilt == 0)
        document.NotifyMovieChanged();
    document.UpdateViews(SSequenceDocument::kViewVideo);
    if (m_state.duration != 0) {
        const std::string name = "Video End";
        // The marker sits on the last time unit inside the video: a duration of 3000 puts it at
        // 2999. The test for 0 keeps it from landing at -1.
        markers.SetMarker(SMarkerType::kVideoEnd, m_state.duration - 1, &name);
        document.OnPartChanged(markers);
    }
    // A refused format is attached (unusable) and reported as a failure, never as success.
    return refused ? SSequenceDocument::kUnsupportedVideo : 0;
}

void SDocumentVideo::AddTo(SMovieWrapper& movie)
{
    if (!m_state.hasVideo || !m_state.mediaLayer || !m_movie.GetMovie())
        return;
    // Turns percent into a scale where 256 is full volume: 100 gives 256, 50 gives 128, and 33
    // gives 84 because the division drops the fraction. The product is formed in 64 bits so it
    // cannot overflow.
    const auto volume = int16_t(int64_t(m_document.GetMovieAudioVolume()) * 256 / 100);
    int index = 0;
    while (CTrack* track = m_movie.NextTrackOfType(&index, 0)) {
        STrack wrapper(track);
        // A track without media gets type 0 and so falls into the non-sound branch.
        const uint32_t type = track->Media() ? track->Media()->Type() : 0;
        if (type == FourCC("soun") || type == FourCC("MPEG")) {
            wrapper.SetVolume(volume);
            // The settings are made on the video's own tracks before the paste. This role is also
            // what SetEnvelopeTracksEnabled looks for when it silences video sound.
            wrapper.SetEnabledSetting(kTrackRoleMovieSound);
        } else {
            wrapper.SetEnabledSetting(kTrackRoleMovieOther);
        }
    }
    (void)movie.PasteMovieAt(m_movie, 0);
}
