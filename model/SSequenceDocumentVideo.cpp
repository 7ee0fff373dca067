// The reference video: attaching, replacing and laying its tracks into the document movie.
#include "model/SSequenceDocument.h"

#include "foundation/SCore.h"
#include "foundation/SFileChooser.h"
#include "foundation/SFourCharCode.h"
#include "foundation/SMessageDialogBase.h"
#include "media/STrack.h"

#include "model/internal/UpperExtension.h"

using model_internal::UpperExtension;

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
    if (!ConfirmReplaceMovie())
        return -128;
    ClearReferenceVideo();
    if (file)
        m_referenceFile = *file;
    if (!m_referenceFile.IsSet()) {
        SFileChooser chooser;
        m_referenceFile = chooser.ChooseMovie(nullptr);
        if (!m_referenceFile.IsSet()) {
            ClearVideo();
            return -128;
        }
    }
    const bool standIn = IsDirectShowFile(m_referenceFile);
    bool refused = false;
    int code = 0;
    if (!standIn) {
        code = m_referenceMovie.OpenFromFile(m_referenceFile);
        if (code == 0) {
            m_referenceMovie.PrepareOffscreen();
            code = m_referenceMovie.CheckVideoFormat();
        }
    }
    m_reference.hasVideo = true;
    m_reference.usable = true;
    if (SSequence* sequence = GetSequence())
        sequence->MarkChanged();
    if (code == 0 && !standIn) {
        m_reference.mediaLayer = true;
        m_reference.duration = m_referenceMovie.GetDuration();
        m_reference.hasSound = m_referenceMovie.CountTracksOfType(FourCC("soun")) > 0 ||
                               m_referenceMovie.CountTracksOfType(FourCC("MPEG")) > 0;
        if (importChapters)
            m_markers.ImportChapters(m_referenceMovie);
        SMovieWrapper::RemoveChapterTrack(m_referenceMovie.GetMovie());
    } else {
        // Played by the stand-in player (its own failures are its own to report), or refused.
        m_reference.mediaLayer = false;
        m_referenceMovie.DisposeMovie();
        if (!IsNotWindowsMediaFile(m_referenceFile)) {
            if (auto* dialog = GetCoreAs<SMessageDialogBase>())
                dialog->ShowMessageOnce("QMO_UNSUPPORTED_FILE_FORMAT", 2, m_referenceFile.GetName(), "");
            m_reference.usable = false;
            refused = true;
        }
    }
    const int16_t rebuilt = RebuildDocumentMovie();
    UpdateViews(kViewSequence);
    if (rebuilt == 0)
        NotifyMovieChanged();
    UpdateViews(kViewVideo);
    if (m_reference.duration != 0) {
        const std::string name = "Video End";
        m_markers.SetMarker(SMarkerType::kVideoEnd, m_reference.duration - 1, &name);
        OnPartChanged(m_markers);
    }
    // A refused format is attached (unusable) and reported as a failure, never as success.
    return refused ? kUnsupportedVideo : 0;
}

void SSequenceDocument::AddReferenceVideo(SMovieWrapper& movie)
{
    if (!m_reference.hasVideo || !m_reference.mediaLayer || !m_referenceMovie.GetMovie())
        return;
    const auto volume = int16_t(int64_t(m_movieAudioVolume) * 256 / 100);
    int index = 0;
    while (CTrack* track = m_referenceMovie.NextTrackOfType(&index, 0)) {
        STrack wrapper(track);
        const uint32_t type = track->Media() ? track->Media()->Type() : 0;
        if (type == FourCC("soun") || type == FourCC("MPEG")) {
            wrapper.SetVolume(volume);
            wrapper.SetEnabledSetting(kTrackRoleMovieSound);
        } else {
            wrapper.SetEnabledSetting(kTrackRoleMovieOther);
        }
    }
    (void)movie.PasteMovieAt(m_referenceMovie, 0);
}
