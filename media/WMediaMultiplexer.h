// The multiplexer of the "Movie and Soundtrack" export: joins a video file and the exported
// soundtrack into a new movie file (platform/movie/CMovieMux.h does the work on a thread of its
// own). The export adds the video and the sound, starts the render and polls its progress and its
// end, or aborts it; an aborted or failed render leaves no output file, and a render that ended
// without a whole file says so (Succeeded) instead of passing for complete.
#pragma once

#include "platform/movie/CMovieMux.h"

#include <string>

class WMediaMultiplexer
{
public:
    WMediaMultiplexer() = default;
    /** Stops a render that still runs. */
    virtual ~WMediaMultiplexer() = default;
    WMediaMultiplexer(const WMediaMultiplexer&) = delete;
    WMediaMultiplexer& operator=(const WMediaMultiplexer&) = delete;

    /** True when movies can be written with copied pictures and new sound. */
    static bool IsAvailable() { return CMovieMux::IsAvailable(); }
    /** The picture of the file (one video only), with its own sound at `level` (0: none). False
        for a file without a picture, or a second video. */
    bool AddVideo(const std::string& path, double level, double start);
    /** A sound file at `level` from `start` seconds. False for a file without sound. */
    bool AddAudio(const std::string& path, double level, double start);
    /** Starts the render into the file (its type follows the extension). False while one runs,
        or without a video. `compress` is not needed: the picture is always copied. */
    bool RenderToFile(const std::string& path, bool compress);
    /** The share done, 0.0 to 1.0; 1.0 without a render. */
    double GetProgress() const { return m_mux.Progress(); }
    /** True when no render runs any more (complete, failed or never started); the render is
        then released. */
    bool CheckCompletion();
    /** Stops and releases a running render; no output file is left. */
    void Abort();
    /** After completion: the file was written whole. */
    bool Succeeded() const { return m_rendered && m_mux.Result() == 0; }
    /** After completion: 0, -128 after an abort, or the failure's code. */
    int GetResult() const { return m_mux.Result(); }
    /** After completion with kErrMovieSourceCut: the file that could not be read whole. */
    const std::string& GetUnreadableSource() const { return m_mux.UnreadableSource(); }
    /** The video's length in seconds (0 before AddVideo). */
    double GetLength() const { return m_length; }

private:
    CMovieMux m_mux;
    bool m_hasVideo = false;
    bool m_rendering = false;
    bool m_rendered = false;
    double m_length = 0;
    std::string m_output;
};
