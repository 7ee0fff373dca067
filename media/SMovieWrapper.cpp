// Movie wrappers.
#include "media/SMovieWrapper.h"

#include "foundation/SChanges.h"
#include "foundation/SCore.h"
#include "foundation/SFourCharCode.h"
#include "media/SMediaLayer.h"
#include "media/SMovie.h"
#include "media/SMovieEngine.h"
#include "media/STrack.h"
#include "platform/audio/CMoviePlayback.h"
#include "platform/movie/CSampleDescription.h"

#include <algorithm>
#include <cctype>

// The copy does not own the movie: the other wrapper must keep it alive as long as the copy uses
// it. Name and file reference are not copied.
SMovieWrapper::SMovieWrapper(const SMovieWrapper& other)
{
    TakeMovie(other.m_movie, false);
}

SMovieWrapper::~SMovieWrapper()
{
    // Not virtual dispatch here: the derived part is gone; an owned movie is disposed all the same.
    SMovieWrapper::DisposeMovie();
}

int32_t SMovieWrapper::GetTimeScale() const
{
    return m_movie ? m_movie->TimeScale() : 0;
}

void SMovieWrapper::DisposeMovie()
{
    if (m_movie && m_owned) {
        // Before an owned movie goes: controllers that show it let go, and its sound ends.
        if (auto* engineCore = GetCoreAs<SMovieEngineCore>())
            if (SMovieEngine* engine = engineCore->PeekMovieEngine())
                engine->ReleaseMovie(m_movie);
        CMoviePlayback::Forget(m_movie);
        delete m_movie;
    }
    // Cleared for borrowed movies too, so a second call, such as the one from the destructor,
    // finds nothing to do.
    m_movie = nullptr;
    m_owned = false;
}

int32_t SMovieWrapper::GetTime() const
{
    return m_movie ? TimeToSamples(int32_t(m_movie->Time())) : 0;
}

void SMovieWrapper::SetTime(int32_t samples)
{
    if (m_movie)
        m_movie->SetTime(SamplesToTime(samples));
}

void SMovieWrapper::SetSelection(int32_t start, int32_t duration)
{
    if (m_movie)
        m_movie->SetSelection(start, duration);
}

void SMovieWrapper::TakeMovie(CMovie* movie, bool owned)
{
    // The old movie is disposed first, so `movie` must not be the one this wrapper already owns.
    DisposeMovie();
    m_movie = movie;
    m_owned = movie && owned;
    if (m_movie) {
        m_box = m_movie->NaturalBox();
        // Also changes a borrowed movie, so all wrappers sharing it count in the same units.
        m_movie->SetTimeScale(44100);
        // Only the owner registers itself, so a borrower does not replace the owner's pointer in
        // the movie.
        if (m_owned)
            m_movie->SetClientData(this);
    }
    OnMovieTaken();
}

CUserData* SMovieWrapper::GetUserData() const
{
    return m_movie ? &m_movie->UserData() : nullptr;
}

void SMovieWrapper::CreateEmptyMovie()
{
    auto movie = std::make_unique<CMovie>(44100);
    movie->SetDefaultDataRef(CDataRef::InMemory());
    TakeMovie(std::move(movie));
}

void SMovieWrapper::AdoptMovie(SMovieWrapper& other, bool takeOwnership)
{
    CMovie* movie = other.m_movie;
    // Read before the flag is cleared below, otherwise it would come out false and neither wrapper
    // would dispose the movie. Ownership passes on only if the other had it; adopting from a
    // borrower gives another borrower.
    const bool owned = takeOwnership && other.m_owned;
    if (takeOwnership) {
        other.m_owned = false;
        m_fileReference = other.m_fileReference;
    }
    TakeMovie(movie, owned);
}

int32_t SMovieWrapper::GetDuration() const
{
    // The 64-bit duration is capped before the narrowing cast; at 44100 units a second the limit
    // is about 13.5 hours.
    return m_movie ? TimeToSamples(int32_t(std::min<int64_t>(m_movie->Duration(), INT32_MAX))) : 0;
}

int32_t SMovieWrapper::GetLoadState()
{
    if (!m_movie)
        return 0;
    // Servicing first lets repeated polling move the loading forward.
    TaskMovie(m_movie, 0);
    return m_movie->LoadState();
}

void SMovieWrapper::UseProgressBox(bool on, uint8_t cancelAllowed)
{
    if (!m_movie)
        return;
    if (!on) {
        m_movie->ClearProgressProc(false);
        return;
    }
    if (HasProgressProc()) {
        m_movie->SetProgressProc(MediaProgressProc, 0);
        GetProgressTarget().SetCancelAllowed(cancelAllowed != 0);
    } else {
        m_movie->ClearProgressProc(true);
    }
}

