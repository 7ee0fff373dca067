// libFuzzer target for the element-list reader: any bytes either are refused, or give a sequence
// whose elements lie in order within the sample range, which is written and read back to the same
// elements (nothing read may vanish at the next save).
#include "model/SElementBasic.h"
#include "model/SSequence.h"

#include <cstdlib>
#include <limits>

namespace {

void CheckInRange(const SSequence& sequence)
{
    int64_t end = 0;
    for (int32_t i = 1; i <= sequence.CountElements(); ++i) {
        const SElementBasic* e = sequence.GetElement(i);
        if (e->first < end || e->last < e->first || e->GetDuration() <= 0 ||
            int64_t(e->first) + e->GetDuration() > std::numeric_limits<int32_t>::max())
            std::abort();
        end = int64_t(e->last) + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SSequence sequence;
    sequence.SetComposed(true);
    if (!sequence.ReadElementList(std::span<const uint8_t>(data, size)))
        return 0;
    CheckInRange(sequence);
    std::optional<SAtomBytes> written;
    (void)sequence.WriteElementList(written);
    if (sequence.CountElements() == 0)
        return written ? (std::abort(), 0) : 0;
    if (!written)
        std::abort();
    SSequence again;
    again.SetComposed(true);
    if (!again.ReadElementList(*written) || again.CountElements() != sequence.CountElements())
        std::abort();
    for (int32_t i = 1; i <= again.CountElements(); ++i)
        if (again.GetElement(i)->first != sequence.GetElement(i)->first ||
            again.GetElement(i)->GetDuration() != sequence.GetElement(i)->GetDuration())
            std::abort();
    return 0;
}
