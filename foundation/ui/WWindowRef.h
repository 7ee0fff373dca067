// The one place a widget becomes a window reference for GUI-free code and back
// (foundation/SWindowRef.h). Header only, naming QWidget without its definition, so a GUI-free
// test can make references of its own.
#pragma once

#include "foundation/SWindowRef.h"

class QWidget;

class WWindowRef
{
public:
    /** The reference to the widget (none for null). */
    static SWindowRef Of(QWidget* widget) { return SWindowRef(widget); }
    /** The widget of the reference, or null for none. */
    static QWidget* Widget(SWindowRef window) { return static_cast<QWidget*>(window.m_handle); }
};
