/*
 * Walks the user through a six-page wizard that narrows a catalogue down to one cue, plays it and
 * can give it an insert range. The choices live in one SCorvioSheetModel shared by the pages: the
 * later pages fill themselves from it in initializePage, and validatePage hands the choice back,
 * where a false answer keeps the page open. The cue page also drives an SCuePreview that plays
 * into a player window inside that page, so the sheet makes the page before the preview. When the
 * libraries change, the model is told first and the lists are filled again from it.
 */
#include "foundation/ui/WWindowRef.h"
#include "library/ui/WCorvioSheet.h"

#include "foundation/SCore.h"
#include "foundation/SPrefsCore.h"
#include "foundation/ui/WMultiFieldEdit.h"
#include "library/SCueList.h"
#include "library/SCuePreview.h"
#include "library/SLibraryManager.h"
#include "library/ui/WCuePreviewWnd.h"
#include "library/ui/WLibraryPictures.h"
#include "library/ui/WLibraryText.h"
#include "ui_WCorvioCuePage.h"
#include "ui_WCorvioKeywordPage.h"
#include "ui_WCorvioScopePage.h"
#include "ui_WCorvioStylePage.h"
#include "ui_WCorvioSummaryPage.h"
#include "ui_WCorvioWelcomePage.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>

namespace {

constexpr int kSidePanelWidth = 115;  // the rounded panel and the picture at the left of each page
constexpr int kPictureTop = 75;

/** The common part of the pages: the side panel, the title's font, the wizard. */
class WWizardPage : public QWizardPage
{
public:
    WWizardPage(WCorvioSheet& wizard, QWidget* parent) : QWizardPage(parent), m_wizard(wizard)
    {
        // The left margin of 125 pixels (115 + 10) keeps the form's widgets off the panel that
        // paintEvent draws.
        setContentsMargins(kSidePanelWidth + 10, 0, 0, 0);
    }

protected:
    /** The page's title text in the wizard's title font. */
    static void SetTitle(QLabel* label, const QString& text)
    {
        QFont font = label->font();
        font.setPixelSize(16);
        font.setBold(true);
        label->setFont(font);
        label->setText(text);
    }
    /** A list's selected row, or -1. */
    static int SelectedRow(const QListWidget* list)
    {
        // The selection is asked for, not the current row, because a list can have a current row
        // that is not highlighted.
        const QList<QListWidgetItem*> items = list->selectedItems();
        return items.isEmpty() ? -1 : list->row(items.front());
    }
    /** The rows of the texts; the row selected and shown (-1: none). */
    static void FillList(QListWidget* list, const std::vector<std::string>& texts, int selected)
    {
        list->clear();
        for (const std::string& text : texts)
            list->addItem(ToQText(text));
        SelectRow(list, selected);
    }
    static void SelectRow(QListWidget* list, int row)
    {
        list->clearSelection();
        // QListWidget::item gives null outside the rows, so -1 or a row past the end leaves the
        // list with nothing selected.
        if (QListWidgetItem* item = list->item(row)) {
            item->setSelected(true);
            list->setCurrentItem(item);
            list->scrollToItem(item);
        }
    }
    /** A line under the page's list that says what Next still needs; hidden until Next is
        refused, and again once a row is chosen. */
    void AddMissingLine(QListWidget* list)
    {
        m_missing = new QLabel(this);
        m_missing->setObjectName("missingText");
        m_missing->setWordWrap(true);
        QPalette palette = m_missing->palette();
        palette.setColor(QPalette::WindowText, QColor(160, 0, 0));
        m_missing->setPalette(palette);
        m_missing->hide();
        // The layout comes from the page's setupUi, so AddMissingLine must run after it.
        layout()->addWidget(m_missing);
        connect(list, &QListWidget::itemSelectionChanged, m_missing, &QLabel::hide);
    }
    /** Next's answer: when refused, the page says what is missing. */
    bool NextAnswer(bool taken, SCorvioSheetModel::Page page, const QListWidget* list)
    {
        // Null on pages that never called AddMissingLine; those only pass the answer through. The
        // text also depends on whether the list has rows at all.
        if (m_missing) {
            m_missing->setText(ToQText(SCorvioSheetModel::MissingChoiceText(page, list->count() == 0)));
            m_missing->setVisible(!taken);
        }
        return taken;
    }
    /** A double click on a row presses Next. */
    void NextOnDoubleClick(QListWidget* list)
    {
        // QWizard::next runs validatePage first, so a double click meets the same checks as the
        // button.
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { wizard()->next(); });
    }
    void paintEvent(QPaintEvent* event) override
    {
        QWizardPage::paintEvent(event);
        QPainter painter(this);
        painter.setPen(QColor(0, 60, 116));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRect(0, 0, kSidePanelWidth, height() - 1), 8, 8);
        // Static, so the pages load the picture once, at the first paint, and share it.
        static const QImage picture(QStringLiteral(":/art/442.png"));
        // Source and target have the same size, so the picture is cut to fit and not stretched. On
        // a page 400 pixels high it covers 113 by 323 pixels from (1, 75), which leaves the
        // panel's outline visible.
        if (!picture.isNull())
            painter.drawImage(QRect(1, kPictureTop, kSidePanelWidth - 2, height() - kPictureTop - 2), picture,
                              QRect(0, 0, kSidePanelWidth - 2, height() - kPictureTop - 2));
    }

    // The pages are deleted by the base class of the sheet, after its model and preview are gone,
    // so a page's destructor must not use them through this reference.
    WCorvioSheet& m_wizard;
    QLabel* m_missing = nullptr;
};

