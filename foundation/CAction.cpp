/*
 * Turns name ids into the names of undoable steps and runs newly made actions: Submit performs the
 * action, then passes its ownership to the installed undo manager and returns that manager's
 * answer.
 */
#include "foundation/CAction.h"

#include "foundation/CUndoManager.h"

namespace {

// The program's names of undoable steps, ids kActionNameBase + 1 upward.
const char* const kActionNames[] = {
    "Add Marker",  "Move Marker",  "Delete Marker", "Change Marker",      "Add Volume",
    "Move Volume", "Delete Volume", "Add Blocks",   "Cut",                "Paste",
    "Clear",       "Move Edit",    "Move Block",    "Razor Block",        "Extend Block",
    "Join Blocks", "Corvio",       "Duplicate Sequence", "Blocks Settings", "Smooth",
    "Flex Razor",  "Rename Block", "Change Crossfade", "Fade Options",
};

}  // namespace

std::string LoadActionName(uint32_t nameId)
{
    // The subtraction is unsigned, so an id below the base wraps and needs its own test; 51376
    // gives kind 1 (entry 0), 51399 kind 24, the last.
    const uint32_t kind = nameId - kActionNameBase;
    if (nameId <= kActionNameBase || kind > std::size(kActionNames))
        return std::string();
    return kActionNames[kind - 1];
}

CAction::CAction(SUndoOwner owner, uint32_t nameId, bool submitOnPerform)
    : m_owner(owner), m_submitOnPerform(submitOnPerform), m_nameId(nameId)
{
    if (nameId != 0)
        m_name = LoadActionName(nameId);
}

bool CAction::Submit(std::unique_ptr<CAction> action)
{
    if (action == nullptr)
        return false;
    action->Perform();
    if (!action->m_submitOnPerform)
        return false;
    // Read beforehand, because the moved pointer may already be empty when the call's other
    // argument is evaluated.
    const SUndoOwner owner = action->m_owner;
    return GetUndoManager().Do(owner, std::move(action));
}
