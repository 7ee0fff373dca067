// The main frame: a multiple-document window holding the Timeline, Blocks and Movie child windows.
// Its 100 ms timer (id 12) does the deferred work of each tick, and looks at the mounted volumes
// every tenth.
#pragma once

#include <QMainWindow>

class QMdiArea;

class WMainFrame : public QMainWindow
{
    Q_OBJECT
public:
    explicit WMainFrame(QWidget* parent = nullptr);

    QMdiArea* Client() const { return m_client; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    QMdiArea* m_client = nullptr;
    static constexpr int kVolumeCheckTicks = 10;
    int m_idleTimer = 0;
    int m_ticks = 0;
};
