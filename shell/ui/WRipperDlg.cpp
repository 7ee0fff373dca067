// The Import CD Track window.
#include "shell/ui/WRipperDlg.h"

#include "platform/cd/CCdioControl.h"

#include "ui_WRipperDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>

namespace {

// Picks the control the presenter works on: the caller's when one is given, else a new one that
// `own` keeps alive. The reference does not extend any lifetime, so a control passed in must
// outlive the dialog.
CCdControl& ControlOrOwn(CCdControl* control, std::unique_ptr<CCdControl>& own)
{
    if (control == nullptr) {
        own = std::make_unique<CCdioControl>(CCdioControl::ImagesFromEnvironment());
        control = own.get();
    }
    return *control;
}

} // namespace

// The member order matters: m_ownControl is declared before m_presenter, so it already exists when
// ControlOrOwn fills it in the initialiser list, and it is destroyed after the presenter built on
// it.
WRipperDlg::WRipperDlg(QWidget* parent, CCdControl* control)
    : QDialog(parent), m_ui(std::make_unique<Ui::WRipperDlg>()),
      m_presenter(ControlOrOwn(control, m_ownControl), *this)
{
    m_ui->setupUi(this);
    QTreeWidget* tracks = m_ui->trackList;
    const int widths[] = {44, 70, 70};
    for (int column = 0; column < 3; ++column) {
        tracks->setColumnWidth(column, widths[column]);
        tracks->headerItem()->setTextAlignment(column, Qt::AlignCenter);
    }
    m_pump.setInterval(0);
    connect(&m_pump, &QTimer::timeout, this, &WRipperDlg::PumpOnce);
    // QComboBox sends activated only for a choice made by the user, not when code sets the index.
    connect(m_ui->driveList, &QComboBox::activated, this, [this](int index) { m_presenter.ChooseDrive(index); });
    // A cleared list has no current item, which is passed on as row -1; Refresh likewise takes a
    // negative row as no selection.
    connect(tracks, &QTreeWidget::currentItemChanged, this, [this, tracks](QTreeWidgetItem* item) {
        m_presenter.SelectRow(item != nullptr ? tracks->indexOfTopLevelItem(item) : -1);
    });
    connect(tracks, &QTreeWidget::itemDoubleClicked, this, [this, tracks](QTreeWidgetItem* item) {
        m_presenter.DoubleClickRow(tracks->indexOfTopLevelItem(item));
    });
    connect(m_ui->previewButton, &QPushButton::clicked, this, [this] { m_presenter.Preview(); });
    connect(m_ui->stopButton, &QPushButton::clicked, this, [this] { m_presenter.StopPreview(); });
    connect(m_ui->importButton, &QPushButton::clicked, this, [this] { m_presenter.Import(); });
    connect(m_ui->cancelButton, &QPushButton::clicked, this, [this] { m_presenter.Cancel(); });
}

WRipperDlg::~WRipperDlg()
{
    m_pump.stop();
}

bool WRipperDlg::Start()
{
    // Cleared before Open, because a flag left from an earlier run would keep Refresh from
    // starting the pump.
    m_ended = false;
    return m_presenter.Open();  // under the wait cursor
}

int WRipperDlg::exec()
{
    // When the start is cancelled the modal loop is never entered.
    if (!Start()) {
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void WRipperDlg::reject()
{
    // QDialog::reject is left out on purpose of control: the dialog ends only through EndDialog.
    m_presenter.Cancel();  // Escape, as the Cancel button
}

void WRipperDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();  // the presenter ends the dialog
    m_presenter.Close();
}

bool WRipperDlg::AskRetry(const std::string& text)
{
    // The question can come while the dialog is not on screen yet; it then stands over the
    // dialog's parent.
    return QMessageBox::warning(isVisible() ? this : parentWidget(), QApplication::applicationName(),
                                QString::fromStdString(text), QMessageBox::Retry | QMessageBox::Cancel)
           == QMessageBox::Retry;
}

void WRipperDlg::ShowExclamation(const std::string& text)
{
    QMessageBox::warning(this, QApplication::applicationName(), QString::fromStdString(text));
}

void WRipperDlg::Refresh()
{
    // Both lists stay silent until the method returns. Otherwise clear and setCurrentItem would
    // send currentItemChanged and call SelectRow while the presenter's state is still being
    // copied.
    const QSignalBlocker blockDrives(m_ui->driveList);
    const QSignalBlocker blockTracks(m_ui->trackList);
    const auto& drives = m_presenter.DriveTexts();
    if (m_ui->driveList->count() != int(drives.size())) {
        m_ui->driveList->clear();
        for (const std::string& drive : drives) {
            m_ui->driveList->addItem(QString::fromStdString(drive));
        }
    }
    m_ui->driveList->setCurrentIndex(m_presenter.SelectedDrive());
    m_ui->driveList->setVisible(m_presenter.DriveListVisible());

    // Rows are rebuilt only when they differ from those last shown, so a refresh that just moves
    // the progress bar leaves the items alone.
    if (m_shownRows != m_presenter.Rows()) {
        m_shownRows = m_presenter.Rows();
        m_ui->trackList->clear();
        for (const SRipperRow& row : m_shownRows) {
            auto* item = new QTreeWidgetItem(m_ui->trackList);
            for (int column = 0; column < 3; ++column) {
                item->setText(column, QString::fromStdString(row.texts[size_t(column)]));
                item->setTextAlignment(column, Qt::AlignCenter);
            }
        }
    }
    // Set on each refresh, since a rebuild has cleared the current item.
    const int row = m_presenter.SelectedRow();
    m_ui->trackList->setCurrentItem(row >= 0 ? m_ui->trackList->topLevelItem(row) : nullptr);

    const bool enabled = m_presenter.TracksEnabled();
    m_ui->trackList->setEnabled(enabled);
    m_ui->previewButton->setEnabled(enabled);
    m_ui->stopButton->setEnabled(enabled);
    m_ui->importButton->setEnabled(enabled);
    m_ui->cancelButton->setText(QString::fromStdString(m_presenter.CancelText()));
    m_ui->progress->setValue(m_presenter.Progress());
    m_ui->progress->setVisible(m_presenter.ProgressVisible());

    // m_ended is tested too, so that a refresh after the end cannot start the timer again.
    if (m_presenter.NeedsPump() && !m_ended) {
        m_pump.start();
    } else {
        m_pump.stop();
    }
}

void WRipperDlg::EndDialog(bool ok)
{
    // Raised before done, so the pump stays off from here on.
    m_ended = true;
    m_pump.stop();
    done(ok ? QDialog::Accepted : QDialog::Rejected);
}

void WRipperDlg::PumpOnce()
{
    // Each timeout asks again before it advances the work, and the timer is stopped here when the
    // dialog has ended or nothing is left to do.
    if (m_ended || !m_presenter.NeedsPump()) {
        m_pump.stop();
        return;
    }
    m_presenter.Pump();
}

void RunImportCDCommand(SMovieEngineCore& playback, SSequenceManager& sources, QWidget* parent)
{
    // The dialog lives only inside the callback, so the path is returned as a copy; a dialog that
    // was not accepted gives an empty string.
    RunImportCDTrack(playback, sources, [parent] {
        WRipperDlg dialog(parent);
        return dialog.exec() == QDialog::Accepted ? dialog.Destination() : std::string();
    });
}
