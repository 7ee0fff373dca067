/*
 * Keeps the dialog's controls in step with the presenter, which holds the choices. Each user
 * change goes to the presenter, and Refresh then reads everything back, since one choice may alter
 * other controls. m_refreshing stops that reading back from counting as new input. Export and
 * Advanced end through Finish, and cancelling goes through reject; both store m_result before the
 * dialog closes.
 */
#include "shell/ui/WExportSoundtrackDlg.h"

#include "model/SExport.h"
#include "model/SSequenceDocument.h"
#include "shell/SHostApps.h"
#include "shell/ui/WPictures.h"
#include "ui_WExportSoundtrackDlg.h"

#include <QComboBox>
#include <QStyle>

namespace {

void Fill(QComboBox& list, const std::vector<SExportDlgPresenter::Item>& items)
{
    list.clear();
    for (const SExportDlgPresenter::Item& item : items)
        list.addItem(QString::fromStdString(item.text), item.value);
}

}  // namespace

WExportSoundtrackDlg::WExportSoundtrackDlg(SExportDlgPresenter& presenter, QWidget* parent)
    : QDialog(parent), m_presenter(presenter), m_ui(std::make_unique<Ui::WExportSoundtrackDlg>())
{
    m_ui->setupUi(this);
    setWindowIcon(GetAppIcon());
    m_ui->icon->setPixmap(style()->standardIcon(QStyle::SP_MediaVolume).pixmap(32, 32));
    // The summary is read, never typed into: it takes the dialog's own background.
    QPalette palette = m_ui->summary->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    m_ui->summary->setPalette(palette);
    // The lists are filled before their signals are connected: adding the first item to an empty
    // combo box selects index 0, which would otherwise overwrite the presenter's choice.
    Fill(*m_ui->kindList, m_presenter.Kinds());
    Fill(*m_ui->qualityList, m_presenter.Qualities());
    Fill(*m_ui->segmentingList, m_presenter.Segmentings());

    connect(m_ui->kindList, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Refresh sets the index too and so emits this signal; without the guard the handler would
        // call the presenter and Refresh again from inside Refresh.
        if (!m_refreshing) {
            m_presenter.SelectKind(index);
            Refresh();
        }
    });
    connect(m_ui->qualityList, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_refreshing) {
            m_presenter.SelectQuality(index);
            Refresh();
        }
    });
    connect(m_ui->segmentingList, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_refreshing) {
            m_presenter.SelectSegmenting(index);
            Refresh();
        }
    });
    connect(m_ui->addToHost, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_refreshing) {
            m_presenter.SetChecked(on);
            Refresh();
        }
    });
    connect(m_ui->exportButton, &QPushButton::clicked, this, [this] { Finish(m_presenter.Export()); });
    connect(m_ui->advancedButton, &QPushButton::clicked, this, [this] { Finish(m_presenter.AdvancedExport()); });
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &WExportSoundtrackDlg::reject);
    // Puts the presenter's initial choices into the controls before the dialog is first shown.
    Refresh();
}

WExportSoundtrackDlg::~WExportSoundtrackDlg() = default;

void WExportSoundtrackDlg::Refresh()
{
    m_refreshing = true;
    m_ui->kindList->setCurrentIndex(m_presenter.KindIndex());
    m_ui->qualityList->setCurrentIndex(m_presenter.QualityIndex());
    m_ui->segmentingList->setCurrentIndex(m_presenter.SegmentingIndex());
    m_ui->segmentingList->setEnabled(m_presenter.IsSegmentingEnabled());
    m_ui->segmentingLabel->setEnabled(m_presenter.IsSegmentingEnabled());
    m_ui->addToHost->setText(QString::fromStdString(m_presenter.CheckText()));
    m_ui->addToHost->setChecked(m_presenter.IsChecked());
    m_ui->addToHost->setEnabled(m_presenter.IsCheckEnabled());
    m_ui->advancedButton->setEnabled(m_presenter.IsAdvancedEnabled());
    const QString summary = QString::fromStdString(m_presenter.Summary());
    // Setting the same text again would needlessly reset the cursor, selection and scroll
    // position.
    if (m_ui->summary->toPlainText() != summary)
        m_ui->summary->setPlainText(summary);
    m_refreshing = false;
}

// Calls done() and not reject(), so a kCancelled result from the presenter closes the dialog
// without also calling Cancel() on it.
void WExportSoundtrackDlg::Finish(int result)
{
    m_result = result;
    done(result == SExportDlgPresenter::kCancelled ? QDialog::Rejected : QDialog::Accepted);
}

// Qt also comes here for the Escape key and the window's close button, so those tell the presenter
// just as the Cancel button does.
void WExportSoundtrackDlg::reject()
{
    m_result = m_presenter.Cancel();
    QDialog::reject();
}

// `describe` keeps a reference to the document, so the result must not outlive it. A usable video
// without the media layer sets both movie flags; without a video both are false.
SExportDlgPresenter::Document WExportSoundtrackDlg::DocumentOf(SSequenceDocument& document)
{
    const SReferenceVideoState& reference = document.GetReferenceState();
    SExportDlgPresenter::Document result;
    result.movieOpened = reference.hasVideo && reference.usable;
    result.movieThroughOtherPlayer = reference.hasVideo && !reference.mediaLayer;
    result.describe = [&document](const SExportSettings& settings) { return document.DescribeExport(settings); };
    return result;
}

int WExportSoundtrackDlg::Run(SSequenceDocument& document, SExportSettings& settings, SHostWindowSystem& windows,
                              QWidget* parent)
{
    const WAppDetector detector(windows);
    const WAppInfo* host = detector.FindRunningApp();
    // With no host running, the settings keep the host name they had.
    if (host)
        settings.SetHostName(host->GetName());
    SExportDlgPresenter presenter(settings, DocumentOf(document), host);
    WExportSoundtrackDlg dialog(presenter, parent);
    dialog.exec();
    // The return value of exec() would not do: an export and an advanced export both end as
    // Accepted.
    return dialog.Result();
}
