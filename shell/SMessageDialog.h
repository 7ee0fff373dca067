// The core's message dialog: the platform half of SMessageDialogBase. It shows the composed texts
// in the boxes of an SMessageBoxes the shell installs (Qt boxes in the program, a scripted one in
// tests; none: nothing is shown and every box answers Cancel), and keeps the messages the user
// switched off in the App preference record. A part of the application core (STonvaleCore).
#pragma once

#include "foundation/SMessageDialogBase.h"

#include <string>

class SPrefsApp;

/** What shows the core's message boxes. */
class SMessageBoxes
{
public:
    virtual ~SMessageBoxes() = default;
    /** A modal box of the kind (kMessageQuestion, kMessageYesNoCancel, kMessageInformation,
        other: plain); true on OK (Yes). */
    virtual bool Show(const std::string& text, int kind) = 0;
    /** A modal box with the check box "Do not show this message again"; true on OK, and
        `dontShowAgain` tells whether the box was ticked as it closed. */
    virtual bool ShowOnce(const std::string& text, bool& dontShowAgain) = 0;
};

class SMessageDialog : public SMessageDialogBase
{
public:
    bool ShowMessage(const std::string& key, int kind, const std::string& text1, const std::string& text2) override;
    bool ShowMessageOnce(const std::string& key, int number, const std::string& text1, const std::string& text2) override;
    /** The boxes to show messages in (none: nothing is shown). */
    void SetMessageBoxes(SMessageBoxes* boxes) { m_boxes = boxes; }

protected:
    SMessageBoxes* GetMessageBoxes() const { return m_boxes; }
    /** The App record, whose item "ApL1" keeps the messages switched off for good. */
    virtual SPrefsApp& SwitchedOffMessages() = 0;

private:
    SMessageBoxes* m_boxes = nullptr;
};
