// The movie engine keeps every live movie controller: it hands them out by window, sees that only
// one plays at a time (its action filter stops the others when one starts), stops them all, idles
// them during long reads and, on the main frame's 100 ms timer, services every source movie that no
// controller shows, so sources being read or previewed keep loading and playing without a window.
// SMovieEngineCore is the part of the core object that owns the engine; the core hands it the list
// of source movies (the sequence manager lives above the media layer) when it is built.
//
// User-interface thread only. Nothing here waits: servicing a movie does a bounded step of work.
#pragma once

#include "foundation/SArray.h"
#include "foundation/SWindowRef.h"
#include "media/SSourceMovieList.h"

#include <cstdint>
#include <memory>
#include <vector>

class CMovie;
class CMovieController;
class SMovieController;
class SMovieWrapper;

class SMovieEngine : public SArray<SMovieController>
{
public:
    /** GetController option bits. */
    enum : int32_t { kNoEditing = 2, kNoStepButtons = 4, kNoSpeakerButton = 8 };

    /** An engine whose timer step services the movies of `sources`. */
    explicit SMovieEngine(SSourceMovieList& sources = SSourceMovieList::DoNothing());
    ~SMovieEngine() override;

    /** The controller of the window `key`, made (and registered) when there is none with a media
        controller. */
    SMovieController* GetController(SWindowRef key, int32_t options);
    /** The first controller of the window, or none. */
    SMovieController* FindController(SWindowRef key) const;
    /** The controller that owns the media controller, or none. */
    SMovieController* FindByInstance(const CMovieController* instance) const;
    /** Removes the controller from the list and deletes it; nothing for one not in the list. */
    void RemoveController(SMovieController* controller);
    /** Every controller that shows the movie lets go of it. */
    void ReleaseMovie(const CMovie* movie);
    void StopAll() { StopAllExcept(nullptr); }
    /** Stops every controller whose media controller is not `instance`. */
    void StopAllExcept(const CMovieController* instance);
    bool IsAnyPlaying() const;
    /** Gives every controller a null event, so playing controllers keep running during long reads. */
    void IdleControllers();
    /** Services once each source movie that no controller shows. */
    void TaskSourceMovies();
    /** True when a controller shows the movie. */
    bool IsShown(const CMovie* movie) const;

    /** The engine's action filter, installed on every controller it makes. */
    static bool MovieEngineActionFilter(CMovieController* instance, int16_t action, intptr_t parameter,
                                        intptr_t engine);

private:
    SSourceMovieList& m_sources;
};

class SMovieEngineCore
{
public:
    /** The engine it makes services the movies of `sources`. */
    explicit SMovieEngineCore(SSourceMovieList& sources = SSourceMovieList::DoNothing());
    virtual ~SMovieEngineCore();

    /** The engine, made on first use. */
    SMovieEngine* GetMovieEngine();
    /** The engine when it exists (no creation). */
    SMovieEngine* PeekMovieEngine() const { return m_engine.get(); }

    /** The core's shut-down: deletes every controller of the engine (made here if it never was)
        and empties its list, before the media layer stops. */
    void DeleteControllers();

private:
    SSourceMovieList& m_sources;
    std::unique_ptr<SMovieEngine> m_engine;
};
