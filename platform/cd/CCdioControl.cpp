// The CD-reading control over libcdio and cdio-paranoia.
#include "platform/cd/CCdioControl.h"

#include "platform/audio/CAudioOutput.h"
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
#include <cstring>
#include <mutex>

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

std::string LowerExtension(const std::string& path)
{
    const size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.') {
        return {};
    }
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

CdIo_t* OpenDrive(const std::string& path, bool image)
{
    if (!image) {
        return cdio_open(path.c_str(), DRIVER_DEVICE);
    }
    if (LowerExtension(path) == "cue") {
        return cdio_open_bincue(path.c_str());
    }
    return cdio_open(path.c_str(), DRIVER_UNKNOWN);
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

struct CCdioControl::Extraction
{
    explicit Extraction(const std::string& path) : file(path) {}
    ~Extraction()
    {
        if (paranoia != nullptr) {
            cdio_paranoia_free(paranoia);
        }
        if (drive != nullptr) {
            cdio_cddap_close_no_free_cdio(drive);
        }
    }

    fsys::SReplacingFile file;
    cdrom_drive_t* drive = nullptr;
    cdrom_paranoia_t* paranoia = nullptr;
    int32_t start = 0;
    int32_t length = 0;
    int32_t done = 0;
    bool careful = true;
    bool aborted = false;
    bool committed = false;
    // Set by paranoia's callback during the reads of one chunk.
    bool repaired = false;
    bool skipped = false;
    bool readError = false;
    std::vector<uint8_t> chunk;
};

namespace {

// Paranoia's callback carries no context; reads happen on one thread at a time per extraction.
thread_local CCdioControl::Extraction* t_reading = nullptr;

void ParanoiaCallback(long, paranoia_cb_mode_t mode)
{
    if (t_reading == nullptr) {
        return;
    }
    switch (mode) {
    case PARANOIA_CB_FIXUP_EDGE:
    case PARANOIA_CB_FIXUP_ATOM:
    case PARANOIA_CB_FIXUP_DROPPED:
    case PARANOIA_CB_FIXUP_DUPED:
        t_reading->repaired = true;
        break;
    case PARANOIA_CB_SKIP:
        t_reading->skipped = true;
        break;
    case PARANOIA_CB_READERR:
        t_reading->readError = true;
        break;
    default:
        break;
    }
}

} // namespace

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
    m_firstTrack = 0;
    m_trackCount = 0;
}

bool CCdioControl::SelectDrive(int16_t drive)
{
    if (m_extraction != nullptr || drive < 0 || drive >= DriveCount()) {
        return false;
    }
    Stop();
    CloseDisc();
    m_selected = drive;
    m_cdio = OpenDrive(m_drives[size_t(drive)].path, m_drives[size_t(drive)].image);
    if (m_cdio == nullptr) {
        return false;
    }
    const track_t first = cdio_get_first_track_num(m_cdio);
    const track_t count = cdio_get_num_tracks(m_cdio);
    if (first != CDIO_INVALID_TRACK && count != CDIO_INVALID_TRACK) {
        m_firstTrack = first;
        m_trackCount = count;
    }
    return true;
}

bool CCdioControl::IsReady()
{
    return m_cdio != nullptr;
}

bool CCdioControl::IsDiscPresent()
{
    if (m_cdio == nullptr || m_trackCount == 0) {
        return false;
    }
    const discmode_t mode = cdio_get_discmode(m_cdio);
    return mode != CDIO_DISC_MODE_NO_INFO && mode != CDIO_DISC_MODE_ERROR;
}

int16_t CCdioControl::TrackCount()
{
    return int16_t(m_trackCount);
}

int CCdioControl::DiscTrack(int16_t track) const
{
    return m_cdio != nullptr && track >= 1 && track <= m_trackCount ? m_firstTrack + track - 1 : 0;
}

int32_t CCdioControl::TrackLength(int16_t track)
{
    const int t = DiscTrack(track);
    return t == 0 ? 0 : int32_t(cdio_get_track_sec_count(m_cdio, track_t(t)));
}

int32_t CCdioControl::TrackStart(int16_t track)
{
    const int t = DiscTrack(track);
    return t == 0 ? -1 : int32_t(cdio_get_track_lsn(m_cdio, track_t(t)));
}

bool CCdioControl::IsAudioTrack(int16_t track)
{
    const int t = DiscTrack(track);
    return t != 0 && cdio_get_track_format(m_cdio, track_t(t)) == TRACK_FORMAT_AUDIO;
}

bool CCdioControl::Play(int16_t track)
{
    Stop();
    if (!IsAudioTrack(track) || TrackStart(track) < 0) {
        return false;
    }
    auto preview = std::make_unique<Preview>();
    const Drive& d = m_drives[size_t(m_selected)];
    preview->cdio = OpenDrive(d.path, d.image);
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
    if (!IsAudioTrack(track) || TrackLength(track) <= 0) {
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
    char* messages = nullptr;
    x->drive = cdio_cddap_identify_cdio(m_cdio, CDDA_MESSAGE_FORGETIT, &messages);
    cdio_cddap_free_messages(messages);
    if (x->drive == nullptr || cdio_cddap_open(x->drive) != 0) {
        SetError(kErrCdRead);
        return false;
    }
    x->paranoia = cdio_paranoia_init(x->drive);
    if (x->paranoia == nullptr) {
        SetError(kErrCdRead);
        return false;
    }
    cdio_paranoia_modeset(x->paranoia, x->careful ? (PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP) : PARANOIA_MODE_DISABLE);
    cdio_paranoia_seek(x->paranoia, x->start, SEEK_SET);
    x->chunk.reserve(size_t(kChunkSectors) * kSectorBytes);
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
    m_extraction.reset();  // deletes the temporary file unless it was committed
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
    const int32_t n = std::min(kChunkSectors, x->length - x->done);
    x->chunk.clear();
    x->repaired = x->skipped = x->readError = false;
    t_reading = x;
    for (int32_t i = 0; i < n; ++i) {
        int16_t* sector = cdio_paranoia_read_limited(x->paranoia, ParanoiaCallback, kParanoiaRetries);
        if (sector == nullptr || (x->readError && !x->careful)) {
            t_reading = nullptr;
            SetError(kErrCdRead);
            Report(kCdStatusReadError, x->start + x->done + i);
            Finish();
            return;
        }
        if constexpr (std::endian::native == std::endian::big) {
            for (int32_t v = 0; v < kSectorValues; ++v) {
                const auto value = uint16_t(sector[v]);
                sector[v] = int16_t(uint16_t(value << 8) | uint16_t(value >> 8));
            }
        }
        const auto* bytes = reinterpret_cast<const uint8_t*>(sector);
        x->chunk.insert(x->chunk.end(), bytes, bytes + kSectorBytes);
    }
    t_reading = nullptr;
    if (x->file.Write(x->chunk.data(), x->chunk.size()) != 0) {
        SetError(kErrCdWrite);
        Report(kCdStatusWriteError, x->start + x->done);
        Finish();
        return;
    }
    x->done += n;
    if (x->skipped) {
        SetError(kErrCdSkipped);
        Report(kCdStatusSkipped, x->start + x->done);
    }
    if (x->done < x->length) {
        Report(x->repaired ? kCdStatusRepaired : x->careful ? kCdStatusCareful : kCdStatusReading, x->start + x->done);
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
