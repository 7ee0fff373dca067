// Reading the movie file layout.
//
// Each step reads inside the atom its parent handed it: a child never reaches past the payload that
// holds it, a table's count never promises more entries than its atom holds, and every count and
// size is bounded (by the format, by the file, and by what this reader serves) before anything is
// allocated for it. The sample tables are walked by runs - chunks and table entries - so opening a
// file costs what the file holds, never what a count written in it claims; the sums of that walk are
// checked, so none of them overflows.
#include "platform/movie/CMovieFile.h"

#include "platform/movie/CSampleDescription.h"
#include "platform/movie/internal/CAliasDataRef.h"
#include "platform/movie/internal/CBigEndian.h"
#include "platform/movie/internal/CFileReader.h"
#include "platform/movie/internal/CSampleData.h"
#include "platform/movie/internal/CMovieFileLayout.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

using namespace movie_bytes;

namespace {

constexpr int64_t kMaxMoovBytes = int64_t(256) << 20;
// Samples read into memory (text, tween data...): one at most, and all media of a file together.
constexpr int64_t kMaxStoredSampleBytes = int64_t(16) << 20;
constexpr int64_t kMaxStoredMediaBytes = int64_t(64) << 20;
constexpr int64_t kMaxStoredSamples = int64_t(1) << 18;
// Far above anything a movie of this program holds; a file beyond them opens through FFmpeg.
constexpr size_t kMaxTracks = 4096;
constexpr size_t kMaxDataRefs = 4096;
constexpr size_t kMaxDescriptions = 4096;
constexpr size_t kMaxTrackReferences = 4096;
// The longest media or track, in seconds (about 48 days): with time scales below 2^31 every time
// stays below 2^53, so converting between scales and adding up edits never overflows.
constexpr int64_t kMaxSeconds = int64_t(1) << 22;

struct Atom
{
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
            if (type == 0)
                break;  // a terminator
            atomSize = end - at;
        }
        if (atomSize < header || atomSize > end - at)
            return false;
        out.push_back(Atom{type, at + header, size_t(atomSize) - header});
        at += size_t(atomSize);
    }
    return true;
}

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
    bool Has(size_t n) const { return n <= m_end - m_at; }
    bool Skip(size_t n) { return Has(n) ? (m_at += n, true) : (m_ok = false); }
    uint32_t U8() { return Has(1) ? m_buf[m_at++] : (m_ok = false, 0u); }
    uint32_t U16() { return Has(2) ? (m_at += 2, Get16(m_buf.data() + m_at - 2)) : (m_ok = false, 0u); }
    uint32_t U32() { return Has(4) ? (m_at += 4, Get32(m_buf.data() + m_at - 4)) : (m_ok = false, 0u); }
    uint64_t U64() { return Has(8) ? (m_at += 8, Get64(m_buf.data() + m_at - 8)) : (m_ok = false, 0ull); }
    size_t Left() const { return m_end - m_at; }
    size_t Position() const { return m_at; }
    bool Ok() const { return m_ok; }
    /** Reads a table's full-atom header and entry count; false when the atom cannot hold that
        many entries of `entryBytes`. */
    bool TableCount(size_t entryBytes, uint32_t& count)
    {
        U32();
        count = U32();
        return m_ok && count <= Left() / entryBytes;
    }

private:
    const CBytes& m_buf;
    size_t m_at;
    size_t m_end;
    bool m_ok = true;
};

CBytes PayloadOf(const CBytes& buf, const Atom& atom)
{
    return CBytes(buf.begin() + int64_t(atom.start), buf.begin() + int64_t(atom.start + atom.size));
}

void ReadUserData(const CBytes& buf, const Atom& udta, CUserData& out)
{
    std::vector<Atom> items;
    if (!Children(buf, udta.start, udta.size, items))
        return;
    for (const Atom& item : items)
        out.Add(item.type, PayloadOf(buf, item));
}

