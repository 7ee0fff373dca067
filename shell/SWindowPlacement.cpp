/*
 * Tests each saved rectangle against the desktop or client area and computes a default when it
 * does not fit. The functions hold no state and call no window, so the caller moves the windows
 * itself.
 */
#include "shell/SWindowPlacement.h"

#include <algorithm>

SRect PlaceMainWindow(const SRect& saved, const SRect& desktop)
{
    if (!saved.IsEmpty() && saved.top >= -20 && saved.left >= -20 && saved.bottom >= 0 && saved.right >= 0 &&
        saved.left <= desktop.right && saved.top <= desktop.bottom) {
        SRect r = saved;
        // A maximised window overhangs the screen by a few pixels on every side; one just at the
        // limit of -20 is pulled back as well.
        if (r.left < 0) {
            // Both sides move in by the overhang: a left of -8 with a right of 1928 becomes 0 and
            // 1920.
            r.right += r.left;
            r.left = 0;
        }
        if (r.top < 0) {
            r.bottom += r.top;
            r.top = 0;
        }
        return r;
    }
    // A desktop of 1920 by 1080 gives 1680 by 945, capped to 880 by 660; one of 800 by 600 gives
    // 700 by 525.
    const int32_t width = std::min(7 * desktop.Width() / 8, 880);
    const int32_t height = std::min(7 * desktop.Height() / 8, 660);
    const int32_t x = (desktop.right - width - desktop.left) / 2;
    const int32_t y = (desktop.bottom - height - desktop.top) / 2;
    return {x, y, x + width, y + height};
}

bool IsMainWindowRectWorthSaving(const SRect& window)
{
    // One pixel stricter than the test in PlaceMainWindow: a left of -20 would be restored but is
    // not saved.
    return window.top >= -19 && window.left >= -19 && window.bottom >= 1 && window.right >= 1;
}

SRect DefaultChildRect(EAppWindow window, const SRect& client)
{
    const int32_t width = client.Width();
    const int32_t height = client.Height();
    // The timeline ends where the lower two begin: in a client area of 1000 by 500 at the origin,
    // the 300 wins over 250.
    const int32_t lowerTop = std::max(height / 2, 300);
    const auto fortyPercent = int32_t(width * 0.4);
    switch (window) {
    case EAppWindow::kTimeline:
        return {0, 0, client.right, std::max(client.bottom / 2, 300)};
    case EAppWindow::kMovie:
        return {client.left, lowerTop, fortyPercent, client.bottom};
    case EAppWindow::kBlocks:
        return {fortyPercent, lowerTop, client.right, client.bottom};
    case EAppWindow::kNone:
        break;
    }
    return client;
}

SRect PlaceChildWindow(EAppWindow window, const SRect& saved, const SRect& client)
{
    SRect area = client;
    area.right -= 4;
    area.bottom -= 4;
    // Vertically too: a rectangle saved on a taller screen is not restored below the visible area.
    if (!saved.IsEmpty() && saved.left >= area.left && saved.left <= area.right && saved.right <= area.right &&
        saved.top >= area.top && saved.top <= area.bottom && saved.bottom <= area.bottom)
        return saved;
    return DefaultChildRect(window, area);
}
