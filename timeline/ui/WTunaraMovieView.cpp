#include "foundation/ui/WWindowRef.h"
#include "timeline/ui/WTunaraMovieView.h"

#include "foundation/SCore.h"
#include "foundation/SFourCharCode.h"
#include "foundation/SMessageDialogBase.h"
#include "foundation/ui/WSliderInput.h"
#include "media/ui/WVideoWnd.h"
#include "model/SDocumentCommandCodes.h"
#include "model/SSequenceDocument.h"
#include "timeline/SSeqDocPackage.h"
#include "ui_WTunaraMovieView.h"

#include <QDragEnterEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalBlocker>

namespace {

void Place(QWidget* widget, const SRect& r)
{
    if (widget)
        widget->setGeometry(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
}

/** Whether the document still belongs to a living project. */
bool IsLive(const SSequenceDocument* document)
{
    for (SSeqDocPackage* package : SSeqDocPackage::GetPackages())
        if (document == &package->GetTimelineDocument() || document == &package->GetBlockingDocument())
            return true;
    return false;
}

/** The document a message names while a living project holds it; none for a stale one. */
SSequenceDocument* LiveDocument(intptr_t parameter)
{
    auto* document = reinterpret_cast<SSequenceDocument*>(parameter);
    return IsLive(document) ? document : nullptr;
}

} // namespace

// --- the child view base ---------------------------------------------------------------------------------

SMovieController* WTunaraMDIChildView::GetController() const
{
    return m_video ? m_video->State().GetController() : nullptr;
}

void WTunaraMDIChildView::Play()
{
    if (SMovieController* c = GetController())
        c->Play(-1, 0);
    WPlaybackTimer::WakeAll(*this);
}

void WTunaraMDIChildView::PlayFromStart()
{
    if (SMovieController* c = GetController())
        c->Play(0, 0);
    WPlaybackTimer::WakeAll(*this);
}

void WTunaraMDIChildView::TogglePlay()
{
    if (SMovieController* c = GetController())
        c->TogglePlay();
    WPlaybackTimer::WakeAll(*this);
}

void WTunaraMDIChildView::Stop()
{
    if (SMovieController* c = GetController())
        c->Stop();
}

bool WTunaraMDIChildView::IsPlaying() const
{
    const SMovieController* c = GetController();
    return c && c->IsPlaying();
}

void WTunaraMDIChildView::MoveTime(int32_t delta)
{
    if (SMovieController* c = GetController())
        c->MoveTime(delta);
}

// --- the movie view --------------------------------------------------------------------------------------

WTunaraMovieView::WTunaraMovieView(QWidget* parent, STimelineHost* host)
    : WTunaraMDIChildView(parent), m_ui(std::make_unique<Ui::WTunaraMovieView>()), m_host(host), m_controller(WWindowRef::Of(this)),
      m_playback(kPlaybackMilliseconds, [this] { m_controller.Idle(); }, [this] { return m_controller.IsPlaying(); }, this)
{
    m_ui->setupUi(this);
    m_ui->caption->setEnabled(false);
    m_ui->timeField->SetClickable(true);
    m_say = [this](const std::string& text) { QMessageBox::information(this, "Tunara Pro", QString::fromStdString(text)); };
    connect(m_ui->timeField, &WClickableText::Clicked, this, [this] { TimeClicked(); });
    FollowSliderInput(m_ui->volume, nullptr, [this](int) { VolumeReleased(); });
    m_idle.setInterval(100);
    connect(&m_idle, &QTimer::timeout, this, [this] { OnIdleUpdate(); });
    // The controller's toolbox controller reads the time of the movie shown while the document
    // plays it (the picture and the time field follow it) and services that playback, with the
    // window shown or hidden: the sound starts, follows the output's clock and stops at the end.
    // Its timer runs only while the movie plays: the main window's tick wakes it when the document
    // started playing.
    m_controller.CreateController(WWindowRef::Of(this));
    CreateVideoWindow(SVideoWindow::kMovieController);
}

WTunaraMovieView::~WTunaraMovieView()
{
    // The video window calls the controller as it goes: it goes first, while the controller is
    // still there (children would otherwise go after every member).
    m_playback.stop();
    m_idle.stop();
    delete m_video;
    m_video = nullptr;
}

bool WTunaraMovieView::CreateVideoWindow(int kind)
{
    // A window of the kind wanted stays: the windows that drive its controller keep their pointer.
    if (m_video && m_video->State().GetKind() == SVideoWindow::Kind(kind))
        return true;
    delete m_video;
    m_video = WVideoWnd::Create(SVideoWindow::Kind(kind), m_controller, this);
    LayOut();
    m_video->show();
    if (m_videoChanged)
        m_videoChanged(m_video);
    return true;
}

bool WTunaraMovieView::SetMovieFile(SMovieWrapper* movie, const std::string& path, const std::string& name)
{
    if (!m_video || !m_video->State().SetMovie(movie) || !m_video->State().OpenFile(path))
        return false;
    SetTitle(SMovieView::Title(name));
    return true;
}

void WTunaraMovieView::SetTitle(const std::string& title)
{
    m_titleText = title;
    if (m_title)
        m_title(title);
}

void WTunaraMovieView::ShowDocument(SSequenceDocument* document)
{
    if (m_video && m_video->isVisible())
        m_video->Refresh();
    m_document = document;
    m_volumeEnabled = false;
    m_ui->volume->setEnabled(false);
    m_ui->caption->setEnabled(false);
    SetMovieFile(nullptr, std::string(), std::string());
    SetTitle(SMovieView::Title(std::string()));
    if (!document || !document->GetSequence())
        return;
    SReferenceVideoState& reference = document->ReferenceState();
    if (SMovieView::KindForDocument(*document) == SVideoWindow::kHybrid) {
        if (!CreateVideoWindow(SVideoWindow::kHybrid)) {
            CreateVideoWindow(SVideoWindow::kMovieController);
            reference.hasVideo = false;
            HandOff<SMessageDialogBase>().ShowError(SMovieView::kErrHybridWindow, FourCC("AcMo"));
        }
    } else {
        CreateVideoWindow(SVideoWindow::kMovieController);
    }
    const bool filePlayer = m_video->State().UsesDirectShow();
    const SFileSpec& file = document->GetReferenceFile();
    const std::string path = reference.hasVideo ? file.GetFullPath() : std::string();
    if (!SetMovieFile(&document->GetDocumentMovie(), path, reference.hasVideo ? file.GetName() : std::string())) {
        if (filePlayer)
            HandOff<SMessageDialogBase>().ShowError(SMovieView::kErrCannotOpenVideo, FourCC("NoVi"));
        reference.hasVideo = false;
    }
    m_volumeEnabled = SMovieView::IsVolumeEnabled(filePlayer, *document);
    if (m_volumeEnabled) {
        const QSignalBlocker quiet(m_ui->volume);  // showing the document's volume is no edit
        m_ui->volume->setValue(SMovieView::PositionOfPercent(document->GetMovieAudioVolume()));
        m_ui->volume->setEnabled(true);
        m_ui->caption->setEnabled(true);
    }
    if (filePlayer && m_video->State().GetDuration() != 0)
        reference.duration = m_video->State().GetDuration();
    m_controller.ShowSpeakerButton(true);
    // The picture of the current time at once, not at the video window's next tick.
    if (m_video->isVisible())
        m_video->Refresh();
}

void WTunaraMovieView::OnIdleUpdate()
{
    // The document may have started playing the movie shown: the fast timers run while it plays.
    WPlaybackTimer::WakeAll(*this);
    int first = 0, second = 0;
    SMovieController* c = GetController();
    SMovieView::MeterLevels(c, first, second);
    m_ui->firstMeter->setValue(first);
    m_ui->secondMeter->setValue(second);
    if (c && m_model.UpdateTime(c->GetTime())) {
        m_ui->timeField->setText(QString::fromStdString(m_model.GetTimeText()));
        // At rest the video window's timer stands still: a time moved by a click or a key shows
        // its picture here.
        if (m_video && !c->IsPlaying())
            m_video->Tick();
    }
}

void WTunaraMovieView::VolumeReleased()
{
    const int32_t percent = SMovieView::ReleaseVolume(m_document, m_ui->volume->value());
    if (m_video)
        m_video->State().SetVolume(percent);
    if (m_host && m_document && !m_host->IsBlockingCurrent())
        m_host->MarkProjectModified();
}

void WTunaraMovieView::TimeClicked()
{
    if (SSequenceDocument* document = m_host ? m_host->GetCurrentDocument() : nullptr)
        document->DoCommand(kDocGoToTime, SCommandObject::Value(0), -1);
}

void WTunaraMovieView::DropFiles(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        if (SMovieView::IsRefusedDrop(path)) {
            m_say(SMovieView::RefusedDropText(path));
            continue;
        }
        SSequenceDocument* document = m_host ? m_host->GetCurrentDocument() : m_document;
        if (!document)
            continue;  // no project to take the movie
        const SFileSpec file(path);
        document->ImportMovie(&file);
    }
}

