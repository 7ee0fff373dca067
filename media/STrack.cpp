// Tracks.
#include "media/STrack.h"

#include "foundation/SAtomContainer.h"
#include "foundation/SCore.h"
#include "foundation/SFourCharCode.h"
#include "media/SMediaLayer.h"
#include "media/SScratchMediaCore.h"
#include "media/STextDesc.h"
#include "platform/movie/CMovieOpen.h"
#include "platform/movie/CMovieRenderer.h"
#include "platform/movie/CSampleDescription.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// One media sample as it lies on the track: its span in track time and its media time.
struct SampleSpan
{
    // A start of -1 means that no sample was found; the callers test for it. A span that was found
    // starts at 0 or later, and its end is exclusive.
    int64_t start = -1;
    int64_t end = -1;
    int64_t mediaTime = -1;
};

// The sample that holds the track time, if any.
SampleSpan SampleAt(const CTrack& track, int64_t time)
{
    SampleSpan span;
    const CMedia* media = track.Media();
    int edit = -1;
    // Also yields the edit that holds the time, which is needed below to get from media time back
    // to track time.
    const int64_t m = track.TrackTimeToMediaTime(time, &edit);
    if (!media || m < 0 || edit < 0)
        return span;
    const int index = media->FindRun(m);
    if (index < 0)
        return span;
    const CSampleRun& run = media->Runs()[size_t(index)];
    int64_t sampleStart = run.mediaStart, sampleEnd = run.End();
    // Sound left in its file has no sample table to consult here, so each unit of media time
    // counts as a sample of its own.
    if (run.kind == CSampleRun::Kind::FileBytes) {
        sampleStart = m;
        sampleEnd = m + 1;
    } else if (run.kind == CSampleRun::Kind::Memory && run.sampleDuration > 0 && run.sampleCount > 1) {
        // Samples in such a run have equal durations, so the index is a division. With a run
        // starting at 100, a duration of 60 and m = 250, j is 2 and the sample spans 220..280.
        // Runs of other shapes count as one sample.
        const int64_t j = (m - run.mediaStart) / run.sampleDuration;
        sampleStart = run.mediaStart + j * run.sampleDuration;
        sampleEnd = sampleStart + run.sampleDuration;
    }
    const CEdit& e = track.Edits()[size_t(edit)];
    const int64_t editStart = track.EditStart(edit);
    const int64_t movieScale = track.Movie().TimeScale(), mediaScale = media->TimeScale();
    // The offset from the edit's media time is rescaled to movie units and added to the edit's
    // start, then cut to the edit. With an edit at 600, media time 1000, movie scale 600 and media
    // scale 300, a sample at 1300 starts at 600 + 300 x 600 / 300 = 1200.
    span.start = std::max(editStart, editStart + MovieScaleTime(sampleStart - e.mediaTime, movieScale, mediaScale));
    span.end = std::min(editStart + e.duration, editStart + MovieScaleTime(sampleEnd - e.mediaTime, movieScale, mediaScale));
    // A sample shorter than one movie unit can collapse to nothing in the rescaling; it still gets
    // a span of one unit.
    if (span.end <= span.start)
        span.end = span.start + 1;
    span.mediaTime = m;
    return span;
}

// The first sample that starts after the time (at the start of a later edit with media).
SampleSpan NextSampleAfter(const CTrack& track, int64_t time)
{
    int64_t start = 0;
    for (size_t i = 0; i < track.Edits().size(); ++i) {
        const CEdit& e = track.Edits()[i];
        // Just the starts of edits are tried, so a later sample inside the edit that holds the
        // time is not reported.
        if (start > time && e.mediaTime >= 0) {
            SampleSpan s = SampleAt(track, start);
            if (s.start >= 0)
                return s;
        }
        start += e.duration;
    }
    return SampleSpan{};
}

// The last sample that ends at or before the time.
SampleSpan PreviousSampleBefore(const CTrack& track, int64_t time)
{
    SampleSpan found;
    int64_t start = 0;
    for (const CEdit& e : track.Edits()) {
        const int64_t end = start + e.duration;
        // Edits lie end to end, so once one ends after the time, the later ones do too.
        if (end > time)
            break;
        if (e.mediaTime >= 0) {
            // An edit's end belongs to the next edit, so its last unit is asked for. Later hits
            // replace earlier ones, which leaves the nearest.
            SampleSpan s = SampleAt(track, end - 1);
            if (s.start >= 0)
                found = s;
        }
        start = end;
    }
    return found;
}

}  // namespace