/** Adds `amount` to `total` when the sum stays within `limit` (both non-negative). */
bool AddWithin(int64_t& total, uint64_t amount, int64_t limit)
{
    if (amount > uint64_t(limit - total))
        return false;
    total += int64_t(amount);
    return true;
}

struct PendingTrack
{
    CTrack* track = nullptr;
    uint32_t fileID = 0;
    std::vector<std::pair<COSType, uint32_t>> references;
};

// The data references of a media: where its samples are.
struct DataRefs
{
    std::vector<CDataRef> refs;
    std::vector<bool> isSelf;
};

// A media's sample descriptions as numbered in the file, mapped onto the media's own numbers.
struct Descriptions
{
    std::vector<int> mediaIndex;
    std::vector<CSoundFormat> formats;
};

struct TimeEntry
{
    uint32_t count = 0;
    uint32_t delta = 0;
};

struct ChunkRule
{
    uint32_t first = 0;
    uint32_t samples = 0;
    uint32_t desc = 0;
};

// A media's sample tables as read, each checked against its atom.
struct SampleTables
{
    std::vector<TimeEntry> times;
    std::vector<ChunkRule> rules;
    uint32_t constantSize = 0;
    std::vector<uint32_t> sizes;  // per sample, when constantSize is 0
    std::vector<int64_t> offsets;
    std::map<uint32_t, std::pair<int32_t, int64_t>> decoded;  // chunk -> (stream, start)
};

// Hands out the durations of the time-to-sample table a piece at a time: a piece is a number of
// consecutive samples of one duration, at most one table entry.
class TimeWalker
{
public:
    explicit TimeWalker(const std::vector<TimeEntry>& times) : m_times(times) {}
    /** The next piece of at most `wanted` samples; false when the table has ended. */
    bool Next(uint64_t wanted, uint64_t& count, uint32_t& delta)
    {
        while (m_entry < m_times.size() && m_used >= m_times[m_entry].count) {
            ++m_entry;
            m_used = 0;
        }
        if (m_entry >= m_times.size())
            return false;
        count = std::min<uint64_t>(wanted, m_times[m_entry].count - m_used);
        delta = m_times[m_entry].delta;
        m_used += uint32_t(count);
        return true;
    }

private:
    const std::vector<TimeEntry>& m_times;
    size_t m_entry = 0;
    uint32_t m_used = 0;
};

class MovieReader
{
public:
    MovieReader(const std::string& path, uint32_t flags, CMovie& movie) : m_path(path), m_flags(flags), m_movie(movie) {}
    int Read();

private:
    int FindMovieAtom(std::pair<int64_t, int64_t>& moov);
    int ReadMovieHeader(const Atom& mvhd);
    int ReadTrack(const Atom& trak, PendingTrack& out);
    int ReadEditList(const Atom& edts, CTrack& track, bool& found);
    int ReadMedia(const Atom& mdia, CTrack& track);
    int ReadDataRefs(const Atom* dinf, bool sound, DataRefs& out) const;
    int ReadDescriptions(const Atom& stsd, bool sound, const std::vector<int>& refMap, CMedia& media,
                         Descriptions& out) const;
    int ReadSampleTables(const std::vector<Atom>& tables, size_t descriptionCount, SampleTables& out) const;
    int WalkChunks(const SampleTables& tables, const Descriptions& descriptions, const DataRefs& refs, CMedia& media);
    int AddStoredSamples(const SampleTables& tables, TimeWalker& times, uint64_t& sampleIndex, uint32_t samples,
                         int desc, int64_t offset, const CFileReader& source, int64_t& duration, CMedia& media,
                         const std::vector<std::pair<int64_t, int64_t>>* sampleData);
    /** The file a data reference leads to: the path it names, or (the movie and its files moved)
        the path through its levels, or the same name beside this file. */
    std::string ChooseReferencedFile(const std::string& named, const std::string& relative) const;