void SMovieWrapper::PrepareOffscreen()
{
    GetOffscreenPort();
}

int SMovieWrapper::CountTracks() const
{
    return m_movie ? m_movie->CountTracks() : 0;
}

CTrack* SMovieWrapper::NextTrackOfType(int* index, uint32_t type) const
{
    // The search resumes one past `*index`: 2 starts at track 3. At the end the index returns to
    // 0, so calling again after a null result starts over from track 1. Tracks without media match
    // only type 0.
    int i = index ? *index : 0;
    if (m_movie)
        while (++i <= m_movie->CountTracks()) {
            CTrack* track = m_movie->GetIndTrack(i);
            if (type == 0 || (track->Media() && track->Media()->Type() == type)) {
                if (index)
                    *index = i;
                return track;
            }
        }
    if (index)
        *index = 0;
    return nullptr;
}

int SMovieWrapper::CountTracksOfType(uint32_t type) const
{
    int count = 0, index = 0;
    while (NextTrackOfType(&index, type))
        ++count;
    return count;
}

CTrack* SMovieWrapper::FindTrackOfTypeAt(int32_t time, uint32_t type) const
{
    int index = 0;
    // A media time of -1 marks a time where the track has no media.
    while (CTrack* track = NextTrackOfType(&index, type))
        if (track->TrackTimeToMediaTime(SamplesToTime(time)) != -1)
            return track;
    return nullptr;
}

void SMovieWrapper::GetSoundLevels(int& left, int& right) const
{
    left = right = 0;
    // Uses the track under the current time, while GetSoundVolume takes the first sound track
    // whatever the time.
    if (CTrack* track = FindTrackOfTypeAt(GetTime(), FourCC("soun")))
        STrackSound(track).GetLevels(left, right);
}

int SMovieWrapper::GetSoundVolume(int& left, int& right) const
{
    left = right = 0;
    int index = 0;
    CTrack* track = NextTrackOfType(&index, FourCC("soun"));
    if (!track)
        return 0;
    STrackSound(track).GetLevels(left, right);
    // Volume 256 is 100 percent: 128 gives 50, and 255 gives 99 because the division drops the
    // fraction.
    return track->Volume() * 100 / 256;
}

int SMovieWrapper::CheckVideoFormat()
{
    if (!m_movie)
        return 0;
    TaskMovie(m_movie, 0);
    int index = 0;
    CTrack* video = NextTrackOfType(&index, FourCC("vide"));
    if (!video || !video->Media() || video->Media()->CountSampleDescriptions() == 0)
        return 0;
    const CMedia* media = video->Media();
    if (SampleDescriptionFormat(media->SampleDescription(media->CountSampleDescriptions())) != FourCC("dvc "))
        return 0;
    SFileSpec file;
    if (STrack(video).GetMediaFile(file) == 0 && file.GetExtension() == "avi")
        return kErrDVVideoInAVI;
    return 0;
}

void SMovieWrapper::DeleteTracksOfType(uint32_t type)
{
    // Searches from the first track on each pass, because disposing renumbers the rest. Without a
    // movie the search returns none, so m_movie is not used.
    while (CTrack* track = NextTrackOfType(nullptr, type))
        m_movie->DisposeTrack(track);
}

std::unique_ptr<STrackChapter> SMovieWrapper::AddChapterTrack(CMovie* movie, CTrack* owner)
{
    if (!movie)
        return nullptr;
    if (!owner) {
        if (movie->CountTracks() == 0)
            AddTrackMedia(movie, FourCC("soun"), -1, kPlacementDefault);
        owner = movie->GetIndTrack(1);
    }
    CTrack* text = AddTrackMedia(movie, FourCC("text"), -1, kPlacementScratch);
    if (!text || !text->Media())
        return nullptr;
    text->SetEnabled(false);
    if (owner)
        owner->AddReference(text, FourCC("chap"));
    return std::make_unique<STrackChapter>(text);
}

CTrack* SMovieWrapper::GetChapterTrack(CMovie* movie, STrack* out)
{
    if (!movie)
        return nullptr;
    // Looks only at the first chapter reference of each track, in track order, and stops at the
    // first hit.
    for (int i = 1; i <= movie->CountTracks(); ++i)
        if (CTrack* chapter = movie->GetIndTrack(i)->GetReference(FourCC("chap"), 1)) {
            if (out)
                out->Attach(chapter);
            return chapter;
        }
    return nullptr;
}

void SMovieWrapper::RemoveChapterTrack(CMovie* movie)
{
    // Only the one track GetChapterTrack finds is disposed; calling this without a chapter track
    // does nothing.
    if (CTrack* chapter = GetChapterTrack(movie, nullptr))
        movie->DisposeTrack(chapter);
}
