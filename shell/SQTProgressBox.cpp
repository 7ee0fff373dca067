/*
 * Shows progress in two ways: a caller reports percentages between ProgressOpen and ProgressClose,
 * or Begin attaches a task that WaitForTask polls until it is done or cancelled. OnTaskNotice and
 * OnCancel change m_taskDone and m_cancelled, which the polling loop and ProgressPercent read
 * after pumping messages. The main window is disabled before the box opens and enabled again
 * before it closes.
 */
#include "shell/SQTProgressBox.h"

#include "foundation/SClockService.h"
#include "foundation/SMessagePump.h"

SQTProgressBox::~SQTProgressBox()
{
    // The task holds a callback that captures this box; clearing it keeps a later notice from
    // reaching a destroyed object.
    if (m_task)
        m_task->SetNoticeTarget({});
}

void SQTProgressBox::ProgressOpen(const std::string& text)
{
    m_message = text;
    m_cancelled = false;
    DisableMainWindow();
    m_lastPercent = 0;
    OpenWindow(m_message, IsCancelAllowed());
    m_open = true;
    PumpMessages(kOpenPumpMs);
}

bool SQTProgressBox::ProgressPercent(int percent)
{
    // The bar only moves forward: after 40, a report of 40 or 35 neither draws nor pumps.
    if (percent > m_lastPercent) {
        m_lastPercent = percent;
        if (m_open)
            ShowPercent(percent, percent == 100);
        PumpMessages(kOpenPumpMs);
    }
    return !m_cancelled;
}

void SQTProgressBox::ProgressClose()
{
    EnableMainWindow();
    if (m_open) {
        m_open = false;
        CloseWindow();
    }
}

void SQTProgressBox::Begin(const std::string& message, SProgressTask* task)
{
    m_message = message;
    m_task = task;
    m_taskDone = false;
    m_cancelled = false;
    m_lastPercent = 0;
    DisableMainWindow();
    OpenWindow(m_message, IsCancelAllowed());
    m_open = true;
    PumpMessages(kBeginPumpMs);
    if (m_task)
        m_task->SetNoticeTarget([this] { PostTaskNotice(); });
}

void SQTProgressBox::OnTaskNotice()
{
    if (m_task && m_task->HandleEvents())
        m_taskDone = true;
}

void SQTProgressBox::WaitForTask()
{
    SClockService& clock = GetClockService();
    while (!m_taskDone) {
        // The fraction is cut to a whole percent, so 0.425 is reported as 42.
        if (m_task)
            ProgressPercent(static_cast<int>(m_task->GetProgress() * 100.0));
        else
            m_taskDone = true;  // nothing left to follow
        PumpMessages(0);
        if (!m_taskDone)
            clock.Sleep(kTaskPollSleepMs);
    }
    if (!m_cancelled) {
        for (int percent = m_lastPercent; percent < 100; ++percent) {
            ProgressPercent(percent);
            PumpMessages(kRunOutPumpMs);
            clock.Sleep(kRunOutSleepMs);
        }
    }
    Finish();
}

void SQTProgressBox::End()
{
    Finish();
}

void SQTProgressBox::Finish()
{
    DetachTask();
    EnableMainWindow();
    if (m_open) {
        m_open = false;
        CloseWindow();
    }
}

void SQTProgressBox::OnCancel()
{
    DisableCancel();
    m_cancelled = true;
    m_lastPercent = 0;
    if (m_task) {
        m_task->Cancel();
        DetachTask();
        // Ends the polling loop in WaitForTask, since the detached task can no longer report that
        // it is done.
        m_taskDone = true;
    }
}

void SQTProgressBox::DetachTask()
{
    if (m_task)
        m_task->SetNoticeTarget({});
    m_task = nullptr;
}
