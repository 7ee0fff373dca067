/*
 * Keeps the range, position and step of a progress bar and passes each change to the derived
 * window's hooks, then pumps messages so that the window can repaint and take input.
 */
#include "shell/SProgressBox.h"

#include "foundation/SMessagePump.h"

#include <algorithm>

void SProgressBox::Pump()
{
    PumpMessages(0);
}

void SProgressBox::SetTitle(const std::string& title)
{
    ShowTitle(title);
    Pump();
}

void SProgressBox::SetMessage(const std::string& message)
{
    ShowMessage(message);
    Pump();
}

void SProgressBox::SetSubMessage(const std::string& message)
{
    ShowSubMessage(message);
    Pump();
}

void SProgressBox::SetRange(int count)
{
    m_range = std::max(count, 0);
    m_position = 0;
    m_step = 1;
    ShowBar(m_range, m_position);
    Pump();
}

void SProgressBox::SetPos(int position)
{
    m_position = std::clamp(position, 0, m_range);
    ShowBar(m_range, m_position);
    Pump();
}

void SProgressBox::StepIt()
{
    // At range 100 and step 1, 99 becomes 100 and the next step wraps to 0. Subtracting from the
    // range avoids overflow when it is near the int maximum.
    m_position = m_position > m_range - m_step ? 0 : m_position + m_step;
    ShowBar(m_range, m_position);
    Pump();
}

void SProgressBox::SetBytesDone(int64_t bytes)
{
    (void)bytes;
}

void SProgressBox::Show()
{
    SetCancelled(false);
    if (!m_shown) {
        OpenWindow(IsCancelAllowed());
        m_shown = true;
        ShowBar(m_range, m_position);
    }
    Pump();
}

void SProgressBox::Close()
{
    if (!m_shown)
        return;
    m_shown = false;
    CloseWindow();
}
