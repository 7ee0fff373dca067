#include "shell/STonvaleCore.h"

#include "foundation/SChanges.h"

STonvaleCore::STonvaleCore()
{
    SetCore(this);
}

STonvaleCore::~STonvaleCore()
{
    if (!m_shutDown)
        Shutdown();
}

bool STonvaleCore::PreDispatch(int32_t id, intptr_t parameter)
{
    return ConsumeModelMessage(id, parameter);
}

void STonvaleCore::SetStatus(const std::string& text, int percent)
{
    if (m_statusSink)
        m_statusSink(text, percent);
}

void STonvaleCore::Shutdown()
{
    m_shutDown = true;
    MessagesShutDown = true;
    if (GetCore() == this)
        SetCore(nullptr);
}
