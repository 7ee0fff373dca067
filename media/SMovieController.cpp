// Movie controllers.
#include "media/SMovieController.h"

#include "foundation/SClockService.h"

namespace {

CMovieRect ToMovieRect(const SRect& r)
{
    // CMovieRect is filled by position as top, left, bottom, right, while SRect takes left, top,
    // right, bottom. Each edge is narrowed to 16 bits, so coordinates must lie within
    // -32768..32767.
    return {int16_t(r.top), int16_t(r.left), int16_t(r.bottom), int16_t(r.right)};
}

}  // namespace

SMovieController::SMovieController(SWindowRef key) : m_key(key) {}

SMovieController::~SMovieController()
{
    if (m_separateRects && m_controller)
        m_controller->SetAttached(true);
    // The base class part, which holds the movie, is destroyed after this body, so the toolbox
    // controller goes while its movie still exists.
    m_controller.reset();
}

int SMovieController::DoAction(int16_t action, intptr_t parameter)
{
    return m_controller ? m_controller->DoAction(action, parameter) : kErrMovieNoComponent;
}

// A second call keeps the existing toolbox controller but still changes the port and drops the
// movie, so a movie has to be taken after this call, not before it.
bool SMovieController::CreateController(SWindowRef port)
{
    if (!m_controller) {
        m_controller = NewMovieController();
        if (!m_controller)
            return false;
    }
    m_port = port;
    m_controller->EnableEditing(true);
    DoAction(kMCActionSetUseBadge, false);
    SetVisible(true);
    ReleaseMovie();
    return true;
}

void SMovieController::ReleaseMovie()
{
    if (!m_controller)
        return;
    // Without a toolbox controller the early return above leaves a taken movie in place.
    TakeMovie(nullptr, false);
    m_controller->SetDuration(kNoMovieDuration);
}

void SMovieController::TakeMovie(CMovie* movie, bool owned)
{
    // The order matters: playback stops while the old movie is still attached, and the controller
    // lets go of that movie before the base class replaces it, so it is not left holding a
    // replaced one.
    Stop();
    if (m_controller)
        m_controller->RemoveAllMovies();
    SMovieWrapper::TakeMovie(movie, owned);
    if (m_controller)
        m_controller->SetMovie(m_movie, 0, 0);
    Layout();
}

void SMovieController::OnMovieTaken()
{
    if (m_controller && m_movie)
        m_controller->MovieChanged();
}

int32_t SMovieController::GetTime() const
{
    if (!m_controller || !m_movie)
        return 0;
    return TimeToSamples(int32_t(m_controller->GetCurrentTime()));
}

void SMovieController::SetTime(int32_t samples)
{
    if (!m_controller || !m_movie)
        return;
    if (samples <= 0)
        samples = 1;
    // The record is a local passed by address, so it is valid only until DoAction returns.
    const CMovieTimeRecord time{SamplesToTime(samples), m_movie->TimeScale()};
    DoAction(kMCActionGoToTime, reinterpret_cast<intptr_t>(&time));
}

// Play selection is left off here; Play switches it on afterwards. The range 44100..88200 gives a
// beginning of 44100 and a duration of 44100 samples, each converted to the movie's time scale;
// SMovie::Play would count one sample more.
void SMovieController::SetPlayRange(int32_t from, int32_t to)
{
    if (!m_movie)
        return;
    DoAction(kMCActionSetPlaySelection, false);
    const CMovieTimeRecord begin{SamplesToTime(from), m_movie->TimeScale()};
    DoAction(kMCActionSetSelectionBegin, reinterpret_cast<intptr_t>(&begin));
    const CMovieTimeRecord duration{SamplesToTime(to - from), m_movie->TimeScale()};
    DoAction(kMCActionSetSelectionDuration, reinterpret_cast<intptr_t>(&duration));
}

bool SMovieController::IsPlaying() const
{
    return m_controller && (m_controller->GetInfoFlags() & kMCInfoIsPlaying) != 0;
}

bool SMovieController::Stop()
{
    if (!IsPlaying())
        return false;
    DoAction(kMCActionPlay, 0);
    return true;
}

void SMovieController::Play(int32_t from, int32_t to)
{
    if (!m_movie)
        return;
    Stop();
    // Cleared first so that an earlier range does not confine a play that runs to the end.
    DoAction(kMCActionSetPlaySelection, false);
    if (to != 0) {
        SetPlayRange(from, to);
        SetTime(from);
        // SetPlayRange has just switched this off, so it is switched on only once the range and
        // the position are set.
        DoAction(kMCActionSetPlaySelection, true);
    } else if (from != -1) {
        SetTime(from);
    }
    // 0x10000 is a rate of 1.0 in 16.16 fixed point.
    DoAction(kMCActionPrerollAndPlay, 0x10000);
}

void SMovieController::Idle()
{
    if (m_controller)
        m_controller->Idle();
}

bool SMovieController::TogglePlay()
{
    if (IsPlaying())
        Stop();
    else
        Play(-1, 0);
    // Asked afresh because Play does nothing without a movie.
    return IsPlaying();
}

void SMovieController::SetLooping(bool on)
{
    DoAction(kMCActionSetLooping, on);
}

int32_t SMovieController::GetPlayRate()
{
    // Stays 0 without a toolbox controller, as DoAction then returns before touching it.
    int32_t rate = 0;
    DoAction(kMCActionGetPlayRate, reinterpret_cast<intptr_t>(&rate));
    return rate;
}

void SMovieController::Draw()
{
    if (m_controller)
        m_controller->Draw();
}

