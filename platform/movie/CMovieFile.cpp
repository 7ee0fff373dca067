// Writing and reading the movie file layout.
#include "platform/movie/CMovieFile.h"

#include "platform/movie/CSampleDescription.h"
#include "platform/movie/internal/CBigEndian.h"
#include "platform/movie/internal/CFileReader.h"
#include "platform/movie/internal/CTempFile.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

using namespace movie_bytes;

namespace {

// Atom type of the extra table that WriteSampleTable puts at the end of 'stbl' when a media has
// decoded runs. ReadMedia looks it up by the same constant, so changing the value makes movies
// already written lose the link between chunks and streams.
constexpr COSType kPrivateDecodedRuns = MovieType("tnxr");
// Upper bound, 256 MiB, on the 'moov' payload, which Read loads into memory in one piece. The
// check comes before the buffer is sized, so a huge size field can't force a huge allocation.
constexpr int64_t kMaxMoovBytes = int64_t(256) << 20;
// Bounds on samples that are read into memory: 16 MiB for one sample here, and 64 MiB for all
// stored samples of one media below. ReadMedia gives up with kErrMovieNotAMovie when either is
// passed.
constexpr int64_t kMaxStoredSampleBytes = int64_t(16) << 20;
constexpr int64_t kMaxStoredMediaBytes = int64_t(64) << 20;

// Equal strings count as the same file even when nothing exists there yet. Different spellings are
// compared by file identity, which needs both files to exist; a file system error gives false, not
// an exception.
bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    if (a == b)
        return true;
    return std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec) && std::filesystem::equivalent(a, b, ec);
}

// --- writing ------------------------------------------------------------------------------------------

class AtomWriter
{
public:
    // The bytes built so far. Callers append payload here directly between Begin and End.
    CBytes out;
    // Writes an atom header with a zero size and returns its position, which the caller must hand
    // to End once the payload is complete. Atoms nest: an inner one has to be ended before its
    // parent, because a size is whatever lies between the position and the end of `out`.
    size_t Begin(COSType type)
    {
        const size_t at = out.size();
        Put32(out, 0);
        Put32(out, type);
        return at;
    }
    // Fills in the size left open by Begin. It counts the 8 header bytes too: an atom begun at 100
    // with 4 payload bytes ends at 112 and gets size 12.
    void End(size_t at) { Set32(out.data() + at, uint32_t(out.size() - at)); }
    // Packs the version into the top byte and the flags into the low 24 bits, so version 1 with
    // flags 7 becomes 0x01000007.
    void FullHeader(int version, uint32_t flags) { Put32(out, (uint32_t(version) << 24) | (flags & 0xFFFFFF)); }
};

