// Scripted answers for the Options pages: boxes and titles are recorded, the folder browser,
// the question and the migration counts answer as the test set them.
#pragma once

#include "shell/SOptionsPages.h"

#include <map>
#include <string>
#include <vector>

class ScriptedOptionsServices final : public SOptionsServices
{
public:
    void Inform(const std::string& text) override { shown.push_back(text); }
    Answer Ask(const std::string& text) override
    {
        shown.push_back(text);
        return answer;
    }
    SFileSpec ChooseFolder(const std::string& title) override
    {
        shown.push_back(title);
        return folder;
    }
    int MigrateOldInstallation(const SFileSpec& from) override
    {
        std::string path = from.GetFullPath();
        if (path.size() > 1 && path.back() == '/')
            path.pop_back();
        migrated.push_back(path);
        return filesIn[path];
    }
    std::vector<SOptionsVolume> MountedVolumes() override { return volumes; }
    void ClearPreviewsFolder() override { ++cleared; }
    void RunUpdateDialog() override { ++updateDialogs; }

    std::vector<std::string> shown;
    Answer answer = Answer::kYes;
    SFileSpec folder;
    std::map<std::string, int> filesIn;
    std::vector<std::string> migrated;
    std::vector<SOptionsVolume> volumes;
    int cleared = 0;
    int updateDialogs = 0;
};
