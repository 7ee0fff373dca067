#include "media/SVideoWindow.h"

#include "foundation/SClockService.h"
#include "media/SMovieController.h"
#include "media/SMovieWrapper.h"
#include "platform/audio/CMoviePlayback.h"
#include "platform/movie/CFourCC.h"
#include "platform/movie/CMovieOpen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

constexpr double kSamplesPerSecond = 44100.0;

int32_t Samples(double seconds)
{
    return int32_t(std::clamp(seconds * kSamplesPerSecond, 0.0, double(INT32_MAX)));
}

int64_t ToMovieTime(const CMovie& movie, int32_t samples)
{
    return MovieScaleTime(samples, movie.TimeScale(), int64_t(kSamplesPerSecond));
}

int32_t ToSamples(const CMovie& movie, int64_t time)
{
    return int32_t(std::clamp<int64_t>(MovieScaleTime(time, int64_t(kSamplesPerSecond), movie.TimeScale()), 0,
                                       INT32_MAX));
}

} // namespace

SVideoWindow::SVideoWindow(Kind kind, CPixelLayout layout) : m_kind(kind), m_frames(layout) {}

SVideoWindow::~SVideoWindow()
{
    CloseSound();
    if (m_kind == kHybrid && m_controller && m_controller->GetLinkedNotify() == this)
        m_controller->SetLinkedNotify(nullptr);
}

bool SVideoWindow::SetMovie(SMovieWrapper* movie)
{
    if (m_kind == kFilePlayer)
        return true;
    if (!m_controller)
        return false;
    Stop();
    m_shown = false;
    m_controller->ReleaseMovie();
    if (m_kind == kMovieController)
        m_frames.Close();
    if (movie && movie->GetMovie()) {
        m_shown = true;
        m_controller->TakeMovie(movie->GetMovie(), false);
        if (m_kind == kMovieController) {
            int index = 0;
            if (CTrack* track = movie->NextTrackOfType(&index, kVideoMediaType); track && track->Media())
                m_frames.Open(track->Media()->DataRef(1).FilePath());
        }
    }
    return true;
}

bool SVideoWindow::OpenFile(const std::string& path)
{
    if (!FilePart())
        return true;
    Stop();
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error) || !m_frames.Open(path)) {
        m_frames.Close();
        CloseSound();
        m_shown = false;
        return false;
    }
    m_shown = true;
    m_position = 0;
    OpenSound(path);
    if (m_kind == kHybrid && m_controller) {
        SetTime(m_controller->GetTime());
        m_controller->SetLinkedNotify(this);
        SetNotifyEnabled(true);
    }
    return true;
}

bool SVideoWindow::SetTime(int32_t samples)
{
    if (m_kind == kMovieController) {
        if (!m_controller)
            return false;
        m_controller->SetTime(samples);
        return true;
    }
    if (m_active) {
        m_position = std::clamp(samples, 0, GetDuration());
        m_playStart = GetClockService().Milliseconds();
        if (m_sound) {
            m_sound->SetTime(ToMovieTime(*m_sound, m_position));
            ServiceSound();
        }
    }
    return true;
}

int32_t SVideoWindow::GetDuration() const
{
    if (m_kind == kMovieController)
        return m_controller ? m_controller->GetDuration() : 0;
    return Samples(m_frames.Duration());
}

bool SVideoWindow::Stop()
{
    if (m_kind == kMovieController)
        return m_controller && m_controller->Stop();
    m_position = PlayerTime();
    m_playing = false;
    if (m_sound) {
        m_sound->SetTime(ToMovieTime(*m_sound, m_position));
        ServiceSound();
    }
    return true;
}

bool SVideoWindow::SetPlayRange(int32_t from, int32_t to)
{
    if (m_kind == kMovieController) {
        if (!m_controller)
            return false;
        m_controller->SetPlayRange(from, to);
        return true;
    }
    if (m_active) {
        m_rangeFirst = std::max(from, 0);
        m_rangeLast = std::min(to, GetDuration());
    }
    return true;
}

