/*
 * Listens for sequence messages and passes listed and unlisted sources on to the window through
 * three callbacks, each of which may be empty. It also opens dropped files, guards the closing of
 * sources that the project still uses, and tracks the active pane. Dropped files go to the
 * sequence manager with the kListed bit, the same bit the message handlers test before they tell
 * the window.
 */
#include "shell/SBlocksFrame.h"

#include "foundation/SBroadcastMessage.h"
#include "foundation/SCore.h"
#include "foundation/SMessageDialogBase.h"
#include "model/SSequence.h"
#include "model/SSequenceManager.h"
#include "model/SSequenceManagerCore.h"
#include "shell/SApplication.h"

#include <algorithm>
#include <cctype>

SBlocksFrame::SBlocksFrame(SSequenceManagerCore& sources, std::function<void()> show,
                           std::function<void(SSequence*)> listed, std::function<void(SSequence*)> unlisted)
    : m_sources(sources), m_show(std::move(show)), m_listed(std::move(listed)), m_unlisted(std::move(unlisted))
{
    // Paired with RemoveListener in the destructor; without that the core would keep a pointer to
    // a destroyed listener.
    if (SCore* core = GetCore())
        core->AddListener(this);
}

SBlocksFrame::~SBlocksFrame()
{
    if (SCore* core = GetCore())
        core->RemoveListener(this);
}

bool SBlocksFrame::HandleSequenceListed(intptr_t parameter)
{
    SSequence* sequence = MessageObject<SSequence>(parameter);
    if (!sequence || !sequence->HasBits(SSequence::kListed))
        return true;
    // The project comes first, so the window is shown and the source added with a project already
    // open, unless none could be made.
    if (!GetCurrentProject())
        if (SApplication* app = GetTheApp())
            app->NewProject();
    if (m_show)
        m_show();
    if (m_listed)
        m_listed(sequence);
    return true;
}

bool SBlocksFrame::HandleSequenceUnlisted(intptr_t parameter)
{
    SSequence* sequence = MessageObject<SSequence>(parameter);
    // The source must still carry kListed when this message arrives, or the window is not told to
    // drop it.
    if (sequence && sequence->HasBits(SSequence::kListed) && m_unlisted)
        m_unlisted(sequence);
    return true;
}

std::vector<std::string> SBlocksFrame::DropFiles(const std::vector<std::string>& files)
{
    std::vector<std::string> refusals;
    for (const std::string& file : files) {
        // Any length of path opens: the file system takes long paths, and one that does not
        // open is reported by the open like any other.
        if (file.empty())
            continue;
        if (UpperExtension(file) == "SEQ") {
            const std::string name = SFileSpec(file).GetName();
            refusals.push_back("Can't drop \"" + name + "\" in this window.\nOpen it as a project instead.");
            continue;
        }
        (void)m_sources.GetSequenceManager().OpenSource(SFileSpec(file), SSequence::kListed);
    }
    return refusals;
}

bool SBlocksFrame::CloseFile(SSequence* source)
{
    if (!source)
        return false;
    if (WSequenceDoc* project = GetCurrentProject()) {
        // Both documents are checked, as the current one need not be the timeline; a source used
        // in either must stay open.
        for (SSequence* soundtrack :
             {project->GetCurrentDocument().GetSequence(), project->GetTimelineDocument().GetSequence()})
            if (soundtrack && soundtrack->AnyElementUsesSource(source)) {
                HandOff<SMessageDialogBase>().ShowMessage("QM_CANT_CLOSE_FILE", kMessageInformation, std::string(),
                                                          std::string());
                return false;
            }
    }
    m_sources.GetSequenceManager().CloseSource(source);
    // The project is fetched again after the source has closed, and its undo history is reset only
    // if there still is one.
    if (WSequenceDoc* project = GetCurrentProject())
        project->ResetUndo(true);
    return true;
}

namespace {
constexpr int kPaneCount = 2;
} // namespace

SBlocksFrame::EPane SBlocksFrame::NextPane()
{
    m_activePane = EPane((int(m_activePane) + 1) % kPaneCount);
    return m_activePane;
}

SBlocksFrame::EPane SBlocksFrame::PreviousPane()
{
    // Adding the pane count before subtracting keeps the value from going negative: from pane 0,
    // (0 + 2 - 1) % 2 is 1, whereas -1 % 2 would be -1 in C++.
    m_activePane = EPane((int(m_activePane) + kPaneCount - 1) % kPaneCount);
    return m_activePane;
}
