// The CD-reading control over libcdio and cdio-paranoia.
#include "platform/cd/CCdioControl.h"

#include "platform/audio/CAudioOutput.h"
#include "platform/cd/CCueSheet.h"
#include "platform/fs/SReplacingFile.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace {

constexpr int32_t kSectorBytes = CDIO_CD_FRAMESIZE_RAW;  // 2352
constexpr int32_t kSectorValues = kSectorBytes / 2;      // 16-bit values of one sector
constexpr int kParanoiaRetries = 20;                     // reads of one sector before paranoia patches it

// libcdio reports through a process-wide log handler; its warnings (short pregaps of an image,
// drives that do not answer) are results here, not messages for the terminal.
void QuietLog(cdio_log_level_t, const char*) {}

void QuietenLibrary()
{
    static const bool once = [] {
        cdio_log_set_handler(QuietLog);
        return true;
    }();
    (void)once;
}

/** Opens the drive, or the image once its sheet passed the check (the sheet and its data file's
    sectors in `sheet` and `dataSectors` when given). */
CdIo_t* OpenDrive(const std::string& path, bool image, CCueSheet* sheet = nullptr, int64_t* dataSectors = nullptr,
                  const std::function<void()>& afterCheck = {})
{
    if (!image) {
        return cdio_open(path.c_str(), DRIVER_DEVICE);
    }
    // The library reads the checked copy, never the names again; it opens the data file by the
    // copy's link once, at the first read, and keeps it open, so the copy can go right after.
    CCheckedCueImage checked;
    if (!checked.Check(path)) {
        return nullptr;
    }
    const std::string copy = checked.PrivateSheet();
    if (afterCheck) {
        afterCheck();
    }
    CdIo_t* cdio = copy.empty() ? nullptr : cdio_open_bincue(copy.c_str());
    std::array<uint8_t, CDIO_CD_FRAMESIZE_RAW> first{};
    if (cdio != nullptr && cdio_read_audio_sector(cdio, first.data(), checked.Sheet().tracks.front().start) != DRIVER_OP_SUCCESS) {
        cdio_destroy(cdio);
        return nullptr;
    }
    if (sheet != nullptr) {
        *sheet = checked.Sheet();
    }
    if (dataSectors != nullptr) {
        *dataSectors = checked.DataSectors();
    }
    return cdio;
}

void PutLE16(uint8_t* at, uint16_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

void PutLE32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        at[i] = uint8_t(value >> (8 * i));
    }
}

/** The 44-byte header of a PCM WAV file of 16-bit stereo at 44100 Hz holding `dataBytes`. */
std::array<uint8_t, 44> WavHeader(uint32_t dataBytes)
{
    std::array<uint8_t, 44> header{};
    uint8_t* h = header.data();
    std::memcpy(h, "RIFF", 4);
    PutLE32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    PutLE32(h + 16, 16);
    PutLE16(h + 20, 1);                // PCM
    PutLE16(h + 22, 2);                // channels
    PutLE32(h + 24, 44100);            // frames per second
    PutLE32(h + 28, 44100 * 2 * 2);    // bytes per second
    PutLE16(h + 32, 4);                // bytes per frame
    PutLE16(h + 34, 16);               // bits per value
    std::memcpy(h + 36, "data", 4);
    PutLE32(h + 40, dataBytes);
    return header;
}

} // namespace

namespace {

/** One chunk of sectors read, or the read that failed. */
struct ReadChunk
{
    std::vector<uint8_t> bytes;
    int32_t sectors = 0;
    bool repaired = false;
    bool skipped = false;
    bool failed = false;  // the sector after the chunk's could not be read
};

/** Set by paranoia's callback during the reads of one chunk. */
struct ReadFlags
{
    bool repaired = false;
    bool skipped = false;
    bool readError = false;
};

// Paranoia's callback carries no context; each reading thread has its own flags.
thread_local ReadFlags* t_flags = nullptr;

void ParanoiaCallback(long, paranoia_cb_mode_t mode)
{
    if (t_flags == nullptr) {
        return;
    }
    switch (mode) {
    case PARANOIA_CB_FIXUP_EDGE:
    case PARANOIA_CB_FIXUP_ATOM:
    case PARANOIA_CB_FIXUP_DROPPED:
    case PARANOIA_CB_FIXUP_DUPED:
        t_flags->repaired = true;
        break;
    case PARANOIA_CB_SKIP:
        t_flags->skipped = true;
        break;
    case PARANOIA_CB_READERR:
        t_flags->readError = true;
        break;
    default:
        break;
    }
}

/** How long one Pump waits for the reading thread's next chunk. */
constexpr auto kPumpWait = std::chrono::milliseconds(20);
/** How long dropping an extraction waits for its reading thread before leaving it to end alone. */
constexpr auto kReaderGrace = std::chrono::milliseconds(100);
/** Chunks read ahead of the writing. */
constexpr size_t kChunksAhead = 2;

} // namespace

