#include "shell/STonvaleCore.h"

STonvaleCore::STonvaleCore()
{
    SetCore(this);
}

STonvaleCore::~STonvaleCore()
{
    if (!m_shutDown)
        Shutdown();
}

void STonvaleCore::SetStatus(const std::string& text, int percent)
{
    if (m_statusSink)
        m_statusSink(text, percent);
}

void STonvaleCore::Shutdown()
{
    m_shutDown = true;
    if (GetCore() == this)
        SetCore(nullptr);
}
