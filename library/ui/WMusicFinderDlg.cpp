/*
 * Connects the finder's widgets to a model that decides everything. User input goes from a
 * widget's signal to a model method; the model answers through its change callback with a bit
 * mask, and Sync copies the named parts of its state back into the widgets. While Sync runs,
 * m_syncing keeps the selection signals it causes from returning to the model as clicks. Delayed
 * searches are driven by a short polling timer, and Space is caught by an application-wide event
 * filter. Each way of ending the dialog passes through done, which stores the window's rectangle
 * and closes the model.
 */
#include "foundation/ui/WWindowRef.h"
#include "library/ui/WMusicFinderDlg.h"

#include "foundation/SCore.h"
#include "foundation/SPrefsCore.h"
#include "foundation/ui/WMultiFieldEdit.h"
#include "library/SLibraryManager.h"
#include "library/ui/WLibraryPictures.h"
#include "library/ui/WLibraryText.h"
#include "library/ui/WMusicFinderMoreInfoSheet.h"
#include "ui_WMusicFinderDlg.h"

#include <QApplication>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTextCharFormat>
#include <QTextCursor>

namespace {

/** Sets the wait cursor for its lifetime. */
class StWaitCursor
{
public:
    // Qt keeps override cursors on a stack, so nested instances are fine as long as each set is
    // matched by one restore.
    StWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~StWaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and pop an override that belongs to someone
    // else.
    StWaitCursor(const StWaitCursor&) = delete;
    StWaitCursor& operator=(const StWaitCursor&) = delete;
};

/** How each control follows the window's edges (left, top, right, bottom; SResizeAnchors: 0 stays,
    1 follows the right or bottom edge, 2 keeps its proportional place). */
struct FinderAnchor
{
    // The control's object name in the form, used to find the widget at run time.
    const char* control;
    int left, top, right, bottom;
};

// Controls that face each other use the same value on the edges that meet: scopeList ends with
// right 2 where firstList begins with left 2, and the lists' bottom 2 meets cueList's top 2.
// Changing one side alone makes them overlap or drift apart when the window grows. A name that
// matches no widget is skipped silently, so a control renamed in the form must be renamed here
// too.
constexpr FinderAnchor kAnchors[] = {
    {"queryTypeButton", 0, 0, 2, 0},
    {"searchLabel", 1, 0, 1, 0},
    {"searchEdit", 1, 0, 1, 0},
    {"clearButton", 1, 0, 1, 0},
    {"scopeList", 0, 0, 2, 2},
    {"firstButton", 2, 0, 2, 0},
    {"firstList", 2, 0, 2, 2},
    {"secondButton", 2, 0, 1, 0},
    {"secondList", 2, 0, 1, 2},
    {"cueList", 0, 2, 1, 1},
    {"statusLabel", 0, 1, 1, 1},
    {"detailsGroup", 1, 0, 1, 1},
    {"libraryCaption", 1, 0, 1, 0},
    {"libraryValue", 1, 0, 1, 0},
    {"formatCaption", 1, 0, 1, 0},
    {"formatValue", 1, 0, 1, 0},
    {"locationCaption", 1, 0, 1, 0},
    {"locationValue", 1, 0, 1, 0},
    {"typeCaption", 1, 0, 1, 0},
    {"typeValue", 1, 0, 1, 0},
    {"tempoCaption", 1, 0, 1, 0},
    {"tempoValue", 1, 0, 1, 0},
    {"instrumentsCaption", 1, 0, 1, 0},
    {"instrumentsValue", 1, 0, 1, 0},
    {"descriptionText", 1, 0, 1, 1},
    {"noSelectionText", 1, 2, 1, 2},
    {"addAtCheck", 1, 1, 1, 1},
    {"startEdit", 1, 1, 1, 1},
    {"lengthLabel", 1, 1, 1, 1},
    {"lengthEdit", 1, 1, 1, 1},
    {"favoriteCheck", 1, 1, 1, 1},
    {"moreInfoButton", 1, 1, 1, 1},
    {"playingFromCaption", 1, 1, 1, 1},
    {"playingFromValue", 1, 1, 1, 1},
    {"previewMessage", 1, 1, 1, 1},
    {"actionButton", 1, 1, 1, 1},
    {"openButton", 1, 1, 1, 1},
    {"doneButton", 1, 1, 1, 1},
    {"previewPlayer", 1, 1, 1, 1},
};

} // namespace

