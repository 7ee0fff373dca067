// The names and labels of a choice offered to the user (the versions of an adaptive block for its
// property tab): a prompt and an ordered list of (name, label) pairs.
#pragma once

#include <string>
#include <utility>
#include <vector>

class SQueryStruct
{
public:
    SQueryStruct() = default;
    virtual ~SQueryStruct() = default;

    /** Appends a pair. */
    void Add(const std::string& name, const std::string& label) { m_pairs.emplace_back(name, label); }
    const std::vector<std::pair<std::string, std::string>>& GetPairs() const { return m_pairs; }
    int32_t GetCount() const { return static_cast<int32_t>(m_pairs.size()); }
    const std::string& GetPrompt() const { return m_prompt; }
    void SetPrompt(const std::string& prompt) { m_prompt = prompt; }

private:
    std::string m_prompt;                                       // empty when made
    std::vector<std::pair<std::string, std::string>> m_pairs;   // (name, label), in order
};
