#include "model/SSeqWrapper.h"

#include "model/SSequenceMovie.h"

SSeqWrapper::~SSeqWrapper()
{
    ReleaseSequence();
}

SSequence* SSeqWrapper::CreateSequence()
{
    auto* s = new SSequence;
    s->SetComposed(true);
    if (!SetSequence(s, true)) {
        delete s;
        return nullptr;
    }
    auto movie = std::make_unique<SSequenceMovie>();
    movie->GetMovieEdit().CreateEmptyMovie();
    s->SetMovie(std::move(movie));
    return s;
}

bool SSeqWrapper::SetSequence(SSequence* s, bool owned)
{
    if (s == m_sequence || !CanChangeSequence())
        return false;
    ReleaseSequence();
    m_sequence = s;
    m_owned = owned;
    OnSequenceChanged();
    return true;
}

void SSeqWrapper::ReleaseSequence()
{
    if (m_owned)
        delete m_sequence;
    m_sequence = nullptr;
    m_owned = false;
}
