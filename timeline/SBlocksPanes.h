// The Blocks window's two tables working together, without their windows: choosing a file in the file
// table shows its blocks in the blocks table and its name and length in the panel, and gives its
// movie to the preview; choosing blocks selects their range in the source, sets the preview's play
// range and shows the range in the panel; a double click plays. The tables follow the program's
// broadcasts: a changed source is laid out again, and the block selected on the timeline marks the
// blocks that may follow it.
#pragma once

#include "foundation/SMessageListener.h"
#include "timeline/SBlocksTable.h"
#include "timeline/SBlocksViews.h"

#include <cstdint>

class SMovieController;

class SBlocksPanes : public SBlocksTableOwner, public SMessageListener
{
public:
    /** What the panes' windows do. */
    class View
    {
    public:
        virtual ~View() = default;
        virtual SBlocksTable& FileTable() = 0;
        virtual SBlocksTable& BlocksTable() = 0;
        /** A table's cells changed: lay out and paint again. */
        virtual void RelayoutFiles() = 0;
        virtual void RelayoutBlocks() = 0;
        /** The panel's texts changed. */
        virtual void ShowPanel(const SFileInfoPanel& panel) = 0;
        /** The preview's controller (none). */
        virtual SMovieController* Preview() = 0;
        /** The preview shows the source's movie (none: nothing). */
        virtual void SetPreviewMovie(SSequence* source) = 0;
        /** The preview was told to play or stop. */
        virtual void PreviewMayPlay() {}
    };

    /** The sources are the sequence manager's (not owned; none lists nothing). */
    SBlocksPanes(View& view, const SArray<SSequence>* sources);
    ~SBlocksPanes() override;

    STableDataFiles& FilesData() { return m_files; }
    STableDataSequence& BlocksData() { return m_blocks; }
    /** The source the blocks table shows; none. */
    SSequence* GetShownSource() const { return m_blocks.GetSequence(); }
    /** Chooses the source in the file table (as a click would); none clears the choice. */
    void ShowSource(SSequence* source);
    /** The file table's first chosen source; none. */
    SSequence* GetChosenSource() const;

    // --- the window's commands --------------------------------------------------------------------------
    /** Select All: every block of the shown file is selected. It is enabled while the file has a
        block. */
    bool CanSelectAllBlocks() const { return m_blocks.GetCount() > 0; }
    void SelectAllBlocks();
    /** Play/Stop: the preview plays from where it stands, or stops; nothing without a preview.
        Whether it plays now. */
    bool TogglePreview();

    // --- SBlocksTableOwner ------------------------------------------------------------------------------
    void ShowFileInfo(int32_t n) override;
    void ShowBlockRange(int32_t first, int32_t last) override;
    void MoveControllerTo(int32_t t) override;
    void PlayController(int32_t first, int32_t last) override;

    // --- broadcasts -------------------------------------------------------------------------------------
    bool HandleSequenceUnlisted(intptr_t sequence) override;
    bool HandleSequenceChanged(intptr_t sequence) override;
    bool HandleSelectionChanged(intptr_t sequence) override;

    const SFileInfoPanel& Panel() const { return m_panel; }

private:
    View& m_view;
    STableDataFiles m_files;
    STableDataSequence m_blocks;
    SFileInfoPanel m_panel;
};
