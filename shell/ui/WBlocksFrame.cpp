/*
 * Builds the window's content and connects it to SBlocksFrame and the command router. The rules
 * call back to raise the window and to set or clear the shown source; ShowSource is the single
 * place that changes it, keeping m_shown and the label in step. The close and delete commands act
 * on that same source, while dropped files go straight to the rules.
 */
#include "shell/ui/WBlocksFrame.h"

#include "model/SSequence.h"
#include "shell/SCommandRouter.h"
#include "shell/ui/WMessageBoxes.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>

WBlocksFrame::WBlocksFrame(QMdiArea& client, SCommandRouter& router)
    : WChildFrame(EAppWindow::kBlocks, "Block Window", client), m_router(router)
{
    setObjectName("BlocksWindow");
    auto* content = new QWidget;
    content->setObjectName("BlocksView");
    auto* layout = new QVBoxLayout(content);
    m_file = new QLabel(content);
    m_file->setObjectName("BlocksFileName");
    layout->addWidget(m_file);
    layout->addStretch(1);
    setWidget(content);
    setAcceptDrops(true);
    // These callbacks write to m_file through ShowSource, so the label is made first. The third
    // one clears the view only when it is given the shown source; any other source leaves the view
    // as it is.
    m_rules = std::make_unique<SBlocksFrame>([this] { RestoreAndActivate(); }, [this](SSequence* s) { ShowSource(s); },
                                             [this](SSequence* s) {
                                                 if (s == m_shown)
                                                     ShowSource(nullptr);
                                             });
    router.HandleIn(EAppWindow::kBlocks, kCommandCloseFile, [this] { SBlocksFrame::CloseFile(m_shown); },
                    [this](SCommandState& s) { s.enabled = m_shown != nullptr; });
    router.HandleIn(EAppWindow::kBlocks, kCommandDeleteKey, [this] { SBlocksFrame::CloseFile(m_shown); });
}

WBlocksFrame::~WBlocksFrame()
{
    // The router's handlers capture this frame, so they must go before it does, or a later command
    // would call into a destroyed window.
    m_router.ForgetWindow(EAppWindow::kBlocks);
}

void WBlocksFrame::ShowSource(SSequence* source)
{
    m_shown = source;
    m_file->setText(source ? QString::fromStdString(source->GetFile().GetName()) : QString());
}

void WBlocksFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

// Links that are not local files are skipped here, since dragEnterEvent accepts a drag with any
// URL in it. The drop is accepted before the message boxes, each of which blocks until the user
// closes it.
void WBlocksFrame::dropEvent(QDropEvent* event)
{
    std::vector<std::string> files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            files.push_back(url.toLocalFile().toStdString());
    event->acceptProposedAction();
    for (const std::string& refusal : SBlocksFrame::DropFiles(files))
        QMessageBox::information(this, "Tunara Pro", QString::fromStdString(refusal));
}
