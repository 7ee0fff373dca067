/*
 * Creates the QActions and builds the menus and the Timeline tool bar from the command tables. A
 * triggered action goes through Run to the router, after which UpdateStates asks for the states
 * again and emits StatesUpdated, which refreshes the tool bar. The main menu shares the actions in
 * m_actions, while context menus get copies tracked in m_contextActions for as long as they live.
 * The recent-file actions exist from the start and are only shown, hidden and renamed.
 */
#include "shell/ui/WCommandActions.h"

#include "shell/ui/WOrvToolBar.h"

#include <QAction>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace {

QList<QKeySequence> KeysOf(const SAppCommand& command)
{
    QList<QKeySequence> keys;
    for (const char* key : command.keys)
        keys.push_back(QKeySequence::fromString(QString::fromUtf8(key), QKeySequence::PortableText));
    return keys;
}

} // namespace

WCommandActions::WCommandActions(SCommandRouter& router, QWidget& window)
    : QObject(&window), m_router(router), m_window(window)
{
    for (const SAppCommand& command : GetAppCommands()) {
        // The recent files take a run of ids, not one, so the loop below makes their actions.
        if (command.id == kCommandRecentFile)
            continue;
        auto* action = new QAction(command.text ? QString::fromUtf8(command.text) : QString::number(command.id), &window);
        action->setObjectName(QStringLiteral("cmd%1").arg(command.id));
        action->setShortcuts(KeysOf(command));
        action->setShortcutContext(Qt::WindowShortcut);
        if (command.toolTip)
            action->setToolTip(QString::fromUtf8(command.toolTip));
        const AppCommandId id = command.id;
        connect(action, &QAction::triggered, this, [this, id] { Run(id); });
        window.addAction(action);  // its keys work wherever the focus is in the window
        m_actions[id] = action;
    }
    for (int i = 0; i < kRecentFileCount; ++i) {
        auto* action = new QAction(&window);
        // Slot i has the id kCommandRecentFile + i. It stays hidden until SetRecentFiles gives it
        // a file.
        const AppCommandId id = AppCommandId(kCommandRecentFile + i);
        action->setObjectName(QStringLiteral("cmd%1").arg(id));
        action->setVisible(false);
        connect(action, &QAction::triggered, this, [this, id] { Run(id); });
        m_recent.push_back(action);
        m_actions[id] = action;
    }
}

