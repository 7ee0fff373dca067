// The library manager's dialogs for tests: every dialog is recorded (its name and the values it was
// given) and answered from a script; progress boxes record their calls. A dialog without a scripted
// answer is cancelled, as a user who closes it would.
#pragma once

#include "fakes/RecordingProgressBox.h"
#include "library/SLibraryDialogs.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ScriptedLibraryDialogs final : public SLibraryDialogs
{
public:
    /** One answer: whether the dialog ends with OK (Retry, Copy, Yes, Accept), and what the user
        chose in it (the copy box of the insert-CD request, the remove-files box, the format index). */
    struct Answer
    {
        bool ok = false;
        bool checked = false;
        int32_t index = -1;
        std::function<void()> whileShown;  // runs while the dialog is up (a disc is inserted ...)
    };

    std::vector<std::string> shown;                 // "RequestMedia Dawn", "Format Alpha 22k|44k" ...
    std::deque<Answer> answers;                     // taken in turn by any dialog
    std::vector<std::unique_ptr<RecordingProgressBox>> boxes;  // what every box made was told
    std::vector<bool> lastRemoveOffered;            // the offer flag of each remove dialog

    void Script(bool ok, bool checked = false, int32_t index = -1, std::function<void()> whileShown = {})
    {
        answers.push_back({ok, checked, index, std::move(whileShown)});
    }

    bool RunRequestMedia(SRequestMediaDlgBase& dialog) override
    {
        shown.push_back("RequestMedia " + dialog.m_cue.GetName() + (dialog.m_copyToDisk ? " copy" : " nocopy"));
        const Answer answer = Next();
        if (answer.ok)
            dialog.m_copyToDisk = answer.checked;
        return answer.ok;
    }
    bool RunLibraryCopyCD(SLibraryCopyCDDlgBase& dialog) override
    {
        shown.push_back("CopyCD " + dialog.m_libraryName);
        return Next().ok;
    }
    bool RunLibraryRemove(SLibraryRemoveDlgBase& dialog) override
    {
        shown.push_back("Remove " + dialog.m_libraryName);
        lastRemoveOffered.push_back(dialog.m_hasLocalCopies);
        const Answer answer = Next();
        dialog.m_removeLocalCopies = answer.ok && dialog.m_hasLocalCopies && answer.checked;
        return answer.ok;
    }
    bool RunLibraryFormat(SLibraryFormatDlgBase& dialog) override
    {
        std::string names;
        for (const std::string& name : dialog.m_formatNames)
            names += (names.empty() ? "" : "|") + name;
        shown.push_back("Format " + dialog.m_libraryName + " " + names);
        const Answer answer = Next();
        if (answer.ok)
            dialog.m_chosenIndex = answer.index;
        return answer.ok;
    }
    bool RunLicenseAgreement(SLicenseAgreementDlgBase& dialog) override
    {
        shown.push_back("License " + dialog.m_libraryName + " " + dialog.m_agreement);
        return Next().ok || !dialog.m_acceptRequired;
    }
    std::unique_ptr<SProgressBoxBase> MakeProgressBox(SWindowRef, bool cancelAllowed) override
    {
        boxes.push_back(std::make_unique<RecordingProgressBox>());
        boxes.back()->SetCancelAllowed(cancelAllowed);
        return std::make_unique<Forwarding>(*boxes.back());
    }

private:
    /** The box the caller owns: every call goes on to a recording box that outlives it. */
    class Forwarding final : public SProgressBoxBase
    {
    public:
        explicit Forwarding(RecordingProgressBox& box) : SProgressBoxBase(box.IsCancelAllowed()), m_box(box) {}
        void SetTitle(const std::string& t) override { m_box.SetTitle(t); }
        void SetMessage(const std::string& m) override { m_box.SetMessage(m); }
        void SetSubMessage(const std::string& m) override { m_box.SetSubMessage(m); }
        void SetRange(int count) override { m_box.SetRange(count); }
        void SetPos(int position) override
        {
            m_box.SetPos(position);
            SetCancelled(m_box.IsCancelled());
        }
        void StepIt() override { m_box.StepIt(); }
        void SetBytesDone(int64_t bytes) override { m_box.SetBytesDone(bytes); }
        void Show() override
        {
            m_box.Show();
            SetCancelled(false);
        }
        void Close() override { m_box.Close(); }

    private:
        RecordingProgressBox& m_box;
    };

    Answer Next()
    {
        if (answers.empty())
            return {};
        Answer answer = answers.front();
        answers.pop_front();
        if (answer.whileShown)
            answer.whileShown();
        return answer;
    }
};
