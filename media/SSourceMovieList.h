// The movies of the open sources, for the movie engine's timer step (the sequence manager keeps
// the sources above the media layer). A hand-off of the core (foundation/SCore.h), handed to the
// movie engine's core part when the core is built.
#pragma once

#include <vector>

class SMovieWrapper;

class SSourceMovieList
{
public:
    virtual ~SSourceMovieList() = default;
    /** The movies of every source in order (not owned). */
    virtual void ListSourceMovies(std::vector<SMovieWrapper*>& movies) = 0;

    /** No sources: lists none. */
    static SSourceMovieList& DoNothing();
};

inline SSourceMovieList& SSourceMovieList::DoNothing()
{
    struct None final : SSourceMovieList
    {
        void ListSourceMovies(std::vector<SMovieWrapper*>& movies) override { movies.clear(); }
    };
    static None none;
    return none;
}
