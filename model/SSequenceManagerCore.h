// The core's part that holds the sequence manager (the open sources): made on first use with the
// collaborators the core gives this part, deleted (closing every source) with the core. The part
// implements the three hand-offs about sources that lower layers ask of the core: which sources
// are listed (element lists name sources by their place among them), the source movies the movie
// engine services, and where scratch media go (the manager's scratch movie).
#pragma once

#include "foundation/SCore.h"
#include "media/SScratchMediaCore.h"
#include "media/SSourceMovieList.h"
#include "model/SSequenceManager.h"
#include "model/SSourceDirectory.h"

#include <memory>

class SSequenceManagerCore : public SSourceDirectory, public SSourceMovieList, public SScratchMediaCore
{
public:
    /** The hand-offs this part implements for the core to provide (the core hands its source movies
        to the movie engine's part itself). */
    using HandOffs = SHandOffList<SSourceDirectory, SScratchMediaCore>;

    explicit SSequenceManagerCore(const SSequenceManagerLinks& links) : m_links(links) {}
    ~SSequenceManagerCore() override = default;
    SSequenceManagerCore(const SSequenceManagerCore&) = delete;
    SSequenceManagerCore& operator=(const SSequenceManagerCore&) = delete;

    /** The manager, made on the first call. */
    SSequenceManager& GetSequenceManager();
    /** The manager when it exists (no creation). */
    SSequenceManager* PeekSequenceManager() const { return m_manager.get(); }
    /** Closes every source and deletes the manager (the core's shut-down step). */
    void DeleteSequenceManager() { m_manager.reset(); }

    /** The n-th source with the listed bit, in the manager's order; none without a manager. */
    SSequence* GetListedSource(int32_t n) const override;
    int32_t IndexOfListedSource(const SSequence* source) const override;
    /** The movies of the manager's sources (none without a manager). */
    void ListSourceMovies(std::vector<SMovieWrapper*>& movies) override;
    /** The manager's scratch movie's data reference. */
    bool GetTempMediaDataRef(CDataRef& ref) override;

private:
    SSequenceManagerLinks m_links;
    std::unique_ptr<SSequenceManager> m_manager;
};
