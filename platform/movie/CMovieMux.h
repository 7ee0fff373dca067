// Joining a video file with new sound into a new movie file: the picture stream is copied packet
// for packet (never re-encoded); the sound is the given sound files, each at its level and start,
// mixed with the video's own sound at its level, cut to the video's length and encoded with a codec
// the output container takes (16-bit PCM where it can, AAC otherwise). The container follows the
// output's extension (".mov", ".avi", ".mp4", ".mkv"...).
//
// The join runs on a worker thread of its own; the caller polls its progress and its end, and may
// abort it. The output is written to a temporary file beside it and renamed into place only when
// complete: a failed or aborted join leaves no output file (and an old file of that name intact).
// The output is never one of the files the join reads (kErrMovieSoundInTarget).
#pragma once

#include "platform/movie/CMovieErrors.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

enum : int {
    kErrMuxNoVideo = kErrMovieFirst - 20,        // the video file has no picture stream
    kErrMuxNoSound = kErrMovieFirst - 21,        // a sound file has no sound stream
    kErrMuxContainer = kErrMovieFirst - 22,      // no container for the output, or it refuses the picture
    kErrMuxFailed = kErrMovieFirst - 23,         // reading, decoding, encoding or writing failed
};
static_assert(IsInErrorBlock(kErrMuxFailed, kErrMovieFirst));

/** What a file holds, as the multiplexer sees it. */
struct CMediaStreamInfo
{
    bool hasVideo = false;
    bool hasSound = false;
    double videoSeconds = 0;   // the picture stream's length
    double soundSeconds = 0;   // the first sound stream's length
    int soundRate = 0;
    int soundChannels = 0;
};

/** Opens the file to look; false when it cannot be read as a movie or sound file. */
bool ProbeMediaFile(const std::string& path, CMediaStreamInfo& info);

class CMovieMux
{
public:
    struct Sound
    {
        std::string path;
        double level = 1.0;   // 1.0 = unchanged
        double start = 0;     // seconds into the movie
    };

    CMovieMux() = default;
    /** Aborts a join that still runs. */
    ~CMovieMux();
    CMovieMux(const CMovieMux&) = delete;
    CMovieMux& operator=(const CMovieMux&) = delete;

    /** True when the libraries can write a movie with copied pictures and PCM or AAC sound. */
    static bool IsAvailable();

    /** The picture comes from this file; its own sound is mixed in at `level` (0: left out). */
    void SetVideo(const std::string& path, double level);
    void AddSound(const Sound& sound) { m_sounds.push_back(sound); }

    /** Starts the join into `output`. False (nothing started) while one runs or without a video. */
    bool Start(const std::string& output);
    /** The share done, 0.0 to 1.0; 1.0 when no join runs. */
    double Progress() const;
    /** True when no join runs (never started, complete, failed or aborted). */
    bool IsDone() const { return !m_worker.joinable() || m_done.load(); }
    /** Waits for the worker once it has ended; then Result holds. */
    void Finish();
    /** kMovieNoErr once complete; kMovieCancelledErr after an abort; else the failure's code. */
    int Result() const { return m_result.load(); }
    /** Stops a running join and waits for it; no output is left. */
    void Abort();

    /** The join itself, on the calling thread (the worker runs this). */
    int Run(const std::string& output);
    /** After a join that failed with kErrMovieSourceCut (and its worker ended): the file that
        could not be read whole (a read failed, or it is shorter than it was or than its own
        index says), whose missing part would have passed for its end. */
    const std::string& UnreadableSource() const { return m_unreadable; }

private:
    std::string m_video;
    double m_videoLevel = 0;
    std::vector<Sound> m_sounds;
    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_done{false};
    std::atomic<int> m_result{kMovieNoErr};
    std::atomic<int64_t> m_progress{0};  // millionths
    std::string m_unreadable;            // written by the join, read once it ended
};
