// What the Blocks window decides, without the window: a source listed for it brings the window up
// (making an empty project first when none is open), dropped files open as sources except project
// files, and a sound file closes only while no element of the project uses it.
#pragma once

#include "foundation/SMessageListener.h"

#include <functional>
#include <string>
#include <vector>

class SSequence;
class SSequenceManagerCore;

class SBlocksFrame : public SMessageListener
{
public:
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

private:
    SSequenceManagerCore& m_sources;
    std::function<void()> m_show;
    std::function<void(SSequence*)> m_listed;
    std::function<void(SSequence*)> m_unlisted;
};
