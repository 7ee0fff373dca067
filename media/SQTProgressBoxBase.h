// The media layer's progress interface: the media layer opens it when a long operation on a movie
// starts, reports whole percents while it runs and closes it at the end. Implemented by the shell's
// media progress box and the library updates dialog; the sound expansion reports through it too.
#pragma once

#include <cstdint>
#include <string>

class SMovie;

class SQTProgressBoxBase
{
public:
    virtual ~SQTProgressBoxBase() = default;

    /** A long operation starts; `text` is what the box shows. */
    virtual void ProgressOpen(const std::string& text) = 0;
    /** The operation reached `percent` (0..100); false when the user cancelled. */
    virtual bool ProgressPercent(int percent) = 0;
    /** The operation ended. */
    virtual void ProgressClose() = 0;

    /** Read by a box when it opens, to enable its cancel button. True at construction. */
    bool IsCancelAllowed() const { return m_cancelAllowed; }
    void SetCancelAllowed(bool allowed) { m_cancelAllowed = allowed; }

    // What the media layer passed with its progress call: the movie of the current operation,
    // the reference value and the operation code. Kept by the media layer, read by nobody else.
    SMovie* m_movie = nullptr;
    intptr_t m_referenceValue = 0;
    int m_operation = 0;

private:
    bool m_cancelAllowed = true;
};
