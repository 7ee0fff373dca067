/*
 * Shows the update window and passes the user's actions on to an SUpdateDlg presenter, which holds
 * the state and takes the decisions. Data flows one way: ShowState copies the presenter's rows,
 * texts and flags into the widgets, and clicks go back as presenter calls. The presenter is given
 * the window itself, whose Refresh, message and EndDialog methods let a running step redraw, ask
 * and close. WUpdateWindows runs the dialog and returns the presenter's result.
 */
#include "foundation/ui/WWindowRef.h"
#include "updates/ui/WUpdateDlg.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

namespace {

/** Dialog units of the window's layout in pixels (an 8-point system font). */
QRect Units(int left, int top, int width, int height)
{
    // Multiplying before dividing keeps the fraction until the end, where it is cut off: 301 by
    // 249 units become 451 by 404 pixels. Written as 3 / 2 first, the factor would be 1.
    return QRect(left * 3 / 2, top * 13 / 8, width * 3 / 2, height * 13 / 8);
}

QString ToQt(const std::string& text)
{
    return QString::fromStdString(text);
}

/** The five pictures of the list: none and news, a file, libraries, a package, sound files. */
QIcon RowIcon(const QStyle* style, int index)
{
    static const QStyle::StandardPixmap pictures[] = {QStyle::SP_FileDialogInfoView, QStyle::SP_FileIcon,
                                                      QStyle::SP_DirIcon, QStyle::SP_DriveCDIcon,
                                                      QStyle::SP_MediaVolume};
    // An index outside 0 to 4 gets the plain file picture.
    return style->standardIcon(pictures[index >= 0 && index < 5 ? index : 1]);
}

} // namespace

WUpdateDlg::WUpdateDlg(SUpdateManager& manager, bool serverCheck, QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Library Updates");
    setFixedSize(Units(0, 0, 301, 249).size());

    auto* icon = new QLabel(this);
    icon->setGeometry(Units(7, 7, 20, 20));
    icon->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(Units(0, 0, 20, 20).size().boundedTo(QSize(32, 32))));
    auto* explanation = new QLabel(
        "The updates listed below are available. Select an update to read more about it; press \"Update Now\" to "
        "install them.", this);
    explanation->setWordWrap(true);
    explanation->setGeometry(Units(37, 6, 255, 27));

    m_list = new QTreeWidget(this);
    m_list->setObjectName("updateList");
    m_list->setGeometry(Units(37, 39, 257, 77));
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({"Available Updates", "Status"});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->header()->setSectionsClickable(false);
    m_list->header()->setStretchLastSection(true);
    m_list->header()->setDefaultAlignment(Qt::AlignLeft);
    m_list->setColumnWidth(0, 265);
    m_list->setEnabled(false);

    auto* moreLabel = new QLabel("More information about selected update:", this);
    moreLabel->setGeometry(Units(37, 121, 175, 8));
    m_details = new QTextEdit(this);
    m_details->setObjectName("details");
    m_details->setReadOnly(true);
    m_details->setAcceptRichText(false);
    m_details->setGeometry(Units(37, 130, 257, 73));
    m_details->setEnabled(false);

    m_message = new QLabel(this);
    m_message->setObjectName("message");
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_message->setGeometry(Units(37, 206, 257, 8));
    m_subMessage = new QLabel(this);
    m_subMessage->setObjectName("subMessage");
    m_subMessage->setGeometry(Units(37, 216, 257, 8));
    m_progress = new QProgressBar(this);
    m_progress->setGeometry(Units(37, 227, 138, 10));
    m_progress->setTextVisible(false);
    m_bytes = new QLabel("...", this);
    m_bytes->setGeometry(Units(37, 238, 138, 8));
    m_bytes->hide();

    // Takes the same place as the progress bar, so the presenter's flags should show only one of
    // the two at a time.
    m_removeAll = new QPushButton("Remove All Updates...", this);
    m_removeAll->setGeometry(Units(37, 227, 93, 14));
    m_removeAll->hide();
    m_updateNow = new QPushButton("Update Now", this);
    m_updateNow->setObjectName("updateNow");
    m_updateNow->setGeometry(Units(181, 227, 55, 14));
    m_updateNow->setDefault(true);
    m_updateNow->setEnabled(false);
    m_second = new QPushButton("Update Later", this);
    m_second->setObjectName("secondButton");
    m_second->setGeometry(Units(240, 227, 55, 14));

    // Must exist before the first ShowState, which reads from it, and comes after the widgets that
    // ShowState fills.
    m_presenter = std::make_unique<SUpdateDlg>(manager, serverCheck, *this);
    connect(m_updateNow, &QPushButton::clicked, this, &WUpdateDlg::accept);
    connect(m_second, &QPushButton::clicked, this, &WUpdateDlg::reject);
    connect(m_removeAll, &QPushButton::clicked, this, [this] { m_presenter->OnRemoveAll(); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        // ShowState itself changes the selection when it rebuilds the list. Without this guard,
        // those signals would call SelectRow and start ShowState again from inside itself.
        if (m_refreshing)
            return;
        const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
        // An empty selection is not passed on; ShowState then selects the presenter's row again.
        if (!selected.isEmpty())
            m_presenter->SelectRow(m_list->indexOfTopLevelItem(selected.front()));
        ShowState();
    });
    // The list is filled once the window is up.
    QTimer::singleShot(250, this, [this] { m_presenter->Start(); });
    ShowState();
}

