/*
 * Copies the source through one reused buffer and commits only after the last chunk; a source of
 * 70000 bytes moves as 32768, 32768 and 4464.
 */
#include "transfer/SFileDownloader.h"

SFileDownloader::SFileDownloader(const SFileSpec& source, const SFileSpec& destination)
    : SFileProcessor(source, destination), m_reader(source), m_writer(destination)
{
}

bool SFileDownloader::Open()
{
    WatchWaits(m_reader);
    if (!m_reader.Open())
        return false;
    return m_writer.Open();
}

bool SFileDownloader::Process()
{
    m_buffer.assign(kChunkBytes, 0);
    const bool ok = ProcessChunks(m_reader.GetTotalSize(), kChunkBytes, [this](int64_t n) {
        // A count other than n means the read failed, and the && then keeps the stale buffer from
        // being written.
        return m_reader.Read(m_buffer.data(), n) == n && m_writer.Write(m_buffer.data(), n);
    });
    return ok && m_writer.Commit();
}

void SFileDownloader::Close()
{
    m_reader.Close();
    m_writer.Close();
    m_buffer.clear();
    m_buffer.shrink_to_fit();
}

int SFileDownloader::GetLastError() const
{
    return m_reader.GetLastError() != 0 ? m_reader.GetLastError() : m_writer.GetLastError();
}
