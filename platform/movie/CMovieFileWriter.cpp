// Writing the movie file layout: the sample data that lives in memory (or is copied into the file)
// goes into one 'mdat', followed by the 'moov' that describes it.
//
// Sound that lives in the very file being replaced keeps its place: the new 'mdat' begins with the
// old file's bytes up to the end of that sound, so the sound lies at the same offsets as before.
// Movies still open on the old file (the one written, and the open movies the caller names) read it
// by those offsets and go on reading the same sound. Sound that starts early in the old file gets a
// shorter head (no 'ftyp', then an 'mdat' header of 8 bytes); sound that cannot keep its place
// (decoded through FFmpeg, which would find a movie file at the path) refuses the save before
// anything is written.
#include "platform/movie/CMovieFile.h"

#include "platform/fs/SSameFile.h"
#include "platform/movie/CSampleDescription.h"
#include "platform/movie/internal/CAliasDataRef.h"
#include "platform/movie/internal/CBigEndian.h"
#include "platform/movie/internal/CFileReader.h"
#include "platform/movie/internal/CMovieFileLayout.h"
#include "platform/movie/internal/CSampleData.h"
#include "platform/movie/internal/CTempFile.h"

#include <algorithm>
#include <map>
#include <set>

using namespace movie_bytes;

namespace {

/** Calls `use(run)` for every run of the movie that reads a file `isFile` accepts (sound in place
    or decoded on demand). */
template <class IsFile, class Use>
void ForEachRunReading(const CMovie& movie, IsFile&& isFile, Use&& use)
{
    for (int i = 1; i <= movie.CountTracks(); ++i) {
        const CMedia* media = movie.GetIndTrack(i)->Media();
        if (!media)
            continue;
        for (const CSampleRun& run : media->Runs()) {
            if (run.kind == CSampleRun::Kind::Memory)
                continue;
            const int ref = SampleDescriptionDataRefIndex(media->SampleDescription(run.descIndex));
            if (ref < 1 || ref > media->CountDataRefs())
                continue;
            const CDataRef& data = media->DataRef(ref);
            if (!data.IsMemory() && !data.FilePath().empty() && isFile(data.FilePath()))
                use(run);
        }
    }
}

class AtomWriter
{
public:
    CBytes out;
    size_t Begin(COSType type)
    {
        const size_t at = out.size();
        Put32(out, 0);
        Put32(out, type);
        return at;
    }
    void End(size_t at) { Set32(out.data() + at, uint32_t(out.size() - at)); }
    void FullHeader(int version, uint32_t flags) { Put32(out, (uint32_t(version) << 24) | (flags & 0xFFFFFF)); }
};

// The version, dates and duration of a movie, track or media header; the 64-bit form (version 1)
// only when the duration needs it. `field` is the time scale (movie, media) or the track id, which a
// track header follows with 4 reserved bytes.
void PutTimedHeader(AtomWriter& w, uint32_t flags, uint32_t field, int64_t duration, bool trackHeader)
{
    const bool wide = duration > 0xFFFFFFFFll;
    w.FullHeader(wide ? 1 : 0, flags);
    if (wide) {
        Put64(w.out, 0);
        Put64(w.out, 0);
    } else {
        Put32(w.out, 0);
        Put32(w.out, 0);
    }
    Put32(w.out, field);
    if (trackHeader)
        Put32(w.out, 0);
    if (wide)
        Put64(w.out, uint64_t(duration));
    else
        Put32(w.out, uint32_t(duration));
}

const uint32_t kIdentityMatrix[9] = {0x00010000, 0, 0, 0, 0x00010000, 0, 0, 0, 0x40000000};

void PutMatrix(CBytes& out)
{
    for (uint32_t v : kIdentityMatrix)
        Put32(out, v);
}

// A media header's graphics mode (dither copy) and its operation colour (mid grey).
void PutGraphicsMode(CBytes& out)
{
    Put16(out, 0x40);
    for (int i = 0; i < 3; ++i)
        Put16(out, 0x8000);
}

// Bytes to place in the new file's 'mdat': from memory, or copied from a file.
struct Piece
{
    const CBytes* memory = nullptr;
    std::string path;
    int64_t offset = 0;
    int64_t size = 0;
};

struct ChunkOut
{
    int64_t offset = 0;
    uint32_t samples = 0;
    uint32_t desc = 0;
};

struct DecodedOut
{
    uint32_t chunk = 0;
    uint32_t stream = 0;
    int64_t streamStart = 0;
};

struct DataRefOut
{
    bool self = false;
    CDataRef ref;
};

// A stretch of a run written on its own: from `mediaTime`, `length` frames.
struct PartPiece
{
    size_t run = 0;
    int64_t mediaTime = 0;
    int64_t length = 0;
};

// The sample tables of one media as they will be written.
struct MediaOut
{
    std::vector<DataRefOut> dataRefs;
    std::vector<CBytes> descriptions;
    std::vector<ChunkOut> chunks;
    std::vector<std::pair<uint32_t, uint32_t>> times;  // (count, delta)
    bool constantSize = true;
    uint32_t sampleSize = 1;
    std::vector<uint32_t> sizes;
    uint64_t sampleCount = 0;
    std::vector<DecodedOut> decoded;
    // A track written in parts (see PartsOf): this part's track id, edits and media duration; the
    // first part carries the track's references, user data and input map.
    bool part = false;
    uint32_t partID = 0;
    std::vector<CEdit> partEdits;
    std::vector<PartPiece> partPieces;  // the stretches of the track's runs it plays, in order
    int64_t partDuration = 0;
    bool firstPart = true;

