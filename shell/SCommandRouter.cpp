/*
 * Decides who answers a command and whether it is enabled. Find looks for a handler of the active
 * window, then for a program-wide one, and otherwise reports whether the current document may
 * answer by default. GetStateIn and ExecuteIn both go through Find, so what is shown as enabled
 * and what runs follow the same order. The document is fetched from the context on each use and
 * may be null.
 */
#include "shell/SCommandRouter.h"

#include "foundation/SBroadcastMessage.h"
#include "foundation/SCore.h"
#include "model/SSequenceDocument.h"

void SCommandRouter::Handle(AppCommandId id, Run run, State state)
{
    // Registering an id again replaces its handler. An empty `state` means the command is enabled
    // as long as the handler is registered.
    m_program[id] = {std::move(run), std::move(state)};
}

void SCommandRouter::HandleIn(EAppWindow window, AppCommandId id, Run run, State state)
{
    m_windows[{window, id}] = {std::move(run), std::move(state)};
}

void SCommandRouter::ForgetWindow(EAppWindow window)
{
    // erase returns the next valid iterator; advancing the erased one would be undefined.
    for (auto it = m_windows.begin(); it != m_windows.end();)
        it = it->first.first == window ? m_windows.erase(it) : std::next(it);
}

void SCommandRouter::Forget(AppCommandId id)
{
    m_program.erase(id);
}

const SCommandRouter::Handler* SCommandRouter::Find(EAppWindow active, const SAppCommand& command, bool& reachable)
{
    reachable = true;
    // Comes before the reach test, so a window's own handler wins over the program's and answers
    // whatever the command's reach is.
    if (const auto own = m_windows.find({active, command.id}); own != m_windows.end())
        return &own->second;
    switch (command.reach) {
    case ECommandReach::kBlocksActive:
        // Only a handler of the active window can serve these commands; a program-wide handler or
        // the document is never tried.
        reachable = false;
        return nullptr;
    case ECommandReach::kTimelineActive:
        if (active != EAppWindow::kTimeline) {
            reachable = false;
            return nullptr;
        }
        break;
    case ECommandReach::kTimelineWindow:
    case ECommandReach::kAnywhere:
        break;
    }
    if (const auto program = m_program.find(command.id); program != m_program.end())
        return &program->second;
    // Without a handler only a document command answers; the Timeline window's own commands
    // need the window.
    reachable = command.documentCode != 0 && command.rule != ECommandRule::kHandler &&
                command.reach != ECommandReach::kTimelineWindow;
    // A null result alone says little: the caller must read `reachable` to know whether the
    // document's default may still apply.
    return nullptr;
}

SCommandState SCommandRouter::GetStateIn(EAppWindow active, AppCommandId id)
{
    SCommandState state;
    const SAppCommand* command = FindAppCommand(id);
    if (!command)
        return state;
    bool reachable = false;
    if (const Handler* handler = Find(active, *command, reachable)) {
        // Enabled is the starting value; the handler's state function can switch it off or set the
        // check mark.
        state.enabled = true;
        if (handler->state)
            handler->state(state);
        return state;
    }
    if (!reachable)
        return state;
    switch (command->rule) {
    case ECommandRule::kEnabled:
        state.enabled = true;
        break;
    case ECommandRule::kDocumentState:
        state = DocumentState(command->documentCode);
        break;
    case ECommandRule::kNotInBlocks: {
        // With no active window, or with the Blocks window active, the command stays disabled even
        // if the document would allow it.
        if (m_context.CurrentDocument() && active != EAppWindow::kNone && active != EAppWindow::kBlocks)
            state = DocumentState(command->documentCode);
        break;
    }
    case ECommandRule::kProjectOpen: {
        SSequenceDocument* document = m_context.CurrentDocument();
        // An open document is not enough; it must also have a sequence.
        state.enabled = document && document->GetSequence();
        break;
    }
    case ECommandRule::kHandler:
        break;
    }
    return state;
}

bool SCommandRouter::ExecuteIn(EAppWindow active, AppCommandId id)
{
    const SAppCommand* command = FindAppCommand(id);
    // The state is worked out afresh at the moment of running, so a command that has become
    // disabled does nothing and gives false.
    if (!command || !GetStateIn(active, id).enabled)
        return false;
    bool reachable = false;
    if (const Handler* handler = Find(active, *command, reachable)) {
        // The handler may replace itself while it runs (a window it opens registers its own).
        const Run run = handler->run;
        if (run)
            run();
        return true;
    }
    RunDefault(*command);
    return true;
}

void SCommandRouter::RunDefault(const SAppCommand& command)
{
    SSequenceDocument* document = m_context.CurrentDocument();
    // The command is dropped silently while blocking; ExecuteIn still returns true, because the
    // command counted as enabled.
    if (command.notWhileBlocking && document && document->IsBlocking())
        return;
    DocumentCommand(command.documentCode);
    // Sent after the command has run, so listeners see the selection it left.
    if (command.announceSelection)
        if (SCore* core = GetCore())
            core->Broadcast(MSG_SELECTION_CHANGED, 0);
}

SCommandState SCommandRouter::DocumentState(int32_t code)
{
    SCommandState state;
    SSequenceDocument* document = m_context.CurrentDocument();
    if (!document)
        return state;
    bool enabled = false;
    bool checkable = false;
    int32_t check = 0;
    if (document->GetCommandState(code, enabled, checkable, check)) {
        state.enabled = enabled;
        state.checkable = checkable;
        // The check value is a number, and any nonzero one counts as checked, but only for a
        // checkable command: checkable false with check 1 gives unchecked.
        state.checked = checkable && check != 0;
        return state;
    }
    // Asked only when the document's first query doesn't know the code. The order around &&
    // matters: the call fills `enabled` before it is read, and a code unknown here too stays
    // disabled.
    state.enabled = document->GetEditCommandState(code, enabled) && enabled;
    return state;
}

void SCommandRouter::DocumentCommand(int32_t code)
{
    if (SSequenceDocument* document = m_context.CurrentDocument())
        document->DoCommand(code, {}, -1);
}
