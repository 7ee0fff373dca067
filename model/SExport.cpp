// Export planning: settings, naming templates and the items of a job.
#include "model/SExport.h"

#include "foundation/SStringDatabase.h"
#include "foundation/STextFormat.h"
#include "foundation/SampleTime.h"
#include "model/SSequence.h"
#include "model/SSequenceDocument.h"

#include <cctype>
#include <cstdio>

namespace {

constexpr int32_t kMinSelectionLength = 4410;  // a tenth of a second: a shorter selection gives no file

std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsRefusedInFileName(char c)
{
    switch (c) {
    case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|': return true;
    default: return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    }
}

} // namespace

int32_t SExportSettings::SampleRateOf(int32_t quality)
{
    switch (quality) {
    case kQuality22k: return 22050;
    case kQuality48k: return 48000;
    default: return 44100;
    }
}

SExportSettings& TheExportSettings()
{
    static SExportSettings settings;
    return settings;
}

std::string GetDefaultExportTemplate()
{
    return "#SN - #BN [#SM;#SS;#SF]";
}

bool SExportNaming::IsValidTemplate(const std::string& text)
{
    return text.find_first_of("\\/:*?\"<>|") == std::string::npos;
}

std::string SExportToken::ValueText() const
{
    char buffer[24];
    switch (kind) {
    case kNumber: std::snprintf(buffer, sizeof buffer, "%d", number); return buffer;
    case kTwoDigits: std::snprintf(buffer, sizeof buffer, "%02d", number); return buffer;
    default: return text.empty() ? defaultText : text;
    }
}

std::vector<SExportToken> MakeExportTokens(const SExportNaming& naming)
{
    auto number = [](const char* token, int32_t value) {
        return SExportToken{token, SExportToken::kTwoDigits, value, std::string(), std::string()};
    };
    return {
        SExportToken{"#SN", SExportToken::kText, 0, naming.sourceName, "Source Name"},
        SExportToken{"#BN", SExportToken::kText, 0, naming.blockName, "Block Name"},
        number("#SM", naming.startMinutes),
        number("#SS", naming.startSeconds),
        number("#SF", naming.startFrames),
        number("#DM", naming.durationMinutes),
        number("#DS", naming.durationSeconds),
        number("#DF", naming.durationFrames),
    };
}

std::string BuildExportName(const SExportNaming& naming, const std::string& templateOverride)
{
    std::string name = templateOverride.empty() ? naming.GetTemplate() : templateOverride;
    if (name.empty())
        return name;
    for (const SExportToken& token : MakeExportTokens(naming)) {
        const std::string value = token.ValueText();
        ReplaceAll(name, token.token, value);
        ReplaceAll(name, Lower(token.token), value);
    }
    return name;
}

std::string CleanExportFileName(const std::string& name)
{
    std::string clean = name;
    for (char& c : clean)
        if (c == '.' || IsRefusedInFileName(c))
            c = '_';
    return clean;
}

// --- the job --------------------------------------------------------------------------------------

SExportItem& SExportJob::AddFullItem()
{
    SExportItem item;
    item.name = m_document.FullExportName();
    // The content exactly: its last sample is the display length's last.
    item.range = SRange(0, m_document.GetDisplayLength() - 1);
    m_items.push_back(std::move(item));
    return m_items.back();
}

SExportItem& SExportJob::AddSegmentItem(const SRange& range, bool unique)
{
    (void)unique;  // names are made unique when the file is written
    SExportItem item;
    item.name = m_document.SegmentExportName(range.first, range.GetLength());
    item.range = SRange(range.first, range.last);
    m_items.push_back(std::move(item));
    return m_items.back();
}

int32_t SExportJob::BuildItems(int32_t segmenting)
{
    SSequence* sequence = m_document.GetSequence();
    switch (segmenting) {
    case SExportSettings::kFull:
        AddFullItem();
        break;
    case SExportSettings::kSelection:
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
