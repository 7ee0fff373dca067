// Sequential writing of a local file: keeps a position. The file takes the destination's place only
// at Commit; closing without a commit leaves the destination as it was.
#pragma once

#include "transfer/SDataHandler.h"

class SFileWriter : public SDataHandlerWriter
{
public:
    explicit SFileWriter(const SFileSpec& spec) : SDataHandlerWriter(spec) {}

    /** Starts the new file (an existing destination is replaced at Commit). */
    bool Open() { return SDataHandlerWriter::Open(); }
    /** Writes `size` bytes at the position, which advances by `size` whether or not the write
        succeeded; the write's success. */
    bool Write(const void* buffer, int64_t size);

    int64_t GetPosition() const { return m_position; }

private:
    int64_t m_position = 0;
};
