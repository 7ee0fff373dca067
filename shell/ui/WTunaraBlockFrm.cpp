#include "shell/ui/WTunaraBlockFrm.h"

#include "model/SSequence.h"
#include "model/SSequenceManagerCore.h"
#include "shell/SCommandRouter.h"
#include "shell/ui/WMessageBoxes.h"
#include "timeline/ui/WTunaraBlockViews.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

WTunaraBlockFrm::WTunaraBlockFrm(QMdiArea& client, SCommandRouter& router, SSequenceManagerCore& sources,
                                 SPrefsCore& prefs)
    : WTunaraMDIChildFrm(EAppWindow::kBlocks, "Block Window", client, prefs), m_router(router)
{
    setObjectName("BlocksWindow");
    m_panes = new WBlocksPanes(&sources.GetSequenceManager());
    m_panes->setObjectName("BlocksView");
    setWidget(m_panes);
    SetVideoWindow(&m_panes->FileView().GetVideoWindow());
    setAcceptDrops(true);
    m_rules = std::make_unique<SBlocksFrame>(
        sources, [this] { RestoreAndActivate(); }, [this](SSequence* s) { ShowSource(s); },
        [this](SSequence* s) {
            if (s == GetShownSource())
                ShowSource(nullptr);
        });
    router.HandleIn(EAppWindow::kBlocks, kCommandCloseFile, [this] { m_rules->CloseFile(GetShownSource()); },
                    [this](SCommandState& s) { s.enabled = GetShownSource() != nullptr; });
    router.HandleIn(EAppWindow::kBlocks, kCommandDeleteKey, [this] { m_rules->CloseFile(GetShownSource()); });
    // Ctrl+A selects the shown file's blocks; Space plays and stops the preview, not the soundtrack.
    router.HandleIn(EAppWindow::kBlocks, kCommandSelectAll, [this] { m_panes->Panes().SelectAllBlocks(); },
                    [this](SCommandState& s) { s.enabled = m_panes->Panes().CanSelectAllBlocks(); });
    router.HandleIn(EAppWindow::kBlocks, kCommandPlayStop, [this] { m_panes->Panes().TogglePreview(); });
}

WTunaraBlockFrm::~WTunaraBlockFrm()
{
    m_router.ForgetWindow(EAppWindow::kBlocks);
}

SSequence* WTunaraBlockFrm::GetShownSource() const
{
    return m_panes->GetChosenSource();
}

void WTunaraBlockFrm::ShowSource(SSequence* source)
{
    m_panes->ShowSource(source);
}

void WTunaraBlockFrm::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void WTunaraBlockFrm::dropEvent(QDropEvent* event)
{
    std::vector<std::string> files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            files.push_back(url.toLocalFile().toStdString());
    event->acceptProposedAction();
    for (const std::string& refusal : m_rules->DropFiles(files))
        QMessageBox::information(this, "Tunara Pro", QString::fromStdString(refusal));
}