class WCorvioWelcomePage final : public WWizardPage
{
public:
    WCorvioWelcomePage(WCorvioSheet& wizard, QWidget* parent) : WWizardPage(wizard, parent)
    {
        m_form.setupUi(this);
        SetTitle(m_form.titleLabel, tr("Welcome to the Tonvale Assistant"));
        m_form.textLabel->setText(
            tr("The Assistant helps you find music for your project in three steps. It asks whether you are looking "
               "for music or for a sound effect, then which style, then a keyword of that style. Then it shows "
               "the selections that fit, which you can listen to, and puts the one you choose into your soundtrack."));
    }

private:
    Ui::WCorvioWelcomePage m_form;
};

class WCorvioScopePage final : public WWizardPage
{
public:
    WCorvioScopePage(WCorvioSheet& wizard, QWidget* parent) : WWizardPage(wizard, parent)
    {
        m_form.setupUi(this);
        SetTitle(m_form.titleLabel, tr("Type"));
        // The model is read only once, here; afterwards the widgets themselves keep the choices
        // while the user goes back and forth. The sheet must therefore have its model before it
        // makes this page.
        m_form.effectsRadio->setChecked(wizard.Model().GetEffectsChosen());
        m_form.musicRadio->setChecked(!wizard.Model().GetEffectsChosen());
        m_form.searchAllCheck->setChecked(wizard.Model().GetSearchAllChosen());
    }
    // Every combination of the two choices is accepted, so Next is never refused here.
    bool validatePage() override
    {
        m_wizard.Model().ScopeNext(m_form.effectsRadio->isChecked(), m_form.searchAllCheck->isChecked());
        return true;
    }

private:
    Ui::WCorvioScopePage m_form;
};

class WCorvioStylePage final : public WWizardPage
{
public:
    WCorvioStylePage(WCorvioSheet& wizard, QWidget* parent) : WWizardPage(wizard, parent)
    {
        m_form.setupUi(this);
        SetTitle(m_form.titleLabel, tr("Style"));
        NextOnDoubleClick(m_form.styleList);
        AddMissingLine(m_form.styleList);
    }
    void initializePage() override
    {
        // When the model answers false the list is left alone and keeps its rows and highlight
        // from the last visit.
        if (m_wizard.Model().ActivateStylePage())
            Show();
    }
    bool validatePage() override
    {
        // With nothing selected the model receives -1 and decides whether Next may go on.
        return NextAnswer(m_wizard.Model().StyleNext(SelectedRow(m_form.styleList)), SCorvioSheetModel::kStyle,
                          m_form.styleList);
    }
    void Show()
    {
        std::vector<std::string> labels;
        for (const SNodeData& node : m_wizard.Model().GetStyles())
            labels.push_back(node.label);
        // Rows are added in the order of GetStyles, so row numbers pass between list and model
        // without translation. The selection is the model's, which lets a refill after a library
        // change restore it.
        FillList(m_form.styleList, labels, m_wizard.Model().GetStyleSelection());
    }

private:
    Ui::WCorvioStylePage m_form;
};