bool SVideoWindow::Play(int32_t from, int32_t to)
{
    if (m_kind == kMovieController) {
        if (!m_controller)
            return false;
        m_controller->Play(from, to);
        return true;
    }
    if (!m_active)
        return true;
    if (m_playing)
        m_position = PlayerTime();  // playing on from where it is
    if (to != 0) {
        to = std::min(to, GetDuration());
        SetPlayRange(from, to);
        SetTime(from);
    } else if (from != -1) {
        SetTime(from);
    }
    m_playing = true;
    m_playStart = GetClockService().Milliseconds();
    ServiceSound();
    return true;
}

bool SVideoWindow::TogglePlay()
{
    if (m_kind == kMovieController)
        return m_controller && m_controller->TogglePlay();
    if (IsPlaying())
        Stop();
    else
        Play(-1, 0);
    return IsPlaying();
}

bool SVideoWindow::Step(int32_t n)
{
    const int32_t now = m_kind == kMovieController ? (m_controller ? m_controller->GetTime() : 0) : PlayerTime();
    return SetTime(int32_t(std::clamp(int64_t(now) + n, int64_t(0), int64_t(INT32_MAX))));
}

bool SVideoWindow::SetLooping(bool on)
{
    if (m_kind == kMovieController) {
        if (!m_controller)
            return false;
        m_controller->SetLooping(on);
        return true;
    }
    m_looping = on;
    return true;
}

int32_t SVideoWindow::GetRate() const
{
    if (m_kind == kFilePlayer)
        return 1;  // the file plays at rate 1.0
    return m_controller ? m_controller->GetPlayRate() : 0;
}

bool SVideoWindow::IsPlaying() const
{
    if (m_kind != kFilePlayer)
        return m_controller && m_controller->IsPlaying();
    if (!m_playing)
        return false;
    const int32_t end = m_rangeLast >= 0 ? m_rangeLast : GetDuration();
    return m_looping || PlayerTime() < end;
}

bool SVideoWindow::NeedsService() const
{
    return IsPlaying() || (m_sound && m_sound->Rate() != 0);
}

bool SVideoWindow::Close()
{
    if (m_kind == kMovieController) {
        if (!m_controller)
            return false;
        m_controller->ReleaseMovie();
        m_frames.Close();
        return true;
    }
    Stop();
    m_shown = false;
    return true;
}

bool SVideoWindow::SetVisible(bool shown)
{
    if (m_kind == kMovieController) {
        if (!m_controller)
            return false;
        m_controller->SetVisible(shown);
        m_shown = shown;
        return true;
    }
    if (!shown)
        SetTime(0);
    const bool was = m_shown;
    m_active = shown;
    m_shown = shown;
    return was;
}

bool SVideoWindow::SetSoundOn(bool on)
{
    if (!FilePart())
        return false;
    m_playerVolume = on ? m_volume : kSilentVolume;
    ServiceSound();
    return true;
}

bool SVideoWindow::SetVolume(int32_t percent)
{
    if (!FilePart())
        return false;
    m_volume = int32_t(-(3500.0f - float(percent) * 0.01f * 3500.0f));
    m_playerVolume = m_volume;
    ServiceSound();
    return true;
}

int16_t SVideoWindow::MovieVolume(int32_t hundredthsOfADecibel)
{
    if (hundredthsOfADecibel <= kSilentVolume)
        return 0;
    return int16_t(std::lround(256.0 * std::pow(10.0, std::min(hundredthsOfADecibel, 0) / 2000.0)));
}

void SVideoWindow::OpenSound(const std::string& path)
{
    CloseSound();
    std::unique_ptr<CMovie> movie;
    if (NewMovieFromFile(path, kNewMovieActive, movie) != kMovieNoErr || !movie)
        return;
    // Only the sound plays here: the picture has its own reader.
    for (int index = movie->CountTracks(); index >= 1; --index)
        if (CTrack* track = movie->GetIndTrack(index); !track->Media() || track->Media()->Type() != kSoundMediaType)
            movie->DisposeTrack(track);
    if (movie->CountTracks() == 0 || movie->Duration() <= 0)
        return;
    m_sound = std::move(movie);
    m_sound->SetTime(ToMovieTime(*m_sound, m_position));
    ServiceSound();
}

void SVideoWindow::CloseSound()
{
    if (!m_sound)
        return;
    CMoviePlayback::Forget(m_sound.get());
    m_sound.reset();
}

