// What the Blocks window decides, without the window: a source listed for it brings the window up
// (making an empty project first when none is open), dropped files open as sources except project
// files, and a sound file closes only while no element of the project uses it. Of its two panes
// one is the active view (the file view at first, then the one that last had the focus); F6 and
// Shift+F6 make the other one active, and Close File is offered only while the file view is.
#pragma once

#include "foundation/SMessageListener.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class SSequence;
class SSequenceManagerCore;

class SBlocksFrame : public SMessageListener
{
public:
    /** The two panes, in their order from the top. */
    enum class EPane : uint8_t { kFiles, kBlocks };

    /** `sources`: the core's sequence manager part, whose sources the window shows, opens and
        closes; `show`: the window is restored and made active; `listed`: a source was listed for it
        (after `show`), `unlisted`: one left it. */
    SBlocksFrame(SSequenceManagerCore& sources, std::function<void()> show, std::function<void(SSequence*)> listed,
                 std::function<void(SSequence*)> unlisted);
    ~SBlocksFrame() override;

    bool HandleSequenceListed(intptr_t sequence) override;
    bool HandleSequenceUnlisted(intptr_t sequence) override;

    /** Opens the dropped files as listed sources, in order; a project file (".seq" in any case)
        is refused with the text "Can't drop ... Open it as a project instead." for each; an
        empty name is skipped, and a file that does not open is reported by the open. The texts
        of the refusals. */
    std::vector<std::string> DropFiles(const std::vector<std::string>& files);
    /** Closes the source unless an element of the project's current or timeline soundtrack uses
        it ("QM_CANT_CLOSE_FILE"); then the current document's undo history goes. True when it
        closed. */
    bool CloseFile(SSequence* source);

    /** The pane that is the active view. */
    EPane GetActivePane() const { return m_activePane; }
    /** The focus went into the pane: it becomes the active view. */
    void PaneFocused(EPane pane) { m_activePane = pane; }
    /** F6 (next) and Shift+F6 (previous): the pane after or before the active one, going round,
        becomes the active view; the pane to give the focus to. */
    EPane NextPane();
    EPane PreviousPane();
    /** Close File is enabled while the file view is the active view and a file is chosen in it. */
    bool CanCloseFile(const SSequence* chosen) const { return m_activePane == EPane::kFiles && chosen; }

private:
    SSequenceManagerCore& m_sources;
    std::function<void()> m_show;
    std::function<void(SSequence*)> m_listed;
    std::function<void(SSequence*)> m_unlisted;
    EPane m_activePane = EPane::kFiles;
};
