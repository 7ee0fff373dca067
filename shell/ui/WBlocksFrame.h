// The "Block Window": the open sound files and the blocks of the chosen one (the timeline's Blocks
// views, once they are placed in it), the sound files dropped on it, and its commands while it is
// the active child. Its rules are SBlocksFrame's; closing it only hides it.
#pragma once

#include "shell/SBlocksFrame.h"
#include "shell/ui/WChildFrame.h"

#include <memory>

class QLabel;
class SCommandRouter;

class WBlocksFrame : public WChildFrame
{
    Q_OBJECT
public:
    WBlocksFrame(QMdiArea& client, SCommandRouter& router);
    ~WBlocksFrame() override;

    /** The source the window shows (the last listed one); none. */
    SSequence* GetShownSource() const { return m_shown; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void ShowSource(SSequence* source);

    SCommandRouter& m_router;
    QLabel* m_file = nullptr;
    SSequence* m_shown = nullptr;
    std::unique_ptr<SBlocksFrame> m_rules;
};
