/*
 * Shows a table of files with an information panel and preview player above a table of blocks, and
 * ties both to one SBlocksPanes. That object owns the logic and calls back through the View
 * methods to change texts, load a preview or announce playback. The file view owns a single movie
 * controller, shared by its video window and the preview bar. Two timers work while it plays: one
 * services the controller, the other redraws the bar. Both views place their children by hand in
 * resizeEvent, from computed layouts.
 */
#include "foundation/ui/WWindowRef.h"
#include "timeline/ui/WTunaraBlockViews.h"

#include "foundation/ui/WSliderInput.h"
#include "media/ui/WQTMovieWnd.h"
#include "model/SSequence.h"
#include "model/SSequenceMovie.h"
#include "ui_WTunaraBlockView.h"
#include "ui_WTunaraFileView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kIdleInterval = 100;  // ms

void Place(QWidget* widget, const SRect& r)
{
    // In a very small window a layout can give a negative size; a width of -20, for example, is
    // placed as 0.
    widget->setGeometry(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
}

SRect ClientOf(const QWidget& widget)
{
    return SRect{0, 0, widget.width(), widget.height()};
}

/** How wide the label's font draws the text on one line, as the label measures it. */
int32_t TextWidth(const QLabel& label, const QString& text)
{
    return label.fontMetrics().boundingRect(QRect(0, 0, 4000, 100), Qt::AlignLeft | Qt::AlignVCenter, text).width();
}

} // namespace

// --- the preview bar -------------------------------------------------------------------------------------

WPreviewBar::WPreviewBar(QWidget* parent)
    : QWidget(parent), m_timer(kIdleInterval, [this] { Refresh(); }, [this] { return m_preview.IsPlaying(); }, this)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_play = new QToolButton(this);
    m_play->setAutoRaise(true);
    m_play->setIconSize(QSize(10, 10));
    m_play->setToolTip("Play");
    m_slider = new QSlider(Qt::Horizontal, this);
    // The slider counts steps from 0 to kSteps, not time, so its range stays the same for every
    // movie.
    m_slider->setRange(0, SPreviewController::kSteps);
    layout->addWidget(m_play);
    layout->addWidget(m_slider, 1);
    connect(m_play, &QToolButton::clicked, this, [this] {
        // The timers are woken after the toggle, when IsPlaying can already be true. The search
        // starts at the parent because the timer that services the controller belongs to the file
        // view, not to this bar.
        m_preview.TogglePlay();
        if (parentWidget())
            WPlaybackTimer::WakeAll(*parentWidget());
        Refresh();
    });
    FollowSliderInput(
        m_slider, [this](int position) { m_preview.MoveTo(position); },
        [this](int position) { m_preview.MoveTo(position); });
    // No controller has been set yet at this point. The file view sets one and refreshes the bar
    // again through its ShowPanel.
    Refresh();
}

