// Kind 1 of the video windows: the window plays a video file by itself (the file player) and shows
// its picture over the whole client area. Also the picture part of the hybrid window, over the
// hybrid's picture area.
#pragma once

#include "media/ui/WVideoWnd.h"

#include <memory>

class WDirectShowWnd : public WVideoWnd
{
public:
    explicit WDirectShowWnd(QWidget* parent);
    /** As the hybrid window's part: the part's state is the hybrid's (not owned). */
    WDirectShowWnd(SDirectShowWindow& part, QWidget* parent);
    ~WDirectShowWnd() override;

    SDirectShowWindow& FileState() { return m_file; }

private:
    WDirectShowWnd(std::unique_ptr<SDirectShowWindow> state, QWidget* parent);

    std::unique_ptr<SDirectShowWindow> m_owned;  // none for a hybrid's part
    SDirectShowWindow& m_file;
};
