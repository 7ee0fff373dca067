// A window handed through GUI-free code: the owner of a dialog, the window a movie controller
// draws into or is found by. GUI-free code only carries it, compares it and asks whether there is
// one; window code alone makes one from a widget and turns it back (WWindowRef in
// foundation/ui/WWindowRef.h), so a window never travels as an untyped pointer. Not owned.
#pragma once

#include <cstddef>

class SWindowRef
{
public:
    /** No window. */
    SWindowRef() = default;
    /** No window, as a default argument or a caller without one writes it. */
    SWindowRef(std::nullptr_t) {}
    /** Whether there is a window. */
    explicit operator bool() const { return m_handle != nullptr; }
    /** The same window (or both none). */
    friend bool operator==(SWindowRef a, SWindowRef b) { return a.m_handle == b.m_handle; }

private:
    friend class WWindowRef;
    explicit SWindowRef(void* handle) : m_handle(handle) {}

    void* m_handle = nullptr;   // the widget, which only WWindowRef names
};
