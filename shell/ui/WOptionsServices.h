// What the Options pages ask of the program, answered by the core's parts: boxes over the sheet,
// the folder browser, the library manager's migration, the mounted volumes, the previews folder
// and the updates dialog.
#pragma once

#include "shell/SOptionsPages.h"

class QWidget;
class STonvaleCore;

class WOptionsServices final : public SOptionsServices
{
public:
    /** Boxes over the owner; migrations and the updates dialog over the main window. */
    WOptionsServices(STonvaleCore& core, QWidget* mainWindow) : m_core(core), m_mainWindow(mainWindow) {}
    void SetOwner(QWidget* owner) { m_owner = owner; }

    void Inform(const std::string& text) override;
    Answer Ask(const std::string& text) override;
    SFileSpec ChooseFolder(const std::string& title) override;
    int MigrateOldInstallation(const SFileSpec& folder) override;
    std::vector<SOptionsVolume> MountedVolumes() override;
    void ClearPreviewsFolder() override;
    void RunUpdateDialog() override;

private:
    QWidget* Owner() const { return m_owner ? m_owner : m_mainWindow; }

    STonvaleCore& m_core;
    QWidget* m_mainWindow;
    QWidget* m_owner = nullptr;
};
