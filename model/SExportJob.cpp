/*
 * Builds the list of files an export is to write and then has them written one by one. BuildItems
 * turns a segmenting mode into items whose names come from the exporter, DescribeItems lists them
 * as text, and ExportItems passes each to the exporter's SaveExportItem. All three work on
 * m_items, so the items have to be added before they are described or written.
 */
#include "model/SExportJob.h"

#include "foundation/SStringDatabase.h"
#include "foundation/STextFormat.h"
#include "foundation/SampleTime.h"
#include "model/SDocumentExport.h"
#include "model/SElementBasic.h"
#include "model/SExport.h"
#include "model/SSequence.h"

#include <algorithm>

namespace {

constexpr int32_t kMinSelectionLength = 4410;  // a tenth of a second: a shorter selection gives no file

} // namespace

SExportItem& SExportJob::AddFullItem()
{
    SExportItem item;
    item.name = m_exporter.FullExportName();
    // The content exactly: its last sample is the display length's last.
    item.range = SRange(0, m_exporter.GetDisplayLength() - 1);
    m_items.push_back(std::move(item));
    // The reference points into m_items and goes stale when a further item makes the vector grow.
    return m_items.back();
}

SExportItem& SExportJob::AddSegmentItem(const SRange& range, bool unique)
{
    (void)unique;  // names are made unique when the file is written
    SExportItem item;
    item.name = m_exporter.SegmentExportName(range.first, range.GetLength());
    item.range = SRange(range.first, range.last);
    m_items.push_back(std::move(item));
    return m_items.back();
}

int32_t SExportJob::BuildItems(int32_t segmenting)
{
    SSequence* sequence = m_exporter.GetSequence();
    switch (segmenting) {
    case SExportSettings::kFull:
        AddFullItem();
        break;
    case SExportSettings::kSelection:
        // Strictly longer: 4410 samples give no item, 4411 give one.
        if (sequence && sequence->GetSelection().GetLength() > kMinSelectionLength)
            AddSegmentItem(sequence->GetSelection());
        break;
    case SExportSettings::kAtBlocks:
        for (int32_t i = 1; sequence && i <= sequence->CountElements(); ++i)
            AddSegmentItem(*sequence->GetElement(i));
        break;
    case SExportSettings::kAtSilence: {
        const int32_t count = sequence ? sequence->CountElements() : 0;
        SRange run;
        // Elements 0-99, 100-199 and 250-299 give two items: 100 - 99 - 1 is 0, so the second
        // extends the run to 199, while 250 - 199 - 1 is 50 and closes it. This relies on the
        // elements coming in order of their starts.
        for (int32_t i = 1; i <= count; ++i) {
            const SElementBasic& e = *sequence->GetElement(i);
            if (i == 1)
                run = SRange(e.first, e.last);
            else if (e.first - run.last - 1 < 1)  // touches or overlaps the run
                run.last = std::max(run.last, e.last);
            else {
                AddSegmentItem(run);
                run = SRange(e.first, e.last);
            }
        }
        // The loop adds a run only when the next one starts, so the last is still pending here.
        if (count > 0)
            AddSegmentItem(run);
        break;
    }
    default:
        break;
    }
    return int32_t(m_items.size());
}

std::string SExportJob::DescribeItems() const
{
    const std::string format = GetMessageText("EXPORT_DESCRIPTION_STRING_MESSAGE");
    std::string text;
    for (const SExportItem& item : m_items)
        text += FormatText(format, {item.name, FormatSampleTime(item.range.GetLength())});
    return text;
}

int SExportJob::ExportItems(int mode)
{
    const uint32_t flags = mode == kAsk ? uint32_t(kAskForFile) : mode == kAskAdvanced ? uint32_t(kAdvanced) : 0u;
    for (SExportItem& item : m_items) {
        // A name that cleaning left empty would make a hidden ".wav".
        const std::string name = item.name.empty() ? std::string("Soundtrack") : item.name;
        item.file = m_folder;
        if (item.file.IsSet())
            item.file.SetFolderAndName(m_folder.GetFolderPath(), name);
        if (m_uniqueNames)
            item.file.MakeUniqueName();
        // A failure returns at once: earlier items keep done set, while this one and the later
        // ones do not get it.
        if (const int code = m_exporter.SaveExportItem(flags, item.range, name, item.file, m_component))
            return code;
        item.done = true;
    }
    return 0;
}
