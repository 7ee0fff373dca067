// The CD-reading control: CD drives (and disc images given to it), the tracks of the disc in the
// selected drive, a preview of a track through the sound output, and the extraction of a track into
// a WAV file with progress events. The caller's thread drives an extraction: the owner calls Pump
// from its event loop, each Pump writes at most one chunk and waits only briefly for it, and events
// are delivered from inside Pump, so a window stays responsive and never waits for the drive.
//
// Tracks are numbered 1 to TrackCount in disc order, whatever number the disc gives its first
// track. Lengths and first sectors are in sectors of 2352 bytes (588 stereo frames at 44100 Hz).
#pragma once

#include "platform/SPlatformErrors.h"

#include <cstdint>
#include <string>

enum : int {
    kCdNoErr = 0,
    kErrCdNoDisc = kErrCdFirst,          // no drive selected, or no readable disc in it
    kErrCdNoSuchTrack = kErrCdFirst - 1, // the track is not an audio track of the disc
    kErrCdWrite = kErrCdFirst - 2,       // the WAV file could not be written
    kErrCdRead = kErrCdFirst - 3,        // sectors could not be read
    kErrCdSkipped = kErrCdFirst - 4,     // sectors could not be read exactly; the gaps were patched
    kErrCdBusy = kErrCdFirst - 5,        // an extraction is already running
};
static_assert(IsInErrorBlock(kErrCdBusy, kErrCdFirst));

/** Statuses of a progress event. The first four report progress; every other one an error, whose
    number and text the control then answers. */
enum : int32_t {
    kCdStatusReading = 0,      // sectors read
    kCdStatusCareful = 1,      // sectors read and verified
    kCdStatusRepaired = 3,     // sectors read after a repaired mismatch
    kCdStatusFinished = 7,     // the last sector was written; the sector reported is the end
    kCdStatusReadError = 16,   // reading stopped at the sector
    kCdStatusWriteError = 17,  // writing the file failed
    kCdStatusSkipped = 18,     // sectors near the one reported could not be read exactly
};

/** True for the statuses that report progress. */
constexpr bool IsCdProgressStatus(int32_t status)
{
    return status == kCdStatusReading || status == kCdStatusCareful || status == kCdStatusRepaired
           || status == kCdStatusFinished;
}

/** Read modes of an extraction. */
enum : int16_t {
    kCdReadCareful = 0,  // every sector verified, mismatches repaired
    kCdReadPlain = 3,    // sectors taken as the drive delivers them
};

/** What receives an extraction's events. */
class CCdEvents
{
public:
    virtual ~CCdEvents() = default;
    /** Progress or an error. `sector` is the absolute sector reached: the track's first sector plus
        the sectors written; a complete track reports its first sector plus its length. */
    virtual void OnCdProgress(int32_t status, int32_t sector) = 0;
    /** The extraction ended: complete, aborted or failed. No events follow. */
    virtual void OnCdEnded() = 0;
};

class CCdControl
{
public:
    virtual ~CCdControl() = default;

    /** Events go to `events` (not owned), or nowhere. */
    void SetEvents(CCdEvents* events) { m_events = events; }

    virtual int16_t DriveCount() = 0;
    /** The drive's name: its device or image path. */
    virtual std::string DriveName(int16_t drive) = 0;
    virtual std::string DriveDescription(int16_t drive) = 0;
    /** Selects the drive and looks at its disc again; false when it cannot be opened. */
    virtual bool SelectDrive(int16_t drive) = 0;
    /** The selected drive answers. */
    virtual bool IsReady() = 0;
    /** A disc is in the selected drive and its table of contents was read. */
    virtual bool IsDiscPresent() = 0;
    virtual int16_t TrackCount() = 0;
    /** Length in sectors; 0 for no such track. */
    virtual int32_t TrackLength(int16_t track) = 0;
    /** First sector; -1 for no such track. */
    virtual int32_t TrackStart(int16_t track) = 0;
    virtual bool IsAudioTrack(int16_t track) = 0;

    /** Starts playing the audio track through the sound output; a playing preview stops first. */
    virtual bool Play(int16_t track) = 0;
    /** Stops playing; true when a preview was playing. */
    virtual bool Stop() = 0;

    /** True when careful reads are worth their time on the selected drive (a real drive; an image
        reads exactly). The caller picks the read mode from it. */
    virtual bool HasCarefulReads() = 0;
    virtual void SetReadMode(int16_t mode) = 0;
    /** Starts extracting the audio track into a WAV file at `path` (PCM, 2 channels, 44100 Hz,
        16 bits). The file is written beside its destination under a temporary name and takes the
        destination's name only when the whole track was written: an extraction that is aborted or
        fails leaves the destination as it was. False, with the error set and no events to come,
        when it cannot start. */
    virtual bool Extract(int16_t track, const std::string& path) = 0;
    /** Aborts a running extraction: the next Pump ends it at once, whatever the drive is doing. */
    virtual void Abort() = 0;
    virtual bool IsExtracting() const = 0;
    /** Writes the next chunk of a running extraction when it was read (waiting a few milliseconds
        at most) and delivers its events. */
    virtual void Pump() = 0;

    /** The last error: 0 or a code of this header or of the drive's driver, and its text. */
    virtual int32_t ErrorNumber() = 0;
    virtual std::string ErrorText() = 0;

protected:
    CCdEvents* Events() const { return m_events; }

private:
    CCdEvents* m_events = nullptr;
};