// The order of construction matters: the preview needs the form's player widget, and the model
// needs both the preview and the cue list's rows. The model is declared after the preview in the
// class, so it is destroyed first and its preview pointer stays valid for its whole life.
WMusicFinderDlg::WMusicFinderDlg(SLibraryManager& catalogue, SMusicFinderTarget* target, SMusicFinderDlgBase options,
                                 QWidget* parent)
    : WResizeDialog(parent), m_form(std::make_unique<Ui::WMusicFinderDlg>()), m_prefs(catalogue.GetPrefs())
{
    m_form->setupUi(this);
    m_preview = std::make_unique<SCuePreview>(catalogue.GetLocations(), catalogue.GetPrefs(), m_form->previewPlayer, WWindowRef::Of(this));
    m_form->previewPlayer->SetPreview(m_preview.get());
    // The cue list holds the sort index the finder's rules drive.
    m_model = std::make_unique<SMusicFinderModel>(catalogue, m_preview.get(), target, options, &m_form->cueList->Rows());

    chooseFromMenu = [](QPushButton& button, const std::vector<SNodeInfo>& choices, int checked) {
        QMenu menu(&button);
        for (size_t i = 0; i < choices.size(); ++i) {
            QAction* action = menu.addAction(ToQText(choices[i].label));
            action->setCheckable(true);
            action->setChecked(int(i) == checked);
            // The action carries its index, so the answer does not depend on the label; two equal
            // labels still give different choices.
            action->setData(int(i));
        }
        QAction* chosen = menu.exec(button.mapToGlobal(QPoint(0, button.height())));
        // exec() answers null when the menu is dismissed without a choice.
        return chosen ? chosen->data().toInt() : -1;
    };
    runMoreInfo = [this](const SCueInfo& cue) {
        WMusicFinderMoreInfoSheet sheet(cue, this);
        return sheet.exec() == QDialog::Accepted;
    };

    const QIcon arrow = DropDownArrowIcon();
    m_form->queryTypeButton->setIcon(arrow);
    m_form->firstButton->setIcon(arrow);
    m_form->clearButton->setIcon(ClearSearchIcon());
    // One row at a time, because the model keeps a single selected row for each of these lists.
    for (QListWidget* list : {m_form->scopeList, m_form->firstList, m_form->secondList})
        list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_form->cueList->SetCDWording(m_model->UseCDWording());
    m_form->cueList->SetCues(&m_model->Cues());
    m_form->descriptionText->setFrameShape(QFrame::NoFrame);
    QPalette face = m_form->descriptionText->palette();
    // The text area's background takes the window's colour, so together with the missing frame the
    // description looks like part of the dialog.
    face.setColor(QPalette::Base, palette().color(QPalette::Window));
    m_form->descriptionText->setPalette(face);
    m_form->descriptionText->setLineWrapMode(QTextEdit::WidgetWidth);
    // Only the wording changes: the buttons keep their connections, so Select still goes through
    // the model's Open and Cancel still rejects.
    if (options.pickMode) {
        m_form->openButton->setText(tr("Select"));
        m_form->doneButton->setText(tr("Cancel"));
    }
    if (m_model->UseCDWording())
        m_form->libraryCaption->setText(tr("CD:"));
    const bool addAt = m_model->ShowsAddAt();
    // The casts give the braced list one element type; without them the different widget classes
    // would not compile as a list.
    for (QWidget* w : {static_cast<QWidget*>(m_form->addAtCheck), static_cast<QWidget*>(m_form->startEdit),
                       static_cast<QWidget*>(m_form->lengthEdit), static_cast<QWidget*>(m_form->lengthLabel)})
        w->setVisible(addAt);
    m_tag = QPixmap(QCoreApplication::applicationDirPath() + "/Tag.bmp");
    setWindowIcon(QApplication::windowIcon());
    // Resizable from here, never below the size it opens at; the anchors move and stretch the
    // controls as the window's edges move.
    InitialiseResizing();
    for (const FinderAnchor& anchor : kAnchors)
        if (auto* control = findChild<QWidget*>(QLatin1String(anchor.control)))
            AddAnchor(control, anchor.left, anchor.top, anchor.right, anchor.bottom);
    // The stored rectangle, when it is at least the window's own size.
    const SRect& stored = m_prefs.GetAppPrefs().ApR2;
    // Both sides must be large enough: if the window opens at 800 by 600, a stored 900 by 550 is
    // ignored because of its height. The size is set after the anchors are registered, so they are
    // already known when the window grows.
    if (stored.Width() >= width() && stored.Height() >= height())
        setGeometry(stored.left, stored.top, stored.Width(), stored.Height());

    // The interval is only how often the model is polled, in milliseconds; the model decides when
    // a search is due.
    m_searchTimer.setInterval(10);
    // The callback and the connections are in place before Start, so whatever Start reports
    // already reaches the widgets.
    m_model->SetChangeCallback([this](unsigned parts) { Sync(parts); });
    Connect();
    // Installed on the application because a key goes to the focused child first, and a button or
    // check box would use Space itself before the dialog saw it.
    qApp->installEventFilter(this);
    m_model->Start();
    // The finder opens ready for a word: typing goes into the search field, Enter searches.
    m_form->searchEdit->setFocus(Qt::OtherFocusReason);
}

