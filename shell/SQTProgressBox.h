// The media layer's progress box: the rules of SQTProgressBoxBase, and of following a task that
// reports through posted notices (the join of a soundtrack with a video), without a window.
//
// The bar only moves forward: a percent that is not above the highest one shown changes nothing and
// costs no repaint and no dispatching. Each open and each move lets pending window events through
// for at most 500 ms (250 ms when a task begins), so the Cancel button answers. Opening clears the
// cancelled flag: the application's box lives for the whole run, and one cancelled operation must
// not answer "cancelled" to every later one. The window is the derived class's (shell/ui/
// WQTProgressBox.h, or a recording box in tests). User-interface thread only.
#pragma once

#include "media/SQTProgressBoxBase.h"

#include <functional>
#include <string>

/** A task the box follows: it tells of pending events through a notice the box receives later on
    the user-interface thread, and reports its progress as a fraction. */
class SProgressTask
{
public:
    virtual ~SProgressTask() = default;
    /** Where the task sends its event notices; an empty function stops them. */
    virtual void SetNoticeTarget(std::function<void()> notice) = 0;
    /** Handles the pending events; true when the task finished. */
    virtual bool HandleEvents() = 0;
    /** Progress from 0.0 to 1.0. */
    virtual double GetProgress() = 0;
    /** Stops the task; it deletes its partial output. */
    virtual void Cancel() = 0;
};

class SQTProgressBox : public SQTProgressBoxBase
{
public:
    enum : int {
        kOpenPumpMs = 500,      // dispatching after an open or a move of the bar
        kBeginPumpMs = 250,     // after a task began
        kRunOutPumpMs = 100,    // per step of the run-out
        kRunOutSleepMs = 5,
        kTaskPollSleepMs = 100  // between looks at a followed task
    };

    ~SQTProgressBox() override;

    /** Keeps the text, clears the cancelled flag, disables the main window, opens the box at 0 and
        dispatches for at most 500 ms. */
    void ProgressOpen(const std::string& text) override;
    /** Moves the bar when `percent` is above the highest shown (at 100 it is repainted at once) and
        dispatches for at most 500 ms; false when the user cancelled. */
    bool ProgressPercent(int percent) override;
    /** Enables the main window again when it still exists and removes the box. */
    void ProgressClose() override;

    /** Task mode: opens the box for the task and makes the box receive its notices. */
    void Begin(const std::string& message, SProgressTask* task);
    /** Follows the task until it is done; when it ended by itself the bar runs on to 99 percent;
        then enables the main window and removes the box. */
    void WaitForTask();
    /** Enables the main window and removes the box: the task could not be started. */
    void End();
    /** A notice of the followed task: its events are handled; the box is done when it finished. */
    void OnTaskNotice();

    /** The Cancel button: disables it, sets the cancelled flag, starts the bar again from 0 and
        cancels a followed task, which ends the wait. */
    void OnCancel();

    bool IsCancelled() const { return m_cancelled; }
    int GetLastPercent() const { return m_lastPercent; }
    const std::string& GetMessage() const { return m_message; }

protected:
    // What the window does. DisableMainWindow remembers the main window it disabled;
    // EnableMainWindow enables it again only when it still exists, and forgets it.
    virtual void DisableMainWindow() = 0;
    virtual void EnableMainWindow() = 0;
    /** Creates and shows the box centred over the main window, bar at 0, Cancel enabled or not. */
    virtual void OpenWindow(const std::string& message, bool cancelEnabled) = 0;
    virtual void CloseWindow() = 0;
    virtual void ShowPercent(int percent, bool repaintNow) = 0;
    virtual void DisableCancel() = 0;
    /** Queues a call of OnTaskNotice on the user-interface thread (the task's notice arrives later,
        never inside the task's own call). */
    virtual void PostTaskNotice() = 0;

private:
    void DetachTask();
    void Finish();

    std::string m_message;
    bool m_cancelled = false;
    bool m_taskDone = false;
    bool m_open = false;
    int m_lastPercent = 0;
    SProgressTask* m_task = nullptr;
};
