// The dialogs a sequence document runs while it executes a command: go to time, the fade options of
// an element, the search wizard, the music finder and the replace-or-clear question about the
// reference video. The timeline and library windows implement them; a document without dialogs
// answers every one as cancelled. Tests script them.
#pragma once

#include <cstdint>
#include <string>

class SAssistantDlg;
class SBlockPropertiesDlg;
class SCueInfo;
class SElementBasic;
class SGoToDlg;
class SMusicFinderDlg;
class SSequenceDocument;

class SDocumentDialogs
{
public:
    /** Answers of the replace-or-clear question. */
    enum : int { kReplaceMovie = 1, kCancelReplace = 2, kClearMovie = 1101 };

    virtual ~SDocumentDialogs() = default;

    /** The go-to-time dialog with the prompt and the time; true only when closed with OK and the
        time was changed (the new time is then in `time`). */
    virtual bool RunGoTo(const std::string& prompt, int32_t& time)
    {
        (void)prompt;
        (void)time;
        return false;
    }
    /** The go-to dialog as the object describes it (SGoToDlg::DoModal): the same answer, the new
        time in the object's `time`. */
    virtual bool RunGoToDlg(SGoToDlg& dialog)
    {
        (void)dialog;
        return false;
    }
    /** The fade options of one element of the document; true when closed with changes, which it
        has applied to the element. */
    virtual bool RunBlockProperties(SSequenceDocument& document, SElementBasic& element)
    {
        (void)document;
        (void)element;
        return false;
    }
    /** The fade options dialog as the object describes it (SBlockPropertiesDlg::DoModal): the same
        answer. */
    virtual bool RunBlockPropertiesDlg(SBlockPropertiesDlg& dialog)
    {
        (void)dialog;
        return false;
    }
    /** The search wizard for the dialog's document (SAssistantDlg::DoModal): true with the chosen
        cue in `cue`; false when the user cancelled. */
    virtual bool RunSearchWizard(SAssistantDlg& dialog, SCueInfo& cue)
    {
        (void)dialog;
        (void)cue;
        return false;
    }
    /** The music finder as the object describes it (SMusicFinderDlg::DoModal): the chosen cue goes
        into the object's cue; true in browse mode, in pick mode only when "Select" closed it. */
    virtual bool RunMusicFinder(SMusicFinderDlg& dialog)
    {
        (void)dialog;
        return false;
    }
    /** "Would you like to clear the current movie and replace it with a new one?": kReplaceMovie,
        kClearMovie or kCancelReplace. */
    virtual int AskReplaceMovie() { return kCancelReplace; }
};
