/*
 * Passes choices between the two tables, the panel and the preview. A pick in the file table comes
 * back as ShowFileInfo, which swaps the sequence in m_blocks; a pick in the blocks table comes
 * back as ShowBlockRange, which selects samples in that sequence. The change and selection
 * handlers compare the sender with the shown sequence to decide whether to lay the blocks out
 * again.
 */
#include "timeline/SBlocksPanes.h"

#include "foundation/SBroadcastMessage.h"
#include "foundation/SampleTime.h"
#include "media/SMovieController.h"
#include "model/SSequence.h"

SBlocksPanes::SBlocksPanes(View& view, const SArray<SSequence>* sources) : m_view(view), m_files(sources) {}

SBlocksPanes::~SBlocksPanes() = default;

SSequence* SBlocksPanes::GetChosenSource() const
{
    SBlocksTable& table = m_view.FileTable();
    return m_files.GetItem(table.FindNextSelected(0));
}

void SBlocksPanes::ShowSource(SSequence* source)
{
    m_view.RelayoutFiles();
    const int32_t n = m_files.NumberOf(source);
    if (n == 0) {
        m_view.FileTable().ClearSelection();
        ShowFileInfo(0);
    } else {
        // A last of 0 means the one cell n; the table itself reports a new choice through
        // ShowFileInfo.
        m_view.FileTable().SelectRange(n, 0);
    }
}

void SBlocksPanes::ShowFileInfo(int32_t n)
{
    SSequence* source = m_files.GetItem(n);
    if (!m_blocks.SetSequence(source))
        return;
    m_view.RelayoutBlocks();
    m_view.BlocksTable().ClearSelection();
    m_view.SetPreviewMovie(source);
    // Clearing the table's selection can call ShowBlockRange, so the panel's range is blanked
    // after it.
    m_panel.ClearBlockRange();
    if (source)
        m_panel.SetFileInfo(source->GetName(), FormatSampleTime(source->GetDuration()));
    else
        m_panel.ClearFileInfo();
    m_view.ShowPanel(m_panel);
}

void SBlocksPanes::ShowBlockRange(int32_t first, int32_t last)
{
    const SElementBasic* from = m_blocks.GetItem(first);
    const SElementBasic* to = m_blocks.GetItem(last);
    if (!from)
        return;
    // Blocks 2 to 4 give the span from the start of block 2 to the end of block 4; without an end
    // block, the first block's own end is used.
    const SRange range(from->first, to ? to->last : from->last);
    m_blocks.GetSequence()->Select(range, false, false);
    if (SMovieController* preview = m_view.Preview())
        preview->SetPlayRange(range.first, range.last);
    m_panel.SetBlockRange(FormatSampleTime(range.first), FormatSampleTime(m_blocks.GetSequence()->GetSelection().GetLength()));
    m_view.ShowPanel(m_panel);
}

void SBlocksPanes::SelectAllBlocks()
{
    if (CanSelectAllBlocks())
        m_view.BlocksTable().SelectAll();
}

bool SBlocksPanes::TogglePreview()
{
    SMovieController* preview = m_view.Preview();
    const bool playing = preview && preview->TogglePlay();
    m_view.PreviewMayPlay();
    return playing;
}

void SBlocksPanes::MoveControllerTo(int32_t t)
{
    if (SMovieController* preview = m_view.Preview())
        preview->SetTime(t);
}

void SBlocksPanes::PlayController(int32_t first, int32_t last)
{
    // A negative last, as a double click on a file sends, becomes Play(0, 0).
    if (SMovieController* preview = m_view.Preview())
        preview->Play(last < 0 ? 0 : first, last < 0 ? 0 : last);
    m_view.PreviewMayPlay();
}

bool SBlocksPanes::HandleSequenceUnlisted(intptr_t sequence)
{
    const auto* source = reinterpret_cast<const SSequence*>(sequence);
    if (source && source->HasBits(SSequence::kListed)) {
        m_view.RelayoutFiles();
        m_view.FileTable().ClearSelection();
        // ClearSelection reports only when a cell was selected, so the blocks are emptied here as
        // well.
        ShowFileInfo(0);
    }
    return true;
}

bool SBlocksPanes::HandleSequenceChanged(intptr_t sequence)
{
    if (sequence != 0 && sequence == MessageParam(m_blocks.GetSequence()))
        m_view.RelayoutBlocks();
    return true;
}

bool SBlocksPanes::HandleSelectionChanged(intptr_t sequence)
{
    // Selections in the shown sequence, such as ShowBlockRange makes, are passed over; only
    // another sequence's selection moves the tracked block.
    if (sequence != 0 && sequence != MessageParam(m_blocks.GetSequence())) {
        m_blocks.TrackCurrentBlock(reinterpret_cast<const SSequence*>(sequence));
        m_view.RelayoutBlocks();
    }
    return true;
}
