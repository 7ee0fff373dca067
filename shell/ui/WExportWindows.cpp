/*
 * Shows the export dialog and hand-off warnings over whichever window is active at the time,
 * passing the stored window system on to the functions that look for the host.
 */
#include "shell/ui/WExportWindows.h"

#include "shell/SHostApps.h"
#include "shell/ui/WExportSoundtrackDlg.h"

#include <QApplication>
#include <QMessageBox>

WExportWindows::WExportWindows(SHostWindowSystem& windows) : m_windows(windows) {}

int WExportWindows::RunExportDialog(SSequenceDocument& document, SExportSettings& settings)
{
    return WExportSoundtrackDlg::Run(document, settings, m_windows, QApplication::activeWindow());
}

// The leading :: selects the free function of the same name; without it the call would look up
// this method instead. The callback puts each reported text in a modal box.
void WExportWindows::InsertExportedFilesIntoHost(const SExportSettings& settings, const std::vector<SFileSpec>& files)
{
    ::InsertExportedFilesIntoHost(m_windows, settings, files, [](const std::string& text) {
        QMessageBox::warning(QApplication::activeWindow(), QApplication::applicationName(),
                             QString::fromStdString(text));
    });
}