void WPreviewBar::Refresh()
{
    const bool enabled = m_preview.IsEnabled();
    m_play->setEnabled(enabled);
    m_slider->setEnabled(enabled);
    m_play->setIcon(style()->standardIcon(m_preview.IsPlaying() ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
    // While the user holds the handle, a timer refresh must not pull it back to the playing
    // position. The blocker keeps the write from going out as valueChanged, where it could be
    // taken for a user's move.
    if (!m_slider->isSliderDown()) {
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(m_preview.GetPosition());
    }
}

// --- the block view --------------------------------------------------------------------------------------

WTunaraBlockView::WTunaraBlockView(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::WTunaraBlockView>())
{
    m_ui->setupUi(this);
}

WTunaraBlockView::~WTunaraBlockView() = default;

WBlocksTable& WTunaraBlockView::GetTable()
{
    return *m_ui->blocksTable;
}

void WTunaraBlockView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const SBlockViewLayout layout = SBlockViewLayout::For(ClientOf(*this));
    Place(m_ui->caption, layout.caption);
    Place(m_ui->blocksTable, layout.table);
    // Runs after Place, when the table already has its new size.
    m_ui->blocksTable->RecalcLayout();
}

// --- the file view ---------------------------------------------------------------------------------------

WTunaraFileView::WTunaraFileView(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::WTunaraFileView>()), m_controller(WWindowRef::Of(this)),
      m_playback(kPlaybackMilliseconds, [this] { m_controller.Idle(); }, [this] { return m_controller.IsPlaying(); }, this)
{
    m_ui->setupUi(this);
    m_video = new WQTMovieWnd(m_controller, this);
    m_video->State().SetControllerVisible(true);
    m_bar = new WPreviewBar(this);
    m_bar->Preview().SetController(&m_controller);
    // The bar and the video window are placed in the same rectangle, so the bar has to be on top
    // to be seen and clicked.
    m_bar->raise();
    // The toolbox controller that positions and plays the chosen file, serviced while it plays.
    m_controller.CreateController(WWindowRef::Of(this));
    // Comes last because it refreshes m_bar, which must exist and have its controller by then.
    ShowPanel();
}

// Left to Qt, the children would be deleted in the QWidget base destructor, after members such as
// m_controller are gone. Deleting them here also takes them off the parent's child list, so they
// are not deleted twice.
WTunaraFileView::~WTunaraFileView()
{
    // The bar and the video window use the controller: they go before it.
    delete m_bar;
    delete m_video;
}

WBlocksTable& WTunaraFileView::GetTable()
{
    return *m_ui->fileTable;
}

// The setters below change m_panel and then call this, which rewrites all four texts, so the
// labels need no separate tracking of what changed.
void WTunaraFileView::ShowPanel()
{
    m_ui->fileName->setText(QString::fromStdString(m_panel.GetFileName()));
    m_ui->fileLength->setText(QString::fromStdString(m_panel.GetFileLength()));
    m_ui->start->setText(QString::fromStdString(m_panel.GetStart()));
    m_ui->rangeLength->setText(QString::fromStdString(m_panel.GetLength()));
    m_bar->Refresh();
}

void WTunaraFileView::SetFileInfo(const std::string& name, const std::string& lengthText)
{
    m_panel.SetFileInfo(name, lengthText);
    ShowPanel();
}

void WTunaraFileView::ClearFileInfo()
{
    m_panel.ClearFileInfo();
    ShowPanel();
}

void WTunaraFileView::SetBlockRange(const std::string& startText, const std::string& lengthText)
{
    m_panel.SetBlockRange(startText, lengthText);
    ShowPanel();
}

void WTunaraFileView::ClearBlockRange()
{
    m_panel.ClearBlockRange();
    ShowPanel();
}

SFileViewLayout WTunaraFileView::Layout() const
{
    SFileViewTextWidths widths;
    // Each caption is measured with a space added, which leaves a gap before the time next to it.
    // The widest of the three sets the width for all.
    widths.caption = 0;
    for (const QLabel* caption : {m_ui->lengthCaption, m_ui->startCaption, m_ui->rangeLengthCaption})
        widths.caption = std::max(widths.caption, TextWidth(*caption, caption->text() + ' '));
    // The longest time a file shows, in the widest of the digits.
    widths.time = 0;
    // Digits may differ in width, so each is tried in each label's font: 7 gives 77:77:77:77. The
    // template is built anew every time because replace changes it in place. With room for the
    // widest digit, ShowPanel can change a time without a new layout.
    for (char digit = '0'; digit <= '9'; ++digit)
        for (const QLabel* time : {m_ui->fileLength, m_ui->start, m_ui->rangeLength})
            widths.time = std::max(widths.time, TextWidth(*time, QString("00:00:00:00").replace('0', QChar(digit))));
    return SFileViewLayout::For(ClientOf(*this), widths);
}

void WTunaraFileView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const SFileViewLayout layout = Layout();
    Place(m_ui->title, layout.title);
    Place(m_ui->fileTable, layout.table);
    Place(m_ui->fileName, layout.fileName);
    Place(m_ui->lengthCaption, layout.lengthCaption);
    Place(m_ui->fileLength, layout.length);
    // The video window gets the same rectangle as the bar, which was raised above it in the
    // constructor.
    Place(m_video, layout.controller);
    Place(m_bar, layout.controller);
    Place(m_ui->separator, layout.separator);
    Place(m_ui->startCaption, layout.startCaption);
    Place(m_ui->start, layout.start);
    Place(m_ui->rangeLengthCaption, layout.rangeLengthCaption);
    Place(m_ui->rangeLength, layout.rangeLength);
    m_ui->fileTable->RecalcLayout();
}

