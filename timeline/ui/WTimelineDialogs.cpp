/*
 * Puts the timeline's small questions on screen as modal Qt windows and hands the outcome back to
 * the caller. Each window fills its generated form from a facade or a model and sends clicks and
 * typing back there. The fade and marker windows then redraw from their model, so what they show
 * follows the model and not the widgets. WTimelineDialogs builds each window on the stack and
 * passes it through Run, which calls the optional hook and then blocks in exec. Results are read
 * from the window after exec has returned, while it still exists.
 */
#include "timeline/ui/WTimelineDialogs.h"

#include "foundation/ui/WWindowRef.h"
#include "model/SElementBasic.h"
#include "model/SMarkers.h"
#include "timeline/SSeqDocPackage.h"
#include "ui_WBlockPropDlg.h"
#include "ui_WClearVideoDlg.h"
#include "ui_WGoToDlg.h"
#include "ui_WMarkerDlg2.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStyle>

namespace {

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

/** The playhead of the document whose marker list this is; -1 when no project holds it. */
int32_t PlayheadOf(const SMarkers& list)
{
    // The list is found by address, so a copy with equal markers would not match. Each package
    // offers two documents, and the casts give both the one pointer type that the braced list
    // needs.
    for (SSeqDocPackage* package : SSeqDocPackage::GetPackages())
        for (SSequenceDocument* document : {static_cast<SSequenceDocument*>(&package->GetTimelineDocument()),
                                            static_cast<SSequenceDocument*>(&package->GetBlockingDocument())})
            if (&document->GetMarkers() == &list)
                return document->GetPlayhead();
    return -1;
}

} // namespace

// --- go to -----------------------------------------------------------------------------------------------

