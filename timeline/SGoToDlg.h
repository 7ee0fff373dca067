// The go-to dialog without its window. SGoToDlgBase is what the caller fills in (title, prompt,
// whether Cancel shows, the time) and the rule that decides the answer: the time edit shows whole
// frames, so the time it reads back can differ from the time it was given although the user changed
// nothing; the answer compares the time read back with the time the edit showed, so OK on an
// untouched dialog keeps the caller's time and answers false. SGoToDlg runs it with DoModal through
// the document's dialogs (SDocumentDialogs::RunGoToDlg); the window is timeline/ui/WGoToDlg.
#pragma once

#include "foundation/SCrossPlatformDlg.h"

#include <cstdint>
#include <string>

class SDocumentDialogs;

class SGoToDlgBase
{
public:
    std::string title;        // replaces the window's caption when not empty
    std::string prompt;       // replaces "Enter the new time in the box below." when not empty
    std::string label;        // replaces "Go To:" beside the time when not empty
    bool showCancel = true;
    int32_t time = 0;

    /** One of the program's questions: the prompt, with the label beside the time that names what
        is asked (a length is no place to go to). */
    void SetPrompt(const std::string& text);

    /** The answer for a run that showed `shown` and closed holding `entered`: true when closed
        with OK and the two differ; `time` then takes the entered time, otherwise it is untouched. */
    static bool Decide(bool ok, int32_t shown, int32_t entered, int32_t& time)
    {
        if (!ok || entered == shown)
            return false;
        time = entered;
        return true;
    }
};

class SGoToDlg final : public SGoToDlgBase, public SCrossPlatformDlg
{
public:
    /** A dialog that runs through `dialogs` over `parent` (none: the dialogs' own window). */
    explicit SGoToDlg(SDocumentDialogs& dialogs, SWindowRef parent = nullptr) : m_dialogs(dialogs) { m_parent = parent; }
    /** Shows the dialog over the parent given (none: the stored one); true only when closed with
        OK and the time changed, which `time` then holds. A document without windows answers false. */
    bool DoModal(SWindowRef parent = nullptr) override;

private:
    SDocumentDialogs& m_dialogs;
};
