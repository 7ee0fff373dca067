/*
 * Pairs a known prompt with its label and hands the dialog object to the document's dialogs to be
 * run.
 */
#include "timeline/SGoToDlg.h"

#include "model/SDocumentDialogs.h"

void SGoToDlgBase::SetPrompt(const std::string& text)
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
    prompt = text;
    label.clear();
    // Only an exact match sets a label; other prompts leave it empty.
    for (const Question& question : kQuestions)
        if (text == question.prompt)
            label = question.label;
}

bool SGoToDlg::DoModal(SWindowRef parent)
{
    // A parent given here replaces the stored one for later runs too.
    if (parent)
        m_parent = parent;
    return m_dialogs.RunGoToDlg(*this);
}
