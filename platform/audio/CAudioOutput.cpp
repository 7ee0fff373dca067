// The installed output, the SDL2 device and the virtual output.
#include "platform/audio/CAudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>

namespace {

CAudioOutput* g_installed = nullptr;

CAudioOutput& SystemOutput()
{
    static CSdlAudioOutput output;
    return output;
}

}  // namespace

CAudioOutput& GetAudioOutput()
{
    return g_installed ? *g_installed : SystemOutput();
}

void SetAudioOutput(CAudioOutput* output)
{
    g_installed = output;
}

// --- SDL2 ----------------------------------------------------------------------------------------------

CSdlAudioOutput::~CSdlAudioOutput()
{
    Stop();
}

int CSdlAudioOutput::Start(CAudioPull pull)
{
    Stop();
    // SDL would take SIGINT and SIGTERM for itself, as quit events that nothing here reads: the
    // program would no longer end when asked (kill, Ctrl+C, logging out) once sound had played.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return kErrAudioInit;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = 1024;
    want.callback = &CSdlAudioOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    m_pull = std::move(pull);
    m_frames = 0;
    // No changes allowed: SDL converts whatever the device wants from our format.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
        m_pull = nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return kErrAudioOpen;
    }
    SDL_PauseAudioDevice(m_device, 0);
    return kAudioNoErr;
}

void CSdlAudioOutput::Stop()
{
    if (m_device == 0)
        return;
    // Closing waits for a running callback, so the pull is not called after this.
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
    m_pull = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void CSdlAudioOutput::Callback(void* self, uint8_t* stream, int bytes)
{
    auto* output = static_cast<CSdlAudioOutput*>(self);
    const int32_t frames = bytes / int32_t(kChannels * sizeof(int16_t));
    auto* out = reinterpret_cast<int16_t*>(stream);
    if (output->m_pull)
        output->m_pull(out, frames);
    else
        std::fill(out, out + frames * kChannels, int16_t(0));
    output->m_frames += frames;
}

// --- silent -------------------------------------------------------------------------------------------

namespace {

int64_t NowMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

int CSilentAudioOutput::Start(CAudioPull /*pull*/)
{
    m_running = true;
    m_startMicroseconds = NowMicroseconds();
    return kAudioNoErr;
}

void CSilentAudioOutput::Stop()
{
    m_stoppedFrames = FramesPlayed();
    m_running = false;
}

int64_t CSilentAudioOutput::FramesPlayed() const
{
    return m_running ? (NowMicroseconds() - m_startMicroseconds) * kRate / 1000000 : m_stoppedFrames;
}

// --- virtual ------------------------------------------------------------------------------------------

int CVirtualAudioOutput::Start(CAudioPull pull)
{
    m_pull = std::move(pull);
    m_frames = 0;
    taken.clear();
    ++starts;
    return kAudioNoErr;
}

void CVirtualAudioOutput::Stop()
{
    m_pull = nullptr;
}

void CVirtualAudioOutput::Advance(int32_t frames)
{
    std::vector<int16_t> block;
    while (frames > 0 && m_pull) {
        const int32_t n = std::min(frames, BlockFrames);
        block.assign(size_t(n) * kChannels, 0);
        // Hold the pull while it runs: it may stop this output (end of play).
        CAudioPull pull = m_pull;
        pull(block.data(), n);
        m_frames += n;
        frames -= n;
        if (keepTaken)
            taken.insert(taken.end(), block.begin(), block.end());
    }
}
