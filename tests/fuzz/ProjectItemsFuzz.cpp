// libFuzzer target for the items a project stores beside its element list: the first byte chooses
// the reader (even: an alias record, odd: a marker or volume-point list), the rest is its input.
// Whatever a reader accepts must be written again and read back to the same values, and every
// lookup on an accepted list must stay inside it.
#include "model/SAliasRecord.h"
#include "model/SMarkers.h"

#include <cstdlib>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void AliasRecord(std::span<const uint8_t> bytes)
{
    SAliasRecord record;
    if (!record.FromBytes(bytes))
        return;
    const std::optional<SAtomBytes> written = record.ToBytes();
    Require(written.has_value());
    SAliasRecord again;
    Require(again.FromBytes(*written));
    Require(again.path == record.path && again.volumeLabel == record.volumeLabel &&
            again.volumePath == record.volumePath && again.name == record.name && again.size == record.size &&
            again.levels.up == record.levels.up && again.levels.down == record.levels.down);
}

void MarkerList(std::span<const uint8_t> bytes, bool volumePoints)
{
    SMarkers list;
    list.SetVolumePoints(volumePoints);
    if (!list.ReadFromBytes(bytes))
        return;
    const int32_t count = list.GetCount();
    for (int32_t i = 0; i <= count + 1; ++i) {
        const int32_t start = list.StartOf(i);
        (void)list.StartValueOf(i);
        (void)list.SelectEntry(i);
        (void)list.ValueAt(start);
        (void)list.NearestMarkerIndex(start);
        int32_t time = start;
        (void)list.NextPointValue(time);
    }
    const std::optional<SAtomBytes> written = list.WriteToBytes();
    Require(written.has_value());
    SMarkers again;
    again.SetVolumePoints(volumePoints);
    Require(again.ReadFromBytes(*written) && again.GetCount() == count);
    for (int32_t i = 1; i <= count; ++i)
        Require(again.StartOf(i) == list.StartOf(i) && again.StartValueOf(i) == list.StartValueOf(i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::span<const uint8_t> rest(data + 1, size - 1);
    if ((data[0] & 1) == 0)
        AliasRecord(rest);
    else
        MarkerList(rest, (data[0] & 2) != 0);
    return 0;
}
