// The document side of the search wizard for tests: a fixed suggested range, and a record of what
// the wizard asked to open ("Dawn insert 100+200", "Dawn open").
#pragma once

#include "library/SMusicFinderModel.h"

#include <string>
#include <vector>

class RecordingWizardTarget final : public SMusicFinderTarget
{
public:
    bool document = true;  // there is a document to insert into
    bool opens = true;     // the opening succeeds
    std::vector<std::string> opened;

    bool HasDocument() const override { return document; }
    void GetInsertRange(int32_t, int32_t& start, int32_t& length) override
    {
        start = 44100;
        length = 1323000;
    }
    bool OpenCue(const SCueInfo& cue, bool insert, int32_t& start, int32_t& length) override
    {
        opened.push_back(cue.GetName() + (insert ? " insert " + std::to_string(start) + "+" + std::to_string(length) : " open"));
        return opens;
    }
};
