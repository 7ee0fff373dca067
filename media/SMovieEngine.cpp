// The movie engine.
#include "media/SMovieEngine.h"

#include "foundation/SClockService.h"
#include "media/SMovieController.h"

#include <vector>

// The list is held by reference, so it must outlive the engine.
SMovieEngine::SMovieEngine(SSourceMovieList& sources) : m_sources(sources) {}

SMovieEngine::~SMovieEngine()
{
    RemoveAll();
}

// Options are applied only when a toolbox controller is made here; for a window that already has
// one they are ignored. They combine as bits: 10 turns off editing and the speaker button.
SMovieController* SMovieEngine::GetController(SWindowRef key, int32_t options)
{
    SMovieController* controller = FindController(key);
    if (controller && controller->GetControllerInstance())
        return controller;
    // A controller of this window whose toolbox controller could not be made tries again, rather
    // than staying in the list beside a new one.
    if (!controller) {
        controller = new SMovieController(key);
        Add(controller);
    }
    // On failure the controller stays in the list without an instance and is still returned, so
    // callers must check GetControllerInstance; the next call for this window tries again.
    if (controller->CreateController(nullptr)) {
        CMovieController* instance = controller->GetControllerInstance();
        // The engine's address travels as the filter's reference and is cast back in
        // MovieEngineActionFilter, so the engine must stay alive while the instance can call it.
        instance->SetActionFilter(&SMovieEngine::MovieEngineActionFilter, reinterpret_cast<intptr_t>(this));
        if (options & kNoEditing)
            instance->EnableEditing(false);
        if (options & kNoStepButtons)
            controller->ShowStepButtons(false);
        if (options & kNoSpeakerButton)
            controller->ShowSpeakerButton(false);
    }
    return controller;
}

SMovieController* SMovieEngine::FindController(SWindowRef key) const
{
    for (int32_t i = 1; i <= GetCount(); ++i)
        if (GetAt(i)->GetKey() == key)
            return GetAt(i);
    return nullptr;
}

SMovieController* SMovieEngine::FindByInstance(const CMovieController* instance) const
{
    for (int32_t i = 1; i <= GetCount(); ++i)
        if (GetAt(i)->GetControllerInstance() == instance)
            return GetAt(i);
    return nullptr;
}

void SMovieEngine::RemoveController(SMovieController* controller)
{
    // Positions start at 1, so 0 or less means not found. After RemoveAt the caller's pointer is
    // no longer valid.
    const int32_t index = IndexOf(controller);
    if (index > 0)
        RemoveAt(index);
}

void SMovieEngine::ReleaseMovie(const CMovie* movie)
{
    // Without the null test, a null movie would match each controller that shows nothing.
    for (int32_t i = 1; i <= GetCount(); ++i)
        if (movie && GetAt(i)->GetMovie() == movie)
            GetAt(i)->ReleaseMovie();
}

void SMovieEngine::StopAllExcept(const CMovieController* instance)
{
    // With null, as from StopAll, controllers without a toolbox controller are passed over and
    // those with one are stopped.
    for (int32_t i = 1; i <= GetCount(); ++i)
        if (GetAt(i)->GetControllerInstance() != instance)
            GetAt(i)->Stop();
}

bool SMovieEngine::IsAnyPlaying() const
{
    for (int32_t i = 1; i <= GetCount(); ++i)
        if (GetAt(i)->IsPlaying())
            return true;
    return false;
}

void SMovieEngine::IdleControllers()
{
    CMovieEvent event;
    event.when = GetTicks17();
    for (int32_t i = 1; i <= GetCount(); ++i)
        GetAt(i)->IsPlayerEvent(event);
}

bool SMovieEngine::IsShown(const CMovie* movie) const
{
    for (int32_t i = 1; i <= GetCount(); ++i)
        if (movie && GetAt(i)->GetMovie() == movie)
            return true;
    return false;
}

void SMovieEngine::TaskSourceMovies()
{
    std::vector<SMovieWrapper*> sources;
    m_sources.ListSourceMovies(sources);
    for (SMovieWrapper* source : sources) {
        CMovie* movie = source ? source->GetMovie() : nullptr;
        if (movie && !IsShown(movie))
            TaskMovie(movie, 0);
    }
}

bool SMovieEngine::MovieEngineActionFilter(CMovieController* instance, int16_t action, intptr_t parameter,
                                           intptr_t engineRef)
{
    auto* engine = reinterpret_cast<SMovieEngine*>(engineRef);
    if (!engine)
        return false;
    SMovieController* controller = engine->FindByInstance(instance);
    // A play action with parameter 0 starts nothing, so the others keep running.
    if (action == kMCActionPlay && parameter != 0)
        engine->StopAllExcept(instance);  // one controller plays at a time
    return controller ? controller->OnControllerAction(action, parameter) : false;
}

// --- the core's part ------------------------------------------------------------------------------

SMovieEngineCore::SMovieEngineCore(SSourceMovieList& sources) : m_sources(sources) {}

// Moving from m_engine leaves it null, so SMovieWrapper::DisposeMovie, which asks PeekMovieEngine,
// does not reach a half-destroyed engine.
SMovieEngineCore::~SMovieEngineCore()
{
    // Movies that go with the controllers look for the engine: they find none while it is deleted.
    std::unique_ptr<SMovieEngine> engine = std::move(m_engine);
}

SMovieEngine* SMovieEngineCore::GetMovieEngine()
{
    if (!m_engine)
        m_engine = std::make_unique<SMovieEngine>(m_sources);
    return m_engine.get();
}

void SMovieEngineCore::DeleteControllers()
{
    // The engine object itself stays, with an empty list; the core's destructor deletes it.
    GetMovieEngine()->RemoveAll();
}
