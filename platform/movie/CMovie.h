// The movie model of our movie toolbox: a movie holds tracks; each track maps its time line onto
// its media through an edit list; a media holds data references, sample descriptions and a sample
// table whose runs refer to bytes in files (sound read in place, never copied), to streams decoded
// on demand, or to samples kept in memory (text, tween data). Movies and tracks carry user data and
// tracks refer to each other by type ('chap', 'ssrc').
//
// Times: a movie counts in its time scale (units per second); a track's edits are in the movie's
// units; a media counts in its own scale. Conversions multiply in 64 bits and round to nearest.
// Nothing here decodes, reads or writes files: see CMovieOpen.h, CMovieFile.h, CMovieRenderer.h.
// Not thread-safe: one thread edits a movie (renderers copy what they need when made).
#pragma once

#include "platform/movie/CFourCC.h"
#include "platform/movie/CMovieErrors.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using CBytes = std::vector<uint8_t>;

/** a * num / den in 64 bits, rounded to nearest (halves away from zero); den must be positive. */
int64_t MovieScaleTime(int64_t value, int64_t num, int64_t den);

// --- user data -------------------------------------------------------------------------------------

/** Ordered items of opaque bytes keyed by a four-character type; items of one type are numbered
    from 1 in their order. */
class CUserData
{
public:
    struct Item
    {
        COSType type = 0;
        CBytes data;
        bool operator==(const Item&) const = default;
    };

    int Count(COSType type) const;
    /** Copies item `index` of the type. kMovieUserDataItemNotFoundErr when there is none. */
    int Get(COSType type, int index, CBytes& out) const;
    /** Replaces item `index` of the type; index 1 (or count + 1) of an absent item adds it. */
    int Set(COSType type, int index, const CBytes& data);
    /** Adds an item after every other. */
    void Add(COSType type, const CBytes& data);
    /** Removes item `index` of the type. kMovieUserDataItemNotFoundErr when there is none. */
    int Remove(COSType type, int index);
    const std::vector<Item>& Items() const { return m_items; }
    bool IsEmpty() const { return m_items.empty(); }
    bool operator==(const CUserData&) const = default;

private:
    int Find(COSType type, int index) const;  // position in m_items, -1 when absent
    std::vector<Item> m_items;
};

// --- data references -------------------------------------------------------------------------------

/** Where a media's sample bytes live: a file named by alias ('alis': the path's bytes) or by URL
    ('url ': "file:///..." and a terminating zero), or memory ('hndl'). */
struct CDataRef
{
    COSType type = kHandleDataRefType;
    CBytes data;

    static CDataRef ForFile(const std::string& path);
    static CDataRef ForURL(const std::string& url);
    static CDataRef InMemory();
    /** The local file path the reference names; empty for memory or a non-file URL. */
    std::string FilePath() const;
    bool IsMemory() const { return type == kHandleDataRefType; }
    bool operator==(const CDataRef&) const = default;
};

// --- samples -----------------------------------------------------------------------------------------

/** A run of samples in a media's sample table. */
struct CSampleRun
{
    enum class Kind : uint8_t {
        FileBytes,  // sound frames in place: `bytes` from `offset`, one media unit per frame of
                    // `frameSize` bytes, laid down as references of `chunkBytes` (the last shorter)
        Decoded,    // a stream of the referenced file, decoded on demand from `streamStart`
        Memory,     // one stored sample: `data`, `sampleCount` samples of `sampleDuration` each
    };
    Kind kind = Kind::Memory;
    int32_t descIndex = 1;   // 1-based sample description; it names the data reference
    int64_t mediaStart = 0;  // media time of the first sample (maintained by CMedia)
    int64_t duration = 0;    // media time covered
    int32_t flags = 0;
    // FileBytes
    int64_t offset = 0;
    int64_t bytes = 0;
    int32_t chunkBytes = 0;
    int32_t frameSize = 0;
    // Decoded
    int32_t streamIndex = -1;
    int64_t streamStart = 0;
    // Memory
    std::shared_ptr<const CBytes> data;
    int32_t sampleCount = 1;
    int32_t sampleDuration = 0;

    /** Sample references this run stands for (FileBytes: one per chunk; others: 1). */
    int64_t CountReferences() const;
    int64_t End() const { return mediaStart + duration; }
};

/** Sample-run attributes when adding references to sound bytes in place. */
struct CSoundReferences
{
    int64_t offset = 0;      // first byte in the data reference
    int64_t bytes = 0;       // bytes in all
    int32_t chunkBytes = 0;  // bytes per reference (the last may be shorter)
    int32_t frameSize = 0;   // bytes per frame, > 0; each frame is one media unit
};