QAction* WCommandActions::Action(AppCommandId id) const
{
    // A lookup with operator[] would insert a null action, which UpdateStates would then
    // dereference.
    const auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

// Calls itself for submenus, passing `context` down, so a submenu of a context menu gets copies
// too. An entry without text of its own must name a known command, because its text is then read
// from that command.
void WCommandActions::AddEntries(QMenu& menu, const std::vector<SMenuEntry>& entries, bool context)
{
    for (const SMenuEntry& entry : entries) {
        switch (entry.kind) {
        case SMenuEntry::kSeparator:
            menu.addSeparator();
            break;
        case SMenuEntry::kSubmenu: {
            QMenu* sub = menu.addMenu(QString::fromUtf8(entry.text));
            AddEntries(*sub, entry.entries, context);
            connect(sub, &QMenu::aboutToShow, this, &WCommandActions::UpdateStates);
            break;
        }
        case SMenuEntry::kRecentFiles:
            for (QAction* action : m_recent)
                menu.addAction(action);
            m_recentSeparator = menu.addSeparator();
            // Hidden until there are files to set apart; SetRecentFiles shows it.
            m_recentSeparator->setVisible(false);
            break;
        case SMenuEntry::kCommand:
            // In the main menu an entry without its own text uses the shared action, and so shows
            // its keys. One with its own text gets a copy, since changing the shared action's text
            // would change it everywhere.
            if (!context && !entry.text) {
                menu.addAction(Action(entry.id));
                break;
            }
            // A context menu's own copy: its text may differ, it has no keys of its own.
            const SAppCommand* command = FindAppCommand(entry.id);
            auto* copy = new QAction(QString::fromUtf8(entry.text ? entry.text : command->text), &menu);
            copy->setObjectName(QStringLiteral("ctx%1").arg(entry.id));
            const AppCommandId id = entry.id;
            connect(copy, &QAction::triggered, this, [this, id] { Run(id); });
            // The menu owns the copy and deletes it with itself. The entry must then leave
            // m_contextActions, or the next UpdateStates would use a dangling pointer. By now the
            // pointer is only compared, not followed.
            connect(copy, &QObject::destroyed, this, [this, copy] {
                std::erase_if(m_contextActions, [copy](const auto& p) { return p.first == copy; });
            });
            m_contextActions.emplace_back(copy, id);
            menu.addAction(copy);
            break;
        }
    }
}

void WCommandActions::BuildMainMenu(QMenuBar& bar)
{
    for (const SMenuEntry& top : GetMainMenu()) {
        QMenu* menu = bar.addMenu(QString::fromUtf8(top.text));
        AddEntries(*menu, top.entries, false);
        connect(menu, &QMenu::aboutToShow, this, &WCommandActions::UpdateStates);
    }
    // The separator exists only now, so a list set before the menu was built is applied again.
    SetRecentFiles(m_recentFiles);
}

QMenu* WCommandActions::MakeContextMenu(int menu, QWidget* parent)
{
    const SMenuEntry& entry = GetContextMenu(menu);
    auto* popup = new QMenu(QString::fromUtf8(entry.text), parent);
    AddEntries(*popup, entry.entries, true);
    connect(popup, &QMenu::aboutToShow, this, &WCommandActions::UpdateStates);
    return popup;
}

QMenu* WCommandActions::PopupContextMenu(int menu, QWidget* parent, QPoint screenPoint)
{
    QMenu* popup = MakeContextMenu(menu, parent);
    // The menu deletes itself once closed, and popup() returns without waiting for that, so a
    // caller must not keep the returned pointer beyond the closing.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->popup(screenPoint);
    return popup;
}

void WCommandActions::FillTimelineToolBar(WOrvToolBar& bar)
{
    std::vector<WOrvToolBar::Item> items;
    int image = 0;
    for (AppCommandId id : GetTimelineToolBar()) {
        // An id of 0 becomes an empty item and uses up no picture: the ids 5, 0, 7 get picture 0,
        // none and picture 1. An id without a command still takes its picture, so the later ones
        // keep their places.
        if (id == 0) {
            items.push_back({});
            continue;
        }
        const SAppCommand* command = FindAppCommand(id);
        items.push_back({id, image++, command ? QString::fromStdString(ToolBarTip(*command)) : QString()});
    }
    bar.SetButtons(items);
    // State and execution both name the Timeline window, unlike Update and Run, which leave the
    // choice of window to the router.
    bar.SetStateProvider([this](int id) {
        const SCommandState state = m_router.GetStateIn(EAppWindow::kTimeline, AppCommandId(id));
        return WOrvToolBar::State{state.enabled, state.checkable && state.checked};
    });
    connect(&bar, &WOrvToolBar::CommandInvoked, this, [this](int id) {
        m_router.ExecuteIn(EAppWindow::kTimeline, AppCommandId(id));
        UpdateStates();
    });
    connect(this, &WCommandActions::StatesUpdated, &bar, &WOrvToolBar::RefreshStates);
    bar.RefreshStates();
}

void WCommandActions::SetRecentFiles(const std::vector<std::string>& files)
{
    // BuildMainMenu passes m_recentFiles itself, which makes this a harmless self-assignment. The
    // whole list is kept, though only the first kRecentFileCount files get a slot.
    m_recentFiles = files;
    for (int i = 0; i < kRecentFileCount; ++i) {
        QAction* action = m_recent[size_t(i)];
        const bool shown = size_t(i) < files.size();
        action->setVisible(shown);
        // The first slot with "/clips/a.avi" reads "&1 a.avi", so the digit is its menu key.
        if (shown)
            action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(QString::fromStdString(files[size_t(i)])).fileName()));
    }
    if (m_recentSeparator)
        m_recentSeparator->setVisible(!files.empty());
}

// Check marks are set with setChecked, which does not emit triggered, so refreshing a state never
// runs the command. An empty text from the router leaves the action's present text alone.
void WCommandActions::Update(QAction& action, AppCommandId id)
{
    const SCommandState state = m_router.GetState(id);
    action.setEnabled(state.enabled);
    // Comes before setChecked, since a check mark shows only on a checkable action.
    if (action.isCheckable() != state.checkable)
        action.setCheckable(state.checkable);
    if (state.checkable)
        action.setChecked(state.checked);
    if (!state.text.empty())
        action.setText(QString::fromStdString(state.text));
}

void WCommandActions::Run(AppCommandId id)
{
    m_router.Execute(id);
    // What the command changed shows at once, not at the next tick.
    UpdateStates();
}

void WCommandActions::UpdateStates()
{
    for (const auto& [id, action] : m_actions)
        if (action->isVisible() || id < kCommandRecentFile || id >= kCommandRecentFile + kRecentFileCount)
            Update(*action, id);
    for (const auto& [action, id] : m_contextActions)
        Update(*action, id);
    emit StatesUpdated();
}

// Goes through the same KeysOf as the actions, so the texts show what Qt made of the table's keys.
std::vector<std::string> WCommandActions::KeyTexts(const SAppCommand& command)
{
    std::vector<std::string> texts;
    for (const QKeySequence& key : KeysOf(command))
        texts.push_back(key.toString(QKeySequence::PortableText).toStdString());
    return texts;
}
