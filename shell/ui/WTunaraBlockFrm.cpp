/*
 * Joins the panes that show files and blocks to a rules object and the command router. Commands on
 * files and dropped files go to m_rules, which calls back to activate the window or change the
 * shown source; selecting blocks and the preview go straight to the panes. The shown source is not
 * stored here: m_panes is asked each time. Focus changes are reported to m_rules, so it can tell
 * which pane is next.
 */
#include "shell/ui/WTunaraBlockFrm.h"

#include "model/SSequence.h"
#include "model/SSequenceManagerCore.h"
#include "shell/SCommandRouter.h"
#include "shell/ui/WMessageBoxes.h"
#include "timeline/ui/WTunaraBlockViews.h"

#include <QApplication>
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
    // Made after m_panes, because these callbacks reach the panes through `this`.
    m_rules = std::make_unique<SBlocksFrame>(
        sources, [this] { RestoreAndActivate(); }, [this](SSequence* s) { ShowSource(s); },
        [this](SSequence* s) {
            // The panes are emptied only when the source named is the one shown; for another
            // source the display stays.
            if (s == GetShownSource())
                ShowSource(nullptr);
        });
    // Both functions ask for the shown source when they run, not when they are registered, and it
    // may be null.
    router.HandleIn(EAppWindow::kBlocks, kCommandCloseFile, [this] { m_rules->CloseFile(GetShownSource()); },
                    [this](SCommandState& s) { s.enabled = m_rules->CanCloseFile(GetShownSource()); });
    router.HandleIn(EAppWindow::kBlocks, kCommandDeleteKey, [this] { m_rules->CloseFile(GetShownSource()); });
    // Ctrl+A selects the shown file's blocks; Space plays and stops the preview, not the soundtrack.
    router.HandleIn(EAppWindow::kBlocks, kCommandSelectAll, [this] { m_panes->Panes().SelectAllBlocks(); },
                    [this](SCommandState& s) { s.enabled = m_panes->Panes().CanSelectAllBlocks(); });
    router.HandleIn(EAppWindow::kBlocks, kCommandPlayStop, [this] { m_panes->Panes().TogglePreview(); });
    // F6 and Shift+F6 move the focus to the other pane; the pane the focus goes into, by a key or a
    // click, is the active view.
    router.HandleIn(EAppWindow::kBlocks, kCommandNextPane, [this] { FocusPane(m_rules->NextPane()); });
    router.HandleIn(EAppWindow::kBlocks, kCommandPreviousPane, [this] { FocusPane(m_rules->PreviousPane()); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FollowFocus(now); });
}

WTunaraBlockFrm::~WTunaraBlockFrm()
{
    // The handlers hold `this`, so they must leave the router before the window is gone. The
    // router is kept by reference and has to outlive the window.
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

void WTunaraBlockFrm::FollowFocus(QWidget* now)
{
    // `now` is null when no widget has the focus. The pane itself is compared separately, because
    // isAncestorOf is false for the widget itself.
    const auto inside = [now](const QWidget& pane) { return now && (now == &pane || pane.isAncestorOf(now)); };
    if (inside(m_panes->FileView()))
        m_rules->PaneFocused(SBlocksFrame::EPane::kFiles);
    else if (inside(m_panes->BlockView()))
        m_rules->PaneFocused(SBlocksFrame::EPane::kBlocks);
}

void WTunaraBlockFrm::FocusPane(SBlocksFrame::EPane pane)
{
    WBlocksTable& table =
        pane == SBlocksFrame::EPane::kFiles ? m_panes->FileView().GetTable() : m_panes->BlockView().GetTable();
    // m_rules is not told here: the focus change comes back through FollowFocus.
    table.setFocus(Qt::OtherFocusReason);
}

void WTunaraBlockFrm::dragEnterEvent(QDragEnterEvent* event)
{
    // Without this acceptance Qt would not deliver the drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void WTunaraBlockFrm::dropEvent(QDropEvent* event)
{
    std::vector<std::string> files;
    // Addresses that are not local files are passed over: two files and one web link give two
    // paths.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            files.push_back(url.toLocalFile().toStdString());
    // The drop is accepted even if files are refused; each refusal then gets its own message box,
    // one after another.
    event->acceptProposedAction();
    for (const std::string& refusal : m_rules->DropFiles(files))
        QMessageBox::information(this, "Tunara Pro", QString::fromStdString(refusal));
}
