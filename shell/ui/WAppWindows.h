// The application's main window, as the shell's small windows need it (the parent a progress box
// disables, the owner of the splash window): the first top-level main window, none when none exists.
#pragma once

class QWidget;

QWidget* GetAppMainWindow();