WMusicFinderDlg::~WMusicFinderDlg()
{
    qApp->removeEventFilter(this);
    // The callback captures this window, so it is cleared before the members go; a change reported
    // while the model is being destroyed must not reach Sync.
    m_model->SetChangeCallback(nullptr);
}

void WMusicFinderDlg::Connect()
{
    connect(m_form->queryTypeButton, &QPushButton::clicked, this, [this] {
        ChooseFromButton(*m_form->queryTypeButton, m_model->QueryTypeChoices(), m_model->QueryTypeNode(),
                         &SMusicFinderModel::ChooseQueryType);
    });
    connect(m_form->firstButton, &QPushButton::clicked, this, [this] {
        ChooseFromButton(*m_form->firstButton, m_model->FirstCategoryChoices(), m_model->FirstCategoryNode(),
                         &SMusicFinderModel::ChooseFirstCategory);
    });
    connect(m_form->secondButton, &QPushButton::clicked, this, [this] {
        ChooseFromButton(*m_form->secondButton, m_model->SecondCategoryChoices(), m_model->SecondCategoryNode(),
                         &SMusicFinderModel::ChooseSecondCategory);
    });
    // Shared wiring of the three browse lists; the member pointer says which model method receives
    // the row.
    auto onRow = [this](QListWidget* list, void (SMusicFinderModel::*click)(int)) {
        connect(list, &QListWidget::currentRowChanged, this, [this, click](int row) {
            // Refilling a list also emits this signal, and a cleared list reports row -1; neither
            // is a choice by the user.
            if (m_syncing || row < 0)
                return;
            StWaitCursor wait;
            (m_model.get()->*click)(row);
        });
    };
    onRow(m_form->scopeList, &SMusicFinderModel::ClickScopeRow);
    onRow(m_form->firstList, &SMusicFinderModel::ClickFirstRow);
    onRow(m_form->secondList, &SMusicFinderModel::ClickSecondRow);

    // textEdited is emitted for the user's typing but not for setText, so the text that Sync
    // writes does not come back as an edit.
    connect(m_form->searchEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_model->EditSearchText(FromQText(text));
        ArmSearchTimer();
    });
    connect(m_form->clearButton, &QToolButton::clicked, this, [this] {
        m_model->ClearSearch();
        // Clearing comes from a button and emits no textEdited, so the timer has to be armed here
        // as well.
        ArmSearchTimer();
        m_form->searchEdit->setFocus();
    });
    connect(&m_searchTimer, &QTimer::timeout, this, [this] {
        // The timer repeats until Poll answers true or the model reports a negative time, which
        // means no search is waiting. The next edit arms it again.
        if (m_model->Poll() || m_model->MillisecondsToSearch() < 0)
            m_searchTimer.stop();
    });

    WCueListCtrl* cues = m_form->cueList;
    // A click on the row that is already current changes no current row, so the connection below
    // stays silent and this one tells the model.
    connect(cues, &WCueListCtrl::rowClicked, this, [this](int row) {
        m_model->ClickCueRow(row);
        m_form->cueList->setFocus();
    });
    // Whatever moves the highlight (a click, an arrow or page key, Home or End, a typed letter)
    // makes its cue the finder's: the details, the preview and Open follow it.
    connect(cues->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Sync moves the highlight itself through SelectRow, and the flag keeps that from
                // counting as a choice. The connection belongs to the list's present selection
                // model; giving the list another item model would replace that object and lose it.
                if (!m_syncing && current.isValid())
                    m_model->ClickCueRow(current.row());
            });
    connect(cues, &WCueListCtrl::togglePreview, this, [this] {
        m_model->TogglePreview();
        m_form->previewPlayer->UpdateState();
    });
    // A double click plays the preview; it neither opens the cue nor closes the window.
    connect(cues, &WCueListCtrl::rowDoubleClicked, this, [this](int) {
        m_model->PlayPreview();
        m_form->previewPlayer->UpdateState();
    });

    // clicked, unlike toggled, is not emitted by setChecked, so the state that Sync and
    // SyncDetails set is not sent back to the model.
    connect(m_form->favoriteCheck, &QCheckBox::clicked, this, [this](bool on) { m_model->SetFavorite(on); });
    connect(m_form->addAtCheck, &QCheckBox::clicked, this, [this](bool on) { m_model->SetAddAt(on); });
    // Every key typed into the time fields reaches the model at once: Open takes what they show.
    auto fields = [this] { m_model->SetInsertRange(m_form->startEdit->GetTime(), m_form->lengthEdit->GetTime()); };
    connect(m_form->startEdit, &WTimeValueEditNoHours::edited, this, fields);
    connect(m_form->lengthEdit, &WTimeValueEditNoHours::edited, this, fields);
    connect(m_form->moreInfoButton, &QPushButton::clicked, this, [this] {
        // Without a selected cue there is nothing to show. The sheet runs modally inside
        // runMoreInfo, and the model learns afterwards whether it was closed with OK.
        if (const SCueInfo* cue = m_model->SelectedCue())
            m_model->MoreInfoClosed(runMoreInfo(*cue));
    });
    connect(m_form->actionButton, &QPushButton::clicked, this, [this] { m_model->RunAction(WWindowRef::Of(this)); });
    connect(m_form->openButton, &QPushButton::clicked, this, [this] {
        // When Open answers false the window stays up, so the user can correct the choice or
        // cancel.
        if (m_model->Open())
            accept();
    });
    connect(m_form->doneButton, &QPushButton::clicked, this, &QDialog::reject);
}

