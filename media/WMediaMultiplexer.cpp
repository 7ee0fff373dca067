/*
 * Gathers one video and added sounds for a join, then starts it and follows it to its end. Inputs
 * are refused while a render runs, and the caller must poll CheckCompletion, because that call or
 * Abort is what ends the running state.
 */
#include "media/WMediaMultiplexer.h"

bool WMediaMultiplexer::AddVideo(const std::string& path, double level, double start)
{
    (void)start;  // the picture always starts the movie
    CMediaStreamInfo info;
    if (m_hasVideo || m_rendering || !ProbeMediaFile(path, info) || !info.hasVideo)
        return false;
    // Level 0 means no sound of its own, so a silent file gets it whatever level was asked for.
    m_mux.SetVideo(path, info.hasSound ? level : 0.0);
    m_length = info.videoSeconds;
    m_hasVideo = true;
    return true;
}

bool WMediaMultiplexer::AddAudio(const std::string& path, double level, double start)
{
    CMediaStreamInfo info;
    if (m_rendering || !ProbeMediaFile(path, info) || !info.hasSound)
        return false;
    m_mux.AddSound({path, level, start});
    return true;
}

bool WMediaMultiplexer::RenderToFile(const std::string& path, bool compress)
{
    (void)compress;
    if (m_rendering || !m_hasVideo || !m_mux.Start(path))
        return false;
    m_output = path;
    m_rendering = true;
    m_rendered = false;
    return true;
}

bool WMediaMultiplexer::CheckCompletion()
{
    if (!m_rendering)
        return true;
    if (!m_mux.IsDone())
        return false;
    m_mux.Finish();
    m_rendering = false;
    // Says only that the render ended; Succeeded also needs the join's result to be 0.
    m_rendered = true;
    return true;
}

void WMediaMultiplexer::Abort()
{
    if (!m_rendering)
        return;
    m_mux.Abort();  // the join's temporary file goes with it; an output it had completed stays
    m_rendering = false;
    m_rendered = false;
}