/** The index of the run that holds the media time in a sample table, or -1. */
int FindSampleRun(const std::vector<CSampleRun>& runs, int64_t mediaTime);

class CTrack;

class CMedia
{
public:
    CMedia(CTrack& track, COSType type, int32_t timeScale, const CDataRef& dataRef);

    CTrack& Track() const { return m_track; }
    COSType Type() const { return m_type; }
    int32_t TimeScale() const { return m_timeScale; }
    int64_t Duration() const;

    int CountDataRefs() const { return int(m_dataRefs.size()); }
    /** 1-based; an invalid index gives an empty memory reference. */
    const CDataRef& DataRef(int index) const;
    /** The index of an equal reference, adding it when there is none. */
    int AddDataRef(const CDataRef& ref);

    int CountSampleDescriptions() const { return int(m_descriptions.size()); }
    /** 1-based; an invalid index gives an empty description. */
    const CBytes& SampleDescription(int index) const;
    /** The index of an equal description, adding it when there is none. Descriptions are stored as
        the movie file lays them out (size, format, 6 reserved bytes, data reference index, ...). */
    int AddSampleDescription(const CBytes& description);
    int SetSampleDescription(int index, const CBytes& description);

    const std::vector<CSampleRun>& Runs() const { return m_runs; }
    /** Adds sound frames in place; `sampleTime` receives the media time of the first. */
    int AddSoundReferences(const CSoundReferences& refs, int descIndex, int64_t* sampleTime);
    /** Adds one stored sample (text, tween data, sound kept in memory) of `count` samples of
        `durationPerSample` each. */
    int AddSample(const CBytes& data, int32_t durationPerSample, int descIndex, int32_t count,
                  int32_t flags, int64_t* sampleTime);
    /** Adds a decoded stream range of the file named by the description's data reference. */
    int AddDecodedRange(int descIndex, int32_t streamIndex, int64_t streamStart, int64_t duration,
                        int64_t* sampleTime);
    /** Lengthens the last run when it is sound in place that these bytes continue (same
        description, next offset, no longer than one reference); false otherwise. */
    bool ExtendLastFileRun(int descIndex, int64_t offset, int64_t bytes);
    /** Adds a run as it is (its mediaStart is set here); the file reader uses it. */
    int AddRun(CSampleRun run);
    /** The run that holds the media time, or -1. */
    int FindRun(int64_t mediaTime) const { return FindSampleRun(m_runs, mediaTime); }
    /** Appends the runs of `source` (another media) that cover [from, to) of its time, sliced
        where a run can be sliced, with their descriptions and data references. `delta` receives
        what to add to a source media time to find it in this media. */
    int AppendFrom(const CMedia& source, int64_t from, int64_t to, int64_t* delta);

    const CBytes& InputMap() const { return m_inputMap; }
    void SetInputMap(const CBytes& map) { m_inputMap = map; }

private:
    CTrack& m_track;
    COSType m_type;
    int32_t m_timeScale;
    std::vector<CDataRef> m_dataRefs;
    std::vector<size_t> m_dataRefHashes;      // of each data reference, to find equal ones quickly
    std::vector<CBytes> m_descriptions;
    std::vector<size_t> m_descriptionHashes;  // likewise
    std::vector<CSampleRun> m_runs;
    CBytes m_inputMap;
};

// --- tracks ------------------------------------------------------------------------------------------

/** One entry of an edit list, in the movie's time scale; mediaTime -1 is an empty edit. Rate 1. */
struct CEdit
{
    int64_t duration = 0;
    int64_t mediaTime = -1;
    bool operator==(const CEdit&) const = default;
};

class CMovie;

class CTrack
{
public:
    CTrack(CMovie& movie, uint32_t id);
    ~CTrack();
    CTrack(const CTrack&) = delete;
    CTrack& operator=(const CTrack&) = delete;

    CMovie& Movie() const { return m_movie; }
    uint32_t ID() const { return m_id; }

    /** The track's media, or none before NewMedia. */
    CMedia* Media() const { return m_media.get(); }
    /** Makes the track's media (replacing any). A time scale below 1 is refused (none). */
    CMedia* NewMedia(COSType type, int32_t timeScale, const CDataRef& dataRef);

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    /** Volume in 1/256 units: 256 full, 0 silent. */
    int16_t Volume() const { return m_volume; }
    void SetVolume(int16_t volume) { m_volume = volume; }
    int16_t Layer() const { return m_layer; }
    void SetLayer(int16_t layer) { m_layer = layer; }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    void SetDimensions(int32_t width, int32_t height) { m_width = width; m_height = height; }

