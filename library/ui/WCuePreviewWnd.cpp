#include "library/ui/WCuePreviewWnd.h"

#include "media/SMovieEdit.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QStyle>
#include <QToolButton>

WCuePreviewWnd::WCuePreviewWnd(QWidget* parent)
    : QWidget(parent), m_button(new QToolButton(this)), m_position(new QProgressBar(this))
{
    setObjectName("previewPlayer");
    m_button->setObjectName("previewPlayButton");
    m_button->setAutoRaise(true);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_position->setObjectName("previewPosition");
    m_position->setTextVisible(false);
    m_position->setRange(0, 1000);
    m_position->setMaximumHeight(10);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    layout->addWidget(m_position, 1);
    connect(m_button, &QToolButton::clicked, this, [this] {
        if (m_preview)
            m_preview->TogglePlay();
        UpdateState();
    });
    m_timer.setInterval(30);
    connect(&m_timer, &QTimer::timeout, this, &WCuePreviewWnd::Tick);
    UpdateState();
    hide();
}

WCuePreviewWnd::~WCuePreviewWnd() = default;

void WCuePreviewWnd::SetMovie(SMovieEdit* movie)
{
    m_movie = movie;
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
    const bool playing = m_movie && m_movie->IsPlaying();
    m_button->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
    m_button->setToolTip(playing ? tr("Stop") : tr("Play"));
    const int32_t duration = m_movie ? m_movie->GetDuration() : 0;
    m_position->setValue(duration > 0 ? int(int64_t(m_movie->GetTime()) * 1000 / duration) : 0);
}