WGoToDlg::WGoToDlg(const SGoToDlgBase& facade, QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::WGoToDlg>())
{
    m_ui->setupUi(this);
    m_ui->icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    // An empty title, prompt or label keeps the text that setupUi has put there.
    if (!facade.title.empty())
        setWindowTitle(Text(facade.title));
    if (!facade.prompt.empty())
        m_ui->prompt->setText(Text(facade.prompt));
    if (!facade.label.empty())
        m_ui->goToLabel->setText(Text(facade.label));
    m_ui->cancelButton->setVisible(facade.showCancel);
    m_ui->timeEdit->SetTime(facade.time);
    m_ui->timeEdit->SelectField(0);
    // Read back from the edit instead of copied from facade.time, because the edit holds whole
    // frames only. If the user types nothing, GetShownTime and GetEnteredTime therefore agree.
    m_shown = m_ui->timeEdit->GetTime();
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here, where the generated Ui class is complete; the header only declares it, and
// unique_ptr needs the full type to delete it. The same holds for the other dialogs' destructors.
WGoToDlg::~WGoToDlg() = default;

int32_t WGoToDlg::GetEnteredTime() const
{
    return m_ui->timeEdit->GetTime();
}

bool WGoToDlg::HasCancel() const
{
    // isHidden looks at the button's own flag. isVisible would also be false as long as the dialog
    // itself is not on screen, for instance in the hook that runs before exec.
    return !m_ui->cancelButton->isHidden();
}

// --- fade options ----------------------------------------------------------------------------------------

WBlockPropDlg::WBlockPropDlg(SElementBasic* element, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::WBlockPropDlg>()), m_options(element)
{
    m_ui->setupUi(this);
    // Slider positions are fade lengths in the model's own unit: they go to MoveFadeIn,
    // MoveFadeOut and FormatSeconds without scaling.
    for (QSlider* slider : {m_ui->fadeInSlider, m_ui->fadeOutSlider}) {
        slider->setRange(0, SBlockPropDlgModel::kSliderMaximum);
        slider->setTickInterval(SBlockPropDlgModel::kSliderTick);
        slider->setSingleStep(SBlockPropDlgModel::kSliderTick / 10);
        slider->setPageStep(SBlockPropDlgModel::kSliderTick);
    }
    // Connected to clicked and not to toggled: Refresh calls setChecked, which emits toggled but
    // not clicked, so showing the model's state never comes back as a user's choice.
    connect(m_ui->fadeIn, &QCheckBox::clicked, this, [this](bool on) {
        m_options.ClickFadeIn(on);
        Refresh();
    });
    connect(m_ui->fadeOut, &QCheckBox::clicked, this, [this](bool on) {
        m_options.ClickFadeOut(on);
        Refresh();
    });
    connect(m_ui->smooth, &QCheckBox::clicked, this, [this](bool on) {
        m_options.ClickSmooth(on);
        Refresh();
    });
    // Only a position that differs from the model's length is sent as an edit. The text beside the
    // slider is updated either way.
    connect(m_ui->fadeInSlider, &QSlider::valueChanged, this, [this](int value) {
        if (value != m_options.GetFadeInLength())
            m_options.MoveFadeIn(value);
        m_ui->fadeInValue->setText(Text(SBlockPropDlgModel::FormatSeconds(value)));
    });
    connect(m_ui->fadeOutSlider, &QSlider::valueChanged, this, [this](int value) {
        if (value != m_options.GetFadeOutLength())
            m_options.MoveFadeOut(value);
        m_ui->fadeOutValue->setText(Text(SBlockPropDlgModel::FormatSeconds(value)));
    });
    // After a step the model may stand on another block, so every control is loaded again,
    // including which buttons can still be used.
    connect(m_ui->previousButton, &QPushButton::clicked, this, [this] {
        m_options.Previous();
        Refresh();
    });
    connect(m_ui->nextButton, &QPushButton::clicked, this, [this] {
        m_options.Next();
        Refresh();
    });
    connect(m_ui->closeButton, &QPushButton::clicked, this, &WBlockPropDlg::accept);
    Refresh();
}

WBlockPropDlg::~WBlockPropDlg() = default;

void WBlockPropDlg::ShowChecks()
{
    m_ui->fadeIn->setChecked(m_options.GetFadeIn());
    m_ui->fadeOut->setChecked(m_options.GetFadeOut());
    m_ui->smooth->setChecked(m_options.GetSmooth());
    // Both blockers last to the end of the method. Without them, a length above kSliderMaximum
    // would be clamped by setValue, arrive in the valueChanged handler as a different number, and
    // be written to the block merely because it was shown.
    const QSignalBlocker in(m_ui->fadeInSlider);
    const QSignalBlocker out(m_ui->fadeOutSlider);
    m_ui->fadeInSlider->setValue(m_options.GetFadeInLength());
    m_ui->fadeOutSlider->setValue(m_options.GetFadeOutLength());
}

void WBlockPropDlg::Refresh()
{
    ShowChecks();
    setWindowTitle(Text(m_options.GetCaption()));
    m_ui->smoothingNote->setText(Text(m_options.GetSmoothingNote()));
    m_ui->fadeInValue->setEnabled(m_options.GetFadeIn());
    m_ui->fadeInSlider->setEnabled(m_options.GetFadeIn());
    m_ui->fadeOutValue->setEnabled(m_options.GetFadeOut());
    m_ui->fadeOutSlider->setEnabled(m_options.GetFadeOut());
    m_ui->smooth->setEnabled(m_options.CanSmooth());
    m_ui->previousButton->setEnabled(m_options.HasPrevious());
    m_ui->nextButton->setEnabled(m_options.HasNext());
    // The slider handlers normally write these texts, but ShowChecks has silenced them, so they
    // are set here. They come from the model and show its full length even where the slider had to
    // clamp it.
    m_ui->fadeInValue->setText(Text(SBlockPropDlgModel::FormatSeconds(m_options.GetFadeInLength())));
    m_ui->fadeOutValue->setText(Text(SBlockPropDlgModel::FormatSeconds(m_options.GetFadeOutLength())));
}

void WBlockPropDlg::accept()
{
    // Close commits the pending change first, so the element is up to date by the time exec
    // returns to the caller.
    m_options.Close();
    QDialog::accept();
}

void WBlockPropDlg::reject()
{
    // Qt calls reject for the Escape key. Neither branch ends with Rejected: the dialog either
    // finishes as accepted or stays open and shows what the model holds now.
    if (m_options.Escape())
        QDialog::accept();
    else
        Refresh();
}

// QDialog's own handler would call reject, which here may only step back a block and leave the
// window open. Going to accept makes the close box close.
void WBlockPropDlg::closeEvent(QCloseEvent* event)
{
    event->accept();
    accept();
}

// --- the clear-video question ----------------------------------------------------------------------------

WClearVideoDlg::WClearVideoDlg(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::WClearVideoDlg>())
{
    m_ui->setupUi(this);
    m_ui->icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    // There are three answers but only two dialog results, so the code is kept in m_answer before
    // done ends exec. Replace and clear both count as Accepted. Escape and the close box bypass
    // this lambda and leave m_answer at its initial kCancelReplace.
    const auto answer = [this](int code) {
        m_answer = code;
        done(code == SDocumentDialogs::kCancelReplace ? QDialog::Rejected : QDialog::Accepted);
    };
    connect(m_ui->replaceButton, &QPushButton::clicked, this, [answer] { answer(SDocumentDialogs::kReplaceMovie); });
    connect(m_ui->clearButton, &QPushButton::clicked, this, [answer] { answer(SDocumentDialogs::kClearMovie); });
    connect(m_ui->cancelButton, &QPushButton::clicked, this, [answer] { answer(SDocumentDialogs::kCancelReplace); });
}

WClearVideoDlg::~WClearVideoDlg() = default;

// --- markers ---------------------------------------------------------------------------------------------

WMarkerDlg2::WMarkerDlg2(SMarkers& list, int32_t playhead, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::WMarkerDlg2>()), m_model(list, playhead)
{
    m_ui->setupUi(this);
    m_ui->list->setColumnWidth(0, 130);
    // The tree gets its mouse events through its viewport, so a filter on the list itself would
    // not see the clicks.
    m_ui->list->viewport()->installEventFilter(this);
    Fill();
    ShowEntry();
    connect(m_ui->addButton, &QPushButton::clicked, this, [this] {
        const int32_t row = m_model.AddMarker();
        // The item appends itself to the list, which owns it. The model gets its row first because
        // RefreshRow takes the texts from there.
        auto* item = new QTreeWidgetItem(m_ui->list);
        (void)item;
        RefreshRow(row);
        m_ui->list->setCurrentItem(m_ui->list->topLevelItem(row));
        m_ui->list->scrollToItem(m_ui->list->topLevelItem(row));
        ShowEntry();
    });
    connect(m_ui->removeButton, &QPushButton::clicked, this, [this] {
        // The highlighted row goes, whichever row the fields show.
        const QList<QTreeWidgetItem*> highlighted = m_ui->list->selectedItems();
        if (highlighted.isEmpty())
            return;
        // The index is taken while the item is still in the list, then the same row leaves the
        // model and the list, so position i keeps meaning the same marker in both.
        const int32_t row = m_ui->list->indexOfTopLevelItem(highlighted.front());
        if (row < 0)
            return;
        m_model.RemoveMarker(row);
        delete m_ui->list->takeTopLevelItem(row);
        // Qt may highlight a neighbour after the removal. Clearing that makes a second press of
        // Remove stop at the isEmpty test instead of deleting the next marker.
        m_ui->list->clearSelection();
        ShowEntry();
    });
    // textEdited fires for typing only, so the setText calls in this dialog need no guard here,
    // unlike the time field below.
    connect(m_ui->nameEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_model.EditName(text.toStdString());
        RefreshRow(m_model.GetSelected());
    });
    connect(m_ui->timeEdit, &QLineEdit::textChanged, this, [this] {
        if (m_showing)
            return;  // the dialog wrote it, the user did not
        m_model.EditTime(m_ui->timeEdit->GetTime());
        RefreshRow(m_model.GetSelected());
        const QSignalBlocker quiet(m_ui->nameEdit);
        m_ui->nameEdit->setText(Text(m_model.GetShownName()));
    });
    connect(m_ui->okButton, &QPushButton::clicked, this, &WMarkerDlg2::accept);
    // Cancel goes straight to QDialog::reject, so m_model.Accept is not called.
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

WMarkerDlg2::~WMarkerDlg2() = default;

void WMarkerDlg2::Fill()
{
    m_ui->list->clear();
    for (size_t i = 0; i < m_model.GetRows().size(); ++i) {
        (void)new QTreeWidgetItem(m_ui->list);
        RefreshRow(int32_t(i));
    }
}

void WMarkerDlg2::RefreshRow(int32_t row)
{
    QTreeWidgetItem* item = m_ui->list->topLevelItem(row);
    // Callers pass GetSelected unchecked, so a row of -1 must end here, before it is used as an
    // index into the model's rows.
    if (!item || row < 0 || row >= int32_t(m_model.GetRows().size()))
        return;
    const SMarkersDialogModel::Row& entry = m_model.GetRows()[size_t(row)];
    item->setText(0, Text(entry.name));
    item->setText(1, Text(SMarkersDialogModel::TimeText(entry.time)));
}

void WMarkerDlg2::ShowEntry()
{
    // SetTime changes the edit's text and so fires textChanged. The flag keeps that handler from
    // passing the displayed time to EditTime as if it had been typed.
    m_showing = true;
    const bool on = m_model.HasSelection();
    for (QWidget* w : {static_cast<QWidget*>(m_ui->nameLabel), static_cast<QWidget*>(m_ui->nameEdit),
                       static_cast<QWidget*>(m_ui->timeEdit)})
        w->setEnabled(on);
    m_ui->nameEdit->setText(Text(m_model.GetShownName()));
    m_ui->timeEdit->SetTime(m_model.GetShownTime());
    m_showing = false;
}

bool WMarkerDlg2::eventFilter(QObject* watched, QEvent* event)
{
    // Only a click chooses the row shown; the arrow keys move the list's selection alone.
    if (watched == m_ui->list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        QTreeWidgetItem* item = m_ui->list->itemAt(at);
        // A click below the last row finds no item and selects -1, which leaves the fields
        // disabled after ShowEntry.
        m_model.Select(item ? m_ui->list->indexOfTopLevelItem(item) : -1);
        ShowEntry();
    }
    // The event is passed on, so the tree still does its own handling of the click.
    return QDialog::eventFilter(watched, event);
}

void WMarkerDlg2::accept()
{
    int32_t row = -1;
    const std::string problem = m_model.Problem(&row);
    if (!problem.empty()) {
        QMessageBox::warning(this, windowTitle(), Text(problem));
        // If Problem names no row, row is still -1, no item is found and only the message appears.
        // Otherwise the model is selected by hand, since setCurrentItem does not go through the
        // event filter that handles clicks.
        if (QTreeWidgetItem* item = m_ui->list->topLevelItem(row)) {
            m_ui->list->setCurrentItem(item);
            m_model.Select(row);
            ShowEntry();
        }
        return;
    }
    m_model.Accept();
    QDialog::accept();
}

// --- running them ----------------------------------------------------------------------------------------

QWidget* WTimelineDialogs::ParentOf(const SCrossPlatformDlg& facade) const
{
    return facade.m_parent ? WWindowRef::Widget(facade.m_parent) : m_parent;
}

int WTimelineDialogs::Run(QDialog& dialog)
{
    // The hook must come before exec, which returns only once the dialog has ended. Events it
    // queues are handled inside the dialog's own loop.
    if (m_beforeRun)
        m_beforeRun(dialog);
    return dialog.exec();
}

bool WTimelineDialogs::RunGoTo(const std::string& prompt, int32_t& time)
{
    SGoToDlg dialog(*this);
    dialog.SetPrompt(prompt);
    dialog.time = time;
    const bool changed = dialog.DoModal();
    // The caller's time is written only when DoModal reports true; otherwise it keeps its value.
    if (changed)
        time = dialog.time;
    return changed;
}

bool WTimelineDialogs::RunGoToDlg(SGoToDlg& facade)
{
    WGoToDlg dialog(facade, ParentOf(facade));
    const bool ok = Run(dialog) == QDialog::Accepted;
    // Decide receives the shown time beside the entered one, so an untouched edit can be told from
    // a typed time even if facade.time lies between two frames.
    return SGoToDlgBase::Decide(ok, dialog.GetShownTime(), dialog.GetEnteredTime(), facade.time);
}

bool WTimelineDialogs::RunBlockProperties(SSequenceDocument&, SElementBasic& element)
{
    return SBlockPropertiesDlg(*this, &element).DoModal();
}

bool WTimelineDialogs::RunBlockPropertiesDlg(SBlockPropertiesDlg& facade)
{
    WBlockPropDlg dialog(facade.element, ParentOf(facade));
    // Close, Escape and the close box all end in Accepted, so true does not mean that a fade was
    // changed.
    return Run(dialog) == QDialog::Accepted;
}

int WTimelineDialogs::AskReplaceMovie()
{
    WClearVideoDlg dialog(m_parent);
    // The result of Run is dropped because it cannot tell replace from clear; Answer can.
    Run(dialog);
    return dialog.Answer();
}

bool WTimelineDialogs::RunMarkersDialog(SMarkers& list)
{
    WMarkerDlg2 dialog(list, PlayheadOf(list), m_parent);
    return Run(dialog) == QDialog::Accepted;
}
