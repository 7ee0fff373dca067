// A guard that shows the application's wait cursor for its lifetime. The foundation knows no
// window system: the shell installs the two hooks that start and end the cursor; by default they do
// nothing. Guards nest (the window system counts them).
#pragma once

#include <functional>

class SWaitCursor
{
public:
    SWaitCursor();
    virtual ~SWaitCursor();
    SWaitCursor(const SWaitCursor&) = delete;
    SWaitCursor& operator=(const SWaitCursor&) = delete;

    /** Installs what starting and ending the wait cursor do; empty functions remove them. */
    static void SetHooks(std::function<void()> begin, std::function<void()> end);
};

/** Installs wait cursor hooks for its lifetime and restores the previous ones after. */
class StWaitCursorHooks
{
public:
    StWaitCursorHooks(std::function<void()> begin, std::function<void()> end);
    ~StWaitCursorHooks();
    StWaitCursorHooks(const StWaitCursorHooks&) = delete;
    StWaitCursorHooks& operator=(const StWaitCursorHooks&) = delete;

private:
    std::function<void()> m_previousBegin;
    std::function<void()> m_previousEnd;
};