    CUserData& UserData() { return m_userData; }
    const CUserData& UserData() const { return m_userData; }

    // Edit list (movie time).
    const std::vector<CEdit>& Edits() const { return m_edits; }
    void SetEdits(std::vector<CEdit> edits);
    /** The sum of the edits' durations. */
    int64_t Duration() const { return m_duration; }
    /** Inserts media time [mediaTime, mediaTime + mediaDuration) at the track time; what follows
        moves later; a time past the end is reached with an empty edit. */
    int InsertMedia(int64_t trackStart, int64_t mediaTime, int64_t mediaDuration);
    int InsertEmptySegment(int64_t start, int64_t duration);
    /** Removes [start, start + duration) of the track's time; what follows moves earlier. */
    int DeleteSegment(int64_t start, int64_t duration);
    /** Inserts [srcStart, srcStart + srcDuration) of this track (its movie's time) into `dest` at
        `destStart` (dest's movie time); sample references are shared, never copied. */
    int InsertSegmentInto(CTrack& dest, int64_t srcStart, int64_t srcDuration, int64_t destStart) const;
    /** The media time at the track time, or -1 in an empty edit or outside the track;
        `editIndex` (may be none) receives the edit's index. */
    int64_t TrackTimeToMediaTime(int64_t trackTime, int* editIndex = nullptr) const;
    /** Start (movie time) of edit `index`. */
    int64_t EditStart(int index) const;
    /** Scales every edit to a new movie time scale, boundaries rounded (no drift). */
    void RescaleEdits(int32_t fromScale, int32_t toScale);

    // References to other tracks of the same movie, numbered from 1 per type.
    int AddReference(CTrack* to, COSType type);  // the new index, 0 on failure
    int DeleteReference(COSType type, int index);
    CTrack* GetReference(COSType type, int index) const;
    int CountReferences(COSType type) const;
    /** Every reference as (type, track id), in order. */
    const std::vector<std::pair<COSType, uint32_t>>& References() const { return m_references; }
    void ForgetReferencesTo(uint32_t id);

    /** Load hints (kept with the track; loading is on demand here). */
    void SetLoadSettings(int64_t preloadTime, int64_t preloadDuration, int32_t flags, int32_t hints);

    /** The track this one was copied from by a paste or insert ({movie serial, track id}). */
    std::pair<uint64_t, uint32_t> Origin() const { return m_origin; }
    void SetOrigin(std::pair<uint64_t, uint32_t> origin) { m_origin = origin; }

private:
    int SplitAt(int64_t time);  // ensures an edit boundary at the time; index of the edit after it
    void Retotal();             // m_duration and m_positive from the edits

    CMovie& m_movie;
    uint32_t m_id;
    std::unique_ptr<CMedia> m_media;
    bool m_enabled = true;
    int16_t m_volume = 0;
    int16_t m_layer = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    CUserData m_userData;
    std::vector<CEdit> m_edits;
    int64_t m_duration = 0;   // the sum of the edits' durations, kept with every change
    bool m_positive = true;   // every edit lasts at least one unit: the starts rise
    std::vector<std::pair<COSType, uint32_t>> m_references;
    std::pair<uint64_t, uint32_t> m_origin{0, 0};
    int64_t m_preloadTime = 0, m_preloadDuration = 0;
    int32_t m_loadFlags = 0, m_loadHints = 0;
};

// --- movies -----------------------------------------------------------------------------------------

/** The progress messages a long operation sends: open, update (with a 16.16 fraction), close. */
enum : int { kMovieProgressOpen = 0, kMovieProgressUpdate = 1, kMovieProgressClose = 2 };
/** Answers 0 to go on; a non-zero answer (-128: cancelled) stops the operation with that code. */
using CMovieProgressProc =
    std::function<int(CMovie* movie, int message, int operation, int32_t fraction, intptr_t refCon)>;

struct CMovieBox
{
    int16_t top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const CMovieBox&) const = default;
};

class CMovie
{
public:
    explicit CMovie(int32_t timeScale = 600);
    ~CMovie();
    CMovie(const CMovie&) = delete;
    CMovie& operator=(const CMovie&) = delete;

    /** A number no other movie of this process has had. */
    uint64_t Serial() const { return m_serial; }

    int32_t TimeScale() const { return m_timeScale; }
    /** Changes the time scale, converting every edit, the current time, the selection and the
        active segment (rounded to nearest). A scale below 1 is ignored. */
    void SetTimeScale(int32_t timeScale);
    int64_t Duration() const;

