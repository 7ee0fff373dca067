// File dialogs for tests: answers each dialog with the next scripted path ("" = cancel) and
// records the requests. Installs itself for its lifetime.
#pragma once

#include "foundation/SFileChooser.h"

#include <deque>

class ScriptedFileDialogs final : public SFileDialogs
{
public:
    ScriptedFileDialogs() = default;
    ScriptedFileDialogs(const ScriptedFileDialogs&) = delete;
    ScriptedFileDialogs& operator=(const ScriptedFileDialogs&) = delete;

    /** The answer of a coming dialog: a path, or "" to cancel. */
    void Answer(const std::string& path) { m_answers.push_back(path); }

    bool Run(const SFileDialogRequest& request, std::string& path) override
    {
        requests.push_back(request);
        if (m_answers.empty()) {
            return false;
        }
        path = m_answers.front();
        m_answers.pop_front();
        return !path.empty();
    }

    std::vector<SFileDialogRequest> requests;

private:
    std::deque<std::string> m_answers;
    StFileDialogs m_installed{*this};
};
