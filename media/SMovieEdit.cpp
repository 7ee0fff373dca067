// Movie edits: range and track operations of movie wrappers, pulling sound, clips.
#include "media/SMovieEdit.h"

#include "foundation/SFourCharCode.h"
#include "media/SMediaLayer.h"
#include "media/SQTExportComponent.h"
#include "media/SSoundPackage.h"
#include "media/STrack.h"
#include "platform/movie/CMovieExport.h"

#include <algorithm>
#include <cstring>

namespace {

const uint32_t kSoundType = FourCC("soun");
const uint32_t kTweenType = FourCC("twen");

}  // namespace

// --- the editable movie ---------------------------------------------------------------------------

SMovieEdit::~SMovieEdit()
{
    // The qualified call runs while the SMovie part still exists; once ~SMovieWrapper runs, only
    // the wrapper's own DisposeMovie can be reached.
    SMovie::DisposeMovie();
}

bool SMovieEdit::PrepareToPlay()
{
    // Our toolbox reads sound on demand, so these loads are hints.
    if (m_movie) {
        const int32_t now = GetTime();
        if (CountTracksOfType(kSoundType) > 0)
            LoadMovieIntoMemory(m_movie, now, kPreloadLength, false);
        // The length is what remains of the movie: at 100000 of 441000 samples it asks for 341000.
        if (CountTracksOfType(kTweenType) > 0)
            LoadMovieIntoMemory(m_movie, now, GetDuration() - now, false);
    }
    return true;
}

// --- ranges ---------------------------------------------------------------------------------------

int32_t SMovieWrapper::GetNextEditTime(int32_t time) const
{
    if (!m_movie)
        return -1;
    const int64_t next = m_movie->NextEditTime(SamplesToTime(time), false);
    return next < 0 ? -1 : TimeToSamples(int32_t(next));
}

SRange& SMovieWrapper::GetEditRangeAt(int32_t time, SRange& range) const
{
    const int64_t before = m_movie ? m_movie->NextEditTime(SamplesToTime(time), true) : -1;
    if (before < 0) {
        range.Clear();
        return range;
    }
    // With boundaries at 0, 1000 and 2500, time 1200 gives 1000 to 2499; the last sample belongs
    // to the range, hence the - 1.
    range.first = TimeToSamples(int32_t(before));
    range.last = GetNextEditTime(time) - 1;
    return range;
}

int SMovieWrapper::InsertSegment(const SRange& range, const SMovieWrapper& source, int32_t destTime)
{
    if (!m_movie || !source.m_movie)
        return kMovieParamErr;
    return m_movie->InsertSegment(*source.m_movie, source.SamplesToTime(range.first),
                                  source.SamplesToTime(range.GetLength()), SamplesToTime(destTime));
}

int SMovieWrapper::DeleteRange(const SRange& range)
{
    if (!m_movie)
        return kMovieParamErr;
    // Removing nothing changes nothing.
    if (range.GetLength() <= 0)
        return kMovieNoErr;
    // Start and length go in as samples without conversion, which relies on TakeMovie having set
    // the movie's time scale to 44100.
    return m_movie->DeleteSegment(range.first, range.GetLength());
}

int SMovieWrapper::TrimToRange(const SRange& range)
{
    // The tail goes first because removing the head moves all later material earlier and would
    // make range.last wrong. Keeping 100 to 199 of 500 samples removes from 200 on, then 0 to 99.
    // A failure at the tail leaves the head in place.
    int err = DeleteRange(SRange(range.last + 1, GetDuration()));
    if (err == kMovieNoErr)
        err = DeleteRange(SRange(0, range.first - 1));
    return err;
}

int SMovieWrapper::PasteMovieAt(const SMovieWrapper& other, int32_t time)
{
    if (!m_movie || !other.m_movie)
        return kMovieParamErr;
    SetSelection(time, 0);
    // SetSelection is virtual, so the paste position is read back from the movie instead of
    // assuming `time` arrived unchanged.
    return m_movie->Paste(*other.m_movie, m_movie->SelectionStart());
}

// --- track sets -----------------------------------------------------------------------------------

void SMovieWrapper::DeleteTracksLocked(bool locked)
{
    if (!m_movie)
        return;
    // Track numbers start at 1 and the count is read again on each pass, since disposing track 2
    // of 3 turns the old track 3 into track 2.
    for (int i = 1; i <= m_movie->CountTracks();) {
        CTrack* track = m_movie->GetIndTrack(i);
        if (STrack(track).IsLocked() == locked)
            m_movie->DisposeTrack(track);  // the walk stays at this index
        else
            ++i;
    }
}

void SMovieWrapper::SetTracksOfTypeLocked(uint32_t type, bool locked)
{
    int index = 0;
    while (CTrack* track = NextTrackOfType(&index, type))
        STrack(track).SetLocked(locked);
}