    std::string m_path;
    uint32_t m_flags;
    CMovie& m_movie;
    CFileReader m_file;
    CBytes m_moov;
    int64_t m_storedBytes = 0;    // read into memory so far, all media together
    int64_t m_storedSamples = 0;  // likewise
};

std::string MovieReader::ChooseReferencedFile(const std::string& named, const std::string& relative) const
{
    if (named.empty() || (m_flags & 2) != 0)
        return named;
    // The path named; the same levels from this file (the movie and its files moved together);
    // the same name beside this file.
    std::vector<std::string> candidates = {named};
    if (!relative.empty())
        candidates.push_back(relative);
    candidates.push_back((std::filesystem::path(m_path).parent_path() / std::filesystem::path(named).filename()).string());
    // A file holding sample data is taken first; else one that is there at all (a sound file that
    // FFmpeg decodes, which gives only its own decoded sound). Sample bytes in place are taken
    // only from a file's sample data (WalkChunks), so a private file found on the way gives none.
    std::string there;
    for (const std::string& candidate : candidates) {
        CFileReader file;
        if (file.Open(candidate) != kMovieNoErr)
            continue;
        if (!SampleDataRanges(file).empty())
            return candidate;
        if (there.empty())
            there = candidate;
    }
    return there.empty() ? named : there;
}

// The top-level atoms of the file: the first must be one a movie file starts with; the payload
// range of the first 'moov' is kept.
int MovieReader::FindMovieAtom(std::pair<int64_t, int64_t>& moovRange)
{
    const int64_t fileSize = m_file.Size();
    static const std::set<COSType> kTopLevel = {MovieType("ftyp"), MovieType("moov"), MovieType("mdat"), MovieType("free"),
                                                MovieType("skip"), MovieType("wide"), MovieType("pnot"), MovieType("PICT"),
                                                MovieType("uuid"), MovieType("junk"), MovieType("pdin"), MovieType("meta")};
    int64_t at = 0;
    std::optional<std::pair<int64_t, int64_t>> moov;
    bool first = true;
    while (at + 8 <= fileSize) {
        uint8_t header[16];
        if (!m_file.ReadAt(at, header, 8))
            return kErrMovieNotAMovie;
        uint64_t size = Get32(header);
        const COSType type = Get32(header + 4);
        int64_t headerSize = 8;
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
    if (!moov || moov->second > kMaxMoovBytes)
        return kErrMovieNotAMovie;
    moovRange = *moov;
    return kMovieNoErr;
}

int MovieReader::Read()
{
    if (const int err = m_file.Open(m_path); err != kMovieNoErr)
        return err;
    std::pair<int64_t, int64_t> moov;
    if (const int err = FindMovieAtom(moov); err != kMovieNoErr)
        return err;
    m_moov.resize(size_t(moov.second));
    if (!m_file.ReadAt(moov.first, m_moov.data(), m_moov.size()))
        return kMovieBadDataErr;

    std::vector<Atom> top;
    if (!Children(m_moov, 0, m_moov.size(), top))
        return kMovieBadDataErr;
    const Atom* mvhd = FindAtom(top, MovieType("mvhd"));
    if (!mvhd)
        return kMovieBadDataErr;
    if (const int err = ReadMovieHeader(*mvhd); err != kMovieNoErr)
        return err;
    std::vector<PendingTrack> pending;
    for (const Atom& atom : top) {
        if (atom.type != MovieType("trak"))
            continue;
        if (pending.size() >= kMaxTracks)
            return kErrMovieNotAMovie;
        PendingTrack p;
        if (const int err = ReadTrack(atom, p); err != kMovieNoErr)
            return err;
        if (p.track)
            pending.push_back(std::move(p));
    }
    std::map<uint32_t, CTrack*> byFileID;
    for (const PendingTrack& p : pending)
        byFileID.emplace(p.fileID, p.track);
    for (const PendingTrack& p : pending)
        for (const auto& [type, id] : p.references)
            if (auto it = byFileID.find(id); it != byFileID.end())
                p.track->AddReference(it->second, type);
    if (const Atom* udta = FindAtom(top, MovieType("udta")))
        ReadUserData(m_moov, *udta, m_movie.UserData());
    m_movie.SetTime(m_movie.Time());
    return kMovieNoErr;
}

int MovieReader::ReadMovieHeader(const Atom& mvhd)
{
    Cursor c(m_moov, mvhd);
    const uint32_t version = c.U32() >> 24;
    c.Skip(version == 1 ? 16 : 8);
    const uint32_t scale = c.U32();
    c.Skip(version == 1 ? 8 : 4);
    c.U32();  // preferred rate
    const int16_t volume = int16_t(c.U16());
    c.Skip(10 + 36 + 12);
    const uint32_t selStart = c.U32(), selDuration = c.U32(), time = c.U32();
    if (!c.Ok() || scale == 0 || scale > 0x7FFFFFFF)
        return kMovieBadDataErr;
    m_movie.SetTimeScale(int32_t(scale));
    m_movie.SetVolume(volume);
    m_movie.SetSelection(selStart, selDuration);
    m_movie.SetTime(time);
    return kMovieNoErr;
}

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

    CTrack* track = m_movie.NewTrack(int32_t(width >> 16), int32_t(height >> 16), volume);
    track->SetEnabled(versionFlags & 1);
    track->SetLayer(layer);
    out.track = track;
    out.fileID = id;
    if (const int err = ReadMedia(*mdia, *track); err != kMovieNoErr)
        return err;

    bool hasEditList = false;
    if (const Atom* edts = FindAtom(atoms, MovieType("edts")))
        if (const int err = ReadEditList(*edts, *track, hasEditList); err != kMovieNoErr)
            return err;
    if (!hasEditList && track->Media() && track->Media()->Duration() > 0)
        track->InsertMedia(0, 0, track->Media()->Duration());

    if (const Atom* tref = FindAtom(atoms, MovieType("tref"))) {
        std::vector<Atom> types;
        if (!Children(m_moov, tref->start, tref->size, types))
            return kMovieBadDataErr;
        for (const Atom& type : types)
            for (size_t i = 0; i + 4 <= type.size; i += 4) {
                if (out.references.size() >= kMaxTrackReferences)
                    return kErrMovieNotAMovie;
                out.references.emplace_back(type.type, Get32(m_moov.data() + type.start + i));
            }
    }
    if (const Atom* udta = FindAtom(atoms, MovieType("udta")))
        ReadUserData(m_moov, *udta, track->UserData());
    return kMovieNoErr;
}

