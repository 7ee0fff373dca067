// The movie controller.
#include "platform/audio/CMovieController.h"

#include "platform/audio/CMoviePlayback.h"
#include "platform/movie/CFourCC.h"

// Runs the transport of one movie it does not own. Requests enter through DoAction, which offers
// them to the filter and passes the rest to Perform; that changes the movie or the controller's
// own state. Sound belongs to CMoviePlayback: its Task compares the movie with the running sound
// and starts, restarts or ends it. Idle must be called repeatedly while the movie plays, since
// Task is also what moves the movie's time and notices its end.
CComponent MovieControllerComponent()
{
    static const CComponent component = RegisterComponent({MovieType("play"), 0, 0, 0, 0}, nullptr);
    return component;
}

std::unique_ptr<CMovieController> NewMovieController()
{
    // Registration happens on first use, so it has to precede the search.
    MovieControllerComponent();
    if (!FindNextComponent(nullptr, {MovieType("play"), 0, 0, 0, 0}))
        return nullptr;
    return std::make_unique<CMovieController>();
}

CMovieController::~CMovieController()
{
    // The movie may already be gone: its sound is ended without looking at it.
    CMoviePlayback::Forget(m_movie);
}

void CMovieController::SetActionFilter(CMovieActionFilter filter, intptr_t refCon)
{
    m_filter = std::move(filter);
    m_refCon = refCon;
}

int CMovieController::DoAction(int16_t action, intptr_t parameter)
{
    // A filter that returns true makes the result kMovieNoErr, even for an action number Perform
    // would reject.
    if (m_filter && m_filter(this, action, parameter, m_refCon))
        return kMovieNoErr;
    return Perform(action, parameter);
}

int CMovieController::Perform(int16_t action, intptr_t parameter)
{
    const auto* time = reinterpret_cast<const CMovieTimeRecord*>(parameter);
    // Converts to the movie's scale: 3 at scale 1 becomes 1800 in a movie of scale 600. A scale of
    // 0 or less means the value is already movie time. It reads m_movie, so callers check that
    // first.
    auto toMovie = [this](const CMovieTimeRecord& t) {
        return t.scale > 0 && t.scale != m_movie->TimeScale() ? MovieScaleTime(t.value, m_movie->TimeScale(), t.scale)
                                                              : t.value;
    };
    switch (action) {
    case kMCActionPlay:
        if (!m_movie)
            return kMovieNoErr;
        if (parameter != 0) {
            m_movie->SetRate(int32_t(parameter));
        } else {
            m_movie->Stop();
        }
        // Starts or ends the sound now instead of at the next Idle.
        CMoviePlayback::Task(*m_movie, m_looping);
        return kMovieNoErr;
    case kMCActionPrerollAndPlay:
        // Passes through DoAction again, so the filter sees a second action, kMCActionPlay, and
        // can still stop it there.
        return DoAction(kMCActionPlay, parameter);
    case kMCActionGoToTime:
        if (!time)
            return kMovieParamErr;
        if (m_movie) {
            m_movie->SetTime(toMovie(*time));
            // Task finds the time moved and restarts the sound there; a resting movie just keeps
            // the new time.
            if (m_movie->Rate() != 0)
                CMoviePlayback::Task(*m_movie, m_looping);
        }
        return kMovieNoErr;
    case kMCActionSetVolume:
        if (m_movie)
            m_movie->SetVolume(int16_t(parameter));
        return kMovieNoErr;
    case kMCActionSetLooping:
        // A running sound takes this up at the next Task, which restarts it when the looping
        // differs.
        m_looping = parameter != 0;
        return kMovieNoErr;
    case kMCActionSetSelectionBegin:
    case kMCActionSetSelectionDuration:
        if (!time)
            return kMovieParamErr;
        if (m_movie) {
            if (action == kMCActionSetSelectionBegin)
                m_movie->SetSelection(toMovie(*time), m_movie->SelectionDuration());
            else
                m_movie->SetSelection(m_movie->SelectionStart(), toMovie(*time));
            ApplyPlaySelection();
        }
        return kMovieNoErr;
    case kMCActionSetPlaySelection:
        m_playSelection = parameter != 0;
        ApplyPlaySelection();
        return kMovieNoErr;
    case kMCActionSetUseBadge:
        m_useBadge = parameter != 0;
        return kMovieNoErr;
    case kMCActionSetFlags:
        m_flags = int32_t(parameter);
        return kMovieNoErr;
    case kMCActionGetFlags:
        if (!parameter)
            return kMovieParamErr;
        *reinterpret_cast<int32_t*>(parameter) = m_flags;
        return kMovieNoErr;
    case kMCActionGetPlayRate:
        if (!parameter)
            return kMovieParamErr;
        *reinterpret_cast<int32_t*>(parameter) = m_movie ? m_movie->Rate() : 0;
        return kMovieNoErr;
    case kMCActionOther:
        return kMovieNoErr;
    default:
        return kMovieParamErr;
    }
}

void CMovieController::ApplyPlaySelection()
{
    if (!m_movie)
        return;
    // Without a selection of some length the segment start becomes -1, which playback reads as the
    // whole movie.
    if (m_playSelection && m_movie->SelectionDuration() > 0)
        m_movie->SetActiveSegment(m_movie->SelectionStart(), m_movie->SelectionDuration());
    else
        m_movie->SetActiveSegment(-1, 0);
}

uint32_t CMovieController::GetInfoFlags() const
{
    return m_movie && m_movie->Rate() != 0 ? kMCInfoIsPlaying : 0;
}

void CMovieController::SetMovie(CMovie* movie, int16_t /*x*/, int16_t /*y*/)
{
    // Setting the same movie again leaves its sound running.
    if (m_movie != movie)
        CMoviePlayback::Forget(m_movie);
    m_movie = movie;
    if (m_movie)
        ApplyPlaySelection();
}

void CMovieController::MovieChanged()
{
    // Task does not compare the movie's content, so the old sound must be dropped first.
    if (m_movie && m_movie->Rate() != 0) {
        // A new renderer hears the changed movie.
        CMoviePlayback::Forget(m_movie);
        CMoviePlayback::Task(*m_movie, m_looping);
    }
}

int64_t CMovieController::GetDuration() const
{
    return m_movie ? m_movie->Duration() : m_duration;
}

int64_t CMovieController::GetCurrentTime() const
{
    return m_movie ? CMoviePlayback::CurrentTime(*m_movie) : 0;
}

void CMovieController::Idle()
{
    if (!m_movie || m_movie->Rate() == 0)
        return;
    CMoviePlayback::Task(*m_movie, m_looping);
    // The rate was not 0 above, so Task has just stopped the movie. The action lets the filter
    // hear of it, once, because the next Idle returns early.
    if (m_movie->Rate() == 0)
        DoAction(kMCActionPlay, 0);  // the play reached its end
}

bool CMovieController::IsPlayerEvent(const CMovieEvent& event)
{
    if (event.what == 0)
        Idle();
    return false;
}

void CMovieController::Position(const CMovieRect* movieRect, const CMovieRect* controllerRect, int32_t /*flags*/)
{
    if (movieRect)
        m_movieRect = *movieRect;
    if (controllerRect) {
        m_controllerRect = *controllerRect;
        m_attached = false;
    } else {
        // Clears the rectangle but leaves m_attached as it was.
        m_controllerRect = CMovieRect();
    }
}
