/*
 * Answers the option pages' requests by showing Qt boxes or by passing the call on to the core's
 * managers. Most windows open over Owner(), which falls back to the main window until SetOwner
 * supplies the sheet.
 */
#include "foundation/ui/WWindowRef.h"
#include "shell/ui/WOptionsServices.h"

#include "foundation/SFileChooser.h"
#include "foundation/SVolume.h"
#include "library/SCuePreviewBase.h"
#include "library/SLibraryManager.h"
#include "shell/STonvaleCore.h"

#include <QApplication>
#include <QMessageBox>

void WOptionsServices::Inform(const std::string& text)
{
    QMessageBox::information(Owner(), QApplication::applicationName(), QString::fromStdString(text));
}

SOptionsServices::Answer WOptionsServices::Ask(const std::string& text)
{
    const auto answer = QMessageBox::question(Owner(), QApplication::applicationName(), QString::fromStdString(text),
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Whatever is neither Yes nor No counts as Cancel, Escape included.
    return answer == QMessageBox::Yes ? Answer::kYes : answer == QMessageBox::No ? Answer::kNo : Answer::kCancel;
}

SFileSpec WOptionsServices::ChooseFolder(const std::string& title)
{
    SFileChooser chooser;
    return chooser.ChooseFolder(WWindowRef::Of(Owner()), title);
}

// Without a library manager nothing is migrated and the result is 0.
int WOptionsServices::MigrateOldInstallation(const SFileSpec& folder)
{
    SLibraryManager* manager = m_core.GetLibraryCore().GetLibraryManager();
    return manager ? manager->MigrateOldInstallation(folder, WWindowRef::Of(m_mainWindow)) : 0;
}

// Copies each volume's root and flags as they are at the call; a later mount shows up only in a
// new call.
std::vector<SOptionsVolume> WOptionsServices::MountedVolumes()
{
    std::vector<SVolume> volumes;
    GetMountedVolumes(volumes);
    std::vector<SOptionsVolume> result;
    for (const SVolume& volume : volumes)
        result.push_back({volume.GetRoot(), volume.IsCDROM(), volume.IsRemovableMedia(), volume.IsNetwork(),
                          volume.IsPresent()});
    return result;
}

// The leading :: picks the free function; the bare name would find this method, which takes no
// argument.
void WOptionsServices::ClearPreviewsFolder()
{
    ::ClearPreviewsFolder(m_core.GetLocations());
}

void WOptionsServices::RunUpdateDialog()
{
    if (SUpdateManager* manager = m_core.GetUpdateCore().GetUpdateManager())
        manager->RunUpdateDialog(WWindowRef::Of(Owner()));
}
