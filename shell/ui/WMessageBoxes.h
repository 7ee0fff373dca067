// The core's message boxes as Qt boxes with the application's title as caption; the one-time
// messages in WOneTimeQuestionDlg over the main window.
#pragma once

#include "shell/STonvaleCore.h"

class WMessageBoxes final : public SMessageBoxes
{
public:
    bool Show(const std::string& text, int kind) override;
    bool ShowOnce(const std::string& text, bool& dontShowAgain) override;
};