bool WTunaraMovieView::HandleDocumentChanged(intptr_t document)
{
    ShowDocument(LiveDocument(document));
    return true;
}

bool WTunaraMovieView::HandleSequenceChanged(intptr_t sequence)
{
    if (m_document && GetController() && sequence != 0 && MessageParam(m_document->GetSequence()) == sequence)
        GetController()->OnMovieTaken();
    return true;
}

bool WTunaraMovieView::HandleCurrentSequenceChanged(intptr_t document)
{
    m_document = LiveDocument(document);
    return true;
}

bool WTunaraMovieView::HandlePlayheadMoved(intptr_t controller)
{
    SMovieController* c = GetController();
    if (c && MessageParam(c) == controller && m_model.UpdateTime(c->GetTime()))
        m_ui->timeField->setText(QString::fromStdString(m_model.GetTimeText()));
    return true;
}

void WTunaraMovieView::LayOut()
{
    const SMovieView::Layout layout = SMovieView::LayoutFor(SRect{0, 0, width(), height()});
    Place(m_video, layout.video);
    Place(m_ui->timeField, layout.time);
    Place(m_ui->firstMeter, layout.firstMeter);
    Place(m_ui->secondMeter, layout.secondMeter);
    Place(m_ui->volume, layout.slider);
    Place(m_ui->caption, layout.caption);
}

void WTunaraMovieView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOut();
}

void WTunaraMovieView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_idle.start();
}

void WTunaraMovieView::hideEvent(QHideEvent* event)
{
    m_idle.stop();
    QWidget::hideEvent(event);
}

void WTunaraMovieView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void WTunaraMovieView::dropEvent(QDropEvent* event)
{
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile().toStdString());
    DropFiles(paths);
    event->acceptProposedAction();
}