void WTunaraFileView::paintEvent(QPaintEvent*)
{
    // Computed again instead of stored, so the painted background matches the current size and
    // fonts. The labels are child widgets and draw on top of it.
    const SFileViewLayout layout = Layout();
    QPainter painter(this);
    painter.fillRect(QRect(layout.panel.left, layout.panel.top, layout.panel.Width(), layout.panel.Height()),
                     palette().color(QPalette::Button));
}

// --- the two panes together ------------------------------------------------------------------------------

WBlocksPanes::WBlocksPanes(const SArray<SSequence>* sources, QWidget* parent)
    : QSplitter(Qt::Vertical, parent), m_fileView(new WTunaraFileView), m_blockView(new WTunaraBlockView),
      m_panes(*this, sources)
{
    // addWidget makes the splitter the parent and owner of the views, which were created without
    // one. Both pointers are declared before m_panes and so are already set when its constructor
    // receives this object as its view.
    addWidget(m_fileView);
    addWidget(m_blockView);
    // Index 1 is the block view, which is favoured when the window gains height.
    setStretchFactor(1, 1);
    m_fileView->setMinimumHeight(100);
    m_blockView->setMinimumHeight(25);
    m_fileView->GetTable().SetOwner(&m_panes);
    m_blockView->GetTable().SetOwner(&m_panes);
    m_fileView->GetTable().AttachTableData(&m_panes.FilesData());
    m_blockView->GetTable().AttachTableData(&m_panes.BlocksData());
    // The sizes act as proportions: at a height of 620 the panes get about 220 and 400.
    setSizes({110, 200});
}

WBlocksPanes::~WBlocksPanes()
{
    // m_panes is destroyed before the splitter base deletes the views, so the tables must drop
    // their owner pointers now or they would outlive what they point to.
    m_fileView->GetTable().SetOwner(nullptr);
    m_blockView->GetTable().SetOwner(nullptr);
}

void WBlocksPanes::ShowPanel(const SFileInfoPanel& panel)
{
    m_fileView->SetFileInfo(panel.GetFileName(), panel.GetFileLength());
    m_fileView->SetBlockRange(panel.GetStart(), panel.GetLength());
    m_fileView->GetTable().RepaintChanged();
    m_blockView->GetTable().RepaintChanged();
}

void WBlocksPanes::PreviewMayPlay()
{
    // Waking from the file view reaches both its playback timer and the bar's refresh timer.
    WPlaybackTimer::WakeAll(*m_fileView);
    m_fileView->GetPreviewBar().Refresh();
}

void WBlocksPanes::SetPreviewMovie(SSequence* source)
{
    // A null source gives a null movie, which is still passed on so that the previous preview does
    // not stay loaded.
    const SMovieWrapper* movie = source ? SSequenceMovie::WrapperOf(source->GetMovie()) : nullptr;
    SVideoWindow& video = m_fileView->GetVideoWindow().State();
    video.SetMovie(const_cast<SMovieWrapper*>(movie));
    m_fileView->GetController().ShowSpeakerButton(true);
    // Refreshed last, so the bar's buttons and position are read with the new movie in place.
    m_fileView->GetPreviewBar().Refresh();
}
