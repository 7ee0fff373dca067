// Progress boxes that write every call into a list ("Show", "SetRange 100", "SetPos 99",
// "SetBytesDone 32768", "ProgressPercent 40") and can cancel at a given update.
#pragma once

#include "foundation/SProgressBoxBase.h"
#include "media/SQTProgressBoxBase.h"

#include <functional>
#include <string>
#include <vector>

class RecordingProgressBox final : public SProgressBoxBase
{
public:
    std::vector<std::string> calls;
    int cancelAtPos = -1;  // the cancelled flag is set at the SetPos call with this index (0 = first)
    std::function<void()> onSetPos;  // runs at every SetPos, after it is recorded

    void SetTitle(const std::string& title) override { calls.push_back("SetTitle " + title); }
    void SetMessage(const std::string& message) override { calls.push_back("SetMessage " + message); }
    void SetSubMessage(const std::string& message) override { calls.push_back("SetSubMessage " + message); }
    void SetRange(int count) override { calls.push_back("SetRange " + std::to_string(count)); }
    void SetPos(int position) override
    {
        calls.push_back("SetPos " + std::to_string(position));
        if (m_positions++ == cancelAtPos)
            SetCancelled(true);
        if (onSetPos)
            onSetPos();
    }
    void StepIt() override { calls.push_back("StepIt"); }
    void SetBytesDone(int64_t bytes) override { calls.push_back("SetBytesDone " + std::to_string(bytes)); }
    void Show() override
    {
        SetCancelled(false);
        calls.push_back("Show");
    }
    void Close() override { calls.push_back("Close"); }

    /** The numbers passed to one operation ("SetPos", "SetBytesDone"), in order. */
    std::vector<int64_t> Values(const std::string& operation) const
    {
        std::vector<int64_t> values;
        for (const std::string& c : calls)
            if (c.rfind(operation + " ", 0) == 0)
                values.push_back(std::stoll(c.substr(operation.size() + 1)));
        return values;
    }

private:
    int m_positions = 0;
};

class RecordingQTProgressBox final : public SQTProgressBoxBase
{
public:
    std::vector<std::string> calls;
    bool answer = true;  // what ProgressPercent returns

    void ProgressOpen(const std::string& text) override { calls.push_back("ProgressOpen " + text); }
    bool ProgressPercent(int percent) override
    {
        calls.push_back("ProgressPercent " + std::to_string(percent));
        return answer;
    }
    void ProgressClose() override { calls.push_back("ProgressClose"); }
};
