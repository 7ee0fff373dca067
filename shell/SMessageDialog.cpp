/*
 * Composes message texts and passes them to the installed boxes, answering false when there are
 * none, and skips messages whose bit is set in the preference record.
 */
#include "shell/SMessageDialog.h"

#include "foundation/SPrefsCore.h"

bool SMessageDialog::ShowMessage(const std::string& key, int kind, const std::string& text1, const std::string& text2)
{
    if (!m_boxes)
        return false;
    return m_boxes->Show(ComposeMessage(key, text1, text2), kind);
}

bool SMessageDialog::ShowMessageOnce(const std::string& key, int number, const std::string& text1,
                                     const std::string& text2)
{
    if (number < 1 || number > 32 || !m_boxes)
        return false;
    SPrefsApp& app = SwitchedOffMessages();
    // Message 1 uses bit 0 and message 32 the sign bit, hence the unsigned arithmetic.
    const uint32_t bit = 1u << (number - 1);
    if (static_cast<uint32_t>(app.ApL1) & bit)
        return false;
    bool dontShowAgain = false;
    const bool ok = m_boxes->ShowOnce(ComposeMessageOnce(key, text1, text2), dontShowAgain);
    if (dontShowAgain)
        app.ApL1 = static_cast<int32_t>(static_cast<uint32_t>(app.ApL1) | bit);
    return ok;
}
