// The sources the program has open until the sequence manager keeps them: each sound file is opened
// once, through the media layer, as a listed source (flag bit 1, which announces it with 10000).
// The core answers the element lists and the movie engine from this list.
#pragma once

#include "foundation/SArray.h"
#include "foundation/SFileSpec.h"
#include "model/SSequence.h"

#include <cstdint>
#include <vector>

class SMovieWrapper;

class SOpenSources
{
public:
    SOpenSources();
    ~SOpenSources();
    SOpenSources(const SOpenSources&) = delete;
    SOpenSources& operator=(const SOpenSources&) = delete;

    /** The source of the file, opened first when it is not open. 0, or the media layer's code (a
        missing file: -43); `source` is then none. */
    int OpenSource(const SFileSpec& file, SSequence*& source);
    /** The open source of the file (names compared without regard to case), or none. */
    SSequence* FindSourceByFile(const SFileSpec& file) const;
    /** Closes every source: each is unlisted (10001) and deleted. */
    void CloseAll();
    int32_t GetCount() const { return m_sources.GetCount(); }

    /** The n-th listed source (1-based), or none. */
    SSequence* GetListedSource(int32_t n) const { return m_sources.GetNthMatching(n, SSequence::kListed); }
    /** The source's 1-based position among the listed ones; 0 when it is not listed here. */
    int32_t IndexOfListedSource(const SSequence* source) const
    {
        return m_sources.IndexOfMatching(source, SSequence::kListed);
    }
    /** The media-layer movies of every source, in order. */
    void ListSourceMovies(std::vector<SMovieWrapper*>& movies) const;

private:
    SArray<SSequence> m_sources;  // owning, in the order opened
};