void SMovieController::SetVisible(bool visible)
{
    if (m_controller)
        m_controller->SetVisible(visible);
}

void SMovieController::SetControllerFlag(int32_t flag, bool show)
{
    if (!m_controller)
        return;
    int32_t flags = 0;
    DoAction(kMCActionGetFlags, reinterpret_cast<intptr_t>(&flags));
    // The other bits are kept: with flags 3 and flag 2, showing gives 1, and hiding again gives 3.
    flags = show ? flags & ~flag : flags | flag;
    DoAction(kMCActionSetFlags, flags);
}

// The notifier is held as a plain pointer, so it must outlive this link or be replaced by none
// first. Passing none also makes OnPlay, OnStop and OnGoToTime ignore what they are told.
void SMovieController::SetLinkedNotify(SMovieActionNotify* notifier)
{
    m_linked = notifier;
    SetNotifyEnabled(notifier != nullptr);
}

bool SMovieController::OnControllerAction(int16_t action, intptr_t parameter)
{
    switch (action) {
    case kMCActionPlay:
        if (parameter == 0) {
            if (m_linked) {
                const int32_t time = GetTime();
                m_linked->OnStop(time);
                // With a duration of 441000, a stop at 427770 or later also counts as the end, and
                // OnPlayEnded follows OnStop. A movie shorter than the margin makes the limit
                // negative, so a stop even at 0 counts.
                if (time >= GetDuration() - kPlayEndedMargin)
                    m_linked->OnPlayEnded();
            }
        } else {
            PrepareToPlay();
            if (m_linked)
                m_linked->OnPlay(GetTime());
        }
        break;
    case kMCActionGoToTime:
        if (m_linked && parameter)
            m_linked->OnGoToTime(int32_t(reinterpret_cast<const CMovieTimeRecord*>(parameter)->value));
        break;
    case kMCActionSetVolume:
        if (m_linked)
            m_linked->OnSetVolume(int32_t(parameter));
        break;
    case kMCActionOther:
        OnOtherAction();
        if (m_linked)
            m_linked->OnPlainNotify();
        break;
    default:
        break;
    }
    return false;
}

void SMovieController::OnPlay(int32_t time)
{
    // An end of 0 means playing on to the end of the movie: told 1000 with an offset of 500, it
    // plays from 1500.
    if (m_notifyEnabled)
        Play(time + m_timeOffset, 0);
}

void SMovieController::OnStop(int32_t /*time*/)
{
    if (m_notifyEnabled)
        Stop();
}

void SMovieController::OnGoToTime(int32_t time)
{
    if (m_notifyEnabled)
        SetTime(time + m_timeOffset);
}

bool SMovieController::IsPlayerEvent(const CMovieEvent& event)
{
    return m_controller && m_movie && m_controller->IsPlayerEvent(event);
}

bool SMovieController::IsPlayerMessage(SWindowRef /*window*/, uint32_t message, uintptr_t first, intptr_t /*second*/)
{
    CMovieEvent event;
    event.what = int16_t(message);
    event.message = uint32_t(first);
    event.when = GetTicks17();
    return IsPlayerEvent(event);
}

// --- layout ---------------------------------------------------------------------------------------

void SMovieController::FitMovieRect()
{
    // The bar alone is measured up from the bottom of the movie rectangle, so that rectangle must
    // stay as given.
    if (m_barOnly)
        return;
    // The rectangle grows downwards: top 10 and bottom 30 become 10 and 42.
    if (m_movieRect.Height() < kMinimumMovieHeight)
        m_movieRect.bottom = m_movieRect.top + kMinimumMovieHeight;
    if (m_movie)
        m_box = m_movie->NaturalBox();
}

void SMovieController::SetRects(const SRect& movieRect, const SRect& controllerRect)
{
    m_movieRect = movieRect;
    m_controllerRect = controllerRect;
    // The rectangles are stored and fitted even without a toolbox controller, but the separate
    // layout is entered only when there is one.
    FitMovieRect();
    if (!m_controller)
        return;
    m_separateRects = true;
    m_controller->SetAttached(false);
    const CMovieRect movie = ToMovieRect(m_movieRect), bar = ToMovieRect(m_controllerRect);
    m_controller->Position(&movie, &bar, 0);
}

void SMovieController::SetMovieRect(const SRect& movieRect)
{
    m_movieRect = movieRect;
    m_separateRects = false;
    FitMovieRect();
    Layout();
}

void SMovieController::AttachWindow(SWindowRef window)
{
    if (!window)
        return;
    m_port = window;
    SetVisible(true);
    Layout();
}

void SMovieController::Layout()
{
    if (!m_controller)
        return;
    // Bar-only wins over separate rectangles. A movie rectangle with bottom 240 puts the bar at
    // 232..240 across its full width.
    if (m_barOnly) {
        const SRect bar{m_movieRect.left, m_movieRect.bottom - kBarHeight, m_movieRect.right, m_movieRect.bottom};
        const CMovieRect rect = ToMovieRect(bar);
        m_controller->Position(&rect, nullptr, 0);
    } else if (m_separateRects) {
        const CMovieRect movie = ToMovieRect(m_movieRect), bar = ToMovieRect(m_controllerRect);
        m_controller->Position(&movie, &bar, 0);
    } else {
        const CMovieRect movie = ToMovieRect(m_movieRect);
        m_controller->Position(&movie, nullptr, 0);
    }
}

void EnableControllerEditing(SMovieController* controller, bool on)
{
    // CreateController switches editing on each time, so forbidding it has to come after that
    // call.
    if (controller && controller->GetControllerInstance())
        controller->GetControllerInstance()->EnableEditing(on);
}
