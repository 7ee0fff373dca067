// The blocking of a cue (its "Blocking" child: "slop" and one "B" per block) and one block of it
// ("n" name, "S" start and "L" length in samples at 44100, child "F" the flag word, children "C"
// the follow-set words in order). Both stand on catalogue nodes and are copied by value.
#pragma once

#include "library/SCatalogueRecord.h"

#include <memory>
#include <vector>

class SBlockInfo : public SCatalogueRecord
{
public:
    using SCatalogueRecord::SCatalogueRecord;

    /** Follow-set word i (from 0): the number in the (i + 1)-th "C"; 0 when it is missing. */
    int32_t GetFollowWord(int index) const;
};

class SBlockingInfo : public SCatalogueRecord
{
public:
    using SCatalogueRecord::SCatalogueRecord;

    /** Block i, counted from 1 as XPath positions are ("Blocking/B[i]"); none when missing. */
    std::unique_ptr<SBlockInfo> GetBlock(int index) const;
    /** Empties the list and appends every block in document order; the count. */
    int GetBlocks(std::vector<SBlockInfo>& blocks) const;
    /** Start plus length of the last block; 0.0 without blocks. */
    double GetTotalLength() const;
};
