#include "model/SAvidProjectFile.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <utility>

namespace {

const char* const kClipQuery = "//enhancementclip[ enhancement/core_attribute_list/sub-type[ @value=\"Tonvale Tunara\" ]]";
const char* const kLocatorQuery =
    "//enhancementlocator[ enhancement/core_attribute_list/sub-type[ @value=\"Tonvale Tunara\" ]]";
const char* const kNamePath = "enhancement/core_attribute_list/name";

/** The columns of one time, in the order they are looked at, with their frame-rate codes. */
struct STimeColumn
{
    const char* suffix;
    int code;
};
constexpr STimeColumn kColumns[] = {{"_30ND", 5}, {"_30D", 4}, {"_25", 3}, {"_25P", 2}, {"_24", 1}};

/** Like the C library's decimal conversion: blanks, a sign, then digits up to the first other
    character (no digits: 0). Held to 10^9, so that a timecode of such parts stays inside 64 bits. */
int64_t DecimalPart(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), 1000000000);
    return negative ? -value : value;
}

int SamplesPerFrame(int code)
{
    switch (code) {
    case 1:
        return 1837;
    case 2:
    case 3:
        return 1764;
    case 4:
    case 5:
        return 1470;
    default:
        return 0;
    }
}

/** The time of the first column of the kind with a non-empty text; 0 when none has one. */
int32_t ReadTime(const DUZOBase& node, const std::string& kind)
{
    for (const STimeColumn& column : kColumns) {
        const std::string text = node.GetString(kind + column.suffix);
        if (!text.empty())
            return TimecodeToSamples(column.code, text);
    }
    return 0;
}

template <class Info, class Key>
int Collect(SAvidProjectFile& file, const char* query, std::vector<Info>& list, Key key)
{
    // Collected first and sorted once (an editor export lists its items in any order, latest first
    // as readily as earliest first); the sort is stable, so equal keys keep the list's order and
    // then the file's. Each key is read once.
    const int count = file.SelectNodes(query);
    std::vector<std::pair<int32_t, Info>> keyed;
    keyed.reserve(list.size() + size_t(std::max(count, 0)));
    for (Info& item : list) {
        const int32_t at = key(item);
        keyed.emplace_back(at, std::move(item));
    }
    for (int i = 0; i < count; ++i) {
        Info info(&file, file.GetSelectedNode(i));
        const int32_t at = key(info);
        keyed.emplace_back(at, std::move(info));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    list.clear();
    for (auto& item : keyed)
        list.push_back(std::move(item.second));
    return int(list.size());
}

} // namespace

int32_t TimecodeToSamples(int code, const std::string& text)
{
    std::string parts[4];
    size_t from = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t colon = text.find(':', from);
        if (colon == std::string::npos)
            return 0;
        parts[i] = text.substr(from, colon - from);
        from = colon + 1;
    }
    parts[3] = text.substr(from);
    const int64_t seconds = (DecimalPart(parts[0]) * 60 + DecimalPart(parts[1])) * 60 + DecimalPart(parts[2]);
    const int64_t samples = seconds * 44100 + DecimalPart(parts[3]) * SamplesPerFrame(code);
    return int32_t(std::clamp<int64_t>(samples, 0, std::numeric_limits<int32_t>::max()));
}

std::string SAvidClipInfo::GetName() const
{
    return GetAttribute("value", kNamePath);
}

int32_t SAvidClipInfo::GetStart() const
{
    return ReadTime(*this, "starttime");
}

int32_t SAvidClipInfo::GetEnd() const
{
    return ReadTime(*this, "endtime");
}

std::string SAvidLocatorInfo::GetName() const
{
    return GetAttribute("value", kNamePath);
}

int32_t SAvidLocatorInfo::GetPosition() const
{
    return ReadTime(*this, "position");
}

int SAvidProjectFile::CollectClips(std::vector<SAvidClipInfo>& list)
{
    return Collect(*this, kClipQuery, list, [](const SAvidClipInfo& clip) { return clip.GetStart(); });
}

int SAvidProjectFile::CollectLocators(std::vector<SAvidLocatorInfo>& list)
{
    return Collect(*this, kLocatorQuery, list, [](const SAvidLocatorInfo& locator) { return locator.GetPosition(); });
}