CTrack* AddTrackMedia(CMovie* movie, uint32_t mediaType, int32_t timeScale, int placement)
{
    if (!movie)
        return nullptr;
    // A scale of -1 asks for the movie's own time scale.
    if (timeScale == -1)
        timeScale = movie->TimeScale();
    CTrack* track = movie->NewTrack(0, 0, mediaType == FourCC("soun") ? 256 : 0);
    // Type 0 asks for a bare track without media.
    if (mediaType == 0)
        return track;
    // The movie's default data reference stays in use for any placement other than the two handled
    // below.
    CDataRef ref = movie->DefaultDataRef();
    if (placement == kPlacementMemory || (placement == kPlacementScratch && TracksAreRAMFlag()))
        ref = CDataRef::InMemory();
    else if (placement == kPlacementScratch) {
        // Memory is the fallback that remains when no scratch file can be had.
        ref = CDataRef::InMemory();
        if (CDataRef file; HandOff<SScratchMediaCore>().GetTempMediaDataRef(file))
            ref = file;
    }
    if (!track->NewMedia(mediaType, timeScale, ref))
        return nullptr;
    return track;
}

int32_t STrack::GetTimeScale() const
{
    return m_track ? m_track->Movie().TimeScale() : 0;
}

CUserData* STrack::GetUserData() const
{
    return m_track ? &m_track->UserData() : nullptr;
}

void STrack::Attach(CTrack* track)
{
    m_track = track;
    // The cached type must be forgotten first, or GetMediaType would go on answering with the
    // former track's type.
    m_mediaType = 0;
    GetMediaType();
}

// The type is looked up once and cached. While there is no media the cache stays 0, so media added
// later is still noticed; a filled cache is not reported once the media is gone.
uint32_t STrack::GetMediaType() const
{
    if (m_mediaType == 0 && GetMedia())
        m_mediaType = GetMedia()->Type();
    return GetMedia() ? m_mediaType : 0;
}

void STrack::SetName(const std::string& name)
{
    if (CUserData* data = GetUserData())
        data->Set(FourCC("name"), 1, CBytes(name.begin(), name.end()));
}

// Looks at the first sample description alone. The text is left untouched without a description
// and for media that is neither sound nor video, although the format code is still returned in the
// latter case.
uint32_t STrack::GetFormatText(std::string* text) const
{
    const CMedia* media = GetMedia();
    if (!media || media->CountSampleDescriptions() == 0)
        return 0;
    const uint32_t format = SampleDescriptionFormat(media->SampleDescription(1));
    if (text && (media->Type() == FourCC("soun") || media->Type() == FourCC("vide")))
        *text = GetDataFormatName(media->Type(), format);
    return format;
}

void STrack::Describe(std::string& text) const
{
    std::string name;
    GetName(name);
    text = name;
    switch (GetMediaType()) {
    case FourCC("soun"): text += "Sound "; break;
    case FourCC("vide"): text += "Video "; break;
    case FourCC("text"): text += "Text "; break;
    case FourCC("musi"): text += "Midi "; break;
    case FourCC("twen"): text += "Tween "; break;
    default: break;
    }
    std::string format;
    GetFormatText(&format);
    // The numbers are the start, the last position (hence the - 1) and the media's time scale: a
    // track from 0 with a duration of 600 and a media scale of 44100 ends in "0 599 44100".
    text += format + "  " + std::to_string(GetStartTime()) + " " + std::to_string(GetDuration() - 1) + " " +
            std::to_string(GetMedia() ? GetMedia()->TimeScale() : 0);
}

// Adds up the empty edits that come before the first edit with media: an empty edit of 300 units
// followed by sound gives 300. A track without such an edit gives 0.
int32_t STrack::GetStartTime() const
{
    if (!m_track)
        return 0;
    int64_t start = 0;
    for (const CEdit& e : m_track->Edits()) {
        if (e.mediaTime >= 0)
            return int32_t(start);
        start += e.duration;
    }
    return 0;
}

// Tries the sample under the time, then the last one that ended by then, then the track's start,
// so a time in a gap answers with the sample before it.
int32_t STrack::GetSampleStartAt(int32_t trackTime) const
{
    if (!m_track)
        return 0;
    SampleSpan s = SampleAt(*m_track, trackTime);
    if (s.start < 0)
        s = PreviousSampleBefore(*m_track, trackTime);
    return s.start >= 0 ? int32_t(s.start) : GetStartTime();
}

// In a gap the two results look in opposite directions: the return value is the start of the
// sample before it, the range is the sample after it. With one sample at 0..99 and the next from
// 300, time 150 returns 0 and a range starting at 300.
int32_t STrack::GetSampleRangeAt(int32_t trackTime, SRange& range) const
{
    const int32_t start = GetSampleStartAt(trackTime);
    SampleSpan s;
    if (m_track) {
        s = SampleAt(*m_track, trackTime);
        if (s.start < 0)
            s = NextSampleAfter(*m_track, trackTime);
    }
    if (s.start >= 0) {
        range.first = int32_t(s.start);
        range.SetLength(int32_t(s.end - s.start));
    } else {
        // With no sample to report, the range is still filled in, so callers do not go on with an
        // old one.
        range.first = GetStartTime();
        range.SetLength(441000);
    }
    return start;
}

