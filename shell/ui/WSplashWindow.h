// The splash window of start-up: the splash picture with the maker's and the product's names, two
// notices, the version and one status line that the core writes while the program loads. Its timing
// is SSplashTimer's; the window deletes itself when it goes, and nobody else deletes it. From Show
// until it goes it is the current splash window and takes the core's status text. The application
// makes it once the core has started and deletes it, if it has not gone yet, before the core ends:
// the window never outlives the core it is given.
#pragma once

#include "media/SMovie.h"
#include "shell/SSplashTimer.h"

#include <QBasicTimer>
#include <QImage>
#include <QWidget>

class STonvaleCore;

/** The face the splash's texts are drawn in: Arial where it is installed, else the first of its
    metric-compatible TrueType clones that is, else the desktop's own face (`desktopFamily`). Naming
    an Arial that is not there would leave the pick to the font configuration's substitutes, which
    may be a Type 1 font that is slow to open. */
QString SplashFontFamily(const QStringList& installedFamilies, const QString& desktopFamily);

class WSplashWindow final : public QWidget, private SSplashTimer::Window
{
    Q_OBJECT
public:
    /** The window rectangle and the status line's rectangle. */
    static constexpr QRect kWindowRect{0, 0, 450, 391};
    static constexpr QRect kStatusRect{QPoint(50, 372), QPoint(449, 390)};
    static constexpr QRect kVersionRect{QPoint(0, 372), QPoint(49, 390)};

    /** The picture the window shows (LoadPicture). */
    static constexpr int kPictureId = 223;

    /** The window of the core's start-up: its user prefs choose the start-up sound and its status
        text goes to the status line while the window is current. */
    explicit WSplashWindow(STonvaleCore& core);
    /** With its picture read already (the start-up reads it on another thread meanwhile). */
    WSplashWindow(STonvaleCore& core, QImage picture);
    ~WSplashWindow() override;

    /** Shows the window centred over the main window (the screen while that is hidden), paints it at
        once, starts the start-up sound and makes it the current splash window. From then until it
        goes, the first modal window the program shows ends it at once. */
    bool Show();
    /** Keeps the text and repaints the status line at once. */
    void SetStatusText(const QString& text);
    /** The program is ready: the window goes now or when its minimum time is up. */
    void Hide() { m_timer.Hide(); }

    /** The current splash window, none when there is none. */
    static WSplashWindow* Current();

    const QString& StatusText() const { return m_status; }
    const SSplashTimer& Timer() const { return m_timer; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    /** A modal window (a question, a message, a file dialog) about to show ends the splash first,
        so that the splash never covers it. */
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StartTimer(int milliseconds) override;
    void StopTimer() override;
    void CaptureAndActivate() override;
    void Destroy() override;
    /** No longer the current splash window: the core's status text goes elsewhere. */
    void StopBeingCurrent();

    STonvaleCore& m_core;
    SSplashTimer m_timer{*this};
    QBasicTimer m_basicTimer;
    QImage m_picture;
    QString m_firstNotice;
    QString m_secondNotice;
    QString m_version;
    QString m_status;
    SMovie m_sound;
    bool m_destroying = false;
};