void WMusicFinderDlg::ArmSearchTimer()
{
    // A negative time means no search is waiting, and the timer stays off. Starting it while it
    // runs merely restarts its interval.
    if (m_model->MillisecondsToSearch() >= 0)
        m_searchTimer.start();
}

void WMusicFinderDlg::ChooseFromButton(QPushButton& button, const std::vector<SNodeInfo>& choices,
                                       const SNodeInfo& current, void (SMusicFinderModel::*choose)(const SNodeInfo&))
{
    int checked = -1;
    for (size_t i = 0; i < choices.size(); ++i) {
        // The current node is recognised by its label. If none matches, checked stays -1 and any
        // entry picked counts as a change.
        if (choices[i].label == current.label)
            checked = int(i);
    }
    const int chosen = chooseFromMenu(button, choices, checked);
    // Nothing happens for a dismissed menu, for the entry already in force or for an index outside
    // the list. With three choices and checked 1, answering 1 returns here, while 2 passes
    // choices[2] on to the model.
    if (chosen < 0 || chosen == checked || size_t(chosen) >= choices.size())
        return;
    StWaitCursor wait;
    (m_model.get()->*choose)(choices[size_t(chosen)]);
}

// Clearing the list and setting its row both can emit currentRowChanged, so this must be called
// with m_syncing set, as Sync does.
void WMusicFinderDlg::FillList(QListWidget& list, const std::vector<std::string>& rows, int selected)
{
    list.clear();
    for (const std::string& row : rows)
        list.addItem(ToQText(row));
    list.setCurrentRow(selected);
    // With -1 no row is selected, and there is no item to scroll to.
    if (selected >= 0)
        list.scrollToItem(list.item(selected));
}

