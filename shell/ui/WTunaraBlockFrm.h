// The "Block Window": the open sound files and the blocks of the chosen one (the timeline's Blocks
// views), the sound files dropped on it, and its commands while it is the active child (Close File,
// the Delete key, Select All for the shown file's blocks, Play/Stop for the preview, F6 and
// Shift+F6 between its two panes). Its rules are SBlocksFrame's and SBlocksPanes'; closing it only
// hides it.
#pragma once

#include "shell/SBlocksFrame.h"
#include "shell/ui/WTunaraMDIChildFrm.h"

#include <memory>

class SCommandRouter;
class SPrefsCore;
class SSequenceManagerCore;
class WBlocksPanes;

class WTunaraBlockFrm : public WTunaraMDIChildFrm
{
    Q_OBJECT
public:
    /** Shows the sources of the core's sequence manager part. */
    WTunaraBlockFrm(QMdiArea& client, SCommandRouter& router, SSequenceManagerCore& sources, SPrefsCore& prefs);
    ~WTunaraBlockFrm() override;

    /** The source chosen in the file table; none. */
    SSequence* GetShownSource() const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void ShowSource(SSequence* source);
    /** The focus went to the widget (anywhere in the program): a pane it is in becomes active. */
    void FollowFocus(QWidget* now);
    /** The pane's table takes the focus. */
    void FocusPane(SBlocksFrame::EPane pane);

    SCommandRouter& m_router;
    WBlocksPanes* m_panes = nullptr;
    std::unique_ptr<SBlocksFrame> m_rules;
};
