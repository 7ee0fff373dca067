/*
 * Turns the offset-based reads and writes of the handlers into sequential ones by passing a kept
 * position and advancing it.
 */
#include "transfer/SFileReader.h"

#include "transfer/SFileWriter.h"

#include <algorithm>

bool SFileReader::Open()
{
    const bool opened = SDataHandlerReader::Open();
    m_totalSize = GetFileSize();
    m_position = 0;
    return opened && m_totalSize > 0;
}

int64_t SFileReader::Read(void* buffer, int64_t size)
{
    const int64_t count = std::min(size, m_totalSize - m_position);
    // Covers the end of the source and a request for nothing, neither of which reaches the
    // handler.
    if (count < 1 || !SDataHandlerReader::Read(buffer, m_position, static_cast<size_t>(count)))
        return 0;
    m_position += count;
    return count;
}

bool SFileWriter::Write(const void* buffer, int64_t size)
{
    const bool ok = size >= 0 && SDataHandlerWriter::Write(buffer, m_position, static_cast<size_t>(size));
    m_position += size;
    return ok;
}
