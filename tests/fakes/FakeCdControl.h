// A CD-reading control for tests: drives and tracks set by the test, every call recorded, and an
// extraction that reports the progress the test scripts.
#pragma once

#include "platform/cd/CCdControl.h"

#include <string>
#include <vector>

// Answers a CD control's questions from public fields that the test fills in, without touching a
// device. SelectDrive stores the drive index, and the readiness, disc and track queries build on
// it in turn, so a test selects a drive before asking about its tracks. Commands such as Play and
// Extract add a line to the call list, while queries leave no trace there. Extract does no work:
// the test itself plays the rest by calling Progress and End.
class FakeCdControl final : public CCdControl
{
public:
    struct Track
    {
        bool audio = true;
        int32_t length = 750;
        // Not derived from the tracks before it, so a test that needs a running layout sets each
        // start itself.
        int32_t start = 0;
    };
    struct Drive
    {
        std::string name;
        std::string description = "Fake drive";
        bool opens = true;  // SelectDrive succeeds
        bool ready = true;
        bool disc = true;
        std::vector<Track> tracks;
    };

    std::vector<Drive> drives;
    std::vector<std::string> calls;  // "select 1", "play 2", "stop", "mode 3", "extract 1 path", "abort"
    bool extractStarts = true;       // Extract's answer
    bool careful = false;            // HasCarefulReads' answer
    int32_t error = 0;
    std::string errorText;
    bool extracting = false;
    int selected = -1;

    /** Delivers a progress event as the control would. */
    void Progress(int32_t status, int32_t sector)
    {
        if (Events())
            Events()->OnCdProgress(status, sector);
    }
    /** Ends the extraction and reports it. */
    void End()
    {
        // Cleared before the event goes out, so a handler that asks IsExtracting sees false, and
        // one that starts another extraction does not have its new state overwritten.
        extracting = false;
        if (Events())
            Events()->OnCdEnded();
    }

    int16_t DriveCount() override { return int16_t(drives.size()); }
    std::string DriveName(int16_t d) override { return drives.at(size_t(d)).name; }
    std::string DriveDescription(int16_t d) override { return drives.at(size_t(d)).description; }
    bool SelectDrive(int16_t d) override
    {
        calls.push_back("select " + std::to_string(d));
        // Kept even when the drive refuses to open; IsReady checks the drive's own flag again and
        // so stays false.
        selected = d;
        return drives.at(size_t(d)).opens;
    }
    // The index test comes first because Current() would throw on the initial -1.
    bool IsReady() override { return selected >= 0 && Current().opens && Current().ready; }
    bool IsDiscPresent() override { return IsReady() && Current().disc; }
    int16_t TrackCount() override { return IsDiscPresent() ? int16_t(Current().tracks.size()) : 0; }
    int32_t TrackLength(int16_t t) override { return Valid(t) ? Current().tracks[size_t(t - 1)].length : 0; }
    int32_t TrackStart(int16_t t) override { return Valid(t) ? Current().tracks[size_t(t - 1)].start : -1; }
    bool IsAudioTrack(int16_t t) override { return Valid(t) && Current().tracks[size_t(t - 1)].audio; }
    bool Play(int16_t t) override
    {
        calls.push_back("play " + std::to_string(t));
        return IsAudioTrack(t);
    }
    bool Stop() override
    {
        calls.push_back("stop");
        return true;
    }
    bool HasCarefulReads() override { return careful; }
    void SetReadMode(int16_t mode) override { calls.push_back("mode " + std::to_string(mode)); }
    bool Extract(int16_t t, const std::string& path) override
    {
        calls.push_back("extract " + std::to_string(t) + " " + path);
        extracting = extractStarts;
        // A refused start still leaves its line in the call list.
        return extractStarts;
    }
    // Leaves the extracting flag set; it drops when the test calls End, so a test can look at the
    // time between the two.
    void Abort() override { calls.push_back("abort"); }
    bool IsExtracting() const override { return extracting; }
    void Pump() override {}
    int32_t ErrorNumber() override { return error; }
    std::string ErrorText() override { return errorText; }

private:
    Drive& Current() { return drives.at(size_t(selected)); }
    // Track numbers count from 1: with three tracks, 1 to 3 are valid and 3 reads tracks[2], while
    // 0 and 4 give the callers' fallback values.
    bool Valid(int16_t t) { return IsDiscPresent() && t >= 1 && t <= int16_t(Current().tracks.size()); }
};
