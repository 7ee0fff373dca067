/*
 * Keeps a time in samples for the video windows and fetches the picture that belongs to it.
 * CurrentPicture asks PictureTime, which comes from the controller in the controller window, and
 * from PlayerTime or a followed controller in the file player. The file player's state is
 * m_position plus m_playStart, which have to change together; after a change of transport or
 * volume, ServiceSound brings the sound movie into line with it. The hybrid window hands its
 * transport to its file-player part and links that part to the controller when a file is opened.
 */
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
    // The cut comes before the cast, because converting a double outside the int32_t range is
    // undefined. 2.5 seconds give 110250; the upper limit is reached after about 13.5 hours.
    return int32_t(std::clamp(seconds * kSamplesPerSecond, 0.0, double(INT32_MAX)));
}

int64_t ToMovieTime(const CMovie& movie, int32_t samples)
{
    // MovieScaleTime takes the target scale before the source scale: 44100 samples become 600
    // units in a movie of time scale 600. ToSamples swaps the two.
    return MovieScaleTime(samples, movie.TimeScale(), int64_t(kSamplesPerSecond));
}

int32_t ToSamples(const CMovie& movie, int64_t time)
{
    return int32_t(std::clamp<int64_t>(MovieScaleTime(time, int64_t(kSamplesPerSecond), movie.TimeScale()), 0,
                                       INT32_MAX));
}

} // namespace

// --- what the three kinds share ---------------------------------------------------------------------

bool SVideoWindow::SetMovie(SMovieWrapper*) { return true; }
bool SVideoWindow::OpenFile(const std::string&) { return true; }
bool SVideoWindow::SetTime(int32_t) { return false; }
int32_t SVideoWindow::GetDuration() const { return 0; }
bool SVideoWindow::Stop() { return false; }
bool SVideoWindow::SetPlayRange(int32_t, int32_t) { return false; }
bool SVideoWindow::Play(int32_t, int32_t) { return false; }
bool SVideoWindow::TogglePlay() { return false; }
bool SVideoWindow::SetLooping(bool) { return false; }
int32_t SVideoWindow::GetRate() const { return 0; }
bool SVideoWindow::IsPlaying() const { return false; }
bool SVideoWindow::Close() { return false; }
bool SVideoWindow::SetVisible(bool) { return false; }
bool SVideoWindow::SetSoundOn(bool) { return false; }
bool SVideoWindow::SetVolume(int32_t) { return false; }

bool SVideoWindow::Step(int32_t n)
{
    // The sum is made in 64 bits so that a large step cannot overflow; a step back past the start
    // lands on 0. The cut to the file's length is left to SetTime.
    return SetTime(int32_t(std::clamp(int64_t(PictureTime()) + n, int64_t(0), int64_t(INT32_MAX))));
}

int16_t SVideoWindow::MovieVolume(int32_t hundredthsOfADecibel)
{
    if (hundredthsOfADecibel <= kSilentVolume)
        return 0;
    // Dividing by 2000 turns hundredths of a decibel into an amplitude factor: 0 gives 256, -600
    // gives 128 and -3499 still gives 5, so the level drops straight from 5 to 0 at kSilentVolume.
    // Values above 0 count as 0, which keeps the result at 256 or less.
    return int16_t(std::lround(256.0 * std::pow(10.0, std::min(hundredthsOfADecibel, 0) / 2000.0)));
}

bool SVideoWindow::OnSize(int width, int height)
{
    // An empty client area leaves the last usable size stored, so coming back to that same size
    // also answers false.
    if (width < 1 || height < 1 || (width == m_width && height == m_height))
        return false;
    m_width = width;
    m_height = height;
    return true;
}

void SVideoWindow::PictureArea(int width, int height, int& pictureHeight) const
{
    (void)width;
    pictureHeight = std::max(0, height);
}

