// libFuzzer target for opening a video editor's XML export as a project: any bytes are refused or
// give a soundtrack whose placeholders lie in order, each after the one before, and end within
// 12 hours (the latest sample an import reaches), and markers within the same 12 hours.
#include "FuzzInput.h"
#include "fakes/DocumentParts.h"

#include "model/SElementBasic.h"
#include "model/SSequence.h"
#include "model/SSequenceDocument.h"

#include <cstdlib>

namespace {

constexpr int64_t kLatestSample = int64_t(12) * 3600 * 44100;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DocumentParts parts;
    SSequenceDocument doc{parts.Links()};
    SSequence* sequence = doc.CreateSequence();
    if (sequence == nullptr)
        std::abort();
    if (doc.ImportEditorProject(SFileSpec(fuzz::AsNamedFile(data, size, "input.xml"))) != 0)
        return 0;
    int64_t end = 0;
    for (int32_t i = 1; i <= sequence->CountElements(); ++i) {
        const SElementBasic* e = sequence->GetElement(i);
        if (e->first < end || e->last < e->first - 1 ||
            int64_t(e->first) + e->GetDuration() > kLatestSample)
            std::abort();
        end = int64_t(e->last) + 1;
    }
    SMarkers& markers = doc.GetMarkers();
    for (int32_t i = 1; i <= markers.GetCount(); ++i)
        if (markers.StartOf(i) < 0 || markers.StartOf(i) > kLatestSample)
            std::abort();
    return 0;
}
