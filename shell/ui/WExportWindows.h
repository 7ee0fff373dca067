// What the core offers the model's export: the "Export Soundtrack" dialog and the hand-off of the
// written files to the host application, over the program's window system (which finds no host
// windows on this desktop, so no hand-off is offered). A failed hand-off is reported in a warning
// box over the active window.
#pragma once

#include "model/SExportHost.h"

class SHostWindowSystem;

class WExportWindows final : public SExportHost
{
public:
    explicit WExportWindows(SHostWindowSystem& windows);

    int RunExportDialog(SSequenceDocument& document, SExportSettings& settings) override;
    void InsertExportedFilesIntoHost(const SExportSettings& settings, const std::vector<SFileSpec>& files) override;

private:
    SHostWindowSystem& m_windows;
};