// --- sound ----------------------------------------------------------------------------------------

int32_t SMovieWrapper::FindMatchingSoundTrack(const STrack& sourceTrack, int32_t time) const
{
    SSoundDesc wanted;
    wanted.MakeDefault();
    sourceTrack.GetLastSampleDescription(wanted);
    int index = 0;
    while (CTrack* track = NextTrackOfType(&index, kSoundType)) {
        const STrack candidate(track);
        // A track qualifies only when it ends at or before the time, so an insert there cannot
        // overlap its sound: with length 1000, time 1000 passes (999 < 1000) and time 999 is
        // skipped.
        if (candidate.GetDuration() - 1 >= SamplesToTime(time))
            continue;
        SSoundDesc found;
        found.MakeDefault();
        candidate.GetLastSampleDescription(found);
        if (found.IsSameFormat(wanted))
            return int32_t(track->ID());
    }
    return -1;
}

int32_t SMovieWrapper::GetSoundSamples(const SRange& range, SSoundPackage& package, const STrack* track) const
{
    SQTExportComponent* exporter = GetSoundExporter(package);
    const int32_t duration = GetDuration();
    if (!exporter || !m_movie || duration <= range.first || !range.IsValid())
        return 0;
    constexpr int32_t kMargin = 100;
    // Pulls up to 100 extra samples on each side, cut to the movie: for 50 to 149 in a movie of
    // 1000 samples this is 0 to 249.
    const SRange pulled(std::max(range.first - kMargin, 0), std::min(range.last + kMargin, duration - 1));
    SHandleBytes* bytes = package.Buffer().GetHandle();
    if (!bytes) {
        package.Buffer().Allocate(0);
        bytes = package.Buffer().GetHandle();
    }
    // Room for the longest pull (both margins), so that reading stretch after stretch into the same
    // package never moves what it holds.
    bytes->reserve(kSoundHandleHeaderSize + size_t(range.GetLength() + 2 * kMargin) * SSoundPackage::kBytesPerFrame);
    const int err = PutMovieIntoTypedHandle(*m_movie, track ? track->GetTrack() : nullptr, FourCC("snd "), *bytes,
                                            SamplesToTime(pulled.first), SamplesToTime(pulled.GetLength()), 0,
                                            exporter->GetInstance());
    // A handle shorter than its header holds no sound, and the unsigned subtraction below would
    // wrap around.
    if (err != kMovieNoErr || bytes->size() < kSoundHandleHeaderSize) {
        package.Clear();
        return 0;
    }
    const int32_t skipped = range.first - pulled.first;
    const auto available = int32_t((bytes->size() - kSoundHandleHeaderSize) / SSoundPackage::kBytesPerFrame);
    // The left margin is taken off what arrived, and the upper limit drops the right one. With 50
    // skipped and 100 wanted, 250 available frames give 100, 120 give 70, and 40 give 0.
    const int32_t frames = std::clamp(available - skipped, 0, range.GetLength());
    package.SetByteOffset(int32_t(kSoundHandleHeaderSize) + skipped * SSoundPackage::kBytesPerFrame);
    package.SetFrameCount(frames);
    return frames;
}

// --- clips ----------------------------------------------------------------------------------------

int SMovieClip::InsertInto(SMovieWrapper& target, int32_t time)
{
    if (!m_source)
        return 1;
    const int err = target.InsertSegment(*this, *m_source, time);
    m_targetTrackId = -1;
    return err;
}

int SMovieClip::InsertSoundInto(SMovieWrapper& target, int32_t time, int32_t trackId)
{
    // Stays 0 on each early return, so an old track id does not outlive a failed insert.
    m_targetTrackId = 0;
    if (!m_source)
        return 1;
    int index = 0;
    const STrack sourceTrack(m_source->NextTrackOfType(&index, kSoundType));
    if (trackId == -1)
        trackId = target.FindMatchingSoundTrack(sourceTrack, time);
    CMovie* movie = target.GetMovie();
    // A search without a match also gives -1, so that case and any id below 1 leave `track` null
    // and lead to a new sound track.
    CTrack* track = movie && trackId > 0 ? movie->GetTrack(uint32_t(trackId)) : nullptr;
    if (!track && movie) {
        const CMedia* media = sourceTrack.GetMedia();
        track = AddTrackMedia(movie, kSoundType, media ? media->TimeScale() : -1, kPlacementDefault);
    }
    if (!track)
        return 1;
    // Recorded before the insert, so the id is set even when InsertMediaRange reports an error.
    m_targetTrackId = int32_t(track->ID());
    return STrack(track).InsertMediaRange(*this, &sourceTrack, time);
}