std::unique_ptr<SHandleBytes> STrack::GetSampleData(int32_t trackTime, int32_t& size, SRange* range) const
{
    size = 0;
    if (!m_track || !GetMedia())
        return nullptr;
    // The lookup below uses the start of the sample found, not the time asked for, so a time in a
    // gap can still yield data.
    const int32_t time = range ? GetSampleRangeAt(trackTime, *range) : GetSampleStartAt(trackTime);
    const int64_t m = m_track->TrackTimeToMediaTime(time);
    const CMedia* media = GetMedia();
    const int index = media->FindRun(m);
    if (m < 0 || index < 0)
        return nullptr;
    const CSampleRun& run = media->Runs()[size_t(index)];
    if (run.kind != CSampleRun::Kind::Memory || !run.data)
        return nullptr;  // sound in place is read by the renderer, not sample by sample
    // The caller gets its own copy of the run's entire data and may change it freely.
    auto data = std::make_unique<SHandleBytes>(*run.data);
    size = int32_t(data->size());
    return data;
}

// With a source, range and destination are in samples of 44100 per second, each converted with the
// scale of its own track: a length of 44100 becomes 600 units on a source at scale 600. Without
// one, the range is taken in track units as it stands, the destination is ignored and empty time
// is inserted.
int STrack::InsertMediaRange(const SRange& range, const STrack* source, int32_t destTime)
{
    if (!m_track)
        return kMovieParamErr;
    if (source && source->m_track)
        return source->m_track->InsertSegmentInto(*m_track, source->SamplesToTime(range.first),
                                                  source->SamplesToTime(range.GetLength()), SamplesToTime(destTime));
    // From the last position on nothing is inserted, and that counts as success.
    if (range.first < m_track->Duration() - 1)
        return m_track->InsertEmptySegment(range.first, range.GetLength());
    return 0;
}

int STrack::DeleteRange(const SRange& range)
{
    return m_track ? m_track->DeleteSegment(range.first, range.GetLength()) : kMovieParamErr;
}

// Returns the new reference's index, so 0 is the failure value here, unlike the error codes of the
// neighbouring methods.
int STrack::AddReference(CTrack* track, uint32_t type)
{
    return m_track ? m_track->AddReference(track, type) : 0;
}

int STrack::DeleteReference(uint32_t type, int index)
{
    return m_track ? m_track->DeleteReference(type, index) : kMovieParamErr;
}

CTrack* STrack::GetReference(uint32_t type, int index) const
{
    return m_track ? m_track->GetReference(type, index) : nullptr;
}

int STrack::AddModifierInput(CTrack* modifier, int32_t kind)
{
    CMedia* media = GetMedia();
    if (!media)
        return kMovieParamErr;
    // The reference has to come first: its index becomes the id of the input atom, which ties the
    // map entry to the modifier track.
    const int index = AddReference(modifier, FourCC("ssrc"));
    if (index == 0)
        return kMovieParamErr;
    SAtomContainer map;
    SAtomRef input = 0;
    // Atom data is stored big-endian, so the bytes are laid out by hand.
    const auto bigEndian = [](int32_t v) {
        const uint32_t u = uint32_t(v);
        return std::array<uint8_t, 4>{uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u)};
    };
    const auto type = bigEndian(kind);
    const auto one = bigEndian(1);
    int err = map.InsertChild(kAtomRoot, FourCC("in  "), index, 0, nullptr, 0, &input);
    if (err == 0)
        err = map.InsertChild(input, FourCC("ty  "), 1, 0, type.data(), 4, nullptr);
    if (err == 0)
        err = map.InsertChild(input, FourCC("subi"), 1, 0, one.data(), 4, nullptr);
    if (err != 0)
        return err;
    const auto flat = map.Flatten();
    if (!flat)
        return kMovieMemFullErr;
    media->SetInputMap(*flat);
    return 0;
}

int STrack::GetMediaFile(SFileSpec& out) const
{
    const CMedia* media = GetMedia();
    if (!media)
        return kMovieParamErr;
    // Data references count from 1. The first alias with a path wins, and the output is left alone
    // when there is none.
    for (int i = 1; i <= media->CountDataRefs(); ++i) {
        const CDataRef& ref = media->DataRef(i);
        if (ref.type == FourCC("alis") && !ref.FilePath().empty()) {
            out = SFileSpec(ref.FilePath());
            return 0;
        }
    }
    return -2000;  // no file reference to resolve
}

