// The zip extraction as a file processor: source the archive, destination the folder. It reports no
// progress: an attached progress box is never shown or updated.
#pragma once

#include "transfer/SArchiveDecoder.h"
#include "transfer/SFileProcessor.h"

class SFileDecompressor : public SFileProcessor, public SArchiveDecoder
{
public:
    SFileDecompressor(const SFileSpec& archive, const SFileSpec& folder)
        : SFileProcessor(archive, folder), SArchiveDecoder(archive)
    {
        SArchiveDecoder::SetDestination(folder);
    }

    bool Process() override { return ExtractAll(); }
    SFileSpec GetDestination() const override { return SArchiveDecoder::GetDestination(); }
    bool Open() override { return SArchiveDecoder::Open(); }
    void Close() override { SArchiveDecoder::Close(); }
};
