/*
 * Builds a row of soundtrack variations by running the path search over and over, each round
 * starting from a copy of the path found in the round before. Build clears the old set, fills the
 * slots from 1 upwards and sets the count; the getters, labels and query then read through
 * GetVersion. The loop flag is handed to each search during Build, so SetLoop has to come first.
 */
#include "model/IgorVersions.h"

#include "foundation/SClockService.h"
#include "foundation/SCore.h"
#include "foundation/SWaitCursor.h"
#include "foundation/SampleTime.h"
#include "model/SFlexLayer.h"
#include "model/SQueryStruct.h"
#include "model/internal/SFlexSearchTables.h"

#include <algorithm>

int32_t IgorVersions::Build(SFlexLayer* layer, int32_t wanted, int32_t maximum, int32_t count)
{
    Clear();
    if (!layer)
        return 0;
    count = std::min<int32_t>(count, kMaximum);
    const uint32_t begun = GetTicks17();
    const SFlexSearchTables tables(*layer);
    m_versions[1] = std::make_unique<IGOR>();
    m_versions[1]->SetLayer(layer);
    SWaitCursor wait;
    SCore* core = GetCore();
    int32_t made = 0;
    for (int32_t v = 1; v <= count; ++v) {
        // Tested only between searches. Slot v may already hold a copy not yet searched; m_count
        // leaves it out, so GetVersion never returns it.
        if (FlexTicksSince(begun, GetTicks17()) >= kDeadlineTicks)
            break;
        if (core)
            core->SetStatus("Constructing Soundtrack", 10 * v);
        IGOR& version = *m_versions[static_cast<size_t>(v)];
        // Needed in every round, because copying an IGOR turns its loop mode off.
        version.SetLoopMode(m_loop);
        if (!version.StartWith(tables, v == 1 ? IGOR::kModeNew : IGOR::kModeNext, wanted, maximum)) {
            m_versions[static_cast<size_t>(v)].reset();
            break;
        }
        made = v;
        m_count = static_cast<int16_t>(v);
        // Copied only after the search succeeded, since kModeNext moves on from the path held. The
        // bound keeps the last index at count, at most 20.
        if (v < count)
            m_versions[static_cast<size_t>(v) + 1] = std::make_unique<IGOR>(version);
    }
    if (core)
        core->ClearStatus();
    m_count = static_cast<int16_t>(made);
    return made;
}

IGOR* IgorVersions::GetVersion(int32_t i) const
{
    return i >= 1 && i <= m_count ? m_versions[static_cast<size_t>(i)].get() : nullptr;
}

std::string IgorVersions::GetVersionName(int32_t i) const
{
    IGOR* version = GetVersion(i);
    return version ? version->GetFirstBlockName() : std::string();
}

int32_t IgorVersions::GetVersionLength(int32_t i) const
{
    const IGOR* version = GetVersion(i);
    return version ? version->GetTotalLength() : 0;
}

std::string IgorVersions::GetVersionLengthText(int32_t i) const
{
    return SampleTime(GetVersionLength(i)).FormatLong(0);
}

std::string IgorVersions::GetVersionLabel(int32_t i) const
{
    return GetVersionName(i) + " " + (m_loop ? "Loop " : "") + "is " + GetVersionLengthText(i) + " in length.";
}

void IgorVersions::Clear()
{
    for (auto& version : m_versions)
        version.reset();
    m_count = 0;
}

int32_t IgorVersions::FillQuery(SQueryStruct& query, const std::string& prefix) const
{
    for (int32_t i = 1; i <= m_count; ++i)
        query.Add(GetVersionName(i), prefix + GetVersionLabel(i));
    return m_count;
}