class WCorvioKeywordPage final : public WWizardPage
{
public:
    WCorvioKeywordPage(WCorvioSheet& wizard, QWidget* parent) : WWizardPage(wizard, parent)
    {
        m_form.setupUi(this);
        SetTitle(m_form.titleLabel, tr("Keyword"));
        NextOnDoubleClick(m_form.keywordList);
        AddMissingLine(m_form.keywordList);
    }
    void initializePage() override
    {
        // The model is activated first because Show reads the rows and the selection it then
        // holds. Unlike the style list, this one is refilled each time Next leads here.
        m_wizard.Model().ActivateKeywordPage();
        Show();
    }
    bool validatePage() override
    {
        return NextAnswer(m_wizard.Model().KeywordNext(SelectedRow(m_form.keywordList)), SCorvioSheetModel::kKeyword,
                          m_form.keywordList);
    }
    void Show() { FillList(m_form.keywordList, m_wizard.Model().GetKeywordRows(), m_wizard.Model().GetKeywordSelection()); }

private:
    Ui::WCorvioKeywordPage m_form;
};

class WCorvioCuePage final : public WWizardPage
{
public:
    WCorvioCuePage(WCorvioSheet& wizard, QWidget* parent) : WWizardPage(wizard, parent)
    {
        m_form.setupUi(this);
        SetTitle(m_form.titleLabel, tr("Selection"));
        // Gives the description box the page's own background, so that it reads as part of the
        // page and not as an input field.
        QPalette face = m_form.description->palette();
        face.setColor(QPalette::Base, palette().color(QPalette::Window));
        m_form.description->setPalette(face);
        m_form.previewPlayer->hide();
        m_form.cueList->installEventFilter(this);
        // A click on the row that is already current changes no row, so it needs this signal of
        // its own to show and play the cue again.
        connect(m_form.cueList, &QListWidget::itemClicked, this, [this] { ShowRow(SelectedRow(m_form.cueList)); });
        // Follows the keyboard as well as the mouse. Changes made while Show fills the list are
        // left out, as is the -1 that comes when the list loses its current row.
        connect(m_form.cueList, &QListWidget::currentRowChanged, this, [this](int row) {
            if (m_filling || row < 0)
                return;
            ShowRow(row);
        });
        // A double click here starts the preview; it does not press Next as in the style and
        // keyword lists.
        connect(m_form.cueList, &QListWidget::itemDoubleClicked, this, [this] { m_wizard.Preview().PlayFromCurrent(); });
        AddMissingLine(m_form.cueList);
    }
    WCuePreviewWnd* Player() const { return m_form.previewPlayer; }
    void initializePage() override
    {
        m_wizard.Model().ActivateCuePage();
        Show();
    }
    void cleanupPage() override { m_wizard.Preview().Hide(); }  // Back
    bool validatePage() override
    {
        if (!NextAnswer(m_wizard.Model().CueNext(SelectedRow(m_form.cueList)), SCorvioSheetModel::kCue, m_form.cueList))
            return false;
        // Stops only after the model has taken the choice, so a refused Next leaves the preview
        // playing.
        m_wizard.Preview().Stop();
        return true;
    }
    void Show()
    {
        // Clearing the list and selecting a row both move the current row and would call ShowRow
        // through the signal. With the flag up, the cue is shown and played once, by the call at
        // the end.
        m_filling = true;
        m_form.cueList->clear();
        m_form.libraryName->clear();
        m_form.previewMessage->clear();
        // Forgetting the last text makes ShowRow set the description again even if the same cue
        // comes back.
        m_details.clear();
        for (const SCueInfo& cue : m_wizard.Model().GetCues())
            m_form.cueList->addItem(new QListWidgetItem(CueLocationIcon(CueLocationImage(cue)), ToQText(cue.GetName())));
        const int row = m_wizard.Model().GetCueSelection();
        SelectRow(m_form.cueList, row);
        m_filling = false;
        if (row >= 0)
            ShowRow(row);
    }

protected:
    // Sees the list's keys before the list does, because the page installed itself as its event
    // filter.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_form.cueList && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Left || key == Qt::Key_Right) {
                m_wizard.Preview().TogglePlay();
                // True ends the key here, so the list does not also scroll sideways or change its
                // selection.
                return true;
            }
        }
        return WWizardPage::eventFilter(watched, event);
    }

