/*
 * Copies a source to a destination in chunks while reporting progress. Open has to succeed before
 * Process, which commits the output only after a complete, uncancelled copy; Close then releases
 * both files and the buffer.
 */
#include "updates/SFileDownloader.h"

#include <algorithm>

SFileDownloader::SFileDownloader(const SFileSpec& source, const SFileSpec& destination)
    : SFileProcessor(source, destination), m_reader(source), m_writer(destination)
{
}

bool SFileDownloader::Open()
{
    if (!m_reader.Open())
        return false;
    return m_writer.Open();
}

bool SFileDownloader::Process()
{
    m_buffer.assign(kChunkBytes, 0);
    const int64_t total = m_reader.GetTotalSize();
    int64_t done = 0;
    bool ok = true;
    BeginProgress(total);
    while (ok && done < total) {
        const int64_t n = std::min(kChunkBytes, total - done);
        // A short read counts as a failure, so a truncated source is not committed.
        ok = m_reader.Read(m_buffer.data(), n) == n;
        if (ok)
            ok = m_writer.Write(m_buffer.data(), n);
        // Taken before done grows: two equal chunks report 0 and 50, and the call after the loop
        // reports 100.
        const int percent = ChunkPercent(done, total);
        done += n;
        if (!UpdateProgress(percent, done))
            ok = false;
    }
    UpdateProgress(100, done);
    EndProgress();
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
    // The reader's error wins when both sides have one.
    return m_reader.GetLastError() != 0 ? m_reader.GetLastError() : m_writer.GetLastError();
}