// Each bit of parts names a group of widgets to refresh, and one call may combine several. The
// flag is a plain bool cleared on the last line: an early return added here would leave the lists
// deaf to clicks, and a nested Sync would clear it too soon.
void WMusicFinderDlg::Sync(unsigned parts)
{
    m_syncing = true;
    SMusicFinderModel& m = *m_model;
    if (parts & SMusicFinderModel::kChangedButtons) {
        m_form->queryTypeButton->setText(ToQText(m.QueryTypeNode().label));
        m_form->firstButton->setText(ToQText(m.FirstCategoryNode().label));
        m_form->secondButton->setText(ToQText(m.SecondCategoryNode().label));
        // Only this button's arrow depends on the model's state; the other two got theirs once in
        // the constructor.
        m_form->secondButton->setIcon(m.SecondButtonHasArrow() ? DropDownArrowIcon() : QIcon());
    }
    if (parts & SMusicFinderModel::kChangedScopes) {
        std::vector<std::string> rows;
        for (const SNodeInfo& row : m.ScopeRows())
            rows.push_back(row.label);
        FillList(*m_form->scopeList, rows, m.SelectedScopeRow());
    }
    auto categoryRows = [](const std::vector<SCategoryRow>& rows) {
        std::vector<std::string> texts;
        for (const SCategoryRow& row : rows)
            texts.push_back(row.text);
        return texts;
    };
    if (parts & SMusicFinderModel::kChangedFirstList)
        FillList(*m_form->firstList, categoryRows(m.FirstRows()), m.SelectedFirstRow());
    if (parts & SMusicFinderModel::kChangedSecondList)
        FillList(*m_form->secondList, categoryRows(m.SecondRows()), m.SelectedSecondRow());
    if (parts & (SMusicFinderModel::kChangedSearch | SMusicFinderModel::kChangedScopes)) {
        // setText moves the caret to the end and drops the undo history, so the field is written
        // only when its text differs. Otherwise typing in the middle of a word would be disturbed
        // by each refresh.
        if (FromQText(m_form->searchEdit->text()) != m.SearchText())
            m_form->searchEdit->setText(ToQText(m.SearchText()));
        m_form->searchLabel->setText(ToQText(m.SearchLabel()));
    }
    if (parts & SMusicFinderModel::kChangedCues) {
        // The rows are shown before one is selected, because the selected number counts in the new
        // rows.
        m_form->cueList->ShowRows();
        m_form->cueList->SelectRow(m.SelectedRow());
        m_form->statusLabel->setText(ToQText(m.StatusText()));
    }
    if (parts & SMusicFinderModel::kChangedDetails) {
        // The cue branch above has already selected the row when both bits are set.
        if (!(parts & SMusicFinderModel::kChangedCues))
            m_form->cueList->SelectRow(m.SelectedRow());
        SyncDetails();
    }
    if (parts & SMusicFinderModel::kChangedFields) {
        m_form->addAtCheck->setChecked(m.AddAtChecked());
        // The time fields can be edited only while the check box is on, but they show the model's
        // times either way.
        m_form->startEdit->setEnabled(m.AddAtChecked());
        m_form->lengthEdit->setEnabled(m.AddAtChecked());
        m_form->startEdit->SetTime(m.InsertStart());
        m_form->lengthEdit->SetTime(m.InsertLength());
    }
    m_syncing = false;
}

// Copies the model's details into the right-hand group. d.shown is the master switch: without a
// cue to show, the value fields hide and noSelectionText takes their place.
void WMusicFinderDlg::SyncDetails()
{
    const SCueDetails& d = m_model->Details();
    m_form->detailsGroup->setTitle(ToQText(d.group));
    for (QWidget* w : {m_form->libraryCaption, m_form->libraryValue, m_form->formatCaption, m_form->formatValue,
                       m_form->locationCaption, m_form->locationValue, m_form->typeCaption, m_form->typeValue,
                       m_form->tempoCaption, m_form->tempoValue, m_form->instrumentsCaption, m_form->instrumentsValue})
        w->setVisible(d.shown);
    m_form->libraryValue->setText(ToQText(d.library));
    m_form->formatValue->setText(ToQText(d.format));
    m_form->locationValue->setText(ToQText(d.location));
    m_form->typeValue->setText(ToQText(d.type));
    m_form->tempoValue->setText(ToQText(d.tempo));
    m_form->instrumentsValue->setText(ToQText(d.instruments));
    m_form->descriptionText->setVisible(d.shown);
    const QString description = ToQText(d.description);
    // Setting the text again would reset the reader's scroll position and selection, so a refresh
    // for the same cue, for example after a change of its favourite mark, leaves the text alone.
    if (description != m_description) {
        m_form->descriptionText->setPlainText(description);
        if (!d.notes.empty()) {
            QTextCursor cursor(m_form->descriptionText->document());
            // Makes the notes bold by selecting that many characters from the start, which relies
            // on the description beginning with them. The length is taken after conversion,
            // because the cursor counts QString characters and not UTF-8 bytes: "Café" has 5 bytes
            // but 4 characters.
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, int(ToQText(d.notes).size()));
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            cursor.mergeCharFormat(bold);
        }
        m_description = description;
    }
    m_form->noSelectionText->setVisible(!d.shown);
    m_form->favoriteCheck->setVisible(d.shown);
    m_form->favoriteCheck->setChecked(d.favorite);
    m_form->moreInfoButton->setVisible(d.shown);
    m_form->openButton->setEnabled(d.shown && d.openEnabled);
    m_form->actionButton->setVisible(d.shown && d.action == 1);
    m_form->actionButton->setText(ToQText(d.actionText));
    // The place the preview plays from and the failure message exclude each other: previewFailed
    // hides the first pair and shows the second.
    m_form->playingFromCaption->setVisible(d.shown && !d.previewFailed);
    m_form->playingFromValue->setVisible(d.shown && !d.previewFailed);
    m_form->playingFromValue->setText(ToQText(d.playingFrom));
    m_form->previewMessage->setVisible(d.shown && d.previewFailed);
    m_form->previewMessage->setText(ToQText(d.previewMessage));
    m_form->previewPlayer->UpdateState();
}