    void AddTime(uint64_t count, int64_t delta)
    {
        while (count > 0) {
            const uint32_t n = uint32_t(std::min<uint64_t>(count, 0xFFFFFFFFu));
            if (!times.empty() && times.back().second == uint32_t(delta) && times.back().first <= 0xFFFFFFFFu - n)
                times.back().first += n;
            else
                times.emplace_back(n, uint32_t(delta));
            count -= n;
        }
        sampleCount += 0;  // counted by the caller
    }
};

// The data references of a sound media's runs, in order of first use, when every run is sound in
// place in another file; empty otherwise. A track of sound from several files is written in parts
// (PartsOf): readers of the format take one data reference per track.
std::vector<int> FilesOfSound(const CMedia& media, const std::string& moviePath)
{
    std::vector<int> files;
    if (media.Type() != kSoundMediaType || media.Track().Movie().TimeScale() != media.TimeScale())
        return files;
    for (const CSampleRun& run : media.Runs()) {
        const int ref = SampleDescriptionDataRefIndex(media.SampleDescription(run.descIndex));
        const std::string path = media.DataRef(ref).FilePath();
        if (run.kind != CSampleRun::Kind::FileBytes || path.empty() || fsys::IsSameFile(path, moviePath))
            return {};
        if (std::find(files.begin(), files.end(), ref) == files.end())
            files.push_back(ref);
    }
    return files;
}

// The parts of a track of sound from several files: each part is a stretch of the track's time
// line that one file fills without a break, its pieces laid one after another in the part's media
// (a piece starts a new chunk), played by one edit after an empty one up to its start. Readers that
// take one data reference per track, and play an edit list exactly only when its media edits follow
// each other without a gap, play every part as the track plays it. Only for a track whose movie
// counts in its media's scale (each edit's length is then its media's length).
struct TrackPart
{
    int ref = 0;
    int64_t start = 0;
    int64_t length = 0;
    std::vector<PartPiece> pieces;
};

std::vector<TrackPart> PartsOf(const CTrack& track)
{
    const CMedia& media = *track.Media();
    const std::vector<CSampleRun>& runs = media.Runs();
    std::vector<TrackPart> parts;
    int64_t time = 0;
    for (const CEdit& e : track.Edits()) {
        for (int64_t at = e.mediaTime, left = e.mediaTime < 0 ? 0 : e.duration; left > 0;) {
            const int r = media.FindRun(at);
            const int64_t n = r >= 0 ? std::min(left, runs[size_t(r)].End() - at) : left;
            if (r >= 0) {
                const int ref = SampleDescriptionDataRefIndex(media.SampleDescription(runs[size_t(r)].descIndex));
                if (parts.empty() || parts.back().ref != ref || parts.back().start + parts.back().length != time)
                    parts.push_back(TrackPart{ref, time, 0, {}});
                parts.back().pieces.push_back(PartPiece{size_t(r), at, n});
                parts.back().length += n;
            }
            at += n;
            left -= n;
            time += n;
        }
        if (e.mediaTime < 0)
            time += e.duration;
    }
    return parts;
}

// How the new file begins: an 'ftyp' and an 'mdat' header of 16 bytes, or, when sound of the old
// file must keep an earlier place, only the 'mdat' header (16 bytes, or 8 when its size fits).
enum class HeadLayout { Typed, Wide, Short };

constexpr int64_t kShortHeadBytes = 8;
constexpr int64_t kWideHeadBytes = 16;

class MovieWriter
{
public:
    MovieWriter(const CMovie& movie, const std::string& path, bool selfContained, const std::vector<const CMovie*>& openMovies)
        : m_movie(movie), m_path(path), m_selfContained(selfContained), m_openMovies(openMovies)
    {
    }
    int Write();
    /** The source file that could not be read whole, after Write failed with kErrMovieSourceCut. */
    const std::string& UnreadableSource() const { return m_unreadable; }

private:
    /** kErrMovieSourceCut, noting the file. */
    int Unreadable(const std::string& file)
    {
        m_unreadable = file;
        return kErrMovieSourceCut;
    }
    /** The bytes of the file being replaced that the movie and the open movies read in place, as
        [low, high) (low < 0: none); kErrMovieSoundInTarget when one of them decodes that file. */
    int FindSoundInPlace(int64_t& low, int64_t& high);
    bool IsTarget(const std::string& file);
    /** Chooses the head so that the new 'mdat' begins at or before `low`; false when none does. */
    bool ChooseHead(int64_t low, int64_t headWithType);
    /** The old file's bytes from where the new 'mdat' begins up to `high` become the first piece,
        so that the sound there keeps its offsets. */
    void KeepSoundInPlace(int64_t high);
    /** Plans the media's tables; with `onlyRef`, only the runs (and the description and data
        reference) of that data reference. */
    void PlanMedia(const CMedia& media, MediaOut& out, int onlyRef = 0);
    int64_t Place(Piece piece);
    /** The bytes lie in the file's sample data (a movie file's 'mdat', a WAVE file's 'data'). */
    bool IsSampleData(const std::string& file, int64_t offset, int64_t bytes);
    void WriteTrack(AtomWriter& w, const CTrack& track, const MediaOut& media);
    void WriteSampleTable(AtomWriter& w, const CMedia& media, const MediaOut& out);

