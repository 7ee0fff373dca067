/*
 * Gives the file steps their shared link to an optional progress box. A step calls BeginProgress
 * once, UpdateProgress after each chunk and EndProgress last; without a box these calls show
 * nothing and the step cannot be cancelled.
 */
#include "updates/SFileProcessor.h"

#include "foundation/SProgressBoxBase.h"

SFileProcessor::SFileProcessor(const SFileSpec& source, const SFileSpec& destination)
    : m_source(source), m_destination(destination)
{
}

void SFileProcessor::SetProgress(SProgressBoxBase* progress)
{
    // The box is fixed once a run has begun, so the one that was shown is also the one that gets
    // closed.
    if (!m_running)
        m_progress = progress;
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

int SFileProcessor::ChunkPercent(int64_t done, int64_t total)
{
    // Also keeps an empty file from dividing by zero. Fractions are cut off: 2 of 3 bytes give 66.
    if (done <= 0 || total <= 0)
        return 0;
    return static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * 100.0);
}
