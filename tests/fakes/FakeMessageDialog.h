// A message dialog for tests: records every message (key, kind, both texts and the text a box would
// show) and answers from a script instead of asking anyone. FakeDialogCore is a whole test core
// with this dialog and a string database, installed as the process's core for its lifetime; tests
// build the core's other parts beside it as plain objects, and derive from it only for hand-offs.
#pragma once

#include "fakes/TestCore.h"
#include "foundation/SMessageDialogBase.h"
#include "foundation/SStringDatabase.h"

#include <deque>
#include <set>
#include <string>
#include <vector>

class FakeMessageDialog : public SMessageDialogBase
{
public:
    struct Shown
    {
        std::string key;
        int kind = 0;              // for ShowMessageOnce: the message number
        std::string text1;
        std::string text2;
        std::string message;       // what the box would show
        bool once = false;         // shown through ShowMessageOnce
    };

    std::vector<Shown> shown;      // every message shown, oldest first
    std::deque<bool> answers;      // the user's answers, taken in turn (OK = true)
    bool defaultAnswer = true;     // the answer once the script is used up
    std::set<int> switchedOff;     // one-time message numbers the user switched off
    bool tickDoNotShowAgain = false; // the user ticks "Do not show this message again"

    bool ShowMessage(const std::string& key, int kind, const std::string& text1, const std::string& text2) override
    {
        shown.push_back({key, kind, text1, text2, ComposeMessage(key, text1, text2), false});
        return NextAnswer();
    }

    bool ShowMessageOnce(const std::string& key, int number, const std::string& text1, const std::string& text2) override
    {
        if (switchedOff.count(number))
            return false;
        shown.push_back({key, number, text1, text2, ComposeMessageOnce(key, text1, text2), true});
        if (tickDoNotShowAgain)
            switchedOff.insert(number);
        return NextAnswer();
    }

    /** The keys shown, oldest first. */
    std::vector<std::string> Keys() const
    {
        std::vector<std::string> keys;
        for (const Shown& s : shown)
            keys.push_back(s.key);
        return keys;
    }

private:
    bool NextAnswer()
    {
        if (answers.empty())
            return defaultAnswer;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

/** A test core with the message dialog and the string database, installed for its lifetime. It owns
    the string database's part and registers it, as the program's core does. */
class FakeDialogCore : public TestCore, public FakeMessageDialog
{
public:
    FakeDialogCore()
    {
        Provide<SMessageDialogBase>(*this);
        ProvidePart(strings);
    }

    SStringDatabaseCore strings;
};
