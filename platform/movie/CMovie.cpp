// The movie model: user data, data references, sample tables, edit lists and movie edits.
#include "platform/movie/CMovie.h"

#include "platform/movie/CSampleDescription.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <string_view>

// Keeps a movie as tracks whose edit lists map stretches of movie time onto runs of samples in a
// media, and edits it by cutting and inserting edits, not by touching sample data. Runs lie end to
// end in media time, edits end to end in track time, and a negative media time marks an empty
// edit. Inserting from another movie finds or makes a destination track, appends the needed runs
// to its media, then inserts edits shifted to where those runs landed. Edit durations are in the
// movie's time scale and media times in the media's, so nearly all edit methods convert through
// the rounding function here.
int64_t MovieScaleTime(int64_t value, int64_t num, int64_t den)
{
    if (den <= 0)
        return 0;
    if (num == den)
        return value;
    // The product is taken in 128 bits, since a long 64-bit time multiplied by a time scale could
    // overflow before the division brings it back into range.
    const __int128 product = __int128(value) * num;
    const __int128 half = den / 2;
    // Rounds to nearest with halves away from zero, the same on both sides of zero: 5 * 1 / 2
    // gives (5 + 1) / 2 = 3, and -5 gives -3.
    const __int128 result = product >= 0 ? (product + half) / den : -((-product + half) / den);
    return int64_t(result);
}

// --- CUserData ---------------------------------------------------------------------------------------

int CUserData::Find(COSType type, int index) const
{
    // Indexes are 1-based and count only items of the given type, while the result is a 0-based
    // position in the whole list; -1 means not found.
    if (index < 1)
        return -1;
    int seen = 0;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].type == type && ++seen == index)
            return int(i);
    return -1;
}

int CUserData::Count(COSType type) const
{
    return int(std::count_if(m_items.begin(), m_items.end(), [type](const Item& i) { return i.type == type; }));
}

int CUserData::Get(COSType type, int index, CBytes& out) const
{
    const int at = Find(type, index);
    if (at < 0)
        return kMovieUserDataItemNotFoundErr;
    out = m_items[size_t(at)].data;
    return kMovieNoErr;
}

int CUserData::Set(COSType type, int index, const CBytes& data)
{
    const int at = Find(type, index);
    if (at >= 0) {
        m_items[size_t(at)].data = data;
        return kMovieNoErr;
    }
    // With no item at this index, only the one just past the last is accepted, and appends. With
    // two items of the type, index 3 adds and index 4 is refused, so numbering has no gaps.
    if (index < 1 || index > Count(type) + 1)
        return kMovieUserDataItemNotFoundErr;
    Add(type, data);
    return kMovieNoErr;
}

void CUserData::Add(COSType type, const CBytes& data)
{
    m_items.push_back(Item{type, data});
}

int CUserData::Remove(COSType type, int index)
{
    const int at = Find(type, index);
    if (at < 0)
        return kMovieUserDataItemNotFoundErr;
    // Later items of the same type move down by one index, so a caller removing several should go
    // from the highest index or keep removing the same one.
    m_items.erase(m_items.begin() + at);
    return kMovieNoErr;
}

// --- CDataRef ----------------------------------------------------------------------------------------

CDataRef CDataRef::ForFile(const std::string& path)
{
    return CDataRef{kAliasDataRefType, CBytes(path.begin(), path.end())};
}

CDataRef CDataRef::ForURL(const std::string& url)
{
    CDataRef ref{kURLDataRefType, CBytes(url.begin(), url.end())};
    // The text is stored with a closing zero byte, unlike the path in ForFile; FilePath strips
    // trailing zeros before it reads either form.
    ref.data.push_back(0);
    return ref;
}

CDataRef CDataRef::InMemory()
{
    return CDataRef{kHandleDataRefType, CBytes(4, 0)};
}

static int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Gives a local path for an alias or a file URL, and an empty string for any other reference, so
// callers can test for empty.
std::string CDataRef::FilePath() const
{
    std::string text(data.begin(), data.end());
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    if (type == kAliasDataRefType)
        return text;
    if (type != kURLDataRefType)
        return std::string();
    static const std::string kScheme = "file://";
    // The scheme is matched in any letter case. The length test comes first because std::equal
    // reads as many characters of the text as the scheme has.
    if (text.size() < kScheme.size() ||
        !std::equal(kScheme.begin(), kScheme.end(), text.begin(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
        return std::string();
    std::string rest = text.substr(kScheme.size());
    while (rest.size() > 1 && rest[0] == '/' && rest[1] == '/')
        rest.erase(0, 1);
    if (rest.empty() || rest[0] != '/')
        return std::string();  // a host name: not a local file
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        // A percent sign is decoded only when two hex digits follow, otherwise it is kept as it
        // stands. "%41" gives 4 * 16 + 1 = 65, the letter A, while "50%" at the end stays
        // unchanged.
        if (rest[i] == '%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 && HexValue(rest[i + 2]) >= 0) {
            path.push_back(char(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2])));
            i += 2;
        } else {
            path.push_back(rest[i]);
        }
    }
    return path;
}

