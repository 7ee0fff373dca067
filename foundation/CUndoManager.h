// Undo history per owner. CUndoManager keeps one CActionManager per registered owner; each keeps an
// undo stack and a redo stack of owned actions (newest at the back), trims the oldest action when
// its depth is reached, and after every Do, Undo and Redo tells the owner's callback what happened
// and whether the owner now differs from its saved state (the saved index: the undo count at which
// the owner is unmodified, 0 at registration, -1 once the action leading to it was trimmed).
// Requests the history cannot serve (an owner that never registered, more undos or redos than a
// stack holds) are refused with false and change nothing. User-interface thread only.
#pragma once

#include "foundation/CAction.h"
#include "platform/StInstalled.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class CUndoManager;

/** What happened to a history; the names are those the notifications were once registered under. */
enum class SUndoMessage {
    Do,     // "UndoManager:Do"
    Undo,   // "UndoManager:Undo"
    Redo,   // "UndoManager:Redo"
};

struct SUndoNotification
{
    CUndoManager* manager = nullptr;   // the global undo manager
    SUndoMessage message = SUndoMessage::Do;
    intptr_t argument = 0;             // Do: 1; Undo: the keep flag; Redo: the count
    bool modified = false;             // saved index != undo count
};

using SUndoCallback = std::function<void(SUndoOwner, const SUndoNotification&)>;

class CActionManager
{
public:
    CActionManager(CUndoManager* manager, SUndoOwner owner, SUndoCallback callback, uint32_t depth);
    virtual ~CActionManager() = default;
    CActionManager(const CActionManager&) = delete;
    CActionManager& operator=(const CActionManager&) = delete;

    /** Closes the newest open action, then (with an action) clears the redo stack, trims the oldest
        when the depth is reached and keeps the action; notifies Do in every case. */
    virtual void Do(std::unique_ptr<CAction> action);
    /** Undoes the newest count actions, keeping them for redo when keep is set. False (nothing
        changed, nothing told) when the undo stack holds fewer than count. */
    virtual bool Undo(int32_t count, bool keep);
    /** Forgets the newest action without undoing it (a step that changed nothing); false when
        the undo stack is empty. */
    bool DropNewest();
    virtual bool CanUndo(int32_t count) const { return count >= 0 && GetUndoCount() >= count; }
    /** Redoes the newest count undone actions. False when the redo stack holds fewer. */
    virtual bool Redo(int32_t count);
    virtual bool CanRedo(int32_t count) const { return count >= 0 && GetRedoCount() >= count; }
    /** Deletes up to count actions from the oldest end of the undo (redo false) or redo stack. */
    virtual void ClearStack(bool redo, int32_t count);
    virtual void Notify(SUndoMessage message, intptr_t argument);

    /** Deletes every action of both stacks; the owner stays as modified as it was. */
    void Forget();
    /** True when the test picks an action of either stack. */
    bool AnyAction(const std::function<bool(const CAction&)>& test) const;
    /** Trims both stacks from their oldest ends to n; a saved index at n or above becomes -1. */
    void SetDepth(uint32_t depth);
    void SetCallback(SUndoCallback callback) { m_callback = std::move(callback); }
    /** The name of the action depth places below the newest of a stack; empty when there is none. */
    std::string GetActionName(bool redo, int32_t depth) const;

    SUndoOwner GetOwner() const { return m_owner; }
    uint32_t GetDepth() const { return m_depth; }
    int32_t GetUndoCount() const { return int32_t(m_undo.size()); }
    int32_t GetRedoCount() const { return int32_t(m_redo.size()); }
    int32_t GetSavedIndex() const { return m_savedIndex; }
    bool IsModified() const { return m_savedIndex != GetUndoCount(); }

private:
    CUndoManager* m_manager;
    SUndoOwner m_owner;
    std::deque<std::unique_ptr<CAction>> m_undo;
    std::deque<std::unique_ptr<CAction>> m_redo;
    SUndoCallback m_callback;
    int32_t m_savedIndex = 0;
    uint32_t m_depth;
};

class CUndoManager
{
public:
    CUndoManager() = default;
    virtual ~CUndoManager() = default;
    CUndoManager(const CUndoManager&) = delete;
    CUndoManager& operator=(const CUndoManager&) = delete;

    /** A new history for the owner, or, for a known owner, a new callback and depth. */
    virtual void Register(SUndoOwner owner, uint32_t depth, SUndoCallback callback);
    /** Deletes the owner's history; false when it had none. */
    virtual bool Unregister(SUndoOwner owner);
    /** Hands the action to the owner's history; false (the action deleted) for an unknown owner. */
    virtual bool Do(SUndoOwner owner, std::unique_ptr<CAction> action);
    virtual bool Undo(SUndoOwner owner, int32_t count, bool keep);
    virtual bool CanUndo(SUndoOwner owner, int32_t count) const;
    virtual bool Redo(SUndoOwner owner, int32_t count);
    virtual bool CanRedo(SUndoOwner owner, int32_t count) const;
    /** The name of an action on the owner's undo (redo false) or redo stack; empty when none. */
    std::string GetActionName(SUndoOwner owner, bool redo, int32_t depth) const;

    /** Forgets the history of every owner one of whose actions (to undo or to redo) the test
        picks; such an owner keeps its registration. An action that refers to something about to
        go must not outlive it. */
    void ForgetHistoriesWhere(const std::function<bool(const CAction&)>& test);

    /** The owner's history, none when it never registered. */
    CActionManager* Find(SUndoOwner owner) const;

private:
    std::vector<std::unique_ptr<CActionManager>> m_managers;
};

/** The installed undo manager: the program's (made at start-up), or by default one that keeps no
    history (it registers no owner, so every request is refused). */
CUndoManager& GetUndoManager();
/** Installs the undo manager (not owned); none restores the default. */
void SetUndoManager(CUndoManager* manager);

/** Installs an undo manager for its lifetime and restores the previous one after. */
using StUndoManager = StInstalled<CUndoManager, GetUndoManager, SetUndoManager>;
