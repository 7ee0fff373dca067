/*
 * Runs undo and redo by moving owned actions between the backs of two deques. CUndoManager looks
 * up the owner's CActionManager and forwards the request; that one checks the count, moves the
 * actions and calls the owner's callback last, so the callback sees the finished stacks. Until a
 * manager is installed, a substitute that registers nobody answers instead.
 */
#include "foundation/CUndoManager.h"

#include <algorithm>

namespace {

/** Keeps no history: an owner never registers, so Do, Undo and Redo are refused. */
class CNoUndoManager final : public CUndoManager
{
public:
    // Ignoring registration is enough: the list of managers stays empty, so the inherited Find
    // returns null and requests take their refusal path.
    void Register(SUndoOwner, uint32_t, SUndoCallback) override {}
};

// Not owned: whoever installs a manager must keep it alive until it is replaced or reset.
CUndoManager* g_undoManager = nullptr;

} // namespace

CUndoManager& GetUndoManager()
{
    static CNoUndoManager none;
    return g_undoManager ? *g_undoManager : none;
}

void SetUndoManager(CUndoManager* manager)
{
    g_undoManager = manager;
}

// ---------------------------------------------------------------------------------------------
// CActionManager

CActionManager::CActionManager(CUndoManager* manager, SUndoOwner owner, SUndoCallback callback, uint32_t depth)
    : m_manager(manager), m_owner(owner), m_callback(std::move(callback)), m_depth(depth)
{
}

void CActionManager::Do(std::unique_ptr<CAction> action)
{
    // This also runs for a null action, so Do(nullptr) just ends the newest step. An action that
    // came back through Redo was closed when undone and is not closed again.
    if (!m_undo.empty() && !m_undo.back()->IsClosed())
        m_undo.back()->Close();
    if (action) {
        m_redo.clear();
        // With depth 3 and A B C held, adding D deletes A. Undoing all that is left then stops
        // after A, not at the saved state before it, so the saved index becomes -1, which no count
        // equals.
        if (!m_undo.empty() && m_undo.size() >= m_depth) {
            m_savedIndex = -1;
            m_undo.pop_front();
        }
        m_undo.push_back(std::move(action));
    }
    Notify(SUndoMessage::Do, 1);
}

bool CActionManager::Undo(int32_t count, bool keep)
{
    if (!CanUndo(count))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        // The action leaves the stack before its Undo runs, so the undo count already excludes it
        // during that call. Without keep it is destroyed at the end of the pass.
        std::unique_ptr<CAction> action = std::move(m_undo.back());
        m_undo.pop_back();
        if (!action->IsClosed())
            action->Close();
        action->Undo();
        if (keep)
            m_redo.push_back(std::move(action));
    }
    Notify(SUndoMessage::Undo, keep ? 1 : 0);
    return true;
}

bool CActionManager::DropNewest()
{
    if (m_undo.empty())
        return false;
    // The action is destroyed without Close or Undo, and the callback is not told.
    m_undo.pop_back();
    return true;
}

bool CActionManager::Redo(int32_t count)
{
    if (!CanRedo(count))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        // The back is the action undone last: undoing two of A B C leaves C B here, so B is redone
        // before C.
        std::unique_ptr<CAction> action = std::move(m_redo.back());
        m_redo.pop_back();
        action->Redo();
        m_undo.push_back(std::move(action));
    }
    Notify(SUndoMessage::Redo, count);
    return true;
}

void CActionManager::ClearStack(bool redo, int32_t count)
{
    auto& stack = redo ? m_redo : m_undo;
    // On the redo stack the front is the action undone first, so the ones left can still be redone
    // in order. A count beyond the size just empties the stack.
    for (int32_t i = 0; i < count && !stack.empty(); ++i)
        stack.pop_front();
}

void CActionManager::Forget()
{
    // Must come before the clearing, since IsModified compares with the undo count. Afterwards
    // that count is 0: an index of 0 reads as unmodified, -1 as modified.
    m_savedIndex = IsModified() ? -1 : 0;
    m_undo.clear();
    m_redo.clear();
}