// --- CSampleRun / CMedia -----------------------------------------------------------------------------

int64_t CSampleRun::CountReferences() const
{
    // Rounds up, so a short last piece counts as a reference: 10000 bytes in chunks of 4096 make
    // 3. Runs of the other kinds count as one.
    if (kind == Kind::FileBytes && chunkBytes > 0)
        return (bytes + chunkBytes - 1) / chunkBytes;
    return 1;
}

namespace {

size_t HashOf(const CBytes& bytes)
{
    return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

size_t HashOf(const CDataRef& ref)
{
    return HashOf(ref.data) ^ ref.type;
}

// The 1-based index of an equal item, adding it when there is none. Items are compared only where
// their hashes agree, so a list read from a file with many long items is searched quickly.
template <class T>
int FindOrAdd(std::vector<T>& items, std::vector<size_t>& hashes, const T& item)
{
    // The two lists run in parallel, so whatever changes an item must change the hash at the same
    // position too.
    const size_t hash = HashOf(item);
    for (size_t i = 0; i < items.size(); ++i)
        if (hashes[i] == hash && items[i] == item)
            return int(i + 1);
    items.push_back(item);
    hashes.push_back(hash);
    return int(items.size());
}

}  // namespace

CMedia::CMedia(CTrack& track, COSType type, int32_t timeScale, const CDataRef& dataRef)
    : m_track(track), m_type(type), m_timeScale(timeScale)
{
    // The first data reference is in place from construction, so index 1 can be used at once.
    m_dataRefs.push_back(dataRef);
    m_dataRefHashes.push_back(HashOf(dataRef));
}

int64_t CMedia::Duration() const
{
    return m_runs.empty() ? 0 : m_runs.back().End();
}

const CDataRef& CMedia::DataRef(int index) const
{
    // An index out of range yields this static in-memory reference, which lets the method return a
    // reference that stays valid instead of failing.
    static const CDataRef kNone = CDataRef::InMemory();
    if (index < 1 || index > int(m_dataRefs.size()))
        return kNone;
    return m_dataRefs[size_t(index - 1)];
}

int CMedia::AddDataRef(const CDataRef& ref)
{
    return FindOrAdd(m_dataRefs, m_dataRefHashes, ref);
}

const CBytes& CMedia::SampleDescription(int index) const
{
    static const CBytes kNone;
    if (index < 1 || index > int(m_descriptions.size()))
        return kNone;
    return m_descriptions[size_t(index - 1)];
}

int CMedia::AddSampleDescription(const CBytes& description)
{
    return FindOrAdd(m_descriptions, m_descriptionHashes, description);
}

int CMedia::SetSampleDescription(int index, const CBytes& description)
{
    if (index < 1 || index > int(m_descriptions.size()))
        return kMovieParamErr;
    m_descriptions[size_t(index - 1)] = description;
    // The hash is renewed with the description; with the old one kept, FindOrAdd would no longer
    // recognise the new contents and would add them a second time.
    m_descriptionHashes[size_t(index - 1)] = HashOf(description);
    return kMovieNoErr;
}

// Appends a run after checking that its description index is already in the list, so descriptions
// must be added before the runs that use them.
int CMedia::AddRun(CSampleRun run)
{
    if (run.descIndex < 1 || run.descIndex > int(m_descriptions.size()) || run.duration < 0)
        return kMovieParamErr;
    // Any start the caller brought along is overwritten with the current end. That keeps runs
    // contiguous and sorted by start, which the binary search in FindSampleRun relies on.
    run.mediaStart = Duration();
    m_runs.push_back(std::move(run));
    return kMovieNoErr;
}

// Lengthens the last run instead of adding a new one when a file is referenced piece by piece;
// false means nothing changed and the caller must add a run.
bool CMedia::ExtendLastFileRun(int descIndex, int64_t offset, int64_t bytes)
{
    if (m_runs.empty())
        return false;
    CSampleRun& last = m_runs.back();
    // Chunk borders are not stored but follow from chunkBytes, so only the last chunk may be
    // short. With chunks of 4096 and 4-byte frames, a run of 8192 bytes accepts 1000 more and
    // becomes 9192; a further piece is refused, as 9192 is no multiple of 4096.
    if (last.kind != CSampleRun::Kind::FileBytes || last.descIndex != descIndex || last.offset + last.bytes != offset ||
        last.chunkBytes <= 0 || last.bytes % last.chunkBytes != 0 || bytes > last.chunkBytes || bytes % last.frameSize != 0)
        return false;
    last.bytes += bytes;
    last.duration += bytes / last.frameSize;
    return true;
}

int CMedia::AddSoundReferences(const CSoundReferences& refs, int descIndex, int64_t* sampleTime)
{
    // Tested first because the rounding of chunkBytes and the duration below both divide by the
    // frame size.
    if (refs.frameSize <= 0)
        return kErrMovieFrameSizeZero;
    if (refs.offset < 0 || refs.bytes < 0 || refs.chunkBytes <= 0)
        return kMovieParamErr;
    CSampleRun run;
    run.kind = CSampleRun::Kind::FileBytes;
    run.descIndex = descIndex;
    run.offset = refs.offset;
    run.bytes = refs.bytes;
    run.frameSize = refs.frameSize;
    // A reference holds whole frames: a frame never straddles two references.
    run.chunkBytes = std::max(refs.frameSize, refs.chunkBytes - refs.chunkBytes % refs.frameSize);
    // Media time advances by one unit per frame here: 1000 bytes of 4-byte frames last 250 units.
    run.duration = refs.bytes / refs.frameSize;
    // The start is read before the run is added, since adding moves the end of the media. The
    // caller's sampleTime is written only on success.
    const int64_t start = Duration();
    const int err = AddRun(std::move(run));
    if (err == kMovieNoErr && sampleTime)
        *sampleTime = start;
    return err;
}

int CMedia::AddSample(const CBytes& data, int32_t durationPerSample, int descIndex, int32_t count,
                      int32_t flags, int64_t* sampleTime)
{
    if (durationPerSample < 0 || count < 1)
        return kMovieParamErr;
    CSampleRun run;
    run.kind = CSampleRun::Kind::Memory;
    run.descIndex = descIndex;
    // The bytes are copied once into a shared, constant block; copies of the run made by
    // AppendFrom or CopyTrack point to the same block.
    run.data = std::make_shared<const CBytes>(data);
    run.sampleCount = count;
    run.sampleDuration = durationPerSample;
    // Widened before multiplying, so a large count of long samples does not overflow 32 bits.
    run.duration = int64_t(count) * durationPerSample;
    run.flags = flags;
    if (m_type == kSoundMediaType)
        run.frameSize = SoundDescriptionFrameSize(SampleDescription(descIndex));
    const int64_t start = Duration();
    const int err = AddRun(std::move(run));
    if (err == kMovieNoErr && sampleTime)
        *sampleTime = start;
    return err;
}

// Adds a stretch of a decoded stream. streamStart counts in the same units as the duration, as
// AppendFrom relies on when it cuts such a run.
int CMedia::AddDecodedRange(int descIndex, int32_t streamIndex, int64_t streamStart, int64_t duration,
                            int64_t* sampleTime)
{
    if (streamIndex < 0 || streamStart < 0 || duration < 0)
        return kMovieParamErr;
    CSampleRun run;
    run.kind = CSampleRun::Kind::Decoded;
    run.descIndex = descIndex;
    run.streamIndex = streamIndex;
    run.streamStart = streamStart;
    run.duration = duration;
    const int64_t start = Duration();
    const int err = AddRun(std::move(run));
    if (err == kMovieNoErr && sampleTime)
        *sampleTime = start;
    return err;
}

int FindSampleRun(const std::vector<CSampleRun>& runs, int64_t mediaTime)
{
    if (mediaTime < 0 || runs.empty())
        return -1;
    // Finds the first run that starts after the time, so the one holding the time, if there is
    // one, lies before it.
    auto it = std::upper_bound(runs.begin(), runs.end(), mediaTime,
                               [](int64_t t, const CSampleRun& r) { return t < r.mediaStart; });
    while (it != runs.begin()) {
        --it;
        if (mediaTime < it->End())
            return int(it - runs.begin());
        // Zero-length runs hold no time and are stepped over. A run that does last but ends at or
        // before the time stops the search, since earlier ones end no later.
        if (it->duration > 0)
            break;
    }
    return -1;
}

// Copies the runs covering [from, to) of another media to the end of this one. The caller adds
// *delta to a source media time to get the matching time here.
int CMedia::AppendFrom(const CMedia& source, int64_t from, int64_t to, int64_t* delta)
{
    *delta = 0;
    // Within the same media the samples are already present and times stay as they are, so the
    // delta of zero is right.
    if (&source == this)
        return kMovieNoErr;
    if (source.m_type != m_type || source.m_timeScale != m_timeScale)
        return kMovieParamErr;
    int first = source.FindRun(from);
    if (first < 0)
        return kMovieNoErr;  // nothing there: the edit plays silence
    // Maps source description indexes to those of this media. Indexes start at 1, hence the extra
    // slot, and 0 means not carried over yet.
    std::vector<int> descMap(source.m_descriptions.size() + 1, 0);
    bool haveDelta = false;
    for (size_t i = size_t(first); i < source.m_runs.size() && source.m_runs[i].mediaStart < to; ++i) {
        CSampleRun run = source.m_runs[i];
        int64_t cutStart = std::max(from, run.mediaStart);
        const int64_t cutEnd = std::min(to, run.End());
        if (cutEnd <= cutStart && run.duration > 0)
            continue;
        if (run.kind == CSampleRun::Kind::FileBytes) {
            const int64_t k0 = cutStart - run.mediaStart, k1 = cutEnd - run.mediaStart;
            // File runs are cut to the exact frames: starting 100 frames into a run of 4-byte
            // frames moves the offset by 400 bytes.
            run.offset += k0 * run.frameSize;
            run.bytes = (k1 - k0) * run.frameSize;
            run.duration = k1 - k0;
        } else if (run.kind == CSampleRun::Kind::Decoded) {
            run.streamStart += cutStart - run.mediaStart;
            run.duration = cutEnd - cutStart;
        } else {
            // The cut start goes back to the run's own start so the delta still fits. With a
            // sample at 100 to 200, from = 150 and this media ending at 1000, the delta is 900,
            // and 150 maps to 1050, again 50 into the sample.
            cutStart = run.mediaStart;  // a stored sample goes whole
        }
        int& mapped = descMap[size_t(run.descIndex)];
        if (mapped == 0) {
            CBytes desc = source.SampleDescription(run.descIndex);
            // The description names its data by an index into the source's list, so the reference
            // is added here and the index rewritten before the description is compared with those
            // already present.
            const int ref = AddDataRef(source.DataRef(SampleDescriptionDataRefIndex(desc)));
            SetSampleDescriptionDataRefIndex(desc, ref);
            mapped = AddSampleDescription(desc);
        }
        run.descIndex = mapped;
        // The first run copied fixes the delta for all that follow, because both the source runs
        // and the appended ones are contiguous.
        if (!haveDelta) {
            *delta = Duration() - cutStart;
            haveDelta = true;
        }
        const int err = AddRun(std::move(run));
        if (err != kMovieNoErr)
            return err;
    }
    return kMovieNoErr;
}

// --- CTrack ------------------------------------------------------------------------------------------

CTrack::CTrack(CMovie& movie, uint32_t id) : m_movie(movie), m_id(id) {}
CTrack::~CTrack() = default;

// Replaces any media the track had, so pointers to the former one must not be kept. The edit list
// is left as it is.
CMedia* CTrack::NewMedia(COSType type, int32_t timeScale, const CDataRef& dataRef)
{
    if (timeScale < 1)
        return nullptr;
    m_media = std::make_unique<CMedia>(*this, type, timeScale, dataRef);
    return m_media.get();
}

void CTrack::SetEdits(std::vector<CEdit> edits)
{
    m_edits = std::move(edits);
    Retotal();
}

// Rebuilds the cached total and the flag telling whether every edit has a positive duration.
// Methods that change edits in place keep both up to date themselves.
void CTrack::Retotal()
{
    m_duration = 0;
    m_positive = true;
    for (const CEdit& e : m_edits) {
        m_duration += e.duration;
        m_positive = m_positive && e.duration > 0;
    }
}

int64_t CTrack::EditStart(int index) const
{
    int64_t start = 0;
    for (int i = 0; i < index && i < int(m_edits.size()); ++i)
        start += m_edits[size_t(i)].duration;
    return start;
}

// Makes an edit boundary at the time and returns the index of the edit starting there, or the
// list's size at the end. The track's total is unchanged, and both halves of a split edit are
// longer than zero.
int CTrack::SplitAt(int64_t time)
{
    // At or past the end of edits that all last: after the last one (the common append).
    if (m_positive && time >= m_duration)
        return int(m_edits.size());
    // The shortcut above cannot serve when zero-length edits exist: with durations 100 and 0, time
    // 100 must give index 1, before the empty-length edit, not 2.
    int64_t start = 0;
    for (size_t i = 0; i < m_edits.size(); ++i) {
        const CEdit e = m_edits[i];
        if (time <= start)
            return int(i);
        if (time < start + e.duration) {
            const int64_t head = time - start;
            CEdit second{e.duration - head, -1};
            // The second half starts further into the media by the head's length. Cutting a
            // 600-unit edit at 150, with a movie scale of 600 and a media scale of 44100, adds
            // 11025. Empty edits keep -1.
            if (e.mediaTime >= 0 && m_media)
                second.mediaTime = e.mediaTime + MovieScaleTime(head, m_media->TimeScale(), m_movie.TimeScale());
            m_edits[i].duration = head;
            m_edits.insert(m_edits.begin() + int64_t(i) + 1, second);
            return int(i + 1);
        }
        start += e.duration;
    }
    return int(m_edits.size());
}

/** Inserts the edits at index (at the track time `at`, reached with an empty edit when past the
    end); keeps the track's total and whether every edit lasts. */
static void InsertEditsAt(std::vector<CEdit>& edits, int64_t& trackDuration, bool& positive, int64_t at,
                          const std::vector<CEdit>& inserted, int index)
{
    // Inserting past the end first fills the gap: at 900 in a track of 600, an empty edit of 300
    // is added. The index is then taken anew, as the given one points before the filler.
    if (at > trackDuration) {
        edits.push_back(CEdit{at - trackDuration, -1});
        index = int(edits.size());
        trackDuration = at;
    }
    edits.insert(edits.begin() + index, inserted.begin(), inserted.end());
    for (const CEdit& e : inserted) {
        trackDuration += e.duration;
        positive = positive && e.duration > 0;
    }
}

int CTrack::InsertMedia(int64_t trackStart, int64_t mediaTime, int64_t mediaDuration)
{
    if (!m_media || trackStart < 0 || mediaTime < 0 || mediaDuration <= 0)
        return kMovieParamErr;
    const int64_t duration = MovieScaleTime(mediaDuration, m_movie.TimeScale(), m_media->TimeScale());
    // A stretch too short for one unit of movie time is refused: 10 units at 44100 round to 0 at
    // 600. This is checked before SplitAt, so a refused call leaves the edits uncut.
    if (duration <= 0)
        return kMovieParamErr;
    const int index = SplitAt(trackStart);
    InsertEditsAt(m_edits, m_duration, m_positive, trackStart, {CEdit{duration, mediaTime}}, index);
    return kMovieNoErr;
}

int CTrack::InsertEmptySegment(int64_t start, int64_t duration)
{
    if (start < 0 || duration <= 0)
        return kMovieParamErr;
    const int index = SplitAt(start);
    InsertEditsAt(m_edits, m_duration, m_positive, start, {CEdit{duration, -1}}, index);
    return kMovieNoErr;
}

// Cuts the range out and closes the gap, so later edits move earlier. Samples stay in the media.
int CTrack::DeleteSegment(int64_t start, int64_t duration)
{
    if (start < 0 || duration <= 0)
        return kMovieParamErr;
    const int64_t total = Duration();
    if (start >= total)
        return kMovieNoErr;
    const int64_t end = std::min(total, start + duration);
    // The start is split before the end, because a split at the later time cannot shift the
    // earlier index. Deleting 100 to 300 from one edit of 600 gives parts of 100, 200 and 300, of
    // which index 1 is erased.
    const int first = SplitAt(start);
    const int last = SplitAt(end);
    for (int i = first; i < last; ++i)
        m_duration -= m_edits[size_t(i)].duration;
    m_edits.erase(m_edits.begin() + first, m_edits.begin() + last);
    return kMovieNoErr;
}

// Copies a stretch of this track into another, or into itself. The destination must already have a
// media.
int CTrack::InsertSegmentInto(CTrack& dest, int64_t srcStart, int64_t srcDuration, int64_t destStart) const
{
    if (srcStart < 0 || srcDuration <= 0 || destStart < 0 || !dest.m_media)
        return kMovieParamErr;
    // The source edits within the range, cut to it; time past the track's end is empty.
    std::vector<CEdit> picked;
    const int64_t srcEnd = srcStart + srcDuration;
    int64_t start = 0;
    // The edits wanted are copied out before anything is inserted, so the source and the
    // destination may be the same track.
    for (const CEdit& e : m_edits) {
        const int64_t a = std::max(start, srcStart), b = std::min(start + e.duration, srcEnd);
        if (a < b) {
            CEdit cut{b - a, -1};
            if (e.mediaTime >= 0 && m_media)
                cut.mediaTime = e.mediaTime + MovieScaleTime(a - start, m_media->TimeScale(), m_movie.TimeScale());
            picked.push_back(cut);
        }
        start += e.duration;
    }
    // A track of 500 asked for 400 to 1000 gives its last 100 and an empty edit of 500; asked for
    // 700 to 1000 it gives 300 of empty time.
    if (start < srcEnd)
        picked.push_back(CEdit{srcEnd - std::max(start, srcStart), -1});

    // Into the destination's movie time, boundaries rounded so that no drift builds up; sample
    // references join the destination's media when it is another one.
    const int32_t fromScale = m_movie.TimeScale(), toScale = dest.m_movie.TimeScale();
    std::vector<CEdit> converted;
    int64_t boundary = 0, convertedBoundary = 0;
    for (const CEdit& e : picked) {
        const int64_t nextBoundary = boundary + e.duration;
        // Durations are differences of rounded boundaries. Three edits of 1 going from scale 3 to
        // 10 end at 3, 7 and 10, so they last 3, 4 and 3; rounding each alone would total 9.
        const int64_t nextConverted = MovieScaleTime(nextBoundary, toScale, fromScale);
        CEdit c{nextConverted - convertedBoundary, e.mediaTime};
        boundary = nextBoundary;
        convertedBoundary = nextConverted;
        // An edit that rounds away is dropped before its samples are appended. Its time is not
        // lost, as the boundary has moved on and the following edit is measured from there.
        if (c.duration <= 0)
            continue;
        if (c.mediaTime >= 0 && m_media && dest.m_media.get() != m_media.get()) {
            const int64_t mediaLength = MovieScaleTime(e.duration, m_media->TimeScale(), fromScale);
            int64_t delta = 0;
            const int err = dest.m_media->AppendFrom(*m_media, c.mediaTime, c.mediaTime + mediaLength, &delta);
            if (err != kMovieNoErr)
                return err;
            // The appended samples lie elsewhere in the destination's media, so the edit is
            // shifted by the distance AppendFrom reported.
            c.mediaTime += delta;
        }
        converted.push_back(c);
    }
    if (converted.empty())
        return kMovieNoErr;
    // The destination's edits are split only after all samples were appended, so an error above
    // leaves its edit list untouched.
    const int index = dest.SplitAt(destStart);
    InsertEditsAt(dest.m_edits, dest.m_duration, dest.m_positive, destStart, converted, index);
    return kMovieNoErr;
}

// Gives -1 both for an empty edit and for a time outside the track; editIndex tells them apart, as
// it is set in the first case and -1 in the second. An edit's end belongs to the next edit.
int64_t CTrack::TrackTimeToMediaTime(int64_t trackTime, int* editIndex) const
{
    if (editIndex)
        *editIndex = -1;
    if (trackTime < 0)
        return -1;
    int64_t start = 0;
    for (size_t i = 0; i < m_edits.size(); ++i) {
        const CEdit& e = m_edits[i];
        if (trackTime < start + e.duration) {
            if (editIndex)
                *editIndex = int(i);
            if (e.mediaTime < 0 || !m_media)
                return -1;
            return e.mediaTime + MovieScaleTime(trackTime - start, m_media->TimeScale(), m_movie.TimeScale());
        }
        start += e.duration;
    }
    return -1;
}

// Converts edit durations only, since media times are in the media's own scale. Both scales are
// passed in because the movie's current scale may be neither the one the edits are in nor yet the
// new one.
void CTrack::RescaleEdits(int32_t fromScale, int32_t toScale)
{
    if (fromScale < 1 || toScale < 1 || fromScale == toScale)
        return;
    std::vector<CEdit> result;
    int64_t boundary = 0, converted = 0;
    for (const CEdit& e : m_edits) {
        boundary += e.duration;
        const int64_t next = MovieScaleTime(boundary, toScale, fromScale);
        // Edits that round to nothing are left out, and boundaries are rounded as in
        // InsertSegmentInto to keep the total true.
        if (next > converted)
            result.push_back(CEdit{next - converted, e.mediaTime});
        converted = next;
    }
    m_edits = std::move(result);
    Retotal();
}

// Returns the new reference's 1-based index among those of its type, or 0 when refused: no track,
// a track of another movie, the track itself, or type 0.
int CTrack::AddReference(CTrack* to, COSType type)
{
    if (!to || &to->m_movie != &m_movie || to == this || type == 0)
        return 0;
    // The target is kept by ID, so GetReference looks it up in the movie and no pointer to a track
    // is stored.
    m_references.emplace_back(type, to->m_id);
    return CountReferences(type);
}

int CTrack::DeleteReference(COSType type, int index)
{
    int seen = 0;
    for (auto it = m_references.begin(); it != m_references.end(); ++it)
        if (it->first == type && ++seen == index) {
            m_references.erase(it);
            return kMovieNoErr;
        }
    return kMovieParamErr;
}

CTrack* CTrack::GetReference(COSType type, int index) const
{
    int seen = 0;
    for (const auto& [t, id] : m_references)
        if (t == type && ++seen == index)
            return m_movie.GetTrack(id);
    return nullptr;
}

int CTrack::CountReferences(COSType type) const
{
    return int(std::count_if(m_references.begin(), m_references.end(),
                             [type](const auto& r) { return r.first == type; }));
}

void CTrack::ForgetReferencesTo(uint32_t id)
{
    std::erase_if(m_references, [id](const auto& r) { return r.second == id; });
}

void CTrack::SetLoadSettings(int64_t preloadTime, int64_t preloadDuration, int32_t flags, int32_t hints)
{
    m_preloadTime = preloadTime;
    m_preloadDuration = preloadDuration;
    m_loadFlags = flags;
    m_loadHints = hints;
}

// --- CMovie ------------------------------------------------------------------------------------------

static std::atomic<uint64_t> g_nextMovieSerial{1};

// Each movie takes the next serial from an atomic counter. Together with a track ID it tells
// copied tracks where they came from. A time scale below 1 becomes 600.
CMovie::CMovie(int32_t timeScale)
    : m_serial(g_nextMovieSerial++), m_timeScale(timeScale > 0 ? timeScale : 600),
      m_defaultDataRef(CDataRef::InMemory())
{
}

CMovie::~CMovie() = default;

void CMovie::SetTimeScale(int32_t timeScale)
{
    if (timeScale < 1 || timeScale == m_timeScale)
        return;
    for (auto& track : m_tracks)
        track->RescaleEdits(m_timeScale, timeScale);
    // Negative values are markers rather than times and pass unchanged. The lambda reads
    // m_timeScale when called, so the new scale may be stored only after all conversions.
    auto scale = [&](int64_t t) { return t < 0 ? t : MovieScaleTime(t, timeScale, m_timeScale); };
    m_time = scale(m_time);
    m_selStart = scale(m_selStart);
    m_selDuration = scale(m_selDuration);
    if (m_activeStart >= 0) {
        m_activeStart = scale(m_activeStart);
        m_activeDuration = scale(m_activeDuration);
    }
    m_timeScale = timeScale;
}

int64_t CMovie::Duration() const
{
    int64_t longest = 0;
    for (const auto& track : m_tracks)
        longest = std::max(longest, track->Duration());
    return longest;
}

void CMovie::SetTime(int64_t time)
{
    m_time = std::clamp<int64_t>(time, 0, std::max<int64_t>(0, Duration()));
}

bool CMovie::IsDone() const
{
    // Playing backwards is done at the start, and playing forwards or standing still at the end. A
    // negative m_activeStart means no active segment, so the whole movie counts.
    const int64_t start = m_activeStart >= 0 ? m_activeStart : 0;
    const int64_t end = m_activeStart >= 0 ? m_activeStart + m_activeDuration : Duration();
    return m_rate < 0 ? m_time <= start : m_time >= end;
}

void CMovie::SetActiveSegment(int64_t start, int64_t duration)
{
    m_activeStart = start < 0 ? -1 : start;
    m_activeDuration = start < 0 ? 0 : std::max<int64_t>(0, duration);
}

CTrack* CMovie::GetIndTrack(int index) const
{
    if (index < 1 || index > int(m_tracks.size()))
        return nullptr;
    return m_tracks[size_t(index - 1)].get();
}

CTrack* CMovie::GetTrack(uint32_t id) const
{
    for (const auto& track : m_tracks)
        if (track->ID() == id)
            return track.get();
    return nullptr;
}

int CMovie::IndexOfTrack(const CTrack* track) const
{
    for (size_t i = 0; i < m_tracks.size(); ++i)
        if (m_tracks[i].get() == track)
            return int(i + 1);
    return 0;
}

CTrack* CMovie::NewTrack(int32_t width, int32_t height, int16_t volume)
{
    // IDs are handed out upwards and DisposeTrack does not give them back, so a stored ID cannot
    // come to mean a later track.
    auto track = std::make_unique<CTrack>(*this, m_nextTrackID++);
    track->SetDimensions(width, height);
    track->SetVolume(volume);
    m_tracks.push_back(std::move(track));
    return m_tracks.back().get();
}

int CMovie::DisposeTrack(CTrack* track)
{
    const int index = IndexOfTrack(track);
    if (index == 0)
        return kMovieParamErr;
    // The ID is read first, because erasing the entry destroys the track; it is then needed to
    // drop other tracks' references to it.
    const uint32_t id = track->ID();
    m_tracks.erase(m_tracks.begin() + (index - 1));
    for (auto& other : m_tracks)
        other->ForgetReferencesTo(id);
    return kMovieNoErr;
}

CMovieBox CMovie::NaturalBox() const
{
    CMovieBox box;
    for (const auto& track : m_tracks) {
        // Width and height are taken separately and capped to fit 16 bits: tracks of 640 by 100
        // and 320 by 480 give a box of 640 by 480.
        box.right = int16_t(std::max<int32_t>(box.right, std::min<int32_t>(track->Width(), 32767)));
        box.bottom = int16_t(std::max<int32_t>(box.bottom, std::min<int32_t>(track->Height(), 32767)));
    }
    return box;
}

// Copies a track with its media, but without its references to other tracks, which CopyReferences
// restores once all copies exist.
CTrack* CMovie::CopyTrack(const CTrack& source)
{
    CTrack* copy = NewTrack(source.Width(), source.Height(), source.Volume());
    copy->SetEnabled(source.IsEnabled());
    copy->SetLayer(source.Layer());
    copy->UserData() = source.UserData();
    copy->SetOrigin({source.Movie().Serial(), source.ID()});
    if (const CMedia* media = source.Media()) {
        CMedia* target = copy->NewMedia(media->Type(), media->TimeScale(), media->DataRef(1));
        for (int i = 2; i <= media->CountDataRefs(); ++i)
            target->AddDataRef(media->DataRef(i));
        // Descriptions go in before the runs, as AddRun refuses a run whose description is not
        // there yet.
        for (int i = 1; i <= media->CountSampleDescriptions(); ++i)
            target->AddSampleDescription(media->SampleDescription(i));
        for (const CSampleRun& run : media->Runs())
            target->AddRun(run);
        target->SetInputMap(media->InputMap());
    }
    copy->SetEdits(source.Edits());
    // The edits arrive in the source movie's scale and are converted to this one's; with equal
    // scales this does nothing.
    copy->RescaleEdits(source.Movie().TimeScale(), m_timeScale);
    return copy;
}

// Gives the copies the references their originals had among themselves.
static void CopyReferences(const std::vector<std::pair<const CTrack*, CTrack*>>& copies)
{
    for (const auto& [original, copy] : copies)
        for (const auto& [type, id] : original->References())
            for (const auto& [otherOriginal, otherCopy] : copies)
                if (otherOriginal->ID() == id && &otherOriginal->Movie() == &original->Movie())
                    copy->AddReference(otherCopy, type);
}

// Adds the source's tracks beside the existing ones, delayed by the given time, and leaves the
// tracks already here as they were.
int CMovie::Paste(const CMovie& source, int64_t time)
{
    if (time < 0)
        return kMovieParamErr;
    // The originals are listed first because the source may be this movie; walking its tracks
    // while CopyTrack adds more would never reach the end.
    std::vector<const CTrack*> originals;
    for (int i = 1; i <= source.CountTracks(); ++i)
        originals.push_back(source.GetIndTrack(i));
    std::vector<std::pair<const CTrack*, CTrack*>> copies;
    for (const CTrack* original : originals) {
        CTrack* copy = CopyTrack(*original);
        if (time > 0)
            copy->InsertEmptySegment(0, time);
        copies.emplace_back(original, copy);
    }
    CopyReferences(copies);
    return kMovieNoErr;
}

// Inserts a stretch of the source into the movie's time, pushing later content back. Unlike Paste,
// it continues existing tracks where it can.
int CMovie::InsertSegment(const CMovie& source, int64_t srcStart, int64_t srcDuration, int64_t destStart)
{
    if (srcStart < 0 || srcDuration <= 0 || destStart < 0)
        return kMovieParamErr;
    const int64_t destDuration = MovieScaleTime(srcDuration, m_timeScale, source.TimeScale());
    std::vector<const CTrack*> originals;
    for (int i = 1; i <= source.CountTracks(); ++i)
        originals.push_back(source.GetIndTrack(i));
    std::vector<CTrack*> untouched;
    for (const auto& track : m_tracks)
        untouched.push_back(track.get());
    std::vector<std::pair<const CTrack*, CTrack*>> made;
    for (const CTrack* original : originals) {
        CTrack* dest = nullptr;
        // Inserting from the movie into itself puts each track's stretch back into that same
        // track.
        if (&source == this) {
            dest = const_cast<CTrack*>(original);
        } else {
            for (const auto& track : m_tracks)
                if (track->Origin() == std::make_pair(source.Serial(), original->ID())) {
                    dest = track.get();
                    break;
                }
        }
        if (!dest) {
            dest = NewTrack(original->Width(), original->Height(), original->Volume());
            dest->SetEnabled(original->IsEnabled());
            dest->SetLayer(original->Layer());
            dest->UserData() = original->UserData();
            dest->SetOrigin({source.Serial(), original->ID()});
            if (const CMedia* media = original->Media()) {
                // Only the media's first data reference is taken over here; AppendFrom brings in
                // others, along with descriptions and runs, as edits need them.
                dest->NewMedia(media->Type(), media->TimeScale(), media->DataRef(1));
                dest->Media()->SetInputMap(media->InputMap());
            }
            made.emplace_back(original, dest);
        }
        std::erase(untouched, dest);
        const int err = original->InsertSegmentInto(*dest, srcStart, srcDuration, destStart);
        if (err != kMovieNoErr)
            return err;
    }
    // Tracks that received nothing get an equally long gap, so their later content stays in step
    // with the rest. Those ending by destStart have nothing to move.
    for (CTrack* track : untouched)
        if (destStart < track->Duration())
            track->InsertEmptySegment(destStart, destDuration);
    CopyReferences(made);
    return kMovieNoErr;
}

int CMovie::DeleteSegment(int64_t start, int64_t duration)
{
    if (start < 0 || duration <= 0)
        return kMovieParamErr;
    for (auto& track : m_tracks) {
        const int err = track->DeleteSegment(start, duration);
        if (err != kMovieNoErr)
            return err;
    }
    return kMovieNoErr;
}

// Finds the nearest edit boundary among enabled tracks that have edits, or -1. Going forward
// excludes the time itself, going backward includes it: with boundaries 0, 300 and 500, time 300
// gives 500 forward and 300 backward.
int64_t CMovie::NextEditTime(int64_t time, bool backward) const
{
    int64_t best = -1;
    for (const auto& track : m_tracks) {
        if (!track->IsEnabled() || track->Edits().empty())
            continue;
        int64_t boundary = 0;
        auto consider = [&](int64_t b) {
            if (backward ? b <= time && b > best : b > time && (best < 0 || b < best))
                best = b;
        };
        consider(0);
        for (const CEdit& e : track->Edits()) {
            boundary += e.duration;
            consider(boundary);
        }
    }
    return best;
}

void CMovie::SetProgressProc(CMovieProgressProc proc, intptr_t refCon)
{
    m_progress = std::move(proc);
    m_progressRefCon = refCon;
}

void CMovie::ClearProgressProc(bool /*useDefault*/)
{
    m_progress = nullptr;
    m_progressRefCon = 0;
}

// Without a procedure the answer is no error, so work that reports progress goes on; otherwise the
// procedure's own result is handed back to the caller.
int CMovie::CallProgress(int message, int operation, int32_t fraction)
{
    if (!m_progress)
        return kMovieNoErr;
    return m_progress(this, message, operation, fraction, m_progressRefCon);
}