// The edit list: durations in the movie's time scale, the track's total within the longest track
// this reader takes; media times within the media.
int MovieReader::ReadEditList(const Atom& edts, CTrack& track, bool& found)
{
    std::vector<Atom> children;
    if (!Children(m_moov, edts.start, edts.size, children))
        return kMovieBadDataErr;
    const Atom* elst = FindAtom(children, MovieType("elst"));
    if (!elst)
        return kMovieNoErr;
    found = true;
    Cursor e(m_moov, *elst);
    const uint32_t v = e.Has(1) ? m_moov[elst->start] : 0;
    uint32_t count = 0;
    if (!e.TableCount(v == 1 ? 20 : 12, count))
        return kMovieBadDataErr;
    const int64_t maxTotal = int64_t(m_movie.TimeScale()) * kMaxSeconds;
    const int64_t mediaDuration = track.Media() ? track.Media()->Duration() : 0;
    int64_t total = 0;
    std::vector<CEdit> edits;
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t duration = 0;
        int64_t mediaTime = 0;
        if (v == 1) {
            duration = e.U64();
            mediaTime = int64_t(e.U64());
        } else {
            duration = e.U32();
            mediaTime = int32_t(e.U32());
        }
        e.U32();  // rate
        if (!AddWithin(total, duration, maxTotal) || mediaTime < -1 || mediaTime > mediaDuration)
            return kMovieBadDataErr;
        if (duration > 0)
            edits.push_back(CEdit{int64_t(duration), mediaTime});
    }
    track.SetEdits(std::move(edits));
    return kMovieNoErr;
}