// Enter is handled here and not passed on, because QDialog would otherwise press its default
// button. Other keys, Escape among them, go on to the base class.
void WMusicFinderDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter searches now, so the delayed search must not be left polling behind it.
        m_searchTimer.stop();
        StWaitCursor wait;
        m_model->EditSearchText(FromQText(m_form->searchEdit->text()));  // the field's text as it stands
        m_model->PressEnter();
        return;
    }
    WResizeDialog::keyPressEvent(event);
}

// Sees the key events of the whole application. Space is taken only from widgets inside this
// window: isAncestorOf is false across window borders, so the more-info sheet keeps its Space
// although it is a child of this dialog. The search field is left out so that spaces can be typed
// there.
bool WMusicFinderDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (key->key() != Qt::Key_Space || !widget || widget == m_form->searchEdit || !isAncestorOf(widget))
        return false;
    // Pressing Space does nothing; releasing it starts or stops the preview.
    if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat()) {
        // A held key sends repeated releases marked as auto-repeat. Those are swallowed without
        // getting here, so one press toggles once however long it lasts.
        m_model->TogglePreview();
        m_form->previewPlayer->UpdateState();
    }
    // Swallows both press and release, or a focused button or check box would be clicked by the
    // same key.
    return true;
}

void WMusicFinderDlg::paintEvent(QPaintEvent* event)
{
    WResizeDialog::paintEvent(event);
    if (m_tag.isNull())
        return;
    // The tag picture at its own size, 10 pixels right of the logo, level with its top.
    const QRect logo = m_form->logo->geometry();
    // The dialog paints this itself, so it lies beneath the child widgets. With the logo at x 12
    // and 200 wide, the picture starts at 222.
    QPainter(this).drawPixmap(logo.x() + logo.width() + 10, logo.y(), m_tag);
}

// Accept, reject, Escape and the window's close button all end here, so the rectangle is kept
// after a cancel too.
void WMusicFinderDlg::done(int result)
{
    m_searchTimer.stop();
    const QRect r = geometry();
    // The right and bottom edges are computed because QRect::right() is one less than left plus
    // width: with left 100 and width 800 it gives 899, while 900 is stored. The constructor's
    // Width() and Height() depend on this form.
    m_prefs.GetAppPrefs().ApR2 = SRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    m_model->Close();
    WResizeDialog::done(result);
}

bool RunMusicFinderDialog(SLibraryManager* catalogue, SMusicFinderTarget* target, const SMusicFinderDlgBase& run,
                          QWidget* parent)
{
    if (!catalogue)
        return false;
    // The dialog object outlives exec(), so its model can still be asked for the result after the
    // window has closed.
    WMusicFinderDlg dialog(*catalogue, target, run, parent);
    dialog.exec();
    // Written however the dialog ended, so in pick mode a caller must look at the returned value
    // before using the cue.
    if (run.cue)
        *run.cue = dialog.Model().ResultCue();
    return !run.pickMode || dialog.Model().Selected();
}