// The version, dates and duration of a movie, track or media header; the 64-bit form (version 1)
// only when the duration needs it. `field` is the time scale (movie, media) or the track id, which a
// track header follows with 4 reserved bytes.
void PutTimedHeader(AtomWriter& w, uint32_t flags, uint32_t field, int64_t duration, bool trackHeader)
{
    // The limit is the largest unsigned 32-bit value. At a time scale of 44100 that is about 27
    // hours, so ordinary movies get the 32-bit form. The version written here also tells the
    // reader how wide the dates and the duration are.
    const bool wide = duration > 0xFFFFFFFFll;
    w.FullHeader(wide ? 1 : 0, flags);
    if (wide) {
        // Creation and modification dates are written as zero. Their width must follow the
        // version, since the fields after them are found by position.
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

// The first two diagonal entries are 16.16 fixed point and the last is 2.30, so 0x00010000 and
// 0x40000000 both stand for 1.0.
const uint32_t kIdentityMatrix[9] = {0x00010000, 0, 0, 0, 0x00010000, 0, 0, 0, 0x40000000};

void PutMatrix(CBytes& out)
{
    for (uint32_t v : kIdentityMatrix)
        Put32(out, v);
}

// Bytes to place in the new file's 'mdat': from memory, or copied from a file.
struct Piece
{
    // Borrowed, not owned: it points into the data of a run of the movie, so the movie must stay
    // unchanged until Write has copied the piece. When it is set, `path` and `offset` are not
    // used.
    const CBytes* memory = nullptr;
    std::string path;
    int64_t offset = 0;
    int64_t size = 0;
};

// One chunk of the sample tables. `offset` counts from the start of whichever file the
// description's data reference names: the new file for placed bytes, the outside file for bytes
// that stay where they are. `desc` is a description number counted from 1.
struct ChunkOut
{
    int64_t offset = 0;
    uint32_t samples = 0;
    uint32_t desc = 0;
};

// Ties a placeholder chunk, numbered from 1, to the decoded stream and the position in it that the
// run plays from.
struct DecodedOut
{
    uint32_t chunk = 0;
    uint32_t stream = 0;
    int64_t streamStart = 0;
};

// With `self` set the entry is written as a reference to the new file itself, without data, and
// `ref` is ignored.
struct DataRefOut
{
    bool self = false;
    CDataRef ref;
};

// The sample tables of one media as they will be written.
struct MediaOut
{
    std::vector<DataRefOut> dataRefs;
    std::vector<CBytes> descriptions;
    std::vector<ChunkOut> chunks;
    // Neighbouring entries with equal delta are merged by AddTime, so a long sound usually needs a
    // single entry.
    std::vector<std::pair<uint32_t, uint32_t>> times;  // (count, delta)
    // True for sound: 'stsz' then holds one size for all samples and `sizes` stays empty. Other
    // media list a size for each sample in `sizes`, in the order of the samples in `chunks`.
    bool constantSize = true;
    uint32_t sampleSize = 1;
    std::vector<uint32_t> sizes;
    uint64_t sampleCount = 0;
    std::vector<DecodedOut> decoded;

    // Appends `count` samples of duration `delta` in run-length form: (5, 1) followed by (3, 1)
    // gives one entry (8, 1). Counts are 32-bit in the file, so a larger count is split, and an
    // entry that would overflow is left as it is and a new one started.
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

// Builds a movie file in two steps, because the sample tables hold absolute offsets: planning
// gives each piece of sample data its place in 'mdat', and the atoms and data are then written to
// match. One object serves one Write call, since the planned pieces pile up in it.
class MovieWriter
{
public:
    MovieWriter(const CMovie& movie, const std::string& path, bool selfContained)
        : m_movie(movie), m_path(path), m_selfContained(selfContained)
    {
    }
    int Write();

private:
    void PlanMedia(const CMedia& media, MediaOut& out);
    int64_t Place(Piece piece);
    void WriteTrack(AtomWriter& w, const CTrack& track, const MediaOut& media);
    void WriteSampleTable(AtomWriter& w, const CMedia& media, const MediaOut& out);

    const CMovie& m_movie;
    std::string m_path;
    // True when flattening: the bytes of referenced files are copied in, except for files that
    // decoded streams read from.
    bool m_selfContained;
    // In the order they were placed, which is also the order they must be written in: offsets
    // already handed out depend on it.
    std::vector<Piece> m_pieces;
    int64_t m_mdatSize = 0;
    int64_t m_mdatStart = 0;  // file offset of the first 'mdat' payload byte
};

// Reserves room for a piece in 'mdat' and returns its absolute offset in the new file. m_mdatStart
// must be set first. With data starting at 36, a first piece of 100 bytes gets 36 and the next
// gets 136. No byte is copied until Write.
int64_t MovieWriter::Place(Piece piece)
{
    const int64_t at = m_mdatStart + m_mdatSize;
    m_mdatSize += piece.size;
    m_pieces.push_back(std::move(piece));
    return at;
}

// Turns a media's runs into the tables to be written, in three passes: data references are
// renumbered, then descriptions are made to use the new numbers, then each run becomes chunks,
// times and sizes. Each pass uses the maps of the one before, so the order is fixed.
void MovieWriter::PlanMedia(const CMedia& media, MediaOut& out)
{
    const bool sound = media.Type() == kSoundMediaType;
    // From the media's data reference number to the number in the new file. Both count from 1, so
    // slot 0 stays unused and 0 means no mapping.
    std::vector<uint32_t> refMap(size_t(media.CountDataRefs()) + 1, 0);
    uint32_t selfRef = 0;
    // Adds the reference to the new file on first use and returns the same number afterwards, so a
    // media has at most one. The number depends on how many references came before it.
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
    for (int i = 1; i <= media.CountDataRefs(); ++i) {
        const CDataRef& ref = media.DataRef(i);
        const std::string file = ref.FilePath();
        // Memory data has to move into the new file. So do bytes that live in the very file being
        // written, even when not flattening, because that file is about to be replaced and a
        // reference to its old offsets would point at the wrong data.
        if (ref.IsMemory() || (!file.empty() && ((m_selfContained && !decodedRefs.count(i)) || SameFile(file, m_path)))) {
            refMap[size_t(i)] = selfIndex();
            // Marks references whose file bytes must be copied. Memory references are left out, as
            // their runs carry the data themselves and are placed one by one.
            embedded[size_t(i)] = !ref.IsMemory();
        } else {
            out.dataRefs.push_back(DataRefOut{false, ref});
            refMap[size_t(i)] = uint32_t(out.dataRefs.size());
        }
    }
    // A media without data references still gets one, so that reference number 1, the fallback for
    // descriptions below, exists.
    if (out.dataRefs.empty())
        selfIndex();
    // Descriptions keep their numbers; a stored sample whose description names a file gets a copy
    // that names this file.
    std::map<int, uint32_t> selfCopies;
    for (int i = 1; i <= media.CountSampleDescriptions(); ++i) {
        CBytes desc = media.SampleDescription(i);
        const int ref = SampleDescriptionDataRefIndex(desc);
        // A description whose reference number is out of range is pointed at reference 1, so no
        // number is written that the file doesn't define.
        SetSampleDescriptionDataRefIndex(desc, int(ref >= 1 && ref < int(refMap.size()) && refMap[size_t(ref)] ? refMap[size_t(ref)] : 1));
        out.descriptions.push_back(desc);
    }
    // A sound media without descriptions gets a default one, with its rate taken from the time
    // scale and held to 65535.
    if (out.descriptions.empty() && sound)
        out.descriptions.push_back(MakeSoundDescription(2, 16, uint32_t(std::min(media.TimeScale(), 65535))));
    // Gives the description number for a run whose data goes into the new file. If the description
    // already names that file, its own number serves. Otherwise a changed copy is added at the
    // end, where it shifts no existing number, and is reused for later runs with the same
    // description.
    auto descForStored = [&](int descIndex) -> uint32_t {
        const CBytes& desc = media.SampleDescription(descIndex);
        const int ref = SampleDescriptionDataRefIndex(desc);
        const bool isSelf = ref >= 1 && ref < int(refMap.size()) && out.dataRefs[refMap[size_t(ref)] - 1].self;
        if (isSelf)
            return uint32_t(descIndex);
        auto it = selfCopies.find(descIndex);
        if (it != selfCopies.end())
            return it->second;
        CBytes copy = desc;
        SetSampleDescriptionDataRefIndex(copy, int(selfIndex()));
        out.descriptions.push_back(copy);
        return selfCopies[descIndex] = uint32_t(out.descriptions.size());
    };

    // A sound sample is one frame and its real size follows from the description, so the size
    // table just says 1 for all of them. ReadMedia accepts 1 or the frame size here.
    out.constantSize = sound;
    out.sampleSize = sound ? 1 : 0;
    for (const CSampleRun& run : media.Runs()) {
        const CBytes& desc = media.SampleDescription(run.descIndex);
        const int ref = SampleDescriptionDataRefIndex(desc);
        const bool embed = ref >= 1 && ref < int(embedded.size()) && embedded[size_t(ref)];
        if (run.kind == CSampleRun::Kind::FileBytes) {
            const int64_t frames = run.duration;
            // Leaves out empty runs and keeps the divisions by the frame size below from dividing
            // by zero.
            if (frames <= 0 || run.frameSize <= 0)
                continue;
            int64_t base = run.offset;
            // The whole run is placed as one piece, so its chunks stay contiguous and the offsets
            // below can be computed from a single base.
            if (embed)
                base = Place(Piece{nullptr, media.DataRef(ref).FilePath(), run.offset, frames * run.frameSize});
            // Whole frames per chunk, at least one even when a frame is larger than the chunk.
            // With chunkBytes 10000 and 4-byte frames, 6000 frames become chunks of 2500, 2500 and
            // 1000 frames at base, base + 10000 and base + 20000.
            const int64_t perChunk = std::max<int64_t>(1, run.chunkBytes / run.frameSize);
            const int64_t chunkBytes = perChunk * run.frameSize;
            for (int64_t done = 0, c = 0; done < frames; ++c) {
                const int64_t n = std::min(perChunk, frames - done);
                out.chunks.push_back(ChunkOut{base + c * chunkBytes, uint32_t(n), uint32_t(run.descIndex)});
                done += n;
            }
            // Each frame is one sample lasting one unit of media time, which is what ReadMedia
            // insists on for sound.
            out.AddTime(uint64_t(frames), 1);
            out.sampleCount += uint64_t(frames);
        } else if (run.kind == CSampleRun::Kind::Memory) {
            const uint32_t d = descForStored(run.descIndex);
            const int64_t size = run.data ? int64_t(run.data->size()) : 0;
            const int64_t at = Place(Piece{run.data.get(), std::string(), 0, size});
            // All samples of a memory run lie back to back in one chunk, so one offset is enough
            // and the sizes separate them.
            out.chunks.push_back(ChunkOut{at, uint32_t(run.sampleCount), d});
            out.AddTime(uint64_t(run.sampleCount), run.sampleDuration);
            out.sampleCount += uint64_t(run.sampleCount);
            if (!sound) {
                // The run stores its samples' bytes together, so they are split evenly and the
                // last sample takes the remainder: 10 bytes in 3 samples give 3, 3 and 4. The sum
                // must equal the placed size, or later samples would be found at wrong positions.
                const int64_t each = size / run.sampleCount;
                for (int32_t i = 0; i < run.sampleCount; ++i)
                    out.sizes.push_back(uint32_t(i + 1 < run.sampleCount ? each : size - each * (run.sampleCount - 1)));
            }
        } else {
            // A decoded run has no bytes in the file's tables. It becomes a chunk with one sample
            // that carries the whole duration, with offset 0 as a filler; the entry in `decoded`
            // tells the reader to look at the stream instead of the offset.
            out.chunks.push_back(ChunkOut{0, 1, uint32_t(run.descIndex)});
            // Taken after the push, so the size is the number of the new chunk counted from 1, as
            // the reader counts them.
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
            // The first four bytes of a description are its own size. They are set from the actual
            // length, since a reader steps from one description to the next by that field.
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
        // The number of entries is known only after equal neighbours are dropped, so a zero holds
        // its place and is filled in below.
        const size_t countAt = w.out.size();
        Put32(w.out, 0);
        uint32_t entries = 0;
        for (size_t i = 0; i < m.chunks.size(); ++i) {
            // An entry applies until the next one, so a chunk like its predecessor needs none.
            // Chunks of 2500, 2500 and 1000 samples with one description give two entries,
            // starting at chunks 1 and 3. The description must match too, or a change of format
            // would be missed.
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
        // A nonzero size means that all samples share it and no list follows; a zero, in the other
        // branch, announces one size per sample.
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
        // The table has one width for all entries, so a single offset past 32 bits switches the
        // whole table to 'co64'.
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
    // Each entry takes 16 bytes: chunk number, stream and a 64-bit start. The atom is left out
    // when there is nothing to say, so movies without decoded runs have standard tables alone.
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

// The length goes in one byte before the text, so `text` must not exceed 255 bytes.
void PutPascalString(CBytes& out, const std::string& text)
{
    Put8(out, uint32_t(text.size()));
    PutBytes(out, text.data(), text.size());
}

// Writes one 'trak'. The track must have a media, and `m` must be the plan made for that media,
// because its chunk offsets and description numbers are copied without a check.
void MovieWriter::WriteTrack(AtomWriter& w, const CTrack& track, const MediaOut& m)
{
    const CMedia& media = *track.Media();
    const size_t trak = w.Begin(MovieType("trak"));
    {
        const size_t a = w.Begin(MovieType("tkhd"));
        // Flag 1 says the track is enabled; 2 and 4, set for every track, say that it is used in
        // the movie and in its preview.
        PutTimedHeader(w, (track.IsEnabled() ? 1 : 0) | 2 | 4, track.ID(), track.Duration(), true);
        PutZeros(w.out, 8);
        Put16(w.out, uint16_t(track.Layer()));
        Put16(w.out, 0);  // alternate group
        Put16(w.out, uint16_t(track.Volume()));
        Put16(w.out, 0);
        PutMatrix(w.out);
        // Width and height are 16.16 fixed point, so 320 is written as 0x01400000.
        Put32(w.out, uint32_t(track.Width()) << 16);
        Put32(w.out, uint32_t(track.Height()) << 16);
        w.End(a);
    }
    {
        // One edit that doesn't fit widens the whole list. The limit for the media time is half
        // that of the duration because it is a signed field: -1 marks an edit that plays nothing.
        const bool wide = std::any_of(track.Edits().begin(), track.Edits().end(), [](const CEdit& e) {
            return e.duration > 0xFFFFFFFFll || e.mediaTime > 0x7FFFFFFFll;
        });
        const size_t edts = w.Begin(MovieType("edts"));
        const size_t elst = w.Begin(MovieType("elst"));
        w.FullHeader(wide ? 1 : 0, 0);
        Put32(w.out, uint32_t(track.Edits().size()));
        for (const CEdit& e : track.Edits()) {
            if (wide) {
                Put64(w.out, uint64_t(e.duration));
                Put64(w.out, uint64_t(e.mediaTime));
            } else {
                Put32(w.out, uint32_t(e.duration));
                Put32(w.out, uint32_t(int32_t(e.mediaTime)));
            }
            // The edit's rate, 1.0 in 16.16 fixed point.
            Put32(w.out, 0x00010000);
        }
        w.End(elst);
        w.End(edts);
    }
    // References to tracks that are written, grouped by type in order of first appearance.
    std::vector<COSType> types;
    for (const auto& [type, id] : track.References())
        if (std::find(types.begin(), types.end(), type) == types.end())
            types.push_back(type);
    if (!types.empty()) {
        const size_t tref = w.Begin(MovieType("tref"));
        for (COSType type : types) {
            const size_t a = w.Begin(type);
            for (const auto& [t, id] : track.References()) {
                // Write skips tracks without a media, so a reference to one, or to a track that no
                // longer exists, is dropped here. Otherwise the file would name a track ID it
                // doesn't contain.
                const CTrack* target = m_movie.GetTrack(id);
                if (t == type && target && target->Media())
                    Put32(w.out, id);
            }
            w.End(a);
        }
        w.End(tref);
    }
    PutUserData(w, track.UserData());
    const size_t mdia = w.Begin(MovieType("mdia"));
    {
        const size_t a = w.Begin(MovieType("mdhd"));
        PutTimedHeader(w, 0, uint32_t(media.TimeScale()), media.Duration(), false);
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
    // Passed through as raw bytes; ReadMedia hands the same payload back to the media.
    if (!media.InputMap().empty()) {
        const size_t a = w.Begin(MovieType("imap"));
        PutBytes(w.out, media.InputMap().data(), media.InputMap().size());
        w.End(a);
    }
    const size_t minf = w.Begin(MovieType("minf"));
    // The media information header depends on the kind of media: 'smhd' for sound, 'vmhd' for
    // video, and the general 'gmhd' for everything else, with an extra 'text' atom for text.
    if (media.Type() == kSoundMediaType) {
        const size_t a = w.Begin(MovieType("smhd"));
        w.FullHeader(0, 0);
        Put32(w.out, 0);
        w.End(a);
    } else if (media.Type() == kVideoMediaType) {
        const size_t a = w.Begin(MovieType("vmhd"));
        w.FullHeader(0, 1);
        Put16(w.out, 0x40);
        Put16(w.out, 0x8000);
        Put16(w.out, 0x8000);
        Put16(w.out, 0x8000);
        w.End(a);
    } else {
        const size_t gmhd = w.Begin(MovieType("gmhd"));
        const size_t gmin = w.Begin(MovieType("gmin"));
        w.FullHeader(0, 0);
        Put16(w.out, 0x40);
        Put16(w.out, 0x8000);
        Put16(w.out, 0x8000);
        Put16(w.out, 0x8000);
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
        // A second 'hdlr', inside 'minf', describes how the data is reached; the one above in
        // 'mdia' describes the media itself. The two are told apart by their parent and by the
        // types 'dhlr' and 'mhlr'.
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
            const size_t a = w.Begin(r.self ? kAliasDataRefType : r.ref.type);
            // Flag 1 means that the data is in the same file as the movie, and no reference data
            // follows. ReadMedia tests this flag before it looks at the data.
            w.FullHeader(0, r.self ? 1 : 0);
            if (!r.self)
                PutBytes(w.out, r.ref.data.data(), r.ref.data.size());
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

// Lays out the file as 'ftyp', 'mdat', 'moov'. All media are planned before the 'mdat' header is
// built, because that header needs the total size, and the tables in 'moov' need the offsets. Any
// failure returns before Commit.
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
    // The sample data begins after 'ftyp' and the 16-byte 'mdat' header. 'ftyp' is 20 bytes, so
    // the first piece lands at 36. This has to be set before PlanMedia, which hands out offsets
    // from it.
    m_mdatStart = int64_t(head.out.size()) + 16;

    std::vector<const CTrack*> tracks;
    std::vector<MediaOut> media;
    for (int i = 1; i <= m_movie.CountTracks(); ++i) {
        const CTrack* track = m_movie.GetIndTrack(i);
        // A track without a media isn't written. `tracks` and `media` are filled together, so the
        // same index belongs to the same track in both.
        if (!track->Media())
            continue;
        tracks.push_back(track);
        media.emplace_back();
        PlanMedia(*track->Media(), media.back());
    }
    // 'mdat' with a 64-bit size.
    Put32(head.out, 1);
    Put32(head.out, MovieType("mdat"));
    Put64(head.out, uint64_t(16 + m_mdatSize));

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
        // These header fields are 32-bit in both versions, so larger times are held to the largest
        // value and negative ones to 0, not wrapped around.
        Put32(moov.out, uint32_t(std::clamp<int64_t>(m_movie.SelectionStart(), 0, 0xFFFFFFFFll)));
        Put32(moov.out, uint32_t(std::clamp<int64_t>(m_movie.SelectionDuration(), 0, 0xFFFFFFFFll)));
        Put32(moov.out, uint32_t(std::clamp<int64_t>(m_movie.Time(), 0, 0xFFFFFFFFll)));
        // One above the highest track ID written, or 1 for a movie without tracks, so that a track
        // added later gets an unused number.
        uint32_t next = 1;
        for (const CTrack* t : tracks)
            next = std::max(next, t->ID() + 1);
        Put32(moov.out, next);
        moov.End(a);
    }
    for (size_t i = 0; i < tracks.size(); ++i)
        WriteTrack(moov, *tracks[i], media[i]);
    PutUserData(moov, m_movie.UserData());
    moov.End(moovAt);

    // The new file is built under a temporary name because pieces may still have to be read from
    // m_path itself.
    CTempFile temp(m_path);
    if (temp.Create() < 0)
        return temp.Error();
    if (!temp.Write(head.out.data(), head.out.size()))
        return temp.Error();
    std::vector<uint8_t> buffer;
    // The pieces must follow in the order they were placed and with exactly their planned sizes,
    // or the chunk offsets in 'moov' no longer fit.
    for (const Piece& piece : m_pieces) {
        if (piece.memory) {
            if (!temp.Write(piece.memory->data(), piece.memory->size()))
                return temp.Error();
            continue;
        }
        CFileReader source;
        if (source.Open(piece.path) != kMovieNoErr)
            return kErrMovieRead;
        buffer.resize(1 << 20);
        for (int64_t done = 0; done < piece.size;) {
            const size_t n = size_t(std::min<int64_t>(int64_t(buffer.size()), piece.size - done));
            const size_t got = source.ReadSomeAt(piece.offset + done, buffer.data(), n);
            // Where the source ends early or can't be read, the gap is filled with zeros. The
            // piece keeps its planned length, so the data after it stays at the offsets already in
            // the tables.
            std::fill(buffer.begin() + int64_t(got), buffer.begin() + int64_t(n), 0);
            if (!temp.Write(buffer.data(), n))
                return temp.Error();
            done += int64_t(n);
        }
    }
    if (!temp.Write(moov.out.data(), moov.out.size()))
        return temp.Error();
    return temp.Commit();
}

// --- reading ------------------------------------------------------------------------------------------

struct Atom
{
    // An atom found in the loaded 'moov' bytes. `start` and `size` cover the payload without the
    // header, and `start` is a position in that buffer, not in the file.
    COSType type = 0;
    size_t start = 0;  // payload
    size_t size = 0;
};

// The child atoms of a payload range; false when a size does not fit.
bool Children(const CBytes& buf, size_t start, size_t size, std::vector<Atom>& out)
{
    out.clear();
    size_t at = start;
    const size_t end = start + size;
    // Fewer than 8 bytes at the end can't hold a header and are ignored.
    while (at + 8 <= end) {
        uint64_t atomSize = Get32(buf.data() + at);
        const COSType type = Get32(buf.data() + at + 4);
        size_t header = 8;
        if (atomSize == 1) {
            if (at + 16 > end)
                return false;
            atomSize = Get64(buf.data() + at + 8);
            header = 16;
        } else if (atomSize == 0) {
            // Size 0 together with type 0 ends the list; size 0 with a real type means that the
            // atom fills the rest of its parent.
            if (type == 0)
                break;  // a terminator
            atomSize = end - at;
        }
        // Compared with the space left, not by adding to `at`, so a huge 64-bit size can't wrap
        // around and pass. A size below its own header is refused too, which also guarantees that
        // the loop moves forward.
        if (atomSize < header || atomSize > end - at)
            return false;
        out.push_back(Atom{type, at + header, size_t(atomSize) - header});
        at += size_t(atomSize);
    }
    return true;
}

// Returns the first atom of that type, or null. The pointer leads into `atoms`, so that vector
// must stay alive and unchanged while it is used.
const Atom* FindAtom(const std::vector<Atom>& atoms, COSType type)
{
    for (const Atom& a : atoms)
        if (a.type == type)
            return &a;
    return nullptr;
}

// Reads big-endian fields within one atom's payload without leaving it.
class Cursor
{
public:
    Cursor(const CBytes& buf, const Atom& atom) : m_buf(buf), m_at(atom.start), m_end(atom.start + atom.size) {}
    bool Has(size_t n) const { return m_at + n <= m_end; }
    // A skip or read that doesn't fit moves nothing, yields 0 and clears m_ok, which stays
    // cleared. Callers can therefore read a whole header and test Ok once, before they use any of
    // the values.
    bool Skip(size_t n) { return Has(n) ? (m_at += n, true) : (m_ok = false); }
    uint32_t U8() { return Has(1) ? m_buf[m_at++] : (m_ok = false, 0u); }
    uint32_t U16() { return Has(2) ? (m_at += 2, Get16(m_buf.data() + m_at - 2)) : (m_ok = false, 0u); }
    uint32_t U32() { return Has(4) ? (m_at += 4, Get32(m_buf.data() + m_at - 4)) : (m_ok = false, 0u); }
    uint64_t U64() { return Has(8) ? (m_at += 8, Get64(m_buf.data() + m_at - 8)) : (m_ok = false, 0ull); }
    size_t Left() const { return m_end - m_at; }
    size_t Position() const { return m_at; }
    bool Ok() const { return m_ok; }

private:
    const CBytes& m_buf;
    size_t m_at;
    size_t m_end;
    bool m_ok = true;
};

void ReadUserData(const CBytes& buf, const Atom& udta, CUserData& out)
{
    std::vector<Atom> items;
    // User data with a broken structure is dropped as a whole, without failing the movie.
    if (!Children(buf, udta.start, udta.size, items))
        return;
    for (const Atom& item : items)
        out.Add(item.type, CBytes(buf.begin() + int64_t(item.start), buf.begin() + int64_t(item.start + item.size)));
}

struct PendingTrack
{
    CTrack* track = nullptr;
    // The track's ID as stored in the file. NewTrack isn't given this number, so references are
    // matched by it and not by the ID of the new track.
    uint32_t fileID = 0;
    std::vector<std::pair<COSType, uint32_t>> references;
};

// Fills a movie from a file. The 'moov' atom is held in memory while its parts are parsed, and the
// file stays open because small samples are read from it. When Read fails, the movie may already
// hold some of the tracks.
class MovieReader
{
public:
    MovieReader(const std::string& path, uint32_t flags, CMovie& movie) : m_path(path), m_flags(flags), m_movie(movie) {}
    int Read();

private:
    int ReadTrack(const Atom& trak, PendingTrack& out);
    int ReadMedia(const Atom& mdia, CTrack& track);
    std::string ResolvePath(const std::string& path) const;

    std::string m_path;
    uint32_t m_flags;
    CMovie& m_movie;
    CFileReader m_file;
    CBytes m_moov;
};

// Finds a referenced file that was moved along with the movie: if "/old/beep.wav" is gone and the
// movie is "/new/a.mov", "/new/beep.wav" is tried. With flag 2 the path is returned untested, and
// when neither file exists the original path is kept.
std::string MovieReader::ResolvePath(const std::string& path) const
{
    if (path.empty() || (m_flags & 2) != 0)
        return path;
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        return path;
    // A moved set of files: the same name beside the movie file.
    const std::filesystem::path beside = std::filesystem::path(m_path).parent_path() / std::filesystem::path(path).filename();
    if (std::filesystem::exists(beside, ec))
        return beside.string();
    return path;
}

// Walks the top-level atoms to find 'moov', loads it, then reads the movie header, the tracks and
// the user data. kErrMovieNotAMovie means that this reader doesn't handle the file;
// kMovieBadDataErr means that it is a movie, but a damaged one.
int MovieReader::Read()
{
    if (const int err = m_file.Open(m_path); err != kMovieNoErr)
        return err;
    const int64_t fileSize = m_file.Size();
    static const std::set<COSType> kTopLevel = {MovieType("ftyp"), MovieType("moov"), MovieType("mdat"), MovieType("free"),
                                                MovieType("skip"), MovieType("wide"), MovieType("pnot"), MovieType("PICT"),
                                                MovieType("uuid"), MovieType("junk"), MovieType("pdin"), MovieType("meta")};
    int64_t at = 0;
    // Position and length of the payload of the first 'moov'; later ones are ignored.
    std::optional<std::pair<int64_t, int64_t>> moov;
    bool first = true;
    while (at + 8 <= fileSize) {
        uint8_t header[16];
        if (!m_file.ReadAt(at, header, 8))
            return kErrMovieNotAMovie;
        uint64_t size = Get32(header);
        const COSType type = Get32(header + 4);
        int64_t headerSize = 8;
        // Any eight bytes can look like a size and a type, so the first atom must be one that is
        // expected at the start of a movie file. Later atoms of unknown type are simply stepped
        // over.
        if (first && kTopLevel.count(type) == 0)
            return kErrMovieNotAMovie;
        first = false;
        if (size == 1) {
            if (!m_file.ReadAt(at + 8, header + 8, 8))
                return kErrMovieNotAMovie;
            size = Get64(header + 8);
            headerSize = 16;
        } else if (size == 0) {
            size = uint64_t(fileSize - at);
        }
        // Such a size would stop the walk from moving on. Once 'moov' has been seen the file is
        // known to be a movie, so the error changes to damaged data.
        if (size < uint64_t(headerSize))
            return moov ? kMovieBadDataErr : kErrMovieNotAMovie;
        if (size > uint64_t(fileSize - at)) {
            if (type == MovieType("moov"))
                return kMovieBadDataErr;
            break;  // a cut-off last atom (sample data): what is there still serves
        }
        if (type == MovieType("moov") && !moov)
            moov = std::make_pair(at + headerSize, int64_t(size) - headerSize);
        at += int64_t(size);
    }
    if (!moov)
        return kErrMovieNotAMovie;
    if (moov->second > kMaxMoovBytes)
        return kErrMovieNotAMovie;
    m_moov.resize(size_t(moov->second));
    if (!m_file.ReadAt(moov->first, m_moov.data(), m_moov.size()))
        return kMovieBadDataErr;

    std::vector<Atom> top;
    if (!Children(m_moov, 0, m_moov.size(), top))
        return kMovieBadDataErr;
    const Atom* mvhd = FindAtom(top, MovieType("mvhd"));
    if (!mvhd)
        return kMovieBadDataErr;
    {
        Cursor c(m_moov, *mvhd);
        const uint32_t version = c.U32() >> 24;
        // Steps over the two dates, 8 bytes each in version 1 and 4 bytes each in version 0.
        c.Skip(version == 1 ? 16 : 8);
        const uint32_t scale = c.U32();
        c.Skip(version == 1 ? 8 : 4);
        c.U32();                                   // preferred rate
        const int16_t volume = int16_t(c.U16());
        // Reserved bytes (10), the matrix (36), and the preview time, preview duration and poster
        // time (12), in the order in which Write puts them.
        c.Skip(10 + 36 + 12);
        const uint32_t selStart = c.U32(), selDuration = c.U32(), time = c.U32();
        if (!c.Ok() || scale == 0 || scale > 0x7FFFFFFF)
            return kMovieBadDataErr;
        m_movie.SetTimeScale(int32_t(scale));
        m_movie.SetVolume(volume);
        m_movie.SetSelection(selStart, selDuration);
        m_movie.SetTime(time);
    }
    std::vector<PendingTrack> pending;
    for (const Atom& atom : top) {
        if (atom.type != MovieType("trak"))
            continue;
        PendingTrack p;
        if (const int err = ReadTrack(atom, p); err != kMovieNoErr)
            return err;
        if (p.track)
            pending.push_back(p);
    }
    // Done after all tracks are read, because a track may refer to one that comes later in the
    // file. A reference whose ID matches no track is dropped.
    for (const PendingTrack& p : pending)
        for (const auto& [type, id] : p.references)
            for (const PendingTrack& target : pending)
                if (target.fileID == id)
                    p.track->AddReference(target.track, type);
    if (const Atom* udta = FindAtom(top, MovieType("udta")))
        ReadUserData(m_moov, *udta, m_movie.UserData());
    m_movie.SetTime(m_movie.Time());
    return kMovieNoErr;
}

// Reads one 'trak' into a new track: header, media, edit list, references and user data.
// References are handed back in `out` as file IDs, since their targets may not exist yet.
int MovieReader::ReadTrack(const Atom& trak, PendingTrack& out)
{
    std::vector<Atom> atoms;
    if (!Children(m_moov, trak.start, trak.size, atoms))
        return kMovieBadDataErr;
    const Atom* tkhd = FindAtom(atoms, MovieType("tkhd"));
    const Atom* mdia = FindAtom(atoms, MovieType("mdia"));
    if (!tkhd || !mdia)
        return kMovieBadDataErr;
    Cursor c(m_moov, *tkhd);
    const uint32_t versionFlags = c.U32();
    const uint32_t version = versionFlags >> 24;
    c.Skip(version == 1 ? 16 : 8);
    const uint32_t id = c.U32();
    c.Skip(4);
    c.Skip(version == 1 ? 8 : 4);
    c.Skip(8);
    const int16_t layer = int16_t(c.U16());
    c.U16();
    const int16_t volume = int16_t(c.U16());
    c.Skip(2 + 36);
    const uint32_t width = c.U32(), height = c.U32();
    if (!c.Ok())
        return kMovieBadDataErr;

    // The track is created only after the header proved complete. The shift keeps the whole pixels
    // of the 16.16 sizes.
    CTrack* track = m_movie.NewTrack(int32_t(width >> 16), int32_t(height >> 16), volume);
    track->SetEnabled(versionFlags & 1);
    track->SetLayer(layer);
    out.track = track;
    out.fileID = id;
    bool hasEditList = false;
    // The media comes before the edits, because a track without an edit list is given the media's
    // full duration below.
    if (const int err = ReadMedia(*mdia, *track); err != kMovieNoErr)
        return err;

    if (const Atom* edts = FindAtom(atoms, MovieType("edts"))) {
        std::vector<Atom> children;
        if (!Children(m_moov, edts->start, edts->size, children))
            return kMovieBadDataErr;
        if (const Atom* elst = FindAtom(children, MovieType("elst"))) {
            Cursor e(m_moov, *elst);
            const uint32_t v = e.U32() >> 24;
            const uint32_t count = e.U32();
            // Duration, media time and rate: 8 + 8 + 4 bytes in version 1, 4 + 4 + 4 in version 0.
            // Comparing the count with the space left divided by this size bounds the loop without
            // a multiplication that could overflow.
            const size_t entry = v == 1 ? 20 : 12;
            if (!e.Ok() || count > e.Left() / entry)
                return kMovieBadDataErr;
            std::vector<CEdit> edits;
            for (uint32_t i = 0; i < count; ++i) {
                CEdit edit;
                if (v == 1) {
                    edit.duration = int64_t(e.U64());
                    edit.mediaTime = int64_t(e.U64());
                } else {
                    edit.duration = e.U32();
                    // The signed cast turns 0xFFFFFFFF into -1, the mark of an empty edit, so it
                    // isn't taken for a very late media time.
                    edit.mediaTime = int32_t(e.U32());
                }
                e.U32();  // rate
                if (edit.duration < 0 || edit.mediaTime < -1)
                    return kMovieBadDataErr;
                if (edit.duration > 0)
                    edits.push_back(edit);
            }
            track->SetEdits(std::move(edits));
            hasEditList = true;
        }
    }
    // Without an edit list the whole media plays from the start of the track. A list that is
    // present but has no usable edits is respected, and the track then plays nothing.
    if (!hasEditList && track->Media() && track->Media()->Duration() > 0)
        track->InsertMedia(0, 0, track->Media()->Duration());

    if (const Atom* tref = FindAtom(atoms, MovieType("tref"))) {
        std::vector<Atom> types;
        if (!Children(m_moov, tref->start, tref->size, types))
            return kMovieBadDataErr;
        for (const Atom& type : types)
            for (size_t i = 0; i + 4 <= type.size; i += 4)
                out.references.emplace_back(type.type, Get32(m_moov.data() + type.start + i));
    }
    if (const Atom* udta = FindAtom(atoms, MovieType("udta")))
        ReadUserData(m_moov, *udta, track->UserData());
    return kMovieNoErr;
}

// Reads 'mdia' in the order the parts depend on each other: data references, then descriptions
// that name them, then the tables, and last a walk over the chunks that turns them into runs. Each
// table is checked against the size of its atom before memory is reserved for it.
int MovieReader::ReadMedia(const Atom& mdia, CTrack& track)
{
    std::vector<Atom> atoms;
    if (!Children(m_moov, mdia.start, mdia.size, atoms))
        return kMovieBadDataErr;
    const Atom* mdhd = FindAtom(atoms, MovieType("mdhd"));
    const Atom* hdlr = FindAtom(atoms, MovieType("hdlr"));
    const Atom* minf = FindAtom(atoms, MovieType("minf"));
    if (!mdhd || !hdlr || !minf)
        return kMovieBadDataErr;
    Cursor h(m_moov, *mdhd);
    const uint32_t version = h.U32() >> 24;
    h.Skip(version == 1 ? 16 : 8);
    const uint32_t scale = h.U32();
    // Zero would make times meaningless, and the scale is kept as a signed 32-bit number.
    if (!h.Ok() || scale == 0 || scale > 0x7FFFFFFF)
        return kMovieBadDataErr;
    Cursor hd(m_moov, *hdlr);
    hd.U32();
    hd.U32();
    const COSType mediaType = hd.U32();
    if (!hd.Ok())
        return kMovieBadDataErr;
    const bool sound = mediaType == kSoundMediaType;

    std::vector<Atom> info;
    if (!Children(m_moov, minf->start, minf->size, info))
        return kMovieBadDataErr;
    const Atom* dinf = FindAtom(info, MovieType("dinf"));
    const Atom* stbl = FindAtom(info, MovieType("stbl"));
    if (!stbl)
        return kMovieBadDataErr;

    // Data references: this file, or a file named by path or URL.
    std::vector<CDataRef> refs;
    // Kept in step with `refs`: tells whether the samples are in the movie file itself, and so
    // whether they are read through m_file.
    std::vector<bool> refIsSelf;
    if (dinf) {
        std::vector<Atom> d;
        if (!Children(m_moov, dinf->start, dinf->size, d))
            return kMovieBadDataErr;
        if (const Atom* dref = FindAtom(d, MovieType("dref"))) {
            // Version, flags and entry count take 8 bytes. The entries are then found by their own
            // sizes, so the stored count isn't used.
            if (dref->size < 8)
                return kMovieBadDataErr;
            std::vector<Atom> entries;
            if (!Children(m_moov, dref->start + 8, dref->size - 8, entries))
                return kMovieBadDataErr;
            for (const Atom& entry : entries) {
                if (entry.size < 4)
                    return kMovieBadDataErr;
                const bool self = (Get32(m_moov.data() + entry.start) & 1) != 0;
                CDataRef ref{entry.type, CBytes(m_moov.begin() + int64_t(entry.start + 4),
                                                m_moov.begin() + int64_t(entry.start + entry.size))};
                // Sound stays in the file and is played from there, so a self reference becomes
                // the path of the movie. Other samples are loaded into memory below, so theirs
                // becomes a memory reference.
                if (self)
                    ref = sound ? CDataRef::ForFile(m_path) : CDataRef::InMemory();
                else if (const std::string p = ref.FilePath(); !p.empty() && ResolvePath(p) != p)
                    ref = ref.type == kURLDataRefType ? CDataRef::ForURL("file://" + ResolvePath(p)) : CDataRef::ForFile(ResolvePath(p));
                refs.push_back(ref);
                refIsSelf.push_back(self);
            }
        }
    }
    // A file without usable data references is read as holding its own samples.
    if (refs.empty()) {
        refs.push_back(sound ? CDataRef::ForFile(m_path) : CDataRef::InMemory());
        refIsSelf.push_back(true);
    }
    CMedia* media = track.NewMedia(mediaType, int32_t(scale), refs[0]);
    // From the file's data reference numbers to those AddDataRef returned. Slot 0 and the preset
    // value lead to number 1.
    std::vector<int> refMap(refs.size() + 1, 1);
    for (size_t i = 0; i < refs.size(); ++i)
        refMap[i + 1] = media->AddDataRef(refs[i]);
    if (const Atom* imap = FindAtom(atoms, MovieType("imap")))
        media->SetInputMap(CBytes(m_moov.begin() + int64_t(imap->start), m_moov.begin() + int64_t(imap->start + imap->size)));

    std::vector<Atom> tables;
    if (!Children(m_moov, stbl->start, stbl->size, tables))
        return kMovieBadDataErr;
    const Atom* stsd = FindAtom(tables, MovieType("stsd"));
    const Atom* stts = FindAtom(tables, MovieType("stts"));
    const Atom* stsc = FindAtom(tables, MovieType("stsc"));
    const Atom* stsz = FindAtom(tables, MovieType("stsz"));
    const Atom* stco = FindAtom(tables, MovieType("stco"));
    const Atom* co64 = FindAtom(tables, MovieType("co64"));
    const Atom* decodedAtom = FindAtom(tables, kPrivateDecodedRuns);
    if (!stsd)
        return kMovieBadDataErr;

    // Descriptions, their data reference numbers mapped onto the media's.
    std::vector<int> descMap;
    // One entry per description, in step with descMap; the chunk walk needs the frame size. A
    // description that isn't sound or can't be parsed gets a default format, so the indexes still
    // match.
    std::vector<CSoundFormat> formats;
    {
        Cursor c(m_moov, *stsd);
        c.U32();
        const uint32_t count = c.U32();
        if (!c.Ok() || count > c.Left() / 16)
            return kMovieBadDataErr;
        for (uint32_t i = 0; i < count; ++i) {
            const size_t at = c.Position();
            const uint32_t size = c.U32();
            // The size includes its own 4 bytes, which have just been read, so the rest is
            // compared with size - 4. 16 bytes is the smallest description that still has a data
            // reference number, and the count above is bounded by the same figure.
            if (!c.Ok() || size < 16 || size - 4 > c.Left())
                return kMovieBadDataErr;
            CBytes desc(m_moov.begin() + int64_t(at), m_moov.begin() + int64_t(at + size));
            c.Skip(size - 4);
            const int ref = SampleDescriptionDataRefIndex(desc);
            SetSampleDescriptionDataRefIndex(desc, ref >= 1 && size_t(ref) < refMap.size() ? refMap[size_t(ref)] : 1);
            descMap.push_back(media->AddSampleDescription(desc));
            CSoundFormat format;
            if (!sound || !ParseSoundDescription(desc, format))
                format = CSoundFormat{};
            formats.push_back(format);
        }
    }
    if (!stts || !stsc || !stsz || (!stco && !co64)) {
        return kMovieNoErr;  // no samples
    }

    // The tables.
    std::vector<std::pair<uint32_t, uint32_t>> times;
    {
        Cursor c(m_moov, *stts);
        c.U32();
        const uint32_t n = c.U32();
        if (!c.Ok() || n > c.Left() / 8)
            return kMovieBadDataErr;
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t count = c.U32(), delta = c.U32();
            times.emplace_back(count, delta);
        }
    }
    struct ChunkRule { uint32_t first, samples, desc; };
    std::vector<ChunkRule> rules;
    {
        Cursor c(m_moov, *stsc);
        c.U32();
        const uint32_t n = c.U32();
        if (!c.Ok() || n > c.Left() / 12)
            return kMovieBadDataErr;
        for (uint32_t i = 0; i < n; ++i) {
            // The braces matter: an initializer list is evaluated from left to right, so the three
            // reads come in file order. As arguments of an ordinary call they could run in any
            // order.
            ChunkRule r{c.U32(), c.U32(), c.U32()};
            // First chunks count from 1 and must rise, because the walk below looks for the last
            // rule that starts at or before a chunk. The description number is tested here, so it
            // can be used as an index there.
            if (r.first == 0 || (!rules.empty() && r.first <= rules.back().first) || r.desc == 0 || r.desc > descMap.size())
                return kMovieBadDataErr;
            rules.push_back(r);
        }
    }
    uint32_t constantSize = 0, sizeCount = 0;
    std::vector<uint32_t> sizes;
    {
        Cursor c(m_moov, *stsz);
        c.U32();
        constantSize = c.U32();
        sizeCount = c.U32();
        if (!c.Ok())
            return kMovieBadDataErr;
        if (constantSize == 0) {
            if (sizeCount > c.Left() / 4)
                return kMovieBadDataErr;
            sizes.resize(sizeCount);
            for (uint32_t& s : sizes)
                s = c.U32();
        }
    }
    std::vector<int64_t> offsets;
    {
        // 'stco' is used when both tables are present.
        const bool wide = !stco;
        Cursor c(m_moov, wide ? *co64 : *stco);
        c.U32();
        const uint32_t n = c.U32();
        if (!c.Ok() || n > c.Left() / (wide ? 8 : 4))
            return kMovieBadDataErr;
        offsets.resize(n);
        for (int64_t& o : offsets)
            o = wide ? int64_t(c.U64()) : int64_t(c.U32());
    }
    std::map<uint32_t, std::pair<int32_t, int64_t>> decoded;  // chunk -> (stream, start)
    if (decodedAtom) {
        Cursor c(m_moov, *decodedAtom);
        c.U32();
        const uint32_t n = c.U32();
        if (!c.Ok() || n > c.Left() / 16)
            return kMovieBadDataErr;
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t chunk = c.U32(), stream = c.U32();
            const int64_t start = int64_t(c.U64());
            if (stream > 0x7FFFFFFF || start < 0)
                return kMovieBadDataErr;
            decoded[chunk] = {int32_t(stream), start};
        }
    }

    // Walk the chunks and build the runs.
    size_t timeEntry = 0;
    uint32_t timeUsed = 0;
    // Hands out the duration of the next sample, stepping through the run-length entries and over
    // those with count 0. Entries (2, 10) and (1, 5) give 10, 10, 5 and then false. It must be
    // called once for every sample, in every branch below, or later samples get the wrong
    // durations.
    auto nextDuration = [&](int64_t& delta) {
        while (timeEntry < times.size() && timeUsed >= times[timeEntry].first) {
            ++timeEntry;
            timeUsed = 0;
        }
        if (timeEntry >= times.size())
            return false;
        ++timeUsed;
        delta = times[timeEntry].second;
        return true;
    };
    // Counts samples over all chunks, since the size table is one list for the whole media.
    uint64_t sampleIndex = 0;
    int64_t storedBytes = 0;
    CFileReader otherFile;
    std::string otherPath;
    for (size_t chunk = 1; chunk <= offsets.size(); ++chunk) {
        size_t r = 0;
        // Finds the last rule that starts at or before this chunk. With rules starting at chunks 1
        // and 3, chunk 2 uses the first and chunk 5 the second.
        while (r + 1 < rules.size() && rules[r + 1].first <= chunk)
            ++r;
        if (rules.empty() || rules[r].first > chunk)
            return kMovieBadDataErr;
        const uint32_t samples = rules[r].samples;
        const int desc = descMap[rules[r].desc - 1];
        const CSoundFormat& format = formats[rules[r].desc - 1];
        const int64_t offset = offsets[chunk - 1];
        // This test comes first, because a decoded chunk has no bytes behind its offset. Its
        // samples' durations are added up into one run.
        if (auto it = decoded.find(uint32_t(chunk)); it != decoded.end()) {
            int64_t duration = 0;
            for (uint32_t s = 0; s < samples; ++s) {
                int64_t d = 0;
                if (!nextDuration(d))
                    return kMovieBadDataErr;
                duration += d;
            }
            sampleIndex += samples;
            CSampleRun run;
            run.kind = CSampleRun::Kind::Decoded;
            run.descIndex = desc;
            run.streamIndex = it->second.first;
            run.streamStart = it->second.second;
            run.duration = duration;
            media->AddRun(run);
            continue;
        }
        if (sound) {
            const int frameSize = format.FrameSize();
            if (frameSize <= 0 || !(constantSize == 1 || constantSize == uint32_t(frameSize)))
                return kErrMovieNotAMovie;  // compressed or oddly stored sound: FFmpeg's job
            for (uint32_t s = 0; s < samples; ++s) {
                int64_t d = 0;
                if (!nextDuration(d))
                    return kMovieBadDataErr;
                // Sound runs measure time in frames, so one sample must last exactly one unit.
                if (d != 1)
                    return kErrMovieNotAMovie;
            }
            sampleIndex += samples;
            const int64_t bytes = int64_t(samples) * frameSize;
            // Joins a chunk that continues the last run in the same file, so the chunks PlanMedia
            // cut from one run become one run again instead of hundreds.
            if (media->ExtendLastFileRun(desc, offset, bytes))
                continue;
            CSoundReferences refsIn{offset, bytes, int32_t(std::min<int64_t>(bytes, 0x7FFFFFFF)), frameSize};
            if (bytes > 0)
                media->AddSoundReferences(refsIn, desc, nullptr);
            continue;
        }
        if (track.Media()->Type() == kVideoMediaType)
            return kErrMovieNotAMovie;  // pictures are FFmpeg's job
        // Small samples (text, tween data...) are read into memory.
        const CBytes& d = media->SampleDescription(desc);
        const int ref = SampleDescriptionDataRefIndex(d);
        const bool self = ref >= 1 && size_t(ref) <= refs.size() && refIsSelf[size_t(ref - 1)];
        const CFileReader* source = &m_file;
        if (!self) {
            const std::string path = media->DataRef(ref).FilePath();
            // The last outside file stays open, so neighbouring chunks from the same file don't
            // open it again.
            if (path != otherPath) {
                otherPath = path;
                otherFile.Open(path);
            }
            source = &otherFile;
        }
        int64_t at = offset;
        for (uint32_t s = 0; s < samples; ++s) {
            int64_t delta = 0;
            if (!nextDuration(delta))
                return kMovieBadDataErr;
            // The largest value stands for a sample beyond the end of the size table, which is
            // then refused as damaged data.
            const uint64_t size = constantSize ? constantSize : (sampleIndex < sizes.size() ? sizes[sampleIndex] : UINT64_MAX);
            ++sampleIndex;
            if (size == UINT64_MAX)
                return kMovieBadDataErr;
            // Tested before the buffer is allocated. The running total covers all chunks of this
            // media, so many small samples are limited as well as a single large one.
            if (int64_t(size) > kMaxStoredSampleBytes || (storedBytes += int64_t(size)) > kMaxStoredMediaBytes)
                return kErrMovieNotAMovie;
            CBytes data(size_t(size), 0);
            if (size > 0 && !source->ReadAt(at, data.data(), data.size()))
                return kMovieBadDataErr;
            // The table has one offset per chunk; the samples within it follow each other without
            // gaps.
            at += int64_t(size);
            // Each stored sample becomes a run of its own, so it can have its own size and
            // duration.
            CSampleRun run;
            run.kind = CSampleRun::Kind::Memory;
            run.descIndex = desc;
            run.data = std::make_shared<const CBytes>(std::move(data));
            run.sampleCount = 1;
            run.sampleDuration = int32_t(delta);
            run.duration = delta;
            media->AddRun(run);
        }
    }
    return kMovieNoErr;
}

}  // namespace

// Sample data in other files stays there and is referenced. Memory data, and data already in the
// file at `path`, goes into the new file.
int WriteMovieFile(const CMovie& movie, const std::string& path)
{
    if (path.empty())
        return kMovieParamErr;
    MovieWriter writer(movie, path, false);
    return writer.Write();
}

// Copies the referenced sample data in as well, so the result plays without the other files, apart
// from those that decoded streams read from.
int FlattenMovieFile(const CMovie& movie, const std::string& path)
{
    if (path.empty())
        return kMovieParamErr;
    MovieWriter writer(movie, path, true);
    return writer.Write();
}

// Reads into the movie given, adding to what it holds, or into a new one when the pointer is
// empty. After an error the pointer still holds the movie with whatever was read up to then, so
// callers must go by the return value.
int ReadMovieFile(const std::string& path, uint32_t flags, std::unique_ptr<CMovie>& movie)
{
    if (!movie)
        movie = std::make_unique<CMovie>();
    MovieReader reader(path, flags, *movie);
    return reader.Read();
}
