/*
 * Keeps a plain pointer to the sequence in use beside an owning pointer that is filled only when
 * the sequence is owned, so borrowed and owned sequences share one replacement path.
 */
#include "model/SSeqWrapper.h"

#include "model/SSequenceMovie.h"

SSeqWrapper::~SSeqWrapper()
{
    ReleaseSequence();
}

SSequence* SSeqWrapper::CreateSequence()
{
    auto made = std::make_unique<SSequence>();
    made->SetComposed(true);
    SSequence* s = made.get();
    if (!TakeSequence(std::move(made)))
        return nullptr;
    // The movie comes after TakeSequence, so OnSequenceChanged runs while the new sequence still
    // has none.
    auto movie = std::make_unique<SSequenceMovie>();
    movie->GetMovieEdit().CreateEmptyMovie();
    s->SetMovie(std::move(movie));
    return s;
}

bool SSeqWrapper::SetSequence(SSequence* s)
{
    return Replace(s, nullptr);
}

bool SSeqWrapper::TakeSequence(std::unique_ptr<SSequence> s)
{
    SSequence* held = s.get();
    return Replace(held, std::move(s));
}

bool SSeqWrapper::Replace(SSequence* s, std::unique_ptr<SSequence> owned)
{
    if (s == m_sequence || !CanChangeSequence())
        return false;
    ReleaseSequence();
    m_sequence = s;
    m_owned = std::move(owned);
    OnSequenceChanged();
    return true;
}

void SSeqWrapper::ReleaseSequence()
{
    m_sequence = nullptr;
    m_owned.reset();
}
