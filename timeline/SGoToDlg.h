// The go-to dialog's facade: what the caller fills in (title, prompt, whether Cancel shows, the
// time) and the rule that decides its answer. The time edit shows whole frames, so the time it reads
// back can differ from the time it was given although the user changed nothing: the answer compares
// the time read back with the time the edit showed, so OK on an untouched dialog keeps the caller's
// time and answers false. Callers reach the dialog through their document's dialogs
// (SDocumentDialogs::RunGoTo); the window is timeline/ui/WGoToDlg.
#pragma once

#include <cstdint>
#include <string>

struct SGoToDlg
{
    std::string title;        // replaces the window's caption when not empty
    std::string prompt;       // replaces "Enter the new time in the box below." when not empty
    std::string label;        // replaces "Go To:" beside the time when not empty
    bool showCancel = true;
    int32_t time = 0;

    /** The dialog for one of the program's questions: the prompt, with the label beside the time
        that names what is asked (a length is no place to go to). */
    static SGoToDlg ForPrompt(const std::string& prompt, int32_t time)
    {
        struct Question
        {
            const char* prompt;
            const char* label;
        };
        static const Question kQuestions[] = {
            {"Adjust the start time of the selected block:", "Start:"},
            {"Adjust the length of the selected block:", "Length:"},
            {"Trim from the start of the source file:", "Trim:"},
            {"Trim from the end of the source file:", "Trim:"},
        };
        SGoToDlg dialog;
        dialog.prompt = prompt;
        dialog.time = time;
        for (const Question& question : kQuestions)
            if (prompt == question.prompt)
                dialog.label = question.label;
        return dialog;
    }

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