void STrack::GetLastSampleDescription(SHandleWrapper<unsigned char>& description) const
{
    const CMedia* media = GetMedia();
    if (!media || media->CountSampleDescriptions() == 0)
        return;
    const CBytes& last = media->SampleDescription(media->CountSampleDescriptions());
    // An existing handle is filled in place, so whoever already points to it sees the new bytes.
    // Without any description the argument stays unchanged.
    if (description.GetHandle())
        *description.GetHandle() = last;
    else
        description.SetHandle(std::make_unique<SHandleBytes>(last));
}

void STrackSound::GetLevels(int& left, int& right) const
{
    left = right = 0;
    // The whole-number division makes volumes below 3 count as silent: 2 x 100 / 256 is 0, 3 x 100
    // / 256 is 1.
    if (!m_track || !m_track->IsEnabled() || GetVolume() * 100 / 256 == 0)
        return;
    // The meter: the peak of what the track plays over the 20 ms at the movie's current time.
    const CMovie& movie = m_track->Movie();
    CMovieRenderer renderer(movie, 44100, m_track);
    // 20 ms at 44100 frames per second; the output interleaves two channels, hence twice as many
    // floats.
    const int32_t frames = 882;
    std::vector<float> out(size_t(frames) * 2);
    renderer.Render(renderer.FrameAt(movie.Time()), frames, out.data());
    float peakL = 0, peakR = 0;
    for (int32_t i = 0; i < frames; ++i) {
        peakL = std::max(peakL, std::fabs(out[size_t(2 * i)]));
        peakR = std::max(peakR, std::fabs(out[size_t(2 * i + 1)]));
    }
    // Rounds to the nearest step and caps peaks above full scale: 0.5 gives 128, 1.2 gives 255.
    left = std::min(255, int(peakL * 255.0f + 0.5f));
    right = std::min(255, int(peakR * 255.0f + 0.5f));
}

int STrackText::AddTextSample(const std::string& text, const SRange& range)
{
    CMedia* media = GetMedia();
    if (!m_track || !media || !range.IsValid())
        return kMovieParamErr;
    // The old stretch is removed first, so that the insertion at the end replaces it and later
    // text keeps its place.
    m_track->DeleteSegment(range.first, range.GetLength());
    // The length prefix has two bytes, so longer text is cut at 65535 bytes. A text of 300 bytes
    // gets the prefix 0x01 0x2C.
    const size_t count = std::min<size_t>(text.size(), 0xFFFF);
    CBytes sample(2 + count);
    sample[0] = uint8_t(count >> 8);
    sample[1] = uint8_t(count);
    std::copy_n(text.data(), count, sample.data() + 2);
    STextDesc description;
    description.MakeDefault(SampleDescriptionDataRefIndex(media->SampleDescription(1)));
    const int desc = media->AddSampleDescription(description.Bytes());
    // The range is in movie units, the sample's duration in media units: 300 units at movie scale
    // 600 become 50 at media scale 100. The minimum of 1 below keeps a very short range from
    // ending up with no duration.
    const int64_t duration = MovieScaleTime(range.GetLength(), media->TimeScale(), m_track->Movie().TimeScale());
    int64_t sampleTime = 0;
    // The media takes the sample first and reports its media time, which the insertion needs to
    // place it on the track.
    if (const int err = media->AddSample(sample, int32_t(std::max<int64_t>(1, duration)), desc, 1, 0, &sampleTime); err != 0)
        return err;
    return m_track->InsertMedia(range.first, sampleTime, std::max<int64_t>(1, duration));
}

bool STrackText::GetSampleText(int32_t trackTime, std::string& text, SRange& range) const
{
    int32_t size = 0;
    const std::unique_ptr<SHandleBytes> data = GetSampleData(trackTime, size, &range);
    text.clear();
    if (!data)
        return false;
    const SHandleBytes& b = *data;
    // A sample too short for its length prefix counts as found, with empty text.
    if (b.size() < 2)
        return true;
    size_t count = (size_t(b[0]) << 8) | b[1];
    size_t start = 2;
    // The mark's two bytes are included in the count, so both start and count move: a count of 10
    // leaves 8 bytes from offset 4.
    if (count > 0 && b.size() > 2 && (b[2] == 0xFE || b[2] == 0xFF)) {
        start = 4;  // a byte-order mark: not part of the text
        count = count >= 2 ? count - 2 : 0;
    }
    // Within the sample's own size, whatever its count claims.
    if (start >= b.size())
        return true;
    count = std::min(count, b.size() - start);
    text.assign(b.begin() + int64_t(start), b.begin() + int64_t(start + count));
    return true;
}
