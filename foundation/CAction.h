// One undoable change. An action belongs to an owner (a document); it is open from its making until
// the next action is done for the same owner or until it is undone, then closed. Subclasses keep
// what they need to undo and redo the change (a memento of the sequence, a copy of a marker list).
// The name comes from the program's table of action names by id. User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

/** Who an undo history belongs to (a document); compared, never dereferenced. */
using SUndoOwner = const void*;

/** The first id of the action names: the name of kind k has the id kActionNameBase + k. */
constexpr uint32_t kActionNameBase = 51375;

/** The action name of an id ("Add Marker" for 51376 ...); empty for an id without a name. */
std::string LoadActionName(uint32_t nameId);

class CAction
{
public:
    /** An open action; the name is looked up when the id is not 0. */
    CAction(SUndoOwner owner, uint32_t nameId, bool submitOnPerform);
    virtual ~CAction() = default;
    CAction(const CAction&) = delete;
    CAction& operator=(const CAction&) = delete;

    /** Performs the action (Perform) and, when it submits on perform, hands it to the global undo
        manager's Do for its owner. True when a manager keeps it; otherwise it is deleted here. */
    static bool Submit(std::unique_ptr<CAction> action);

    /** The action's own step when it is submitted; nothing by default. */
    virtual void Perform() {}
    virtual void Undo() { m_undone = true; }
    virtual void Redo() { m_undone = false; }
    virtual void Close() { m_closed = true; }
    virtual bool IsUndone() const { return m_undone; }

    bool IsClosed() const { return m_closed; }
    SUndoOwner GetOwner() const { return m_owner; }
    uint32_t GetNameId() const { return m_nameId; }
    const std::string& GetName() const { return m_name; }

private:
    SUndoOwner m_owner;
    bool m_submitOnPerform;
    bool m_closed = false;
    bool m_undone = false;
    uint32_t m_nameId;
    std::string m_name;
};
