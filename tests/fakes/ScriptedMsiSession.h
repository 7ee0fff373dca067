// An installer session and system services that answer from a script and write every call, in
// order, into one shared transcript ("GetProperty VersionNT", "Info Begin ...", "Run /src/x -s").
#pragma once

#include "platform/msi/SMsiSession.h"
#include "platform/msi/SMsiSystem.h"

#include <map>
#include <string>
#include <vector>

class ScriptedMsiSession final : public SMsiSession
{
public:
    explicit ScriptedMsiSession(std::vector<std::string>& transcript) : m_transcript(transcript) {}

    std::map<std::string, std::string> properties;

    std::string GetProperty(const std::string& name) override
    {
        m_transcript.push_back("GetProperty " + name);
        const auto it = properties.find(name);
        return it == properties.end() ? std::string() : it->second;
    }
    unsigned DoAction(const std::string& action) override
    {
        m_transcript.push_back("DoAction " + action);
        return kMsiActionSuccess;
    }
    int ProcessMessage(SMsiMessageKind kind, const SMsiRecord& record) override
    {
        std::string line = kind == SMsiMessageKind::Error ? "Error" : kind == SMsiMessageKind::Info ? "Info" : "ActionStart";
        for (int field = 1; field <= record.FieldCount(); ++field)
            line += (field == 1 ? " " : "|") + record.GetString(field);
        m_transcript.push_back(line);
        return 0;
    }

private:
    std::vector<std::string>& m_transcript;
};

/** Counts before the redistributable runs come from the first read of each source, counts after
    from every later read. */
class ScriptedMsiSystem final : public SMsiSystem
{
public:
    explicit ScriptedMsiSystem(std::vector<std::string>& transcript) : m_transcript(transcript) {}

    std::map<std::string, std::vector<int>> keyValues;  // key -> {before, after}
    std::vector<int> renameEntries{0, 0};               // {before, after}
    SMsiRunResult runResult;

    SMsiRunResult RunAndWait(const std::string& program, const std::vector<std::string>& arguments) override
    {
        std::string line = "Run " + program;
        for (const std::string& a : arguments)
            line += " " + a;
        m_transcript.push_back(line);
        return runResult;
    }
    std::vector<std::string> ReadIniSection(const std::string& file, const std::string& section) override
    {
        m_transcript.push_back("ReadIniSection " + file + " " + section);
        const int count = renameEntries[m_iniReads++ == 0 ? 0 : 1];
        return std::vector<std::string>(static_cast<size_t>(count), "NUL=C:\\old.dll");
    }
    int CountMachineKeyValues(const std::string& key) override
    {
        m_transcript.push_back("CountMachineKeyValues " + key);
        const auto it = keyValues.find(key);
        if (it == keyValues.end())
            return 0;
        return it->second[m_keyReads[key]++ == 0 ? 0 : 1];
    }

private:
    std::vector<std::string>& m_transcript;
    int m_iniReads = 0;
    std::map<std::string, int> m_keyReads;
};

/** Opens a session handle for its lifetime. */
class StMsiHandle
{
public:
    explicit StMsiHandle(SMsiSession& session) : handle(MsiOpenSessionHandle(session)) {}
    ~StMsiHandle() { MsiCloseSessionHandle(handle); }
    StMsiHandle(const StMsiHandle&) = delete;
    StMsiHandle& operator=(const StMsiHandle&) = delete;
    const MSIHANDLE handle;
};
