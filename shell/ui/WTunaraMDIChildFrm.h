// The base of the main window's three child windows (Timeline, Blocks, Movie): placed from the
// rectangle saved in the App record or from the default layout when first shown, its rectangle
// stored back when it goes, no close box, and the transport of its video window's controller.
#pragma once

#include "shell/SAppCommands.h"

#include <QMdiSubWindow>

#include <functional>

class SPrefsApp;
struct SRect;
class SMovieController;
class SPrefsCore;
class WVideoWnd;

class WTunaraMDIChildFrm : public QMdiSubWindow
{
    Q_OBJECT
public:
    /** A child window of the kind, added to the main window's client area; its content is set
        with setWidget. Its rectangle is kept in the App record of `prefs`. */
    WTunaraMDIChildFrm(EAppWindow kind, const QString& title, QMdiArea& client, SPrefsCore& prefs);
    ~WTunaraMDIChildFrm() override;

    EAppWindow Kind() const { return m_kind; }
    /** The App record's rectangle of this window (client coordinates). */
    SRect& SavedRect();
    /** Places the window from its saved rectangle or its default one in the client area. */
    void Place();
    /** Moves the window to its default rectangle for the client area itself (Arrange Windows). */
    void Arrange();
    /** Shown, not minimised, and made the active child. */
    void RestoreAndActivate();

    /** What closing the window does instead of hiding it (the Timeline window's project). */
    void SetCloseHandler(std::function<void()> handler) { m_onClose = std::move(handler); }
    /** Opens a context menu (its number) at a point on the screen: a right click anywhere in the
        content of a window that has one (ContextMenuOfWindow) asks for it at the click. */
    void SetContextMenuHandler(std::function<void(int, QPoint)> handler) { m_contextMenu = std::move(handler); }

    /** The video window whose controller the transport drives (not owned). */
    void SetVideoWindow(WVideoWnd* video) { m_video = video; }
    WVideoWnd* GetVideoWindow() const { return m_video; }
    virtual SMovieController* GetController();
    void Play();
    void PlayFromStart();
    bool TogglePlay();
    void Stop();
    bool IsPlaying();
    void MoveTime(int32_t delta);

protected:
    /** Blocks and Movie only hide; the Timeline window asks the application. */
    void closeEvent(QCloseEvent* event) override;
    /** A right click (or the menu key) in the content that no control inside took. */
    void contextMenuEvent(QContextMenuEvent* event) override;
    /** The App preference record. */
    SPrefsApp& AppPrefs() const;

private:
    EAppWindow m_kind;
    QMdiArea& m_client;
    SPrefsCore& m_prefs;
    WVideoWnd* m_video = nullptr;
    std::function<void()> m_onClose;
    std::function<void(int, QPoint)> m_contextMenu;
};