// Data references: this file, or a file named by path or URL.
int MovieReader::ReadDataRefs(const Atom* dinf, bool sound, DataRefs& out) const
{
    if (dinf) {
        std::vector<Atom> d;
        if (!Children(m_moov, dinf->start, dinf->size, d))
            return kMovieBadDataErr;
        if (const Atom* dref = FindAtom(d, MovieType("dref"))) {
            if (dref->size < 8)
                return kMovieBadDataErr;
            std::vector<Atom> entries;
            if (!Children(m_moov, dref->start + 8, dref->size - 8, entries))
                return kMovieBadDataErr;
            if (entries.size() > kMaxDataRefs)
                return kErrMovieNotAMovie;
            for (const Atom& entry : entries) {
                if (entry.size < 4)
                    return kMovieBadDataErr;
                const bool self = (Get32(m_moov.data() + entry.start) & 1) != 0;
                CDataRef ref{entry.type, CBytes(m_moov.begin() + int64_t(entry.start + 4),
                                                m_moov.begin() + int64_t(entry.start + entry.size))};
                std::string absolute, relative;
                if (self) {
                    ref = sound ? CDataRef::ForFile(m_path) : CDataRef::InMemory();
                } else if (ref.type == kAliasDataRefType &&
                           ParseAliasRecord(ref.data.data(), ref.data.size(), m_path, absolute, relative)) {
                    ref = CDataRef::ForFile(ChooseReferencedFile(absolute, relative));
                } else if (const std::string p = ref.FilePath(); !p.empty()) {
                    if (const std::string chosen = ChooseReferencedFile(p, std::string()); chosen != p)
                        ref = ref.type == kURLDataRefType ? CDataRef::ForURL("file://" + chosen) : CDataRef::ForFile(chosen);
                }
                out.refs.push_back(ref);
                out.isSelf.push_back(self);
            }
        }
    }
    if (out.refs.empty()) {
        out.refs.push_back(sound ? CDataRef::ForFile(m_path) : CDataRef::InMemory());
        out.isSelf.push_back(true);
    }
    return kMovieNoErr;
}

// Descriptions, their data reference numbers mapped onto the media's. Sound descriptions that do
// not parse (or hold more channels than any sound this reader serves) keep an empty format.
int MovieReader::ReadDescriptions(const Atom& stsd, bool sound, const std::vector<int>& refMap, CMedia& media,
                                  Descriptions& out) const
{
    Cursor c(m_moov, stsd);
    uint32_t count = 0;
    if (!c.TableCount(16, count))
        return kMovieBadDataErr;
    if (count > kMaxDescriptions)
        return kErrMovieNotAMovie;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = c.Position();
        const uint32_t size = c.U32();
        if (!c.Ok() || size < 16 || size - 4 > c.Left())
            return kMovieBadDataErr;
        CBytes desc(m_moov.begin() + int64_t(at), m_moov.begin() + int64_t(at + size));
        c.Skip(size - 4);
        const int ref = SampleDescriptionDataRefIndex(desc);
        SetSampleDescriptionDataRefIndex(desc, ref >= 1 && size_t(ref) < refMap.size() ? refMap[size_t(ref)] : 1);
        out.mediaIndex.push_back(media.AddSampleDescription(desc));
        CSoundFormat format;
        if (!sound || !ParseSoundDescription(desc, format))
            format = CSoundFormat{};
        out.formats.push_back(format);
    }
    return kMovieNoErr;
}

