// The main frame: a multiple-document window holding the Timeline, Blocks and Movie child windows,
// with the program's menus and keys (WCommandActions over the command router). Its 100 ms timer
// (id 12) does the deferred work of each tick, asks every command's state again, and looks at the
// mounted volumes every tenth.
#pragma once

#include "shell/SCommandRouter.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QMdiArea;
class QMdiSubWindow;
class STonvaleCore;
class WCommandActions;

class WTunaraMainFrame : public QMainWindow, public SCommandContext
{
    Q_OBJECT
public:
    /** The frame of the core's windows: its commands and ticks work with the core's parts (the
        library and update managers only once the core has made them). */
    explicit WTunaraMainFrame(STonvaleCore& core, QWidget* parent = nullptr);
    ~WTunaraMainFrame() override;

    QMdiArea* Client() const { return m_client; }
    SCommandRouter& Router() { return m_router; }
    WCommandActions& Actions() { return *m_actions; }

    /** Which of the program's windows a child window is (set by the child frames). */
    static void SetWindowKind(QMdiSubWindow& child, EAppWindow kind);
    /** The child window that is active (the last one activated while the main window is not). */
    EAppWindow ActiveWindow() override;
    /** The current project's current sequence document, through the hook; none without one. */
    SSequenceDocument* CurrentDocument() override { return m_currentDocument ? m_currentDocument() : nullptr; }
    void SetCurrentDocumentHook(std::function<SSequenceDocument*()> hook) { m_currentDocument = std::move(hook); }
    /** Asked when the window is closed: false keeps it (the user cancelled a save question). */
    void SetCloseQuestion(std::function<bool()> question) { m_closeQuestion = std::move(question); }
    /** Called on every tick after the deferred messages (the child windows' idle updates). */
    void SetTickHook(std::function<void()> hook) { m_tickHook = std::move(hook); }

protected:
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    STonvaleCore& m_core;
    QMdiArea* m_client = nullptr;
    SCommandRouter m_router{*this};
    WCommandActions* m_actions = nullptr;
    std::function<SSequenceDocument*()> m_currentDocument;
    std::function<void()> m_tickHook;
    std::function<bool()> m_closeQuestion;
    static constexpr int kVolumeCheckTicks = 10;
    int m_idleTimer = 0;
    int m_ticks = 0;
    bool m_inTick = false;
};