// The reads of one extraction run on a thread of their own with a handle of their own, so nothing a
// drive or an image does while a sector is read (a drive that retries for minutes, a read that
// never returns) holds the caller: Pump takes what was read, Abort ends the extraction at once and
// the thread, when its read returns, sees it is no longer wanted and closes its handles.
struct CCdioControl::Reader
{
    ~Reader()
    {
        if (paranoia != nullptr) {
            cdio_paranoia_free(paranoia);
        }
        if (drive != nullptr) {
            cdio_cddap_close_no_free_cdio(drive);
        }
        if (cdio != nullptr) {
            cdio_destroy(cdio);
        }
    }

    void Run()
    {
        ReadFlags flags;
        t_flags = &flags;
        int32_t done = 0;
        while (done < length) {
            ReadChunk chunk;
            const int32_t n = std::min(kChunkSectors, length - done);
            chunk.bytes.reserve(size_t(n) * kSectorBytes);
            flags = {};
            for (int32_t i = 0; i < n && !chunk.failed; ++i) {
                if (pause.count() > 0) {
                    std::this_thread::sleep_for(pause);
                }
                if (Stopped()) {
                    break;
                }
                if (!careful) {
                    // Plain reads take the sector straight from the drive: paranoia, even with its
                    // checks off, fetches a whole track at once, far ahead of the chunks wanted.
                    chunk.bytes.resize(chunk.bytes.size() + kSectorBytes);
                    if (cdio_read_audio_sector(cdio, chunk.bytes.data() + chunk.bytes.size() - kSectorBytes,
                                               lsn_t(start + done + i))
                        != DRIVER_OP_SUCCESS) {
                        chunk.bytes.resize(chunk.bytes.size() - kSectorBytes);
                        chunk.failed = true;
                        break;
                    }
                    ++chunk.sectors;
                    continue;
                }
                int16_t* sector = cdio_paranoia_read_limited(paranoia, ParanoiaCallback, kParanoiaRetries);
                if (sector == nullptr) {
                    chunk.failed = true;
                    break;
                }
                if constexpr (std::endian::native == std::endian::big) {
                    for (int32_t v = 0; v < kSectorValues; ++v) {
                        const auto value = uint16_t(sector[v]);
                        sector[v] = int16_t(uint16_t(value << 8) | uint16_t(value >> 8));
                    }
                }
                const auto* bytes = reinterpret_cast<const uint8_t*>(sector);
                chunk.bytes.insert(chunk.bytes.end(), bytes, bytes + kSectorBytes);
                ++chunk.sectors;
            }
            chunk.repaired = flags.repaired;
            chunk.skipped = flags.skipped;
            done += chunk.sectors;
            const bool failed = chunk.failed;
            std::unique_lock lock(mutex);
            if (stop) {
                break;
            }
            ready.push_back(std::move(chunk));
            changed.notify_all();
            if (failed) {
                break;
            }
            changed.wait(lock, [this] { return stop || ready.size() < kChunksAhead; });
            if (stop) {
                break;
            }
        }
        t_flags = nullptr;
        std::lock_guard lock(mutex);
        ended = true;
        changed.notify_all();
    }

    bool Stopped()
    {
        std::lock_guard lock(mutex);
        return stop;
    }

    // Set up before the thread starts, then the thread's own.
    CdIo_t* cdio = nullptr;
    cdrom_drive_t* drive = nullptr;
    cdrom_paranoia_t* paranoia = nullptr;
    int32_t start = 0;
    int32_t length = 0;
    bool careful = true;
    std::chrono::milliseconds pause{0};

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<ReadChunk> ready;
    bool stop = false;
    bool ended = false;
};

struct CCdioControl::Extraction
{
    explicit Extraction(const std::string& path) : file(path) {}
    ~Extraction()
    {
        if (reader == nullptr) {
            return;
        }
        std::unique_lock lock(reader->mutex);
        reader->stop = true;
        reader->changed.notify_all();
        const bool ended = reader->changed.wait_for(lock, kReaderGrace, [this] { return reader->ended; });
        lock.unlock();
        if (ended) {
            thread.join();
        } else {
            thread.detach();  // it ends when its read returns; the reader is shared with it
        }
    }

