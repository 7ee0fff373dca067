/*
 * Keeps one SSequence per open file in a 1-based list that owns them. OpenSource looks the file up
 * first, and only on a miss opens a movie and wraps it in a new sequence. The destructor goes
 * through CloseAll, so sources still open then are unlisted as well.
 */
#include "shell/SOpenSources.h"

#include "model/SSequenceMovie.h"

#include <memory>

SOpenSources::SOpenSources() = default;

SOpenSources::~SOpenSources()
{
    CloseAll();
}

int SOpenSources::OpenSource(const SFileSpec& file, SSequence*& source)
{
    source = FindSourceByFile(file);
    if (source)
        return 0;
    auto movie = std::make_unique<SSequenceMovie>();
    // A failed open returns before anything joins the list; the unique_ptr frees the movie.
    if (const int16_t code = movie->GetMovieEdit().OpenFromFile(file); code != 0)
        return code;
    auto opened = std::make_unique<SSequence>();
    opened->GetFile() = file;
    opened->SetName(file.GetTitle());
    opened->SetMovie(std::move(movie));
    source = opened.get();
    m_sources.Add(opened.release());
    // The bit announces the source, so it is set only once the list holds it.
    source->SetBits(SSequence::kListed, true);
    return 0;
}

SSequence* SOpenSources::FindSourceByFile(const SFileSpec& file) const
{
    for (int32_t i = 1; i <= m_sources.GetCount(); ++i)
        if (m_sources.GetAt(i)->GetFile() == file)
            return m_sources.GetAt(i);
    return nullptr;
}

void SOpenSources::CloseAll()
{
    while (m_sources.GetCount() > 0) {
        const int32_t last = m_sources.GetCount();
        m_sources.GetAt(last)->ClearBits(SSequence::kListed);
        m_sources.RemoveAt(last);
    }
}

void SOpenSources::ListSourceMovies(std::vector<SMovieWrapper*>& movies) const
{
    movies.clear();
    for (int32_t i = 1; i <= m_sources.GetCount(); ++i)
        if (auto* movie = dynamic_cast<SSequenceMovie*>(m_sources.GetAt(i)->GetMovie()))
            movies.push_back(&movie->GetMovieEdit());
}
