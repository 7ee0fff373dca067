// The common protocol of every file step (download, zip extraction, decryption, encryption): one
// calling order and one progress protocol, so the update system and the blocking download drive any
// step the same way and show its progress in any progress box.
//
// Calling order: construct with source and destination; optionally SetProgress; Open; only when
// Open returned true, Process; then Close in every case; then destroy. A processor is used once.
// Runs synchronously on the calling thread; an attached progress box keeps the window responsive:
// while a step waits for the network (before the answer, between chunks), pending window events
// are dispatched at least every 100 ms and the box's cancel ends the wait at once.
#pragma once

#include "foundation/SFileSpec.h"

#include <cstdint>
#include <functional>
#include <string>

class SDataHandlerReader;
class SProgressBoxBase;

class SFileProcessor
{
public:
    SFileProcessor(const SFileSpec& source, const SFileSpec& destination);
    virtual ~SFileProcessor() = default;
    SFileProcessor(const SFileProcessor&) = delete;
    SFileProcessor& operator=(const SFileProcessor&) = delete;

    /** Does the work. */
    virtual bool Process() = 0;
    /** A copy of the destination. */
    virtual SFileSpec GetDestination() const { return m_destination; }
    /** Prepares the step; the base answers false. */
    virtual bool Open() { return false; }
    /** Releases what Open and Process took; the base does nothing. */
    virtual void Close() {}

    /** Attaches a progress box (not owned), or none; ignored once the progress has begun. */
    void SetProgress(SProgressBoxBase* progress);
    /** When not empty, becomes the box's message when the progress begins. */
    void SetProgressMessage(const std::string& message) { m_progressMessage = message; }

protected:
    /** Shows the box with a range of 100 and the total bytes; marks the step running. */
    void BeginProgress(int64_t totalBytes);
    /** Reports bytes done and the percent; false when the user cancelled. True without a box. */
    bool UpdateProgress(int percent, int64_t bytesDone);
    /** Closes the box. */
    void EndProgress();
    /** The loop of the transfer steps: `transfer(n)` moves the next n bytes (at most chunkBytes;
        false on failure) until `total` bytes went through. After each chunk the progress shows the
        bytes done and the percent done before that chunk (0 while nothing was done, else
        done ÷ total × 100 truncated, so it lags one chunk behind); a cancel ends the loop. Then 100
        percent and the box closes. True when every chunk went through. */
    bool ProcessChunks(int64_t total, int64_t chunkBytes, const std::function<bool(int64_t n)>& transfer);
    /** Lets the reader's waits keep the window responsive and end when the box was cancelled
        (nothing without a box). Before the reader opens. */
    void WatchWaits(SDataHandlerReader& reader);

    SProgressBoxBase* m_progress = nullptr;  // borrowed
    bool m_running = false;
    SFileSpec m_source;
    SFileSpec m_destination;
    std::string m_progressMessage;
};