    fsys::SReplacingFile file;
    std::shared_ptr<Reader> reader;
    std::thread thread;
    int32_t start = 0;
    int32_t length = 0;
    int32_t done = 0;
    bool careful = true;
    bool aborted = false;
};

// The preview's own handle on the disc, read by the sound output's thread.
struct CCdioControl::Preview
{
    ~Preview()
    {
        if (cdio != nullptr) {
            cdio_destroy(cdio);
        }
    }

    void Pull(int16_t* out, int32_t frames)
    {
        std::lock_guard lock(mutex);
        int32_t values = frames * 2;
        while (values > 0) {
            if (used == kSectorValues) {
                if (next >= end || cdio_read_audio_sector(cdio, sector.data(), next) != DRIVER_OP_SUCCESS) {
                    std::fill(out, out + values, int16_t(0));  // past the track's end: silence
                    return;
                }
                ++next;
                used = 0;
            }
            const int32_t n = std::min(values, kSectorValues - used);
            std::memcpy(out, sector.data() + used, size_t(n) * 2);
            out += n;
            used += n;
            values -= n;
        }
    }

    std::mutex mutex;
    CdIo_t* cdio = nullptr;
    lsn_t next = 0;
    lsn_t end = 0;
    std::array<int16_t, kSectorValues> sector{};
    int32_t used = kSectorValues;
};

CCdioControl::CCdioControl(std::vector<std::string> images, bool withDevices)
{
    QuietenLibrary();
    if (withDevices) {
        char** devices = cdio_get_devices(DRIVER_DEVICE);
        for (char** d = devices; d != nullptr && *d != nullptr; ++d) {
            m_drives.push_back({*d, false});
        }
        cdio_free_device_list(devices);
    }
    for (std::string& image : images) {
        m_drives.push_back({std::move(image), true});
    }
}

CCdioControl::~CCdioControl()
{
    Stop();
    m_extraction.reset();  // an unfinished file is deleted
    CloseDisc();
}

std::vector<std::string> CCdioControl::ImagesFromEnvironment()
{
    std::vector<std::string> images;
    const char* list = std::getenv("TUNARA_CD_IMAGES");
    std::string text = list != nullptr ? list : "";
    size_t from = 0;
    while (from <= text.size()) {
        const size_t colon = std::min(text.find(':', from), text.size());
        if (colon > from) {
            images.push_back(text.substr(from, colon - from));
        }
        from = colon + 1;
    }
    return images;
}

int16_t CCdioControl::DriveCount()
{
    return int16_t(std::min<size_t>(m_drives.size(), INT16_MAX));
}

std::string CCdioControl::DriveName(int16_t drive)
{
    return drive >= 0 && drive < DriveCount() ? m_drives[size_t(drive)].path : std::string();
}

std::string CCdioControl::DriveDescription(int16_t drive)
{
    if (drive < 0 || drive >= DriveCount()) {
        return {};
    }
    const Drive& d = m_drives[size_t(drive)];
    if (d.image) {
        return "Disc image";
    }
    std::string description = "CD drive";
    if (CdIo_t* cdio = OpenDrive(d.path, false)) {
        cdio_hwinfo_t info{};
        if (cdio_get_hwinfo(cdio, &info)) {
            std::string text = std::string(info.psz_vendor) + " " + info.psz_model;
            text.erase(text.find_last_not_of(' ') + 1);
            if (text.find_first_not_of(' ') != std::string::npos) {
                description = text.substr(text.find_first_not_of(' '));
            }
        }
        cdio_destroy(cdio);
    }
    return description;
}

void CCdioControl::CloseDisc()
{
    if (m_cdio != nullptr) {
        cdio_destroy(m_cdio);
        m_cdio = nullptr;
    }
    m_tracks.clear();
}

