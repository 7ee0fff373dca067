// Finding a window's controls in tests by the names their forms give them.
#pragma once

#include <QWidget>

#include <gtest/gtest.h>

namespace library_ui_test {

/** The window's control of that name; a failure when there is none. */
template <class Control>
Control* Child(QWidget& window, const char* name)
{
    auto* control = window.findChild<Control*>(name);
    EXPECT_TRUE(control) << name;
    return control;
}

} // namespace library_ui_test