WUpdateDlg::~WUpdateDlg() = default;

void WUpdateDlg::ShowState()
{
    m_refreshing = true;
    const SUpdateDlg& p = *m_presenter;
    setWindowTitle(ToQt(p.GetCaption()));
    const std::vector<SUpdateDlg::Row>& rows = p.GetRows();
    // The list is rebuilt only when a title, status or picture changed, since clearing it on each
    // progress refresh would lose the selection and scroll position.
    bool same = rows.size() == m_shownRows.size();
    for (size_t i = 0; same && i < rows.size(); ++i)
        same = rows[i].title == m_shownRows[i].title && rows[i].status == m_shownRows[i].status && rows[i].icon == m_shownRows[i].icon;
    if (!same) {
        m_list->clear();
        for (const SUpdateDlg::Row& row : rows) {
            auto* item = new QTreeWidgetItem(m_list, {ToQt(row.title), ToQt(row.status)});
            item->setIcon(0, RowIcon(style(), row.icon));
            item->setTextAlignment(1, Qt::AlignHCenter);
        }
        m_shownRows = rows;
    }
    if (p.GetSelectedRow() >= 0 && p.GetSelectedRow() < m_list->topLevelItemCount()) {
        QTreeWidgetItem* item = m_list->topLevelItem(p.GetSelectedRow());
        if (!item->isSelected())
            m_list->setCurrentItem(item);
        m_list->scrollToItem(item);
    }
    m_list->setEnabled(p.IsListEnabled());
    m_details->setEnabled(p.IsListEnabled());
    // Setting the same text again would throw away the reader's scroll position and marked text.
    if (m_details->toPlainText() != ToQt(p.GetDetails()))
        m_details->setPlainText(ToQt(p.GetDetails()));
    m_message->setText(ToQt(p.GetMessageLine()));
    m_subMessage->setText(ToQt(p.GetSubMessageLine()));
    // Without a second line the message may take its room too, wrapped, instead of being cut.
    const bool subMessage = !p.GetSubMessageLine().empty();
    m_subMessage->setVisible(subMessage);
    m_message->setGeometry(Units(37, 206, 257, subMessage ? 8 : 19));
    m_bytes->setText(ToQt(p.GetBytesLine()));
    m_bytes->setVisible(p.IsBytesLineVisible());
    // The range comes first because Qt ignores a value outside the current one. A range of 0 gives
    // the bar's busy display.
    m_progress->setRange(0, p.GetProgressRange());
    m_progress->setValue(p.GetProgressPos());
    m_progress->setVisible(p.IsProgressVisible());
    m_updateNow->setEnabled(p.IsUpdateNowEnabled());
    m_second->setText(ToQt(p.GetSecondButtonText()));
    m_second->setEnabled(p.IsSecondButtonEnabled());
    m_removeAll->setVisible(p.IsRemoveAllVisible());
    m_refreshing = false;
}

// Handlers such as OnCancel can run before this returns, so the presenter's state may have changed
// when its step goes on.
void WUpdateDlg::Refresh()
{
    ShowState();
    // Pending input is handled meanwhile, so the user can cancel a running step.
    QApplication::processEvents();
}

void WUpdateDlg::ShowMessageBox(const std::string& text, bool warning)
{
    if (warning)
        QMessageBox::warning(this, windowTitle(), ToQt(text));
    else
        QMessageBox::information(this, windowTitle(), ToQt(text));
}

// No, Cancel and closing the box all give false.
bool WUpdateDlg::AskYesNoCancel(const std::string& text)
{
    return QMessageBox::question(this, windowTitle(), ToQt(text),
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) == QMessageBox::Yes;
}

// Calls QDialog::done directly, because accept and reject are overridden here and would only lead
// back to the presenter.
void WUpdateDlg::EndDialog(bool ok)
{
    QDialog::done(ok ? QDialog::Accepted : QDialog::Rejected);
}

void WUpdateDlg::accept()
{
    m_presenter->OnUpdateNow();
}

// Escape and the window's close button arrive here as well, so the presenter decides whether the
// window may close.
void WUpdateDlg::reject()
{
    m_presenter->OnCancel();
}

bool WUpdateWindows::RunUpdateDialog(SUpdateDlgBase& values)
{
    // The dialog owns its presenter, so the result has to be read before the dialog goes out of
    // scope; exec's own return value is not used.
    WUpdateDlg dialog(values.GetManager(), values.serverCheck, WWindowRef::Widget(values.m_parent));
    dialog.exec();
    return dialog.Presenter().GetResult();
}

void WUpdateWindows::ShowPage(SHTMLDlgBase& page)
{
    // Without a handler set, the page is passed over silently.
    if (m_showPage)
        m_showPage(page);
}
