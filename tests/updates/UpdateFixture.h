// The update manager's test bed: a temporary installation (program roots with the numbered
// folders), a core with the message dialog, the folders and preferences the manager is given, a
// connection test that says yes, scripted windows, and a manager whose clock, free space and
// catalogue rebuild the test sets.
#pragma once

#include "fakes/FakeMessageDialog.h"
#include "fakes/TempFolder.h"
#include "foundation/SInternet.h"
#include "foundation/SLocationCore.h"
#include "foundation/SPrefsCore.h"
#include "library/SLibraryManager.h"
#include "transfer/SCryptoBase.h"
#include "updates/SHTMLDlgBase.h"
#include "updates/SUpdateDlg.h"
#include "updates/SUpdateDlgBase.h"
#include "updates/SUpdateManager.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <zip.h>

namespace update_test {

struct ZipEntry
{
    std::string name;
    std::string data;
};

/** A zip archive of the entries (deflated), as bytes. */
inline std::string ZipBytes(const std::vector<ZipEntry>& entries)
{
    TempFolder scratch;
    const std::string path = scratch / "archive.zip";
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    for (const ZipEntry& e : entries) {
        zip_fileinfo info {};
        zipOpenNewFileInZip64(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0);
        zipWriteInFileInZip(zip, e.data.data(), static_cast<unsigned>(e.data.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    return TempFolder::Read(path);
}

/** One library "Lumen" (LibID "L42", installed in 22k) with the cue "Theme" (UID "C7"). */
inline const char* const kCatalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<Libraries>
  <Library name="Lumen" LibID="L42" status="22k" version="1">
    <Formats name="lumen22">22k</Formats>
    <Cue UID="C7" name="Theme" type="Music">
      <Format name="22k" location="None"><Filename>theme</Filename></Format>
      <Format name="44k" location="None"><Filename>theme</Filename></Format>
    </Cue>
  </Library>
</Libraries>
)";

class FakeInternet final : public SInternetBase
{
public:
    bool connected = true;
    bool IsConnected() override { return connected; }
    bool OpenURL(const std::string&) override { return false; }
};

/** Windows that record what they were asked and run a script in place of the dialog. */
class ScriptedWindows final : public SUpdateWindows
{
public:
    std::function<bool(SUpdateManager&, bool)> dialog;  // none: the dialog ends with Cancel
    std::vector<bool> dialogRuns;                       // the server-check flag of each run
    std::vector<std::string> pages;                     // the page files shown, with their text

    bool RunUpdateDialog(SUpdateDlgBase& values) override
    {
        dialogRuns.push_back(values.serverCheck);
        return dialog ? dialog(values.GetManager(), values.serverCheck) : false;
    }
    void ShowPage(SHTMLDlgBase& page) override
    {
        pages.push_back(page.pageFile.GetName() + ": " + TempFolder::Read(page.pageFile.GetFullPath()));
    }
};

/** The dialog's window as a script: records message boxes and questions, answers from a list. */
class ScriptedView final : public SUpdateDialogView
{
public:
    int refreshes = 0;
    std::vector<std::string> boxes;
    std::vector<std::string> questions;
    std::deque<bool> answers;      // Yes = true, taken in turn; Yes once they are used up
    std::vector<bool> ends;
    std::function<void()> onRefresh;

    void Refresh() override
    {
        ++refreshes;
        if (onRefresh)
            onRefresh();
    }
    void ShowMessageBox(const std::string& text, bool) override { boxes.push_back(text); }
    bool AskYesNoCancel(const std::string& text) override
    {
        questions.push_back(text);
        if (answers.empty())
            return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void EndDialog(bool ok) override { ends.push_back(ok); }
};

/** "name=status" of every update of the manager's open list, joined by blanks. */
inline std::string OpenStatuses(SUpdateManager& manager)
{
    SUpdateArray updates;
    manager.BuildUpdateList(updates);
    std::string text;
    for (const SUpdateInfo& update : updates)
        text += (text.empty() ? "" : " ") + update.GetAttribute("name") + "=" + update.GetAttribute("status");
    return text;
}

class TestManager : public SUpdateManager
{
public:
    using SUpdateManager::SUpdateManager;
    using SUpdateManager::GetWorkFolder;

    double now = 45000.5;                 // an OLE date in 2023
    uint64_t freeSpace = UINT64_MAX;
    int rebuilds = 0;
    std::vector<int> steps;

protected:
    double GetNow() const override { return now; }
    uint64_t GetFreeSpace(const SFileSpec&) const override { return freeSpace; }
    bool RebuildCatalogue() override
    {
        ++rebuilds;
        return true;
    }
    void OnStep(int code) override { steps.push_back(code); }
};

class UpdateTest : public ::testing::Test
{
protected:
    UpdateTest()
    {
        locations.SetAllLocations();
        SCryptoBase::SetPassText("Pass text of the update tests");
    }
    ~UpdateTest() override { SCryptoBase::SetPassText(""); }

    /** A manager on the test's folders and preferences (catalogue: the one given, or none). */
    std::unique_ptr<TestManager> MakeManager(SLibraryManager* catalogue = nullptr)
    {
        auto manager = std::make_unique<TestManager>(SUpdateManagerLinks {locations, prefs, catalogue, internet});
        manager->SetWindows(&windows);
        return manager;
    }

    /** The folder of a numbered location, ending in "/". */
    std::string Location(int index) const { return locations.GetLocation(index).GetFolderPath(); }
    std::string DataRoot() const { return Location(kLocDataRoot); }

    static std::string List(const std::string& updates) { return "<Updates>" + updates + "</Updates>"; }
    static void WriteFile(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        TempFolder::WriteFile(path, text);
    }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
    /** The status texts of a list file's updates by their "name", as "name=status" joined by blanks. */
    std::string StatusesOf(const std::string& listPath)
    {
        std::unique_ptr<TestManager> reader = MakeManager();
        reader->Load(SFileSpec(listPath));
        return OpenStatuses(*reader);
    }

    /** The working catalogue, read from kCatalogue in the libraries folder. */
    SLibraryManager& Catalogue()
    {
        if (!m_catalogue) {
            const std::string file = Location(kLocLibraries) + "Compiled Libraries.TXL";
            WriteFile(file, kCatalogue);
            m_catalogue = std::make_unique<SLibraryManager>(locations, prefs, SFileSpec(), SCatalogueSwitches {});
            m_catalogue->SetInternet(internet);
            EXPECT_TRUE(m_catalogue->Load(SFileSpec(file)));
        }
        return *m_catalogue;
    }

    TempRoot root;
    FakeDialogCore core;  // the message dialog and the string database
    SLocationCore locations;
    SPrefsCore prefs{locations};
    FakeInternet internet;
    ScriptedWindows windows;
    ScriptedView view;
    std::string statusesAtEnd;  // the open list's statuses when the user pressed "Close"

    /** The dialog runs as a user who presses "Update Now", then "Close". */
    void UseDialogPressingUpdateNow()
    {
        windows.dialog = [this](SUpdateManager& manager, bool serverCheck) {
            SUpdateDlg presenter(manager, serverCheck, view);
            presenter.Start();
            if (!presenter.IsEnded())
                presenter.OnUpdateNow();
            statusesAtEnd = OpenStatuses(manager);
            if (!presenter.IsEnded())
                presenter.OnCancel();
            return presenter.GetResult();
        };
    }

private:
    std::unique_ptr<SLibraryManager> m_catalogue;
};

} // namespace update_test
