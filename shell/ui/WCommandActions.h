// The main window's commands as QActions: one action per command id of the vocabulary
// (shell/SAppCommands.h) with its text and keys, added to the main window so that its keys work
// from every child window; the main menu, the context menus and the Timeline tool bar are made of
// them. Every action runs through the router, and its state (enabled, check mark, text) is asked of
// the router on every tick of the main window and as a menu opens.
#pragma once

#include "shell/SCommandRouter.h"

#include <QObject>
#include <QPoint>

#include <map>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;
class WOrvToolBar;

class WCommandActions : public QObject
{
    Q_OBJECT
public:
    /** Makes the actions; their keys belong to `window` (the main window). */
    WCommandActions(SCommandRouter& router, QWidget& window);

    /** The action of the id; null for an id without one. */
    QAction* Action(AppCommandId id) const;
    /** Fills the menu bar with the main menu. */
    void BuildMainMenu(QMenuBar& bar);
    /** A new context menu (204, 205 or 453), owned by the parent. */
    QMenu* MakeContextMenu(int menu, QWidget* parent);
    /** Opens a new context menu with its top left corner at the point on the screen, owned by the
        parent until it closes; its commands run as the menu bar's (for the active child window). */
    QMenu* PopupContextMenu(int menu, QWidget* parent, QPoint screenPoint);
    /** Fills the tool bar with the Timeline window's buttons: pictures, tool tips with their keys,
        states asked and commands run as the Timeline window's (whichever child is active). */
    void FillTimelineToolBar(WOrvToolBar& bar);
    /** The recent files shown as entries 57616 and up (full paths, newest first). */
    void SetRecentFiles(const std::vector<std::string>& files);
    /** Asks the router for the state of every action. */
    void UpdateStates();

    /** The key texts of a command as Qt reads them (for tests). */
    static std::vector<std::string> KeyTexts(const SAppCommand& command);

signals:
    /** Every state was asked again (the tool bars follow). */
    void StatesUpdated();

private:
    void Run(AppCommandId id);
    void Update(QAction& action, AppCommandId id);
    void AddEntries(QMenu& menu, const std::vector<SMenuEntry>& entries, bool context);

    SCommandRouter& m_router;
    QWidget& m_window;
    std::map<AppCommandId, QAction*> m_actions;
    std::vector<std::pair<QAction*, AppCommandId>> m_contextActions;  // context-menu copies
    std::vector<QAction*> m_recent;                                    // 57616 ...
    std::vector<std::string> m_recentFiles;
    QAction* m_recentSeparator = nullptr;
};
