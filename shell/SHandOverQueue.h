// Files handed over by later starts, held until the program can open them. A file is opened only
// when nothing is under way: no modal window runs its own loop, no long work lets events through,
// and no other file is opening. Opening a file closes the project, so an open served from inside
// one of those would free the project under the code that is still using it. Files wait in order
// and are opened one at a time; past a length no user means, more are dropped, and the user is told
// once at the next quiet moment. GUI-free: the program's hand-over receiver says when it is quiet.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

class SHandOverQueue
{
public:
    /** Files that may wait at once. */
    static constexpr size_t kMaxWaiting = 32;

    /** A file handed over waits its turn; one past the limit is dropped. */
    void Add(const std::string& file);
    bool HasWaiting() const { return !m_waiting.empty(); }
    size_t CountWaiting() const { return m_waiting.size(); }

    /** When `quiet` (nothing under way) and no file is opening here already: first the files
        dropped since the last report are reported (`reportDropped` with their count), then the
        oldest waiting file is opened with `open`. Either may run a loop of its own that calls this
        again: that call does nothing. True when files still wait. */
    bool OpenNext(bool quiet, const std::function<void(const std::string&)>& open,
                  const std::function<void(size_t)>& reportDropped);

    /** The text that reports dropped files. */
    static std::string DroppedText(size_t count);

private:
    std::deque<std::string> m_waiting;
    size_t m_dropped = 0;
    bool m_busy = false;
};
