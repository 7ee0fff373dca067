/*
 * Gives the cue preview a small player with a play/stop button and a position bar. The preview
 * hands over its movie through SetMovie, which shows the window and starts a timer; each tick lets
 * the preview do its work and then redraws button and position. The button only calls the
 * preview's transport.
 */
#include "foundation/ui/WWindowRef.h"
#include "library/ui/WCuePreviewWnd.h"

#include "media/SMovieEdit.h"
#include "media/ui/WQTMovieWnd.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QStyle>
#include <QToolButton>

WCuePreviewWnd::WCuePreviewWnd(QWidget* parent)
    : QWidget(parent), m_controller(WWindowRef::Of(this)), m_video(new WQTMovieWnd(m_controller, this)),
      m_bar(new QWidget(this)), m_button(new QToolButton(m_bar)), m_position(new QProgressBar(m_bar))
{
    setObjectName("previewPlayer");
    m_video->setObjectName("previewMovie");
    // The bar lies over the movie window: a preview has sound only, no picture to show.
    m_bar->setAutoFillBackground(true);
    m_button->setObjectName("previewPlayButton");
    m_button->setAutoRaise(true);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_position->setObjectName("previewPosition");
    m_position->setTextVisible(false);
    m_position->setRange(0, 1000);
    m_position->setMaximumHeight(10);
    auto* layout = new QHBoxLayout(m_bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    layout->addWidget(m_position, 1);
    connect(m_button, &QToolButton::clicked, this, [this] {
        if (m_preview)
            m_preview->TogglePlay();
        UpdateState();
    });
    // The toolbox controller that plays the preview movie.
    m_controller.CreateController(WWindowRef::Of(this));
    // Runs only while a movie is set, about 33 times a second.
    m_timer.setInterval(30);
    connect(&m_timer, &QTimer::timeout, this, &WCuePreviewWnd::Tick);
    UpdateState();
    hide();
}

WCuePreviewWnd::~WCuePreviewWnd()
{
    // The movie window uses the controller: it goes first.
    delete m_video;
}

SMovieController* WCuePreviewWnd::GetController()
{
    // Without a controller instance callers get null, and UpdateState reads the movie instead.
    return m_controller.GetControllerInstance() ? &m_controller : nullptr;
}

QSize WCuePreviewWnd::sizeHint() const
{
    return m_bar->sizeHint();
}

QSize WCuePreviewWnd::minimumSizeHint() const
{
    return m_bar->minimumSizeHint();
}

void WCuePreviewWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_video->setGeometry(rect());
    m_bar->setGeometry(rect());
}

void WCuePreviewWnd::SetMovie(SMovieEdit* movie)
{
    m_movie = movie;
    m_video->State().SetMovie(movie);
    setVisible(movie != nullptr);
    if (movie)
        m_timer.start();
    else
        m_timer.stop();
    UpdateState();
}

void WCuePreviewWnd::Tick()
{
    if (m_preview)
        m_preview->Service();
    UpdateState();
}

void WCuePreviewWnd::UpdateState()
{
    // The player can be null when there is neither controller nor movie, so each use below checks
    // m_movie first.
    const SMovieEdit* player = GetController() ? &m_controller : m_movie;
    const bool playing = m_movie && player->IsPlaying();
    m_button->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
    m_button->setToolTip(playing ? tr("Stop") : tr("Play"));
    const int32_t duration = m_movie ? player->GetDuration() : 0;
    // Scaled to the bar's range of 1000: time 3000 of 12000 gives 250. The product is taken in 64
    // bits because times above 2147483 would overflow 32, and a duration of 0 shows an empty bar.
    m_position->setValue(duration > 0 ? int(int64_t(player->GetTime()) * 1000 / duration) : 0);
}