// The time-to-sample, sample-to-chunk, sample size and chunk offset tables, and the private list of
// decoded streams; false-answers (kMovieBadDataErr) for a table its atom cannot hold. No tables at
// all is a media without samples (kMovieNoErr, no offsets).
int MovieReader::ReadSampleTables(const std::vector<Atom>& tables, size_t descriptionCount, SampleTables& out) const
{
    const Atom* stts = FindAtom(tables, MovieType("stts"));
    const Atom* stsc = FindAtom(tables, MovieType("stsc"));
    const Atom* stsz = FindAtom(tables, MovieType("stsz"));
    const Atom* stco = FindAtom(tables, MovieType("stco"));
    const Atom* co64 = FindAtom(tables, MovieType("co64"));
    if (!stts || !stsc || !stsz || (!stco && !co64))
        return kMovieNoErr;
    uint32_t n = 0;
    {
        Cursor c(m_moov, *stts);
        if (!c.TableCount(8, n))
            return kMovieBadDataErr;
        out.times.resize(n);
        for (TimeEntry& t : out.times)
            t = TimeEntry{c.U32(), c.U32()};
    }
    {
        Cursor c(m_moov, *stsc);
        if (!c.TableCount(12, n))
            return kMovieBadDataErr;
        out.rules.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            ChunkRule r{c.U32(), c.U32(), c.U32()};
            if (r.first == 0 || (!out.rules.empty() && r.first <= out.rules.back().first) || r.desc == 0 ||
                r.desc > descriptionCount)
                return kMovieBadDataErr;
            out.rules.push_back(r);
        }
    }
    {
        Cursor c(m_moov, *stsz);
        c.U32();
        out.constantSize = c.U32();
        const uint32_t sizeCount = c.U32();
        if (!c.Ok())
            return kMovieBadDataErr;
        if (out.constantSize == 0) {
            if (sizeCount > c.Left() / 4)
                return kMovieBadDataErr;
            out.sizes.resize(sizeCount);
            for (uint32_t& s : out.sizes)
                s = c.U32();
        }
    }
    {
        const bool wide = !stco;
        Cursor c(m_moov, wide ? *co64 : *stco);
        if (!c.TableCount(wide ? 8 : 4, n))
            return kMovieBadDataErr;
        out.offsets.resize(n);
        for (int64_t& o : out.offsets) {
            const uint64_t offset = wide ? c.U64() : c.U32();
            if (offset > uint64_t(INT64_MAX))
                return kMovieBadDataErr;
            o = int64_t(offset);
        }
    }
    if (const Atom* decodedAtom = FindAtom(tables, kPrivateDecodedRuns)) {
        Cursor c(m_moov, *decodedAtom);
        if (!c.TableCount(16, n))
            return kMovieBadDataErr;
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t chunk = c.U32(), stream = c.U32();
            const int64_t start = int64_t(c.U64());
            if (stream > 0x7FFFFFFF || start < 0)
                return kMovieBadDataErr;
            out.decoded[chunk] = {int32_t(stream), start};
        }
    }
    return kMovieNoErr;
}

// Small samples (text, tween data...) of one chunk read into memory, one run each. What all media of
// the file read into memory together is bounded.
int MovieReader::AddStoredSamples(const SampleTables& tables, TimeWalker& times, uint64_t& sampleIndex,
                                  uint32_t samples, int desc, int64_t offset, const CFileReader& source,
                                  int64_t& duration, CMedia& media,
                                  const std::vector<std::pair<int64_t, int64_t>>* sampleData)
{
    const int64_t maxDuration = int64_t(media.TimeScale()) * kMaxSeconds;
    int64_t at = offset;
    for (uint32_t s = 0; s < samples; ++s) {
        uint64_t count = 0;
        uint32_t delta = 0;
        if (!times.Next(1, count, delta) || delta > 0x7FFFFFFF || !AddWithin(duration, delta, maxDuration))
            return kMovieBadDataErr;
        uint64_t size = tables.constantSize;
        if (size == 0) {
            if (sampleIndex >= tables.sizes.size())
                return kMovieBadDataErr;
            size = tables.sizes[sampleIndex];
        }
        ++sampleIndex;
        if (!AddWithin(m_storedSamples, 1, kMaxStoredSamples) || size > uint64_t(kMaxStoredSampleBytes) ||
            !AddWithin(m_storedBytes, size, kMaxStoredMediaBytes))
            return kErrMovieNotAMovie;
        // From another file, only what that media file holds as sample data.
        if (size > 0 && sampleData != nullptr && !LiesInSampleData(*sampleData, at, int64_t(size)))
            return kMovieBadDataErr;
        CBytes data(size_t(size), 0);
        if (size > 0 && (at > INT64_MAX - int64_t(size) || !source.ReadAt(at, data.data(), data.size())))
            return kMovieBadDataErr;
        at += int64_t(size);
        CSampleRun run;
        run.kind = CSampleRun::Kind::Memory;
        run.descIndex = desc;
        run.data = std::make_shared<const CBytes>(std::move(data));
        run.sampleCount = 1;
        run.sampleDuration = int32_t(delta);
        run.duration = delta;
        if (media.AddRun(std::move(run)) != kMovieNoErr)
            return kMovieBadDataErr;
    }
    return kMovieNoErr;
}