bool CCdioControl::SelectDrive(int16_t drive)
{
    if (m_extraction != nullptr || drive < 0 || drive >= DriveCount()) {
        return false;
    }
    Stop();
    CloseDisc();
    m_selected = drive;
    const Drive& d = m_drives[size_t(drive)];
    CCueSheet sheet;
    int64_t dataSectors = 0;
    m_cdio = OpenDrive(d.path, d.image, &sheet, &dataSectors, m_afterImageCheck);
    if (m_cdio == nullptr) {
        return false;
    }
    const track_t first = cdio_get_first_track_num(m_cdio);
    const track_t count = cdio_get_num_tracks(m_cdio);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || first < 1 || count > 99 || first + count - 1 > 99) {
        if (d.image) {
            CloseDisc();
            return false;
        }
        return true;  // a drive without a readable table of contents: no tracks
    }
    // A track is read only inside the disc: from its first sector up to the lead-out (an image's
    // data file). A drive's track outside it is listed as no track; an image whose library reading
    // differs from the checked sheet is refused whole.
    const lsn_t leadOut = d.image ? lsn_t(dataSectors) : cdio_get_track_lsn(m_cdio, CDIO_CDROM_LEADOUT_TRACK);
    if (d.image && (first != 1 || count != sheet.tracks.size())) {
        CloseDisc();
        return false;
    }
    for (int t = first; t < first + count; ++t) {
        const lsn_t start = cdio_get_track_lsn(m_cdio, track_t(t));
        const int64_t length = int64_t(cdio_get_track_sec_count(m_cdio, track_t(t)));
        Track track;
        if (start != CDIO_INVALID_LSN && start >= 0 && length > 0 && leadOut > 0 && int64_t(start) + length <= leadOut) {
            track.start = int32_t(start);
            track.length = int32_t(length);
            track.audio = cdio_get_track_format(m_cdio, track_t(t)) == TRACK_FORMAT_AUDIO;
        } else if (d.image) {
            CloseDisc();
            return false;
        }
        if (d.image && (track.start != sheet.tracks[size_t(t - 1)].start || track.audio != sheet.tracks[size_t(t - 1)].audio)) {
            CloseDisc();
            return false;
        }
        m_tracks.push_back(track);
    }
    return true;
}

bool CCdioControl::IsReady()
{
    return m_cdio != nullptr;
}

bool CCdioControl::IsDiscPresent()
{
    if (m_cdio == nullptr || m_tracks.empty()) {
        return false;
    }
    const discmode_t mode = cdio_get_discmode(m_cdio);
    return mode != CDIO_DISC_MODE_NO_INFO && mode != CDIO_DISC_MODE_ERROR;
}

int16_t CCdioControl::TrackCount()
{
    return int16_t(m_tracks.size());
}

const CCdioControl::Track* CCdioControl::FindTrack(int16_t track) const
{
    return m_cdio != nullptr && track >= 1 && size_t(track) <= m_tracks.size() && m_tracks[size_t(track - 1)].length > 0
               ? &m_tracks[size_t(track - 1)]
               : nullptr;
}

int32_t CCdioControl::TrackLength(int16_t track)
{
    const Track* t = FindTrack(track);
    return t == nullptr ? 0 : t->length;
}

int32_t CCdioControl::TrackStart(int16_t track)
{
    const Track* t = FindTrack(track);
    return t == nullptr ? -1 : t->start;
}

bool CCdioControl::IsAudioTrack(int16_t track)
{
    const Track* t = FindTrack(track);
    return t != nullptr && t->audio;
}

bool CCdioControl::Play(int16_t track)
{
    Stop();
    if (!IsAudioTrack(track) || TrackStart(track) < 0) {
        return false;
    }
    auto preview = std::make_unique<Preview>();
    const Drive& d = m_drives[size_t(m_selected)];
    preview->cdio = OpenDrive(d.path, d.image, nullptr, nullptr, m_afterImageCheck);
    if (preview->cdio == nullptr) {
        return false;
    }
    preview->next = TrackStart(track);
    preview->end = preview->next + TrackLength(track);
    Preview* p = preview.get();
    m_preview = std::move(preview);
    if (GetAudioOutput().Start([p](int16_t* out, int32_t frames) { p->Pull(out, frames); }) != kAudioNoErr) {
        m_preview.reset();
        return false;
    }
    return true;
}

bool CCdioControl::Stop()
{
    if (m_preview == nullptr) {
        return false;
    }
    GetAudioOutput().Stop();  // the output calls the preview no more
    m_preview.reset();
    return true;
}

bool CCdioControl::HasCarefulReads()
{
    return m_selected >= 0 && !m_drives[size_t(m_selected)].image;
}

void CCdioControl::SetReadMode(int16_t mode)
{
    m_readMode = mode;
}

void CCdioControl::SetError(int32_t code)
{
    m_error = code;
    switch (code) {
    case kCdNoErr: m_errorText.clear(); break;
    case kErrCdNoDisc: m_errorText = "No readable disc in the drive"; break;
    case kErrCdNoSuchTrack: m_errorText = "Not an audio track of the disc"; break;
    case kErrCdWrite: m_errorText = "The file could not be written"; break;
    case kErrCdRead: m_errorText = "Sectors could not be read"; break;
    case kErrCdSkipped: m_errorText = "Sectors could not be read exactly"; break;
    case kErrCdBusy: m_errorText = "An extraction is running"; break;
    default: m_errorText = cdio_driver_errmsg(driver_return_code_t(code)); break;
    }
}

