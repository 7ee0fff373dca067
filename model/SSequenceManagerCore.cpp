/*
 * Passes requests about sources on to a manager created on demand. Questions about listed sources
 * and movies do not create one and answer null, 0 or an empty list without it, while asking for
 * the scratch data reference does.
 */
#include "model/SSequenceManagerCore.h"

SSequenceManager& SSequenceManagerCore::GetSequenceManager()
{
    if (!m_manager)
        m_manager = std::make_unique<SSequenceManager>(m_links);
    return *m_manager;
}

SSequence* SSequenceManagerCore::GetListedSource(int32_t n) const
{
    return m_manager ? m_manager->GetNthMatching(n, SSequence::kListed) : nullptr;
}

int32_t SSequenceManagerCore::IndexOfListedSource(const SSequence* source) const
{
    return m_manager && source ? m_manager->IndexOfMatching(source, SSequence::kListed) : 0;
}

void SSequenceManagerCore::ListSourceMovies(std::vector<SMovieWrapper*>& movies)
{
    movies.clear();
    if (m_manager)
        m_manager->ListSourceMovies(movies);
}

bool SSequenceManagerCore::GetTempMediaDataRef(CDataRef& ref)
{
    return GetSequenceManager().GetTempMediaDataRef(ref);
}