    int64_t Time() const { return m_time; }
    void SetTime(int64_t time);
    /** Play rate, 16.16 fixed point (0x10000 normal); 0 stopped. */
    int32_t Rate() const { return m_rate; }
    void SetRate(int32_t rate) { m_rate = rate; }
    void Start() { m_rate = m_preferredRate; }
    void Stop() { m_rate = 0; }
    /** True at rest: stopped or past the end of the (active) time. */
    bool IsDone() const;
    void SetActiveSegment(int64_t start, int64_t duration);  // start -1: the whole movie
    int64_t ActiveStart() const { return m_activeStart; }
    int64_t ActiveDuration() const { return m_activeDuration; }
    void SetSelection(int64_t start, int64_t duration) { m_selStart = start; m_selDuration = duration; }
    int64_t SelectionStart() const { return m_selStart; }
    int64_t SelectionDuration() const { return m_selDuration; }
    /** Volume of the whole movie in 1/256 units. */
    int16_t Volume() const { return m_volume; }
    void SetVolume(int16_t volume) { m_volume = volume; }
    bool IsActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }

    CUserData& UserData() { return m_userData; }
    const CUserData& UserData() const { return m_userData; }

    int CountTracks() const { return int(m_tracks.size()); }
    /** Track `index` (1-based) in movie order, or none. */
    CTrack* GetIndTrack(int index) const;
    CTrack* GetTrack(uint32_t id) const;
    int IndexOfTrack(const CTrack* track) const;  // 1-based, 0 when not a track of this movie
    /** A new track without media, at the end of the track list. */
    CTrack* NewTrack(int32_t width, int32_t height, int16_t volume);
    /** Removes a track with its media; references to it from other tracks go too. */
    int DisposeTrack(CTrack* track);

    /** The reference new media of placement "default" use (memory unless set). */
    const CDataRef& DefaultDataRef() const { return m_defaultDataRef; }
    void SetDefaultDataRef(const CDataRef& ref) { m_defaultDataRef = ref; }

    /** The natural box: the largest video track dimensions (0 for sound only). */
    CMovieBox NaturalBox() const;

    // Movie edits (movie time).
    /** Inserts [srcStart, srcStart + srcDuration) of `source` at `destStart`: every source track
        goes into the track made from it by an earlier insert, else into a new copy of it; every
        other track gets empty time there, so everything after moves later. */
    int InsertSegment(const CMovie& source, int64_t srcStart, int64_t srcDuration, int64_t destStart);
    /** Removes [start, start + duration) from every track. */
    int DeleteSegment(int64_t start, int64_t duration);
    /** Adds every track of `source` as a new track starting at `time`, beside the tracks here. */
    int Paste(const CMovie& source, int64_t time);
    /** The nearest edit boundary of the enabled tracks after `time` (before it, and possibly at it,
        when backward); -1 when there is none. */
    int64_t NextEditTime(int64_t time, bool backward) const;

    // Progress of long operations on this movie.
    void SetProgressProc(CMovieProgressProc proc, intptr_t refCon);
    /** Removes the procedure; `useDefault` asks for the toolbox's own display (none here). */
    void ClearProgressProc(bool useDefault);
    bool HasProgressProc() const { return bool(m_progress); }
    /** Calls the procedure (0 without one). */
    int CallProgress(int message, int operation, int32_t fraction);

    /** Load state: 100000 is complete (local files are complete once open). */
    int32_t LoadState() const { return m_loadState; }
    void SetLoadState(int32_t state) { m_loadState = state; }

    /** The file the movie was read from, when one. */
    const std::string& SourcePath() const { return m_sourcePath; }
    void SetSourcePath(const std::string& path) { m_sourcePath = path; }

    /** A pointer the program keeps with the movie (its wrapper); never used by the toolbox. */
    void* ClientData() const { return m_clientData; }
    void SetClientData(void* data) { m_clientData = data; }

    /** Copies `source` (of any movie) as a new track of this movie: settings, user data, media
        (samples shared), edits; references are left to the caller. */
    CTrack* CopyTrack(const CTrack& source);

private:
    uint64_t m_serial;
    int32_t m_timeScale;
    int64_t m_time = 0;
    int32_t m_rate = 0;
    int32_t m_preferredRate = 0x10000;
    int64_t m_activeStart = -1, m_activeDuration = 0;
    int64_t m_selStart = 0, m_selDuration = 0;
    int16_t m_volume = 256;
    bool m_active = true;
    CUserData m_userData;
    std::vector<std::unique_ptr<CTrack>> m_tracks;
    uint32_t m_nextTrackID = 1;
    CDataRef m_defaultDataRef;
    CMovieProgressProc m_progress;
    intptr_t m_progressRefCon = 0;
    int32_t m_loadState = 100000;
    std::string m_sourcePath;
    void* m_clientData = nullptr;
};
