// The general progress box of long file steps (catalogue rebuild, migration, file processors): the
// rules of SProgressBoxBase without a window. The box keeps its own bar (range, position, step) and
// after every update lets pending window events through (PumpMessages without a time limit), so the
// window repaints and its Cancel button answers. The window itself is the derived class's: the
// shell's Qt box (shell/ui/WProgressBox.h) or a recording box in tests. User-interface thread only.
#pragma once

#include "foundation/SProgressBoxBase.h"

#include <string>

class SProgressBox : public SProgressBoxBase
{
public:
    explicit SProgressBox(bool cancelAllowed) : SProgressBoxBase(cancelAllowed) {}

    void SetTitle(const std::string& title) override;
    void SetMessage(const std::string& message) override;
    void SetSubMessage(const std::string& message) override;
    /** Position 0, step 1, the bar from 0 to `count` (a negative count is taken as 0). The whole
        32-bit count is kept: a long step with more than 65535 items still fills its bar once. */
    void SetRange(int count) override;
    /** The position, held within the range. */
    void SetPos(int position) override;
    /** One step; past the end the bar starts again from 0, as a progress bar does. */
    void StepIt() override;
    /** Nothing: this box shows no byte count. */
    void SetBytesDone(int64_t bytes) override;
    /** Clears the cancelled flag, then opens the window (disabling its parent) with a Cancel
        button only when cancel is allowed. */
    void Show() override;
    /** Enables the parent again and removes the window. Nothing when the box is not shown. */
    void Close() override;

    /** The Cancel button: sets the cancelled flag; the box stays until its user closes it. */
    void OnCancel() { SetCancelled(true); }

    int GetRange() const { return m_range; }
    int GetPos() const { return m_position; }
    bool IsShown() const { return m_shown; }

protected:
    // What the window does. OpenWindow disables the parent (the main window when none was given)
    // and shows the box; CloseWindow enables the parent again when it still exists.
    virtual void OpenWindow(bool showCancel) = 0;
    virtual void CloseWindow() = 0;
    virtual void ShowTitle(const std::string& title) = 0;
    virtual void ShowMessage(const std::string& message) = 0;
    virtual void ShowSubMessage(const std::string& message) = 0;
    virtual void ShowBar(int range, int position) = 0;

private:
    void Pump();

    int m_range = 100;
    int m_position = 0;
    int m_step = 1;
    bool m_shown = false;
};
