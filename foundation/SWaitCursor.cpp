/*
 * Keeps one process-wide pair of callbacks, runs the first when a guard is built and the second
 * when it is destroyed, and lets a scoped holder swap the pair and put it back.
 */
#include "foundation/SWaitCursor.h"

#include <utility>

namespace {
std::function<void()> g_begin;
std::function<void()> g_end;
}  // namespace

SWaitCursor::SWaitCursor()
{
    if (g_begin)
        g_begin();
}

SWaitCursor::~SWaitCursor()
{
    if (g_end)
        g_end();
}

void SWaitCursor::SetHooks(std::function<void()> begin, std::function<void()> end)
{
    g_begin = std::move(begin);
    g_end = std::move(end);
}

StWaitCursorHooks::StWaitCursorHooks(std::function<void()> begin, std::function<void()> end)
    : m_previousBegin(std::move(g_begin)), m_previousEnd(std::move(g_end))
{
    // The initializers have already moved the old pair out, so overwriting it loses nothing.
    SWaitCursor::SetHooks(std::move(begin), std::move(end));
}

StWaitCursorHooks::~StWaitCursorHooks()
{
    SWaitCursor::SetHooks(std::move(m_previousBegin), std::move(m_previousEnd));
}