private:
    void ShowRow(int row)
    {
        // Only a click that leaves no row selected gets here with -1; the other callers check the
        // row first.
        if (row < 0) {
            m_wizard.Preview().Hide();
            return;
        }
        const SCorvioSheetModel::SCueDetails details = m_wizard.Model().ShowCue(row);
        m_form.libraryName->setText(ToQText(details.libraryName));
        // Both texts are escaped before the page's own tags are added, so a "<" or "&" in them
        // shows as written. Line breaks are turned last and for both: notes "Slow" and a
        // description of two lines give a bold "Slow", an empty line, then the two lines.
        QString html = ToQText(details.description).toHtmlEscaped();
        if (!details.notes.empty())
            html = "<b>" + ToQText(details.notes).toHtmlEscaped() + "</b><br><br>" + html;
        html.replace('\n', QStringLiteral("<br>"));
        // Setting the same text again would throw the reader's scroll position back to the top.
        if (html != m_details) {
            m_details = html;
            m_form.description->setHtml(html);
        }
        std::string message;
        // The row serves as the index into GetCues because Show adds one item per cue in the same
        // order. Play may fill the message, and an empty one hides its label.
        m_wizard.Preview().Play(m_wizard.Model().GetCues()[static_cast<size_t>(row)], message);
        m_form.previewMessage->setText(ToQText(message));
        m_form.previewMessage->setVisible(!message.empty());
    }

    Ui::WCorvioCuePage m_form;
    QString m_details;  // the description shown
    bool m_filling = false;
};

class WCorvioSummaryPage final : public WWizardPage
{
public:
    WCorvioSummaryPage(WCorvioSheet& wizard, QWidget* parent) : WWizardPage(wizard, parent)
    {
        m_form.setupUi(this);
        SetTitle(m_form.titleLabel, tr("Summary"));
        // The form only supplies empty holders with a layout; the time edits are made here and
        // placed into them.
        m_start = new WTimeValueEditNoHours(m_form.startHolder);
        m_start->setObjectName("startField");
        m_form.startHolder->layout()->addWidget(m_start);
        m_length = new WTimeValueEditNoHours(m_form.lengthHolder);
        m_length->setObjectName("lengthField");
        m_form.lengthHolder->layout()->addWidget(m_length);
        connect(m_form.addCheck, &QAbstractButton::clicked, this, [this] { Update(); });
    }
    // Runs each time Next leads here, so times typed before a Back are replaced by the model's
    // range.
    void initializePage() override
    {
        int32_t start = 0, length = 0;
        m_wizard.Model().GetInsertRange(start, length);
        m_start->SetTime(start);
        m_length->SetTime(length);
        Update();
    }
    bool validatePage() override
    {
        // A hidden check box keeps its check mark, so visibility is tested too: without the insert
        // controls nothing is inserted, even if the box was checked earlier.
        const bool insert = m_form.addCheck->isVisible() && m_form.addCheck->isChecked();
        if (m_wizard.Model().Finish(insert, m_start->GetTime(), m_length->GetTime()))
            return true;
        // The model refused to finish; the wizard stays open and the page shows the model's
        // present state.
        Update();
        return false;
    }
    void Update()
    {
        SCorvioSheetModel& model = m_wizard.Model();
        m_form.nameText->setText(ToQText(model.GetCueName()));
        m_form.styleText->setText(ToQText(model.GetStyleLabel()));
        m_form.keywordText->setText(ToQText(model.GetKeywordLabel()));
        // Two separate conditions: the model decides whether the insert controls appear, the check
        // box whether the fields can be edited. Shown but unchecked means visible and greyed out.
        const bool shown = model.ShowsInsertControls();
        const bool enabled = m_form.addCheck->isChecked();
        m_form.addCheck->setVisible(shown);
        for (QWidget* widget : std::initializer_list<QWidget*>{m_form.startLabel, m_form.lengthLabel, m_start, m_length}) {
            widget->setVisible(shown);
            widget->setEnabled(enabled);
        }
    }

private:
    Ui::WCorvioSummaryPage m_form;
    WTimeValueEditNoHours* m_start = nullptr;
    WTimeValueEditNoHours* m_length = nullptr;
};

} // namespace