void SVideoWindow::OnPlay(int32_t time)
{
    if (!m_notifyEnabled)
        return;
    // The move comes first, since Play(-1, 0) means "from where it stands, with the range
    // unchanged".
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

bool SVideoWindow::CurrentPicture(CVideoDecodeAhead::Picture& picture, bool* changed)
{
    if (changed)
        *changed = false;
    if (!ShowsPicture() || !PictureFrames().IsOpen())
        return false;
    return PictureFrames().FrameAt(PictureTime() / kSamplesPerSecond, picture, changed);
}

// --- kind 0: the movie controller --------------------------------------------------------------------

bool SQTMovieWindow::SetMovie(SMovieWrapper* movie)
{
    if (!m_controller)
        return false;
    // The old movie is stopped and released before the new one is taken. The pictures do not come
    // through the controller: they are read from the file behind the first data reference of the
    // video track's media. A movie without such a track still counts as shown, but CurrentPicture
    // answers false because no frames are open.
    Stop();
    m_shown = false;
    m_controller->ReleaseMovie();
    m_frames.Close();
    if (movie && movie->GetMovie()) {
        m_shown = true;
        m_controller->TakeMovie(movie->GetMovie(), false);
        int index = 0;
        if (CTrack* track = movie->NextTrackOfType(&index, kVideoMediaType); track && track->Media())
            m_frames.Open(track->Media()->DataRef(1).FilePath());
    }
    return true;
}

bool SQTMovieWindow::SetTime(int32_t samples)
{
    if (!m_controller)
        return false;
    m_controller->SetTime(samples);
    return true;
}

int32_t SQTMovieWindow::GetDuration() const
{
    return m_controller ? m_controller->GetDuration() : 0;
}

bool SQTMovieWindow::Stop()
{
    return m_controller && m_controller->Stop();
}

bool SQTMovieWindow::SetPlayRange(int32_t from, int32_t to)
{
    if (!m_controller)
        return false;
    m_controller->SetPlayRange(from, to);
    return true;
}

bool SQTMovieWindow::Play(int32_t from, int32_t to)
{
    if (!m_controller)
        return false;
    m_controller->Play(from, to);
    return true;
}

bool SQTMovieWindow::TogglePlay()
{
    return m_controller && m_controller->TogglePlay();
}

bool SQTMovieWindow::SetLooping(bool on)
{
    if (!m_controller)
        return false;
    m_controller->SetLooping(on);
    return true;
}

int32_t SQTMovieWindow::GetRate() const
{
    return m_controller ? m_controller->GetPlayRate() : 0;
}

bool SQTMovieWindow::IsPlaying() const
{
    return m_controller && m_controller->IsPlaying();
}

bool SQTMovieWindow::Close()
{
    if (!m_controller)
        return false;
    m_controller->ReleaseMovie();
    m_frames.Close();
    return true;
}

bool SQTMovieWindow::SetVisible(bool shown)
{
    if (!m_controller)
        return false;
    m_controller->SetVisible(shown);
    m_shown = shown;
    return true;
}

void SQTMovieWindow::PictureArea(int width, int height, int& pictureHeight) const
{
    (void)width;
    // With the bar shown, a height of 257 leaves 240 for the picture; heights below 17 leave 0.
    pictureHeight = std::max(0, m_controllerBar ? height - kBarHeight : height);
}

int32_t SQTMovieWindow::PictureTime() const
{
    return m_controller ? m_controller->GetTime() : 0;
}

// --- kind 1: the file player --------------------------------------------------------------------------

SDirectShowWindow::SDirectShowWindow(CPixelLayout layout) : m_frames(layout) {}

SDirectShowWindow::~SDirectShowWindow()
{
    // Letting the member destroy the movie by itself would skip the Forget call that CloseSound
    // makes first.
    CloseSound();
}

bool SDirectShowWindow::OpenFile(const std::string& path)
{
    Stop();
    std::error_code error;
    // After a failure neither picture nor sound of the previous file may remain, so both are
    // closed here. A file whose sound cannot be opened still succeeds and plays by the millisecond
    // clock.
    if (!std::filesystem::is_regular_file(path, error) || !m_frames.Open(path)) {
        m_frames.Close();
        CloseSound();
        m_shown = false;
        return false;
    }
    m_shown = true;
    // Has to precede OpenSound, which places the sound at m_position.
    m_position = 0;
    OpenSound(path);
    return true;
}

bool SDirectShowWindow::SetTime(int32_t samples)
{
    if (m_active) {
        m_position = std::clamp(samples, 0, GetDuration());
        // PlayerTime adds the time elapsed since m_playStart to m_position, so a move while
        // playing must restart the count, or the time already played would be added again.
        m_playStart = GetClockService().Milliseconds();
        if (m_sound) {
            m_sound->SetTime(ToMovieTime(*m_sound, m_position));
            ServiceSound();
        }
    }
    return true;
}

int32_t SDirectShowWindow::GetDuration() const
{
    return Samples(m_frames.Duration());
}

bool SDirectShowWindow::Stop()
{
    // Has to be read while m_playing is still set; afterwards PlayerTime just returns the old
    // m_position and the progress made would be lost.
    m_position = PlayerTime();
    m_playing = false;
    if (m_sound) {
        m_sound->SetTime(ToMovieTime(*m_sound, m_position));
        ServiceSound();
    }
    return true;
}

bool SDirectShowWindow::SetPlayRange(int32_t from, int32_t to)
{
    if (m_active) {
        m_rangeFirst = std::max(from, 0);
        m_rangeLast = std::min(to, GetDuration());
    }
    return true;
}

bool SDirectShowWindow::Play(int32_t from, int32_t to)
{
    if (!m_active)
        return true;
    if (m_playing)
        m_position = PlayerTime();  // playing on from where it is
    // A `to` of 0 keeps the present range, and a negative one opens it to the end of the file.
    // With a non-zero `to`, a `from` of -1 no longer means "stay here": SetPlayRange and SetTime
    // both cut it to 0.
    if (to != 0) {
        to = std::min(to, GetDuration());
        SetPlayRange(from, to);
        SetTime(from);
    } else if (from != -1) {
        SetTime(from);
    }
    // ServiceSound decides from m_playing whether the sound runs, so the flag is set before the
    // call.
    m_playing = true;
    m_playStart = GetClockService().Milliseconds();
    ServiceSound();
    return true;
}

bool SDirectShowWindow::TogglePlay()
{
    // m_playing stays set after play has run to its end, so the question goes to IsPlaying, which
    // also compares the time with the end.
    if (IsPlaying())
        Stop();
    else
        Play(-1, 0);
    return IsPlaying();
}

bool SDirectShowWindow::SetLooping(bool on)
{
    m_looping = on;
    return true;
}

bool SDirectShowWindow::IsPlaying() const
{
    if (!m_playing)
        return false;
    const int32_t end = m_rangeLast >= 0 ? m_rangeLast : GetDuration();
    return m_looping || PlayerTime() < end;
}

bool SDirectShowWindow::NeedsService() const
{
    // PlayerTime is cut to the picture's duration, so IsPlaying can turn false while a longer
    // sound still runs and needs Idle.
    return IsPlaying() || (m_sound && m_sound->Rate() != 0);
}

bool SDirectShowWindow::Close()
{
    // The file's frames and sound stay open; the next OpenFile or the destructor replaces or
    // releases them.
    Stop();
    m_shown = false;
    return true;
}

bool SDirectShowWindow::SetVisible(bool shown)
{
    // Must come before m_active is cleared, because SetTime does nothing while inactive.
    if (!shown)
        SetTime(0);
    const bool was = m_shown;
    m_active = shown;
    m_shown = shown;
    return was;
}

bool SDirectShowWindow::SetSoundOn(bool on)
{
    // m_volume is kept while the sound is off, so switching it on restores the level. SetVolume
    // also ends the silence, as it overwrites m_playerVolume.
    m_playerVolume = on ? m_volume : kSilentVolume;
    ServiceSound();
    return true;
}

bool SDirectShowWindow::SetVolume(int32_t percent)
{
    // 100 percent gives 0, 50 gives -1750 (movie volume 34) and 0 gives -3500, which is silent.
    m_volume = int32_t(-(3500.0f - float(percent) * 0.01f * 3500.0f));
    m_playerVolume = m_volume;
    ServiceSound();
    return true;
}

void SDirectShowWindow::OpenSound(const std::string& path)
{
    CloseSound();
    std::unique_ptr<CMovie> movie;
    // On failure m_sound stays none. The loop that follows runs from the last index down, because
    // disposing of a track renumbers those after it.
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

void SDirectShowWindow::CloseSound()
{
    if (!m_sound)
        return;
    // Forget needs the movie's address, so it is called before the movie is destroyed.
    CMoviePlayback::Forget(m_sound.get());
    m_sound.reset();
}

void SDirectShowWindow::ServiceSound()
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
    // A sound shorter than the picture stays silent past its end: with 10 seconds of sound
    // (441000), a position of 529200 stops it and the picture goes by the millisecond clock.
    if (!m_playing || m_position >= soundEnd) {
        sound.Stop();
    } else {
        // The play range is the sound's active time; a new one starts the sound again.
        const int32_t last = m_rangeLast >= 0 ? std::min(m_rangeLast, soundEnd) : soundEnd;
        // At time scale 600, a range of 44100 to 132300 becomes start 600, length 1200. A range
        // that begins after the sound's end gets length 0, and start -1 makes the whole movie
        // active again.
        if (m_rangeFirst > 0 || last < soundEnd)
            sound.SetActiveSegment(ToMovieTime(sound, m_rangeFirst),
                                   std::max<int64_t>(0, ToMovieTime(sound, last) - ToMovieTime(sound, m_rangeFirst)));
        else
            sound.SetActiveSegment(-1, 0);
        // A sound that already runs is not started again, so a change of volume leaves it running.
        if (sound.Rate() == 0)
            sound.Start();
    }
    CMoviePlayback::Task(sound, m_looping);
}

void SDirectShowWindow::Idle()
{
    if (!m_sound)
        return;
    // The rate is read before Task, since Task may end the sound; running before and still after
    // marks the moment of handover. Without a fresh m_position and m_playStart, PlayerTime would
    // count from the start of play, and the picture could jump by the drift between the two
    // clocks.
    const bool sounding = m_sound->Rate() != 0;
    CMoviePlayback::Task(*m_sound, m_looping);
    if (m_playing && sounding && m_sound->Rate() == 0) {
        // The sound has ended (at the end of its range, or before the picture's end): the picture
        // goes on from there by the clock.
        m_position = std::min(ToSamples(*m_sound, m_sound->Time()), GetDuration());
        m_playStart = GetClockService().Milliseconds();
    }
}

int32_t SDirectShowWindow::PlayerTime() const
{
    if (!m_playing)
        return m_position;
    if (m_sound && m_sound->Rate() != 0)  // the sound's clock: what the output has taken
        return std::min(ToSamples(*m_sound, CMoviePlayback::CurrentTime(*m_sound)), GetDuration());
    // The unsigned difference stays right when the millisecond counter wraps round. One
    // millisecond is 44.1 samples, hence 441 / 10, and the 64-bit product does not overflow in
    // long play.
    const uint32_t elapsed = GetClockService().Milliseconds() - m_playStart;
    const int64_t t = int64_t(m_position) + int64_t(elapsed) * 441 / 10;
    const int32_t end = m_rangeLast >= 0 ? m_rangeLast : GetDuration();
    if (t <= end)
        return int32_t(t);
    // In a looped range of 44100 to 132300, t = 150000 gives 44100 + 105900 % 88200 = 61800. The
    // test for a non-empty range also prevents a division by zero.
    if (m_looping && end > m_rangeFirst)
        return m_rangeFirst + int32_t((t - m_rangeFirst) % (end - m_rangeFirst));
    return end;
}

int32_t SDirectShowWindow::PictureTime() const
{
    // Following a controller that plays, its clock (the sound's) drives the picture.
    if (m_clock && m_clock->IsPlaying() && m_notifyEnabled)
        return std::max(0, m_clock->GetTime() + m_timeOffset);
    return PlayerTime();
}

// --- kind 2: the controller with a file player's picture ---------------------------------------------

SHybridMovieWindow::SHybridMovieWindow(CPixelLayout layout) : SQTMovieWindow(layout), m_part(layout) {}

SHybridMovieWindow::~SHybridMovieWindow()
{
    // The controller holds a bare pointer to m_part, which is destroyed after this body. The link
    // is cleared only if it is still this window's, so another receiver keeps its own. The
    // controller must outlive the window.
    if (m_controller && m_controller->GetLinkedNotify() == &m_part)
        m_controller->SetLinkedNotify(nullptr);
}

bool SHybridMovieWindow::SetMovie(SMovieWrapper* movie)
{
    if (!m_controller)
        return false;
    // This reaches the part through the override, not the controller. The inherited frames are
    // left unopened, as the picture comes from the part.
    Stop();
    m_shown = false;
    m_controller->ReleaseMovie();
    if (movie && movie->GetMovie()) {
        m_shown = true;
        m_controller->TakeMovie(movie->GetMovie(), false);
    }
    return true;
}

bool SHybridMovieWindow::OpenFile(const std::string& path)
{
    const bool opened = m_part.OpenFile(path);
    if (m_controller) {
        // The part is placed at the controller's time before it follows the clock and hears
        // actions. The link is made even when the file did not open.
        m_part.SetTime(m_controller->GetTime());
        m_part.FollowClockOf(m_controller);
        m_controller->SetLinkedNotify(&m_part);
        m_part.SetNotifyEnabled(true);
    }
    return opened;
}

void SHybridMovieWindow::PictureArea(int width, int height, int& pictureHeight) const
{
    (void)width;
    // Takes the bar off whatever m_controllerBar says, unlike the base class.
    pictureHeight = std::max(0, height - kBarHeight);
}
