// The splash window of start-up: the splash picture with the maker's and the product's names, two
// notices, the version and one status line that the core writes while the program loads. Its timing
// is SSplashTimer's; the window deletes itself when it goes, and nobody else deletes it. While it
// exists it is the current splash window and takes the core's status text.
#pragma once

#include "media/SMovie.h"
#include "shell/SSplashTimer.h"

#include <QBasicTimer>
#include <QImage>
#include <QWidget>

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

    WSplashWindow();
    /** With its picture read already (the start-up reads it on another thread meanwhile). */
    explicit WSplashWindow(QImage picture);
    ~WSplashWindow() override;

    /** Shows the window centred over the main window (the screen while that is hidden), paints it at
        once, starts the start-up sound and makes it the current splash window. */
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

private:
    void StartTimer(int milliseconds) override;
    void StopTimer() override;
    void CaptureAndActivate() override;
    void Destroy() override;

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