WCorvioSheet::WCorvioSheet(SLibraryManager& catalogue, SPrefsApp& prefs, SMusicFinderTarget* target, QWidget* parent)
    : QWizard(parent)
{
    // The model keeps a callback that refers to the catalogue, so the catalogue must outlive the
    // sheet.
    m_model = std::make_unique<SCorvioSheetModel>(catalogue, prefs,
                                              [&catalogue](const SLibraryInfo& library) { return catalogue.IsLibraryOnline(library); });
    m_model->SetTarget(target);
    setWindowTitle(tr("Assistant"));
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage);
    setOption(QWizard::HaveHelpButton, false);
    // No page overrides nextId, so the wizard visits the pages in ascending order of these ids,
    // whatever the order of the calls. The model must exist by now, since the type page reads it
    // in its constructor.
    setPage(SCorvioSheetModel::kWelcome, new WCorvioWelcomePage(*this, this));
    setPage(SCorvioSheetModel::kScope, new WCorvioScopePage(*this, this));
    setPage(SCorvioSheetModel::kStyle, new WCorvioStylePage(*this, this));
    setPage(SCorvioSheetModel::kKeyword, new WCorvioKeywordPage(*this, this));
    auto* cuePage = new WCorvioCuePage(*this, this);
    setPage(SCorvioSheetModel::kCue, cuePage);
    setPage(SCorvioSheetModel::kSummary, new WCorvioSummaryPage(*this, this));
    // The preview needs the cue page's player, and the player's button needs the preview, so they
    // are linked in two steps. No page constructor touches the preview, which is why it can come
    // last.
    m_preview = std::make_unique<SCuePreview>(catalogue.GetLocations(), catalogue.GetPrefs(), cuePage->Player(), WWindowRef::Of(this));
    cuePage->Player()->SetPreview(m_preview.get());
    resize(620, 460);
}

WCorvioSheet::~WCorvioSheet()
{
    // First the player forgets the preview, so that neither its timer nor its button can reach a
    // deleted object. Then the preview goes while its player window still exists, as the pages are
    // deleted later by the base class.
    if (auto* cuePage = dynamic_cast<WCorvioCuePage*>(page(SCorvioSheetModel::kCue)))
        cuePage->Player()->SetPreview(nullptr);
    m_preview.reset();
}

bool WCorvioSheet::HandleLibrariesChanged()
{
    // Must come before the lists are filled, because they read their rows and selections from the
    // model.
    m_model->OnLibrariesChanged();
    if (auto* style = dynamic_cast<WCorvioStylePage*>(page(SCorvioSheetModel::kStyle)))
        style->Show();
    if (auto* keyword = dynamic_cast<WCorvioKeywordPage*>(page(SCorvioSheetModel::kKeyword)))
        keyword->Show();
    auto* cues = dynamic_cast<WCorvioCuePage*>(page(SCorvioSheetModel::kCue));
    // Show also plays the selected cue, so on another page it would start sound unasked. That page
    // gets its cues when Next leads to it.
    if (cues && currentId() == SCorvioSheetModel::kCue)
        cues->Show();  // shows (and previews) the selected cue again
    return true;
}

bool RunSearchWizardDialog(SLibraryManager* catalogue, SMusicFinderTarget* target, SCueInfo& cue, QWidget* parent)
{
    // Cleared first, so that both ways of returning false leave the caller with an empty cue.
    cue = SCueInfo();
    if (!catalogue)
        return false;
    WCorvioSheet wizard(*catalogue, catalogue->GetPrefs().GetAppPrefs(), target, parent);
    if (wizard.exec() != QDialog::Accepted)
        return false;
    // Taken while the wizard still exists; its model goes with it on return.
    cue = wizard.Model().GetCue();
    return true;
}
