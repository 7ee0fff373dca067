/*
 * Runs the chunk loop and the progress reports that the transfer steps share. A cancel reaches a
 * step in two ways: after a chunk through UpdateProgress, and during a network wait through the
 * hook that WatchWaits gives the reader.
 */
#include "transfer/SFileProcessor.h"

#include "foundation/SMessagePump.h"
#include "foundation/SProgressBoxBase.h"
#include "transfer/SDataHandler.h"

#include <algorithm>

SFileProcessor::SFileProcessor(const SFileSpec& source, const SFileSpec& destination)
    : m_source(source), m_destination(destination)
{
}

void SFileProcessor::SetProgress(SProgressBoxBase* progress)
{
    if (!m_running)
        m_progress = progress;
}

void SFileProcessor::WatchWaits(SDataHandlerReader& reader)
{
    // The hook holds a plain pointer to this processor, so it must not be called once the
    // processor is gone. It looks up the box at each call.
    reader.SetWaitHook([this] {
        if (!m_progress)
            return true;
        PumpMessages(0);
        return !m_progress->IsCancelled();
    });
}

void SFileProcessor::BeginProgress(int64_t totalBytes)
{
    if (m_progress) {
        m_progress->Show();
        m_progress->SetRange(100);
        m_progress->SetTotalBytes(totalBytes);
        if (!m_progressMessage.empty())
            m_progress->SetMessage(m_progressMessage);
    }
    // Set even without a box, so none can be attached halfway through.
    m_running = true;
}

bool SFileProcessor::UpdateProgress(int percent, int64_t bytesDone)
{
    if (!m_progress)
        return true;
    m_progress->SetBytesDone(bytesDone);
    m_progress->SetPos(percent);
    return !m_progress->IsCancelled();
}

void SFileProcessor::EndProgress()
{
    if (m_progress)
        m_progress->Close();
}

bool SFileProcessor::ProcessChunks(int64_t total, int64_t chunkBytes, const std::function<bool(int64_t n)>& transfer)
{
    int64_t done = 0;
    bool ok = true;
    BeginProgress(total);
    while (ok && done < total) {
        const int64_t n = std::min(chunkBytes, total - done);
        ok = transfer(n);
        // With 100000 bytes in chunks of 32768, the reports are 0, 32, 65 and 98.
        const int percent = done == 0 ? 0 : static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * 100.0);
        done += n;
        if (!UpdateProgress(percent, done))
            ok = false;
    }
    // Also reached after a failure or cancel. The answer is ignored, so a cancel after the last
    // chunk's check no longer counts.
    UpdateProgress(100, done);
    EndProgress();
    return ok;
}
