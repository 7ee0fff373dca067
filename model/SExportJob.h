// The items of one export: the files to write, each with its name and its time range of the
// soundtrack (the whole, the selection, one per block, or one per run of touching blocks), and the
// writing of them one after the other. The document's export (SDocumentExport) makes a job, which
// asks it for the soundtrack, the items' names and the writing of each item.
#pragma once

#include "foundation/SFileSpec.h"
#include "foundation/SRange.h"

#include <cstdint>
#include <string>
#include <vector>

class SDocumentExport;
class SQTExportComponent;

/** One file to write. */
struct SExportItem
{
    bool done = false;
    std::string name;   // the file name without extension
    SRange range;       // sample positions of the soundtrack
    SFileSpec file;     // the file written (filled by the export)
};

/** The items of one export and their writing. */
class SExportJob
{
public:
    /** Save flags of one item. */
    enum : uint32_t { kAskForFile = 16, kAdvanced = 32 };
    /** Modes of ExportItems. */
    enum : int { kSilent = 0, kAsk = 1, kAskAdvanced = 2 };

    /** The items of the export's document, written through `component` (not owned; none: the
        media layer's dialog decides the format). */
    explicit SExportJob(SDocumentExport& exporter, SQTExportComponent* component = nullptr)
        : m_exporter(exporter), m_component(component) {}

    /** The whole soundtrack: from 0 to the last sample of the document's display length, named
        FullExportName. */
    SExportItem& AddFullItem();
    /** A segment named SegmentExportName (range first, range length). */
    SExportItem& AddSegmentItem(const SRange& range, bool unique = false);
    /** Appends the items of the segmenting mode over the current sequence; the number of items in
        the job. */
    int32_t BuildItems(int32_t segmenting);
    /** One line per item: "EXPORT_DESCRIPTION_STRING_MESSAGE" with its name and length. */
    std::string DescribeItems() const;
    /** Writes every item in order (mode kSilent, kAsk or kAskAdvanced); 0, or the first failure's
        code (which stops the loop; -128 when the user cancelled a dialog). */
    int ExportItems(int mode);

    std::vector<SExportItem>& Items() { return m_items; }
    const std::vector<SExportItem>& Items() const { return m_items; }
    SFileSpec& Folder() { return m_folder; }
    void SetSegments(bool on) { m_segments = on; }
    void SetUniqueNames(bool on) { m_uniqueNames = on; }
    SQTExportComponent* GetComponent() const { return m_component; }

private:
    SDocumentExport& m_exporter;
    SFileSpec m_folder;                         // empty unless one was chosen
    SQTExportComponent* m_component = nullptr;  // not owned; none: the media layer's dialog decides
    bool m_segments = false;
    bool m_uniqueNames = false;
    std::vector<SExportItem> m_items;
};
