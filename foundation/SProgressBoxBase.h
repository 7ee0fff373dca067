// The progress interface of long steps (file processors, catalogue rebuild, migration): a title,
// two lines of text, a bar with a range and a position, a step, a byte count, show and close, and a
// cancel flag that the step reads after each update. The shell's progress box and the library
// updates dialog implement it; the users of a box set the total bytes directly before a transfer
// starts, and the box only keeps them.
#pragma once

#include <cstdint>
#include <string>

class SProgressBoxBase
{
public:
    virtual ~SProgressBoxBase() = default;

    virtual void SetTitle(const std::string& title) = 0;
    /** The first line of text. */
    virtual void SetMessage(const std::string& message) = 0;
    /** The second line of text. */
    virtual void SetSubMessage(const std::string& message) = 0;
    /** The bar runs from 0 to `count`; the position returns to 0. */
    virtual void SetRange(int count) = 0;
    virtual void SetPos(int position) = 0;
    /** Advances the bar by its step. */
    virtual void StepIt() = 0;
    /** Bytes transferred so far. */
    virtual void SetBytesDone(int64_t bytes) = 0;
    /** Shows the box; clears the cancelled flag. */
    virtual void Show() = 0;
    /** Ends the box. */
    virtual void Close() = 0;

    /** Whether the box offers a cancel button. */
    bool IsCancelAllowed() const { return m_cancelAllowed; }
    void SetCancelAllowed(bool allowed) { m_cancelAllowed = allowed; }
    /** Set when the user pressed cancel; the box stays open until its user closes it. */
    bool IsCancelled() const { return m_cancelled; }
    void SetCancelled(bool cancelled) { m_cancelled = cancelled; }
    /** The size of the whole transfer, stored by the box's user before it starts. */
    int64_t GetTotalBytes() const { return m_totalBytes; }
    void SetTotalBytes(int64_t bytes) { m_totalBytes = bytes; }

protected:
    explicit SProgressBoxBase(bool cancelAllowed = true) : m_cancelAllowed(cancelAllowed) {}

private:
    bool m_cancelAllowed;
    bool m_cancelled = false;
    int64_t m_totalBytes = 0;
};