void SVideoWindow::ServiceSound()
{
    if (!m_sound)
        return;
    CMovie& sound = *m_sound;
    const int16_t volume = MovieVolume(m_playerVolume);
    if (volume != sound.Volume()) {
        sound.SetVolume(volume);
        if (m_playing)
            sound.SetTime(ToMovieTime(sound, PlayerTime()));  // on from what is heard now
    }
    const int32_t soundEnd = ToSamples(sound, sound.Duration());
    if (!m_playing || m_position >= soundEnd) {
        sound.Stop();
    } else {
        // The play range is the sound's active time; a new one starts the sound again.
        const int32_t last = m_rangeLast >= 0 ? std::min(m_rangeLast, soundEnd) : soundEnd;
        if (m_rangeFirst > 0 || last < soundEnd)
            sound.SetActiveSegment(ToMovieTime(sound, m_rangeFirst),
                                   std::max<int64_t>(0, ToMovieTime(sound, last) - ToMovieTime(sound, m_rangeFirst)));
        else
            sound.SetActiveSegment(-1, 0);
        if (sound.Rate() == 0)
            sound.Start();
    }
    CMoviePlayback::Task(sound, m_looping);
}

void SVideoWindow::Idle()
{
    if (!m_sound)
        return;
    const bool sounding = m_sound->Rate() != 0;
    CMoviePlayback::Task(*m_sound, m_looping);
    if (m_playing && sounding && m_sound->Rate() == 0) {
        // The sound has ended (at the end of its range, or before the picture's end): the picture
        // goes on from there by the clock.
        m_position = std::min(ToSamples(*m_sound, m_sound->Time()), GetDuration());
        m_playStart = GetClockService().Milliseconds();
    }
}

bool SVideoWindow::OnSize(int width, int height)
{
    if (width < 1 || height < 1 || (width == m_width && height == m_height))
        return false;
    m_width = width;
    m_height = height;
    return true;
}

void SVideoWindow::PictureArea(int width, int height, int& pictureHeight) const
{
    (void)width;
    const bool bar = m_kind == kHybrid || (m_kind == kMovieController && m_controllerBar);
    pictureHeight = std::max(0, bar ? height - kBarHeight : height);
}

void SVideoWindow::OnPlay(int32_t time)
{
    if (!m_notifyEnabled)
        return;
    SetTime(time + m_timeOffset);
    Play(-1, 0);
}

void SVideoWindow::OnStop(int32_t time)
{
    (void)time;
    if (m_notifyEnabled)
        Stop();
}

void SVideoWindow::OnGoToTime(int32_t time)
{
    if (m_notifyEnabled)
        SetTime(time + m_timeOffset);
}

int32_t SVideoWindow::PlayerTime() const
{
    if (!m_playing)
        return m_position;
    if (m_sound && m_sound->Rate() != 0)  // the sound's clock: what the output has taken
        return std::min(ToSamples(*m_sound, CMoviePlayback::CurrentTime(*m_sound)), GetDuration());
    const uint32_t elapsed = GetClockService().Milliseconds() - m_playStart;
    const int64_t t = int64_t(m_position) + int64_t(elapsed) * 441 / 10;
    const int32_t end = m_rangeLast >= 0 ? m_rangeLast : GetDuration();
    if (t <= end)
        return int32_t(t);
    if (m_looping && end > m_rangeFirst)
        return m_rangeFirst + int32_t((t - m_rangeFirst) % (end - m_rangeFirst));
    return end;
}

int32_t SVideoWindow::PictureTime() const
{
    switch (m_kind) {
    case kMovieController: return m_controller ? m_controller->GetTime() : 0;
    case kHybrid:
        // While the controller plays, its clock (the sound's) drives the picture.
        if (m_controller && m_controller->IsPlaying() && m_notifyEnabled)
            return std::max(0, m_controller->GetTime() + m_timeOffset);
        return PlayerTime();
    default: return PlayerTime();
    }
}

bool SVideoWindow::CurrentPicture(CVideoDecodeAhead::Picture& picture, bool* changed)
{
    if (changed)
        *changed = false;
    if (!m_shown || !m_frames.IsOpen())
        return false;
    return m_frames.FrameAt(PictureTime() / kSamplesPerSecond, picture, changed);
}
