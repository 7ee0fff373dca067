// The CD-reading control over libcdio: the system's CD drives, then the BIN/CUE disc images given
// to it, each as one drive. An image is opened only when its sheet passed the check, and the library
// is handed the image as checked (CCheckedCueImage), never its names again; a track is listed only
// when it lies inside the disc. Extraction reads through cdio-paranoia (careful
// reads verify and repair, plain reads take the sectors as they come) on a thread and a handle of
// its own, so an abort never waits for the drive; the preview reads the track on a handle of its
// own too and feeds the installed sound output.
#pragma once

#include "platform/cd/CCdControl.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct _CdIo;

class CCdioControl final : public CCdControl
{
public:
    /** Sectors read per Pump: about two seconds of sound. */
    static constexpr int32_t kChunkSectors = 150;

    /** The drives: the system's CD devices (with `withDevices`), then the images (".cue" files). */
    explicit CCdioControl(std::vector<std::string> images = {}, bool withDevices = true);
    ~CCdioControl() override;
    CCdioControl(const CCdioControl&) = delete;
    CCdioControl& operator=(const CCdioControl&) = delete;

    /** The images named by the environment variable TUNARA_CD_IMAGES (paths separated by ':'). */
    static std::vector<std::string> ImagesFromEnvironment();

    int16_t DriveCount() override;
    std::string DriveName(int16_t drive) override;
    std::string DriveDescription(int16_t drive) override;
    bool SelectDrive(int16_t drive) override;
    bool IsReady() override;
    bool IsDiscPresent() override;
    int16_t TrackCount() override;
    int32_t TrackLength(int16_t track) override;
    int32_t TrackStart(int16_t track) override;
    bool IsAudioTrack(int16_t track) override;

    bool Play(int16_t track) override;
    bool Stop() override;

    bool HasCarefulReads() override;
    void SetReadMode(int16_t mode) override;
    bool Extract(int16_t track, const std::string& path) override;
    void Abort() override;
    bool IsExtracting() const override { return m_extraction != nullptr; }
    void Pump() override;

    int32_t ErrorNumber() override { return m_error; }
    std::string ErrorText() override { return m_errorText; }

    /** A pause before each sector an extraction reads: tests stand in for a drive that stalls. */
    void SetSectorPause(std::chrono::milliseconds pause) { m_sectorPause = pause; }
    /** Called each time an image has passed its check, before the CD library opens it: tests
        stand in for files renamed in between. */
    void SetAfterImageCheck(std::function<void()> hook) { m_afterImageCheck = std::move(hook); }

    struct Extraction;
    struct Preview;
    struct Reader;

private:
    struct Drive
    {
        std::string path;
        bool image = false;
    };

    void CloseDisc();
    void SetError(int32_t code);
    /** A track inside the disc: its first sector and length. */
    struct Track
    {
        int32_t start = -1;
        int32_t length = 0;
        bool audio = false;
    };

    /** The track numbered 1 to TrackCount, null when the disc has no such track inside it. */
    const Track* FindTrack(int16_t track) const;
    /** Ends the extraction (the file kept only when committed) and reports the end. */
    void Finish();
    void Report(int32_t status, int32_t sector);

    std::vector<Drive> m_drives;
    int m_selected = -1;
    _CdIo* m_cdio = nullptr;
    std::vector<Track> m_tracks;
    std::chrono::milliseconds m_sectorPause{0};
    std::function<void()> m_afterImageCheck;
    int16_t m_readMode = kCdReadCareful;
    int32_t m_error = 0;
    std::string m_errorText;
    std::unique_ptr<Extraction> m_extraction;
    std::unique_ptr<Preview> m_preview;
};