// Walks the chunks in order with the rule that covers each (rules and time entries are consumed as
// the walk goes, never searched again) and builds the media's runs.
int MovieReader::WalkChunks(const SampleTables& tables, const Descriptions& descriptions, const DataRefs& refs,
                            CMedia& media)
{
    const bool sound = media.Type() == kSoundMediaType;
    const int64_t maxDuration = int64_t(media.TimeScale()) * kMaxSeconds;
    TimeWalker times(tables.times);
    size_t rule = 0;
    uint64_t sampleIndex = 0;
    int64_t duration = 0;
    CFileReader otherFile;
    std::optional<std::string> otherPath;
    int otherOpen = kMovieFileNotFoundErr;
    std::vector<std::pair<int64_t, int64_t>> otherSampleData;
    // Another file than this one that a description's data reference names, opened once per run
    // of chunks from it; none for this file itself.
    const auto otherFileOf = [&](int desc) -> CFileReader* {
        const int ref = SampleDescriptionDataRefIndex(media.SampleDescription(desc));
        if (ref >= 1 && size_t(ref) <= refs.refs.size() && refs.isSelf[size_t(ref - 1)])
            return nullptr;
        if (const std::string path = media.DataRef(ref).FilePath(); path != otherPath) {
            otherPath = path;
            otherOpen = otherFile.Open(path);
            otherSampleData = SampleDataRanges(otherFile);
        }
        return &otherFile;
    };
    for (size_t chunk = 1; chunk <= tables.offsets.size(); ++chunk) {
        while (rule + 1 < tables.rules.size() && tables.rules[rule + 1].first <= chunk)
            ++rule;
        if (tables.rules.empty() || tables.rules[rule].first > chunk)
            return kMovieBadDataErr;
        const ChunkRule& r = tables.rules[rule];
        const int desc = descriptions.mediaIndex[r.desc - 1];
        const CSoundFormat& format = descriptions.formats[r.desc - 1];
        const int64_t offset = tables.offsets[chunk - 1];
        if (auto it = tables.decoded.find(uint32_t(chunk)); it != tables.decoded.end()) {
            int64_t runDuration = 0;
            for (uint64_t left = r.samples; left > 0;) {
                uint64_t count = 0;
                uint32_t delta = 0;
                if (!times.Next(left, count, delta) || !AddWithin(runDuration, count * delta, maxDuration))
                    return kMovieBadDataErr;
                left -= count;
            }
            if (!AddWithin(duration, uint64_t(runDuration), maxDuration))
                return kMovieBadDataErr;
            sampleIndex += r.samples;
            CSampleRun run;
            run.kind = CSampleRun::Kind::Decoded;
            run.descIndex = desc;
            run.streamIndex = it->second.first;
            run.streamStart = it->second.second;
            run.duration = runDuration;
            if (media.AddRun(std::move(run)) != kMovieNoErr)
                return kMovieBadDataErr;
            continue;
        }
        if (sound) {
            const int frameSize = format.FrameSize();
            if (frameSize <= 0 || !(tables.constantSize == 1 || tables.constantSize == uint32_t(frameSize)))
                return kErrMovieNotAMovie;  // compressed or oddly stored sound: FFmpeg's job
            for (uint64_t left = r.samples; left > 0;) {
                uint64_t count = 0;
                uint32_t delta = 0;
                if (!times.Next(left, count, delta))
                    return kMovieBadDataErr;
                if (delta != 1)
                    return kErrMovieNotAMovie;
                left -= count;
            }
            if (!AddWithin(duration, r.samples, maxDuration))
                return kMovieBadDataErr;
            sampleIndex += r.samples;
            const int64_t bytes = int64_t(r.samples) * frameSize;
            if (bytes == 0)
                continue;
            if (offset > INT64_MAX - bytes)
                return kMovieBadDataErr;
            // Sound in place in another file is that file's own sample data, never other bytes of
            // it (a private file a reference leads to). A file that is not there gives nothing; one
            // not resolved is not looked at.
            if ((m_flags & 2) == 0 && otherFileOf(desc) && otherOpen != kMovieFileNotFoundErr &&
                !LiesInSampleData(otherSampleData, offset, bytes))
                return kMovieBadDataErr;
            if (media.ExtendLastFileRun(desc, offset, bytes))
                continue;
            const CSoundReferences in{offset, bytes, int32_t(std::min<int64_t>(bytes, 0x7FFFFFFF)), frameSize};
            if (media.AddSoundReferences(in, desc, nullptr) != kMovieNoErr)
                return kMovieBadDataErr;
            continue;
        }
        if (media.Type() == kVideoMediaType)
            return kErrMovieNotAMovie;  // pictures are FFmpeg's job
        const CFileReader* other = otherFileOf(desc);
        if (const int err = AddStoredSamples(tables, times, sampleIndex, r.samples, desc, offset, other ? *other : m_file,
                                             duration, media, other ? &otherSampleData : nullptr);
            err != kMovieNoErr)
            return err;
    }
    return kMovieNoErr;
}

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
    const Atom* stbl = FindAtom(info, MovieType("stbl"));
    if (!stbl)
        return kMovieBadDataErr;
    DataRefs refs;
    if (const int err = ReadDataRefs(FindAtom(info, MovieType("dinf")), sound, refs); err != kMovieNoErr)
        return err;
    CMedia* media = track.NewMedia(mediaType, int32_t(scale), refs.refs[0]);
    std::vector<int> refMap(refs.refs.size() + 1, 1);
    for (size_t i = 0; i < refs.refs.size(); ++i)
        refMap[i + 1] = media->AddDataRef(refs.refs[i]);
    if (const Atom* imap = FindAtom(atoms, MovieType("imap")))
        media->SetInputMap(PayloadOf(m_moov, *imap));

    std::vector<Atom> tables;
    if (!Children(m_moov, stbl->start, stbl->size, tables))
        return kMovieBadDataErr;
    const Atom* stsd = FindAtom(tables, MovieType("stsd"));
    if (!stsd)
        return kMovieBadDataErr;
    Descriptions descriptions;
    if (const int err = ReadDescriptions(*stsd, sound, refMap, *media, descriptions); err != kMovieNoErr)
        return err;
    SampleTables sampleTables;
    if (const int err = ReadSampleTables(tables, descriptions.mediaIndex.size(), sampleTables); err != kMovieNoErr)
        return err;
    return WalkChunks(sampleTables, descriptions, refs, *media);
}

}  // namespace

int ReadMovieFile(const std::string& path, uint32_t flags, std::unique_ptr<CMovie>& movie)
{
    if (!movie)
        movie = std::make_unique<CMovie>();
    MovieReader reader(path, flags, *movie);
    return reader.Read();
}
