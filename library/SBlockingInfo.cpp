/*
 * Reads a cue's blocks straight from the XML on each call and keeps no copy, so results follow the
 * document as it stands. Block positions count from 1 here, follow words from 0.
 */
#include "library/SBlockingInfo.h"

#include "foundation/STextFormat.h"

int32_t SBlockInfo::GetFollowWord(int index) const
{
    return GetLong(FormatText("C[%d]", {index + 1}));
}

std::unique_ptr<SBlockInfo> SBlockingInfo::GetBlock(int index) const
{
    xercesc::DOMNode* node = SelectSingleNode(FormatText("Blocking/B[%s]", {index}));
    return node ? std::make_unique<SBlockInfo>(GetDatabase(), node, GetOwner()) : nullptr;
}

int SBlockingInfo::GetBlocks(std::vector<SBlockInfo>& blocks) const
{
    blocks.clear();
    if (!Refresh())
        return 0;
    // A plain cursor does not find a lost node again, hence the Refresh above.
    DUZOBase reader(GetDatabase(), DUZOBase::GetNode());
    const int count = reader.SelectNodes("Blocking/B");
    blocks.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        blocks.emplace_back(GetDatabase(), reader.GetSelectedNode(i), GetOwner());
    return static_cast<int>(blocks.size());
}

double SBlockingInfo::GetTotalLength() const
{
    const int count = CountNodes("Blocking/B");
    if (count == 0)
        return 0.0;
    // A last block with S 88200 and L 44100 gives 132300; the lengths of earlier blocks are not
    // added up.
    const std::string last = FormatText("Blocking/B[%d]", {count});
    return GetAttributeDouble("S", last) + GetAttributeDouble("L", last);
}
