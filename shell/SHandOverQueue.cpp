/*
 * Holds file names in order of arrival and opens at most one per call, turning nested calls away
 * with a busy flag.
 */
#include "shell/SHandOverQueue.h"

void SHandOverQueue::Add(const std::string& file)
{
    if (m_waiting.size() >= kMaxWaiting) {
        ++m_dropped;
        return;
    }
    m_waiting.push_back(file);
}

bool SHandOverQueue::OpenNext(bool quiet, const std::function<void(const std::string&)>& open,
                              const std::function<void(size_t)>& reportDropped)
{
    if (!quiet || m_busy)
        return HasWaiting();
    struct StBusy
    {
        // The destructor clears the flag, so an exception from a callback cannot block the queue
        // for good.
        explicit StBusy(bool& flag) : m_flag(flag) { m_flag = true; }
        ~StBusy() { m_flag = false; }
        bool& m_flag;
    } busy(m_busy);
    if (m_dropped != 0) {
        const size_t dropped = m_dropped;
        // Cleared before the callback, so files dropped during the report count towards the next
        // one.
        m_dropped = 0;
        reportDropped(dropped);
    }
    if (!m_waiting.empty()) {
        const std::string file = std::move(m_waiting.front());
        // Off the queue before opening, as open may add files.
        m_waiting.pop_front();
        open(file);
    }
    return HasWaiting();
}

std::string SHandOverQueue::DroppedText(size_t count)
{
    return "Too many files were handed over at once: " + std::to_string(count) +
           (count == 1 ? " of them was" : " of them were") + " not opened.";
}