bool CActionManager::AnyAction(const std::function<bool(const CAction&)>& test) const
{
    return std::any_of(m_undo.begin(), m_undo.end(), [&](const auto& a) { return test(*a); }) ||
           std::any_of(m_redo.begin(), m_redo.end(), [&](const auto& a) { return test(*a); });
}

void CActionManager::Notify(SUndoMessage message, intptr_t argument)
{
    if (m_callback)
        m_callback(m_owner, SUndoNotification{m_manager, message, argument, IsModified()});
}

void CActionManager::SetDepth(uint32_t depth)
{
    // Sizes are unsigned, so this test also keeps the subtraction from wrapping.
    if (m_undo.size() > depth)
        ClearStack(false, int32_t(m_undo.size() - depth));
    if (m_redo.size() > depth)
        ClearStack(true, int32_t(m_redo.size() - depth));
    m_depth = depth;
    if (m_savedIndex >= 0 && uint32_t(m_savedIndex) >= depth)
        m_savedIndex = -1;
}

std::string CActionManager::GetActionName(bool redo, int32_t depth) const
{
    const auto& stack = redo ? m_redo : m_undo;
    if (depth < 0 || size_t(depth) >= stack.size())
        return std::string();
    // Depth counts from the back: with A B C, 0 names C and 2 names A.
    return stack[stack.size() - 1 - size_t(depth)]->GetName();
}

// ---------------------------------------------------------------------------------------------
// CUndoManager

CActionManager* CUndoManager::Find(SUndoOwner owner) const
{
    // Managers are held by pointer, so a result stays valid while other owners register, until its
    // own owner is unregistered.
    for (const auto& manager : m_managers)
        if (manager->GetOwner() == owner)
            return manager.get();
    return nullptr;
}

void CUndoManager::Register(SUndoOwner owner, uint32_t depth, SUndoCallback callback)
{
    // A known owner keeps its stacks, trimmed to the new depth, and gets no second manager, so
    // Find's first hit is the only one.
    if (CActionManager* manager = Find(owner)) {
        manager->SetCallback(std::move(callback));
        manager->SetDepth(depth);
        return;
    }
    m_managers.push_back(std::make_unique<CActionManager>(this, owner, std::move(callback), depth));
}

bool CUndoManager::Unregister(SUndoOwner owner)
{
    const auto it = std::find_if(m_managers.begin(), m_managers.end(),
                                 [owner](const auto& m) { return m->GetOwner() == owner; });
    if (it == m_managers.end())
        return false;
    m_managers.erase(it);
    return true;
}

bool CUndoManager::Do(SUndoOwner owner, std::unique_ptr<CAction> action)
{
    CActionManager* manager = Find(owner);
    // The refused action dies with the parameter. One that came through Submit has already been
    // performed, so its change stays without an undo step.
    if (manager == nullptr)
        return false;
    manager->Do(std::move(action));
    return true;
}

bool CUndoManager::Undo(SUndoOwner owner, int32_t count, bool keep)
{
    CActionManager* manager = Find(owner);
    return manager && manager->Undo(count, keep);
}

bool CUndoManager::CanUndo(SUndoOwner owner, int32_t count) const
{
    const CActionManager* manager = Find(owner);
    return manager && manager->CanUndo(count);
}

bool CUndoManager::Redo(SUndoOwner owner, int32_t count)
{
    CActionManager* manager = Find(owner);
    return manager && manager->Redo(count);
}

bool CUndoManager::CanRedo(SUndoOwner owner, int32_t count) const
{
    const CActionManager* manager = Find(owner);
    return manager && manager->CanRedo(count);
}

void CUndoManager::ForgetHistoriesWhere(const std::function<bool(const CAction&)>& test)
{
    // One match empties both stacks of that owner, not just the matching action, and no callback
    // is made.
    for (const auto& manager : m_managers)
        if (manager->AnyAction(test))
            manager->Forget();
}

std::string CUndoManager::GetActionName(SUndoOwner owner, bool redo, int32_t depth) const
{
    const CActionManager* manager = Find(owner);
    return manager ? manager->GetActionName(redo, depth) : std::string();
}