    const CMovie& m_movie;
    std::string m_path;
    bool m_selfContained;
    const std::vector<const CMovie*>& m_openMovies;
    std::map<std::string, bool> m_isTarget;  // by data reference path
    HeadLayout m_head = HeadLayout::Typed;
    std::vector<Piece> m_pieces;
    int64_t m_mdatSize = 0;
    int64_t m_mdatStart = 0;  // file offset of the first 'mdat' payload byte
    std::map<std::string, std::vector<std::pair<int64_t, int64_t>>> m_sampleData;  // by file
    int m_error = kMovieNoErr;  // a run that cannot be copied
    bool m_inPlace = false;   // sound of the file being replaced keeps its offsets
    std::string m_unreadable;
};

bool MovieWriter::IsSampleData(const std::string& file, int64_t offset, int64_t bytes)
{
    auto it = m_sampleData.find(file);
    if (it == m_sampleData.end()) {
        CFileReader reader;
        if (reader.Open(file) != kMovieNoErr)
            return false;
        it = m_sampleData.emplace(file, SampleDataRanges(reader)).first;
    }
    return LiesInSampleData(it->second, offset, bytes);
}

bool MovieWriter::IsTarget(const std::string& file)
{
    auto it = m_isTarget.find(file);
    if (it == m_isTarget.end())
        it = m_isTarget.emplace(file, fsys::IsSameFile(file, m_path)).first;
    return it->second;
}

int MovieWriter::FindSoundInPlace(int64_t& low, int64_t& high)
{
    low = -1;
    high = 0;
    std::vector<const CMovie*> movies = {&m_movie};
    for (const CMovie* open : m_openMovies)
        if (open && open != &m_movie)
            movies.push_back(open);
    bool decoded = false;
    const auto isTarget = [&](const std::string& file) { return IsTarget(file); };
    for (const CMovie* movie : movies) {
        ForEachRunReading(*movie, isTarget, [&](const CSampleRun& run) {
            // A stream decoded on demand would be read anew from a movie file at its path.
            decoded = decoded || run.kind == CSampleRun::Kind::Decoded;
            if (run.kind != CSampleRun::Kind::FileBytes || run.duration <= 0 || run.frameSize <= 0)
                return;
            low = low < 0 ? run.offset : std::min(low, run.offset);
            high = std::max(high, run.offset + run.duration * run.frameSize);
        });
    }
    return decoded ? kErrMovieSoundInTarget : kMovieNoErr;
}

bool MovieWriter::ChooseHead(int64_t low, int64_t headWithType)
{
    if (low < 0 || low >= headWithType)
        m_head = HeadLayout::Typed;
    else if (low >= kWideHeadBytes)
        m_head = HeadLayout::Wide;
    else if (low >= kShortHeadBytes)
        m_head = HeadLayout::Short;
    else
        return false;
    m_mdatStart = m_head == HeadLayout::Typed ? headWithType : m_head == HeadLayout::Wide ? kWideHeadBytes : kShortHeadBytes;
    return true;
}

void MovieWriter::KeepSoundInPlace(int64_t high)
{
    // Sound said to lie past the end of the old file was never there to read.
    CFileReader old;
    if (old.Open(m_path) == kMovieNoErr)
        high = std::min(high, old.Size());
    m_inPlace = true;
    if (high > m_mdatStart)
        Place(Piece{nullptr, m_path, m_mdatStart, high - m_mdatStart});
}

int64_t MovieWriter::Place(Piece piece)
{
    const int64_t at = m_mdatStart + m_mdatSize;
    m_mdatSize += piece.size;
    m_pieces.push_back(std::move(piece));
    return at;
}

void MovieWriter::PlanMedia(const CMedia& media, MediaOut& out, int onlyRef)
{
    const bool sound = media.Type() == kSoundMediaType;
    const auto refOf = [&](int descIndex) { return SampleDescriptionDataRefIndex(media.SampleDescription(descIndex)); };
    // Description numbers as written: all of them, or those of the one reference.
    std::vector<uint32_t> descMap(size_t(media.CountSampleDescriptions()) + 1, 0);
    for (uint32_t i = 1, next = 1; i < descMap.size(); ++i)
        if (onlyRef == 0 || refOf(int(i)) == onlyRef)
            descMap[i] = next++;
    const auto writtenDesc = [&](int descIndex) {
        return descIndex >= 1 && size_t(descIndex) < descMap.size() ? descMap[size_t(descIndex)] : uint32_t(1);
    };
    std::vector<uint32_t> refMap(size_t(media.CountDataRefs()) + 1, 0);
    uint32_t selfRef = 0;
    auto selfIndex = [&] {
        if (selfRef == 0) {
            out.dataRefs.push_back(DataRefOut{true, CDataRef::InMemory()});
            selfRef = uint32_t(out.dataRefs.size());
        }
        return selfRef;
    };
    std::vector<bool> embedded(size_t(media.CountDataRefs()) + 1, false);
    std::set<int> decodedRefs;  // files of decoded streams always stay references
    for (const CSampleRun& run : media.Runs())
        if (run.kind == CSampleRun::Kind::Decoded)
            decodedRefs.insert(SampleDescriptionDataRefIndex(media.SampleDescription(run.descIndex)));
    // Other files first, this file after them: readers that skip the entry naming this file then
    // still number the others as written.
    std::vector<int> selfRefs;
    for (int i = 1; i <= media.CountDataRefs(); ++i) {
        if (onlyRef != 0 && i != onlyRef)
            continue;
        const CDataRef& ref = media.DataRef(i);
        const std::string file = ref.FilePath();
        if (ref.IsMemory() || (!file.empty() && ((m_selfContained && !decodedRefs.count(i)) || IsTarget(file)))) {
            selfRefs.push_back(i);
            embedded[size_t(i)] = !ref.IsMemory();
        } else {
            out.dataRefs.push_back(DataRefOut{false, ref});
            refMap[size_t(i)] = uint32_t(out.dataRefs.size());
        }
    }
    for (const int i : selfRefs)
        refMap[size_t(i)] = selfIndex();
    if (out.dataRefs.empty())
        selfIndex();
    // Descriptions keep their numbers; a stored sample whose description names a file gets a copy
    // that names this file.
    std::map<int, uint32_t> selfCopies;
    for (int i = 1; i <= media.CountSampleDescriptions(); ++i) {
        if (descMap[size_t(i)] == 0)
            continue;
        CBytes desc = media.SampleDescription(i);
        const int ref = SampleDescriptionDataRefIndex(desc);
        SetSampleDescriptionDataRefIndex(desc, int(ref >= 1 && ref < int(refMap.size()) && refMap[size_t(ref)] ? refMap[size_t(ref)] : 1));
        out.descriptions.push_back(desc);
    }
    if (out.descriptions.empty() && sound)
        out.descriptions.push_back(MakeSoundDescription(2, 16, uint32_t(std::min(media.TimeScale(), 65535))));
    auto descForStored = [&](int descIndex) -> uint32_t {
        const CBytes& desc = media.SampleDescription(descIndex);
        const int ref = SampleDescriptionDataRefIndex(desc);
        const bool isSelf = ref >= 1 && ref < int(refMap.size()) && out.dataRefs[refMap[size_t(ref)] - 1].self;
        if (isSelf)
            return writtenDesc(descIndex);
        auto it = selfCopies.find(descIndex);
        if (it != selfCopies.end())
            return it->second;
        CBytes copy = desc;
        SetSampleDescriptionDataRefIndex(copy, int(selfIndex()));
        out.descriptions.push_back(copy);
        return selfCopies[descIndex] = uint32_t(out.descriptions.size());
    };

    out.constantSize = sound;
    out.sampleSize = sound ? 1 : 0;
    // A part lays its stretches one after another, each as a run of its own.
    std::vector<CSampleRun> pieces;
    for (const PartPiece& piece : out.partPieces) {
        CSampleRun run = media.Runs()[piece.run];
        run.offset += (piece.mediaTime - run.mediaStart) * run.frameSize;
        run.mediaStart = 0;
        run.duration = piece.length;
        run.bytes = piece.length * run.frameSize;
        pieces.push_back(run);
    }
    for (const CSampleRun& run : onlyRef != 0 ? pieces : media.Runs()) {
        const CBytes& desc = media.SampleDescription(run.descIndex);
        const int ref = SampleDescriptionDataRefIndex(desc);
        if (onlyRef != 0 && ref != onlyRef)
            continue;
        const bool embed = ref >= 1 && ref < int(embedded.size()) && embedded[size_t(ref)];
        if (run.kind == CSampleRun::Kind::FileBytes) {
            const int64_t frames = run.duration;
            if (frames <= 0 || run.frameSize <= 0)
                continue;
            int64_t base = run.offset;
            if (embed) {
                // Only bytes the referenced media file holds as sample data are copied, or kept
                // in place when they lie in the file being replaced.
                const std::string file = media.DataRef(ref).FilePath();
                if (!IsSampleData(file, run.offset, frames * run.frameSize)) {
                    // A file that no longer holds the bytes at all was cut (or went) since the
                    // movie was made; one that holds them outside its sample data is refused.
                    CFileReader reader;
                    const bool cut = reader.Open(file) != kMovieNoErr ||
                                     reader.Size() - run.offset < frames * run.frameSize;
                    if (m_error == kMovieNoErr)
                        m_error = cut ? Unreadable(file) : kMovieBadDataErr;
                    continue;
                }
                if (!m_inPlace || !IsTarget(file))
                    base = Place(Piece{nullptr, file, run.offset, frames * run.frameSize});
            }
            const int64_t perChunk = std::max<int64_t>(1, run.chunkBytes / run.frameSize);
            const int64_t chunkBytes = perChunk * run.frameSize;
            for (int64_t done = 0, c = 0; done < frames; ++c) {
                const int64_t n = std::min(perChunk, frames - done);
                out.chunks.push_back(ChunkOut{base + c * chunkBytes, uint32_t(n), writtenDesc(run.descIndex)});
                done += n;
            }
            out.AddTime(uint64_t(frames), 1);
            out.sampleCount += uint64_t(frames);
        } else if (run.kind == CSampleRun::Kind::Memory) {
            const uint32_t d = descForStored(run.descIndex);
            const int64_t size = run.data ? int64_t(run.data->size()) : 0;
            const int64_t at = Place(Piece{run.data.get(), std::string(), 0, size});
            out.chunks.push_back(ChunkOut{at, uint32_t(run.sampleCount), d});
            out.AddTime(uint64_t(run.sampleCount), run.sampleDuration);
            out.sampleCount += uint64_t(run.sampleCount);
            if (!sound) {
                const int64_t each = size / run.sampleCount;
                for (int32_t i = 0; i < run.sampleCount; ++i)
                    out.sizes.push_back(uint32_t(i + 1 < run.sampleCount ? each : size - each * (run.sampleCount - 1)));
            }
        } else {
            out.chunks.push_back(ChunkOut{0, 1, writtenDesc(run.descIndex)});
            out.decoded.push_back(DecodedOut{uint32_t(out.chunks.size()), uint32_t(run.streamIndex), run.streamStart});
            out.AddTime(1, run.duration);
            out.sampleCount += 1;
            if (!sound)
                out.sizes.push_back(0);
        }
    }
}

void MovieWriter::WriteSampleTable(AtomWriter& w, const CMedia& media, const MediaOut& m)
{
    (void)media;
    const size_t stbl = w.Begin(MovieType("stbl"));
    {
        const size_t a = w.Begin(MovieType("stsd"));
        w.FullHeader(0, 0);
        Put32(w.out, uint32_t(m.descriptions.size()));
        for (const CBytes& d : m.descriptions) {
            CBytes entry = d;
            if (entry.size() >= 4)
                Set32(entry.data(), uint32_t(entry.size()));
            w.out.insert(w.out.end(), entry.begin(), entry.end());
        }
        w.End(a);
    }
    {
        const size_t a = w.Begin(MovieType("stts"));
        w.FullHeader(0, 0);
        Put32(w.out, uint32_t(m.times.size()));
        for (const auto& [count, delta] : m.times) {
            Put32(w.out, count);
            Put32(w.out, delta);
        }
        w.End(a);
    }
    {
        const size_t a = w.Begin(MovieType("stsc"));
        w.FullHeader(0, 0);
        const size_t countAt = w.out.size();
        Put32(w.out, 0);
        uint32_t entries = 0;
        for (size_t i = 0; i < m.chunks.size(); ++i) {
            if (i > 0 && m.chunks[i].samples == m.chunks[i - 1].samples && m.chunks[i].desc == m.chunks[i - 1].desc)
                continue;
            Put32(w.out, uint32_t(i + 1));
            Put32(w.out, m.chunks[i].samples);
            Put32(w.out, m.chunks[i].desc);
            ++entries;
        }
        Set32(w.out.data() + countAt, entries);
        w.End(a);
    }
    {
        const size_t a = w.Begin(MovieType("stsz"));
        w.FullHeader(0, 0);
        if (m.constantSize) {
            Put32(w.out, m.sampleSize);
            Put32(w.out, uint32_t(std::min<uint64_t>(m.sampleCount, 0xFFFFFFFFu)));
        } else {
            Put32(w.out, 0);
            Put32(w.out, uint32_t(m.sizes.size()));
            for (uint32_t s : m.sizes)
                Put32(w.out, s);
        }
        w.End(a);
    }
    {
        const bool wide = std::any_of(m.chunks.begin(), m.chunks.end(), [](const ChunkOut& c) { return c.offset > 0xFFFFFFFFll; });
        const size_t a = w.Begin(wide ? MovieType("co64") : MovieType("stco"));
        w.FullHeader(0, 0);
        Put32(w.out, uint32_t(m.chunks.size()));
        for (const ChunkOut& c : m.chunks) {
            if (wide)
                Put64(w.out, uint64_t(c.offset));
            else
                Put32(w.out, uint32_t(c.offset));
        }
        w.End(a);
    }
    if (!m.decoded.empty()) {
        const size_t a = w.Begin(kPrivateDecodedRuns);
        w.FullHeader(0, 0);
        Put32(w.out, uint32_t(m.decoded.size()));
        for (const DecodedOut& d : m.decoded) {
            Put32(w.out, d.chunk);
            Put32(w.out, d.stream);
            Put64(w.out, uint64_t(d.streamStart));
        }
        w.End(a);
    }
    w.End(stbl);
}

void PutUserData(AtomWriter& w, const CUserData& data)
{
    if (data.IsEmpty())
        return;
    const size_t udta = w.Begin(MovieType("udta"));
    for (const CUserData::Item& item : data.Items()) {
        const size_t a = w.Begin(item.type);
        w.out.insert(w.out.end(), item.data.begin(), item.data.end());
        w.End(a);
    }
    w.End(udta);
}

void PutPascalString(CBytes& out, const std::string& text)
{
    Put8(out, uint32_t(text.size()));
    PutBytes(out, text.data(), text.size());
}

void MovieWriter::WriteTrack(AtomWriter& w, const CTrack& track, const MediaOut& m)
{
    const CMedia& media = *track.Media();
    const std::vector<CEdit>& edits = m.part ? m.partEdits : track.Edits();
    int64_t trackDuration = 0;
    for (const CEdit& e : edits)
        trackDuration += e.duration;
    const size_t trak = w.Begin(MovieType("trak"));
    {
        const size_t a = w.Begin(MovieType("tkhd"));
        PutTimedHeader(w, (track.IsEnabled() ? 1 : 0) | 2 | 4, m.part ? m.partID : track.ID(), trackDuration, true);
        PutZeros(w.out, 8);
        Put16(w.out, uint16_t(track.Layer()));
        Put16(w.out, 0);  // alternate group
        Put16(w.out, uint16_t(track.Volume()));
        Put16(w.out, 0);
        PutMatrix(w.out);
        Put32(w.out, uint32_t(track.Width()) << 16);
        Put32(w.out, uint32_t(track.Height()) << 16);
        w.End(a);
    }
    {
        const bool wide = std::any_of(edits.begin(), edits.end(), [](const CEdit& e) {
            return e.duration > 0xFFFFFFFFll || e.mediaTime > 0x7FFFFFFFll;
        });
        const size_t edts = w.Begin(MovieType("edts"));
        const size_t elst = w.Begin(MovieType("elst"));
        w.FullHeader(wide ? 1 : 0, 0);
        Put32(w.out, uint32_t(edits.size()));
        for (const CEdit& e : edits) {
            if (wide) {
                Put64(w.out, uint64_t(e.duration));
                Put64(w.out, uint64_t(e.mediaTime));
            } else {
                Put32(w.out, uint32_t(e.duration));
                Put32(w.out, uint32_t(int32_t(e.mediaTime)));
            }
            Put32(w.out, 0x00010000);
        }
        w.End(elst);
        w.End(edts);
    }
    // References to tracks that are written, grouped by type in order of first appearance.
    std::vector<COSType> types;
    for (const auto& [type, id] : track.References())
        if (m.firstPart && std::find(types.begin(), types.end(), type) == types.end())
            types.push_back(type);
    if (!types.empty()) {
        const size_t tref = w.Begin(MovieType("tref"));
        for (COSType type : types) {
            const size_t a = w.Begin(type);
            for (const auto& [t, id] : track.References()) {
                const CTrack* target = m_movie.GetTrack(id);
                if (t == type && target && target->Media())
                    Put32(w.out, id);
            }
            w.End(a);
        }
        w.End(tref);
    }
    if (m.firstPart)
        PutUserData(w, track.UserData());
    const size_t mdia = w.Begin(MovieType("mdia"));
    {
        const size_t a = w.Begin(MovieType("mdhd"));
        PutTimedHeader(w, 0, uint32_t(media.TimeScale()), m.part ? m.partDuration : media.Duration(), false);
        Put16(w.out, 0);  // language
        Put16(w.out, 0);  // quality
        w.End(a);
    }
    {
        const size_t a = w.Begin(MovieType("hdlr"));
        w.FullHeader(0, 0);
        Put32(w.out, MovieType("mhlr"));
        Put32(w.out, media.Type());
        PutZeros(w.out, 12);
        PutPascalString(w.out, media.Type() == kSoundMediaType   ? "Sound Media Handler"
                               : media.Type() == kVideoMediaType ? "Video Media Handler"
                               : media.Type() == kTextMediaType  ? "Text Media Handler"
                                                                 : "Media Handler");
        w.End(a);
    }
    if (m.firstPart && !media.InputMap().empty()) {
        const size_t a = w.Begin(MovieType("imap"));
        PutBytes(w.out, media.InputMap().data(), media.InputMap().size());
        w.End(a);
    }
    const size_t minf = w.Begin(MovieType("minf"));
    if (media.Type() == kSoundMediaType) {
        const size_t a = w.Begin(MovieType("smhd"));
        w.FullHeader(0, 0);
        Put32(w.out, 0);
        w.End(a);
    } else if (media.Type() == kVideoMediaType) {
        const size_t a = w.Begin(MovieType("vmhd"));
        w.FullHeader(0, 1);
        PutGraphicsMode(w.out);
        w.End(a);
    } else {
        const size_t gmhd = w.Begin(MovieType("gmhd"));
        const size_t gmin = w.Begin(MovieType("gmin"));
        w.FullHeader(0, 0);
        PutGraphicsMode(w.out);
        Put32(w.out, 0);
        w.End(gmin);
        if (media.Type() == kTextMediaType) {
            const size_t text = w.Begin(MovieType("text"));
            PutMatrix(w.out);
            w.End(text);
        }
        w.End(gmhd);
    }
    {
        const size_t a = w.Begin(MovieType("hdlr"));
        w.FullHeader(0, 0);
        Put32(w.out, MovieType("dhlr"));
        Put32(w.out, kAliasDataRefType);
        PutZeros(w.out, 12);
        PutPascalString(w.out, "Alias Data Handler");
        w.End(a);
    }
    {
        const size_t dinf = w.Begin(MovieType("dinf"));
        const size_t dref = w.Begin(MovieType("dref"));
        w.FullHeader(0, 0);
        Put32(w.out, uint32_t(m.dataRefs.size()));
        for (const DataRefOut& r : m.dataRefs) {
            // A file, whether named by path or by "file:" URL, is written as its alias record.
            const std::string file = r.self ? std::string() : r.ref.FilePath();
            const size_t a = w.Begin(r.self || !file.empty() ? kAliasDataRefType : r.ref.type);
            w.FullHeader(0, r.self ? 1 : 0);
            if (!file.empty()) {
                const CBytes alias = MakeAliasRecord(file, m_path);
                PutBytes(w.out, alias.data(), alias.size());
            } else if (!r.self) {
                PutBytes(w.out, r.ref.data.data(), r.ref.data.size());
            }
            w.End(a);
        }
        w.End(dref);
        w.End(dinf);
    }
    WriteSampleTable(w, media, m);
    w.End(minf);
    w.End(mdia);
    w.End(trak);
}

int MovieWriter::Write()
{
    AtomWriter head;
    {
        const size_t ftyp = head.Begin(MovieType("ftyp"));
        Put32(head.out, MovieType("qt  "));
        Put32(head.out, 0x20050300);
        Put32(head.out, MovieType("qt  "));
        head.End(ftyp);
    }
    int64_t low = -1, high = 0;
    if (const int err = FindSoundInPlace(low, high); err != kMovieNoErr)
        return err;
    if (!ChooseHead(low, int64_t(head.out.size()) + kWideHeadBytes))
        return kErrMovieSoundInTarget;
    if (m_head != HeadLayout::Typed)
        head.out.clear();
    if (low >= 0)
        KeepSoundInPlace(high);

    std::vector<const CTrack*> tracks;
    std::vector<MediaOut> media;
    uint32_t nextID = 1;
    for (int i = 1; i <= m_movie.CountTracks(); ++i)
        nextID = std::max(nextID, m_movie.GetIndTrack(i)->ID() + 1);
    for (int i = 1; i <= m_movie.CountTracks(); ++i) {
        const CTrack* track = m_movie.GetIndTrack(i);
        if (!track->Media())
            continue;
        const std::vector<int> files = m_selfContained ? std::vector<int>() : FilesOfSound(*track->Media(), m_path);
        const std::vector<TrackPart> parts = files.size() < 2 ? std::vector<TrackPart>() : PartsOf(*track);
        if (parts.empty()) {
            tracks.push_back(track);
            media.emplace_back();
            PlanMedia(*track->Media(), media.back());
            continue;
        }
        for (size_t f = 0; f < parts.size(); ++f) {
            tracks.push_back(track);
            media.emplace_back();
            MediaOut& part = media.back();
            part.partPieces = parts[f].pieces;
            if (parts[f].start > 0)
                part.partEdits.push_back(CEdit{parts[f].start, -1});
            part.partEdits.push_back(CEdit{parts[f].length, 0});
            part.partDuration = parts[f].length;
            PlanMedia(*track->Media(), part, parts[f].ref);
            part.part = true;
            part.firstPart = f == 0;
            part.partID = f == 0 ? track->ID() : nextID++;
        }
    }
    if (m_error != kMovieNoErr)
        return m_error;
    if (m_head == HeadLayout::Short) {
        // 'mdat' with a 32-bit size: sound of the old file begins 8 bytes in.
        if (kShortHeadBytes + m_mdatSize > 0xFFFFFFFFll)
            return kErrMovieSoundInTarget;
        Put32(head.out, uint32_t(kShortHeadBytes + m_mdatSize));
        Put32(head.out, MovieType("mdat"));
    } else {
        // 'mdat' with a 64-bit size.
        Put32(head.out, 1);
        Put32(head.out, MovieType("mdat"));
        Put64(head.out, uint64_t(kWideHeadBytes + m_mdatSize));
    }

    AtomWriter moov;
    const size_t moovAt = moov.Begin(MovieType("moov"));
    {
        const size_t a = moov.Begin(MovieType("mvhd"));
        PutTimedHeader(moov, 0, uint32_t(m_movie.TimeScale()), m_movie.Duration(), false);
        Put32(moov.out, 0x00010000);                      // preferred rate
        Put16(moov.out, uint16_t(m_movie.Volume()));      // preferred volume, 8.8
        PutZeros(moov.out, 10);
        PutMatrix(moov.out);
        Put32(moov.out, 0);                               // preview time
        Put32(moov.out, 0);                               // preview duration
        Put32(moov.out, 0);                               // poster time
        Put32(moov.out, uint32_t(std::clamp<int64_t>(m_movie.SelectionStart(), 0, 0xFFFFFFFFll)));
        Put32(moov.out, uint32_t(std::clamp<int64_t>(m_movie.SelectionDuration(), 0, 0xFFFFFFFFll)));
        Put32(moov.out, uint32_t(std::clamp<int64_t>(m_movie.Time(), 0, 0xFFFFFFFFll)));
        uint32_t next = 1;
        for (size_t i = 0; i < tracks.size(); ++i)
            next = std::max(next, (media[i].part ? media[i].partID : tracks[i]->ID()) + 1);
        Put32(moov.out, next);
        moov.End(a);
    }
    for (size_t i = 0; i < tracks.size(); ++i)
        WriteTrack(moov, *tracks[i], media[i]);
    PutUserData(moov, m_movie.UserData());
    moov.End(moovAt);

    CTempFile temp(m_path);
    if (temp.Create() < 0)
        return temp.Error();
    if (!temp.Write(head.out.data(), head.out.size()))
        return temp.Error();
    std::vector<uint8_t> buffer;
    for (const Piece& piece : m_pieces) {
        if (piece.memory) {
            if (!temp.Write(piece.memory->data(), piece.memory->size()))
                return temp.Error();
            continue;
        }
        // Every byte of the piece is read, or the write fails: a source cut since the movie was
        // made (or a failing disk) never becomes silence in the new file.
        CFileReader source;
        if (source.Open(piece.path) != kMovieNoErr)
            return Unreadable(piece.path);
        buffer.resize(1 << 20);
        for (int64_t done = 0; done < piece.size;) {
            const size_t n = size_t(std::min<int64_t>(int64_t(buffer.size()), piece.size - done));
            if (source.ReadSomeAt(piece.offset + done, buffer.data(), n) != n)
                return Unreadable(piece.path);
            if (!temp.Write(buffer.data(), n))
                return temp.Error();
            done += int64_t(n);
        }
    }
    if (!temp.Write(moov.out.data(), moov.out.size()))
        return temp.Error();
    return temp.Commit();
}

}  // namespace

bool MovieReadsFile(const CMovie& movie, const std::string& path)
{
    bool reads = false;
    std::map<std::string, bool> same;  // by data reference path
    ForEachRunReading(
        movie,
        [&](const std::string& file) {
            auto it = same.find(file);
            return it != same.end() ? it->second : same.emplace(file, fsys::IsSameFile(file, path)).first->second;
        },
        [&](const CSampleRun&) { reads = true; });
    return reads;
}

int WriteMovieFile(const CMovie& movie, const std::string& path, const std::vector<const CMovie*>& openMovies,
                   std::string* unreadable)
{
    if (path.empty())
        return kMovieParamErr;
    MovieWriter writer(movie, path, false, openMovies);
    const int result = writer.Write();
    if (unreadable)
        *unreadable = writer.UnreadableSource();
    return result;
}

int FlattenMovieFile(const CMovie& movie, const std::string& path, const std::vector<const CMovie*>& openMovies,
                     std::string* unreadable)
{
    if (path.empty())
        return kMovieParamErr;
    MovieWriter writer(movie, path, true, openMovies);
    const int result = writer.Write();
    if (unreadable)
        *unreadable = writer.UnreadableSource();
    return result;
}