bool CCdioControl::Extract(int16_t track, const std::string& path)
{
    if (m_extraction != nullptr) {
        SetError(kErrCdBusy);
        return false;
    }
    SetError(kCdNoErr);
    if (!IsDiscPresent()) {
        SetError(kErrCdNoDisc);
        return false;
    }
    if (!IsAudioTrack(track) || TrackLength(track) <= 0 || TrackStart(track) < 0) {
        SetError(kErrCdNoSuchTrack);
        return false;
    }
    auto x = std::make_unique<Extraction>(path);
    x->start = TrackStart(track);
    x->length = TrackLength(track);
    x->careful = m_readMode == kCdReadCareful;
    const auto header = WavHeader(uint32_t(x->length) * uint32_t(kSectorBytes));
    if (x->file.Create() != 0 || x->file.Write(header.data(), header.size()) != 0) {
        SetError(kErrCdWrite);
        return false;
    }
    auto reader = std::make_shared<Reader>();
    reader->start = x->start;
    reader->length = x->length;
    reader->careful = x->careful;
    reader->pause = m_sectorPause;
    const Drive& d = m_drives[size_t(m_selected)];
    reader->cdio = OpenDrive(d.path, d.image, nullptr, nullptr, m_afterImageCheck);
    if (reader->cdio == nullptr) {
        SetError(kErrCdRead);
        return false;
    }
    char* messages = nullptr;
    reader->drive = cdio_cddap_identify_cdio(reader->cdio, CDDA_MESSAGE_FORGETIT, &messages);
    cdio_cddap_free_messages(messages);
    if (reader->drive == nullptr || cdio_cddap_open(reader->drive) != 0) {
        SetError(kErrCdRead);
        return false;
    }
    reader->paranoia = cdio_paranoia_init(reader->drive);
    if (reader->paranoia == nullptr) {
        SetError(kErrCdRead);
        return false;
    }
    cdio_paranoia_modeset(reader->paranoia, x->careful ? (PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP) : PARANOIA_MODE_DISABLE);
    cdio_paranoia_seek(reader->paranoia, x->start, SEEK_SET);
    x->reader = reader;
    x->thread = std::thread([reader] { reader->Run(); });
    m_extraction = std::move(x);
    return true;
}

void CCdioControl::Abort()
{
    if (m_extraction != nullptr) {
        m_extraction->aborted = true;
    }
}

void CCdioControl::Report(int32_t status, int32_t sector)
{
    if (CCdEvents* events = Events()) {
        events->OnCdProgress(status, sector);
    }
}

void CCdioControl::Finish()
{
    m_extraction.reset();  // stops the reads; deletes the temporary file unless it was committed
    if (CCdEvents* events = Events()) {
        events->OnCdEnded();
    }
}

void CCdioControl::Pump()
{
    Extraction* x = m_extraction.get();
    if (x == nullptr) {
        return;
    }
    if (x->aborted) {
        Finish();
        return;
    }
    ReadChunk chunk;
    {
        std::unique_lock lock(x->reader->mutex);
        if (!x->reader->changed.wait_for(lock, kPumpWait, [x] { return !x->reader->ready.empty(); })) {
            return;  // still reading: the caller's loop goes on
        }
        chunk = std::move(x->reader->ready.front());
        x->reader->ready.pop_front();
        x->reader->changed.notify_all();
    }
    if (chunk.failed) {
        SetError(kErrCdRead);
        Report(kCdStatusReadError, x->start + x->done + chunk.sectors);
        Finish();
        return;
    }
    if (x->file.Write(chunk.bytes.data(), chunk.bytes.size()) != 0) {
        SetError(kErrCdWrite);
        Report(kCdStatusWriteError, x->start + x->done);
        Finish();
        return;
    }
    x->done += chunk.sectors;
    if (chunk.skipped) {
        SetError(kErrCdSkipped);
        Report(kCdStatusSkipped, x->start + x->done);
    }
    if (x->done < x->length) {
        Report(chunk.repaired ? kCdStatusRepaired : x->careful ? kCdStatusCareful : kCdStatusReading, x->start + x->done);
        return;
    }
    if (x->file.Commit(0644) != 0) {
        SetError(kErrCdWrite);
        Report(kCdStatusWriteError, x->start + x->done);
        Finish();
        return;
    }
    Report(kCdStatusFinished, x->start + x->length);
    Finish();
}
