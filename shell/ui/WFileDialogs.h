// The Qt dialogs behind SFileChooser: QFileDialog for open, save and folder choices. The shell
// installs one at start-up (StFileDialogs). Type patterns match names in any letter case.
#pragma once

#include "foundation/SFileChooser.h"

#include <QString>

class WFileDialogs final : public SFileDialogs
{
public:
    bool Run(const SFileDialogRequest& request, std::string& path) override;

    /** The dialog's name filter text: "Movie Files (*.AVI *.avi *.MOV *.mov);;All Files (*)". */
    static QString FilterText(const std::vector<SFileFilterEntry>& filters);
};
