// The one dispatcher of the main window's commands. A menu item, a key or a tool-bar button names a
// command id (shell/SAppCommands.h); the router decides who answers it from the active child window
// and runs it, and answers its state (enabled, check mark, text) for the menus and buttons, which
// ask again on every tick of the main window. A command that is disabled when it is asked to run
// does not run, whatever sent it.
//
// Who answers, in order: a handler registered for the active child window (the Blocks window's
// Select All, Delete key and Close File); then the command's reach (SAppCommands.h); a
// handler registered for the program; else, for a command with a document code, the project's
// current sequence document (its DoCommand, its GetCommandState then GetEditCommandState).
//
// Windows and dialogs hook in with one line each, e.g.
//     router.Handle(kCommandOptions, [] { RunOptionsSheet(); });
// A handler without a state function is enabled whenever it is reachable.
#pragma once

#include "shell/SAppCommands.h"

#include <functional>
#include <map>
#include <string>
#include <utility>

class SSequenceDocument;

/** What a menu item or button shows for a command. */
struct SCommandState
{
    bool enabled = false;
    bool checkable = false;
    bool checked = false;
    std::string text;  // empty: the table's text
};

/** What the router asks of the program about its windows and the project. */
class SCommandContext
{
public:
    virtual ~SCommandContext() = default;
    /** The main window's active child window. */
    virtual EAppWindow ActiveWindow() = 0;
    /** The project's current sequence document; null without a project. */
    virtual SSequenceDocument* CurrentDocument() = 0;
};

class SCommandRouter
{
public:
    using Run = std::function<void()>;
    using State = std::function<void(SCommandState&)>;

    explicit SCommandRouter(SCommandContext& context) : m_context(context) {}

    /** The program's handler of the id (replacing one registered before). */
    void Handle(AppCommandId id, Run run, State state = {});
    /** The handler of the id while the window is the active child (replacing one before). */
    void HandleIn(EAppWindow window, AppCommandId id, Run run, State state = {});
    /** Forgets every handler of the window (it went away). */
    void ForgetWindow(EAppWindow window);
    /** Forgets the program's handler of the id. */
    void Forget(AppCommandId id);

    /** The state of the command now: disabled for an unknown id or one nobody answers. */
    SCommandState GetState(AppCommandId id) { return GetStateIn(m_context.ActiveWindow(), id); }
    /** Runs the command when it is enabled now; false when it did not run. */
    bool Execute(AppCommandId id) { return ExecuteIn(m_context.ActiveWindow(), id); }
    /** The same, asked and run as if the window were the active child: a window's own tool bar
        sends its commands to that window, whichever child is active. */
    SCommandState GetStateIn(EAppWindow window, AppCommandId id);
    bool ExecuteIn(EAppWindow window, AppCommandId id);

    /** The document state of the code on the current document: disabled without a project or
        for a code the document does not know. */
    SCommandState DocumentState(int32_t code);
    /** Runs the document command on the current document (nothing without a project). */
    void DocumentCommand(int32_t code);

private:
    struct Handler
    {
        Run run;
        State state;
    };
    /** The handler that answers the id now; null when the document default applies or nobody. */
    const Handler* Find(EAppWindow active, const SAppCommand& command, bool& reachable);
    void RunDefault(const SAppCommand& command);

    SCommandContext& m_context;
    std::map<AppCommandId, Handler> m_program;
    std::map<std::pair<EAppWindow, AppCommandId>, Handler> m_windows;
};
