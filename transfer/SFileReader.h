// Sequential reading of a file or web address: keeps a position and the total size.
#pragma once

#include "transfer/SDataHandler.h"

class SFileReader : public SDataHandlerReader
{
public:
    explicit SFileReader(const SFileSpec& spec) : SDataHandlerReader(spec) {}

    /** True only when the source opened and holds at least one byte. */
    bool Open();
    /** Reads `size` bytes (clipped to what is left) at the position and advances it: the count
        read, or 0 at the end or on failure (the position then stays). */
    int64_t Read(void* buffer, int64_t size);

    int64_t GetPosition() const { return m_position; }
    int64_t GetTotalSize() const { return m_totalSize; }

private:
    int64_t m_position = 0;
    int64_t m_totalSize = 0;
};
