// What the hand-off of exported files to a host application (a video, presentation or animation
// program running beside this one) needs of the window system: the top-level windows and their
// children in z-order, titles, control ids and owning processes, showing and raising a window,
// posting a few kinds of message into another program, dropping files on a window and the text
// clipboard. The hosts are programs of another desktop; on this one no window system offers
// posting commands or keys into another program, so the program's own system (NoHostWindows)
// finds no windows and refuses every post. Tests drive a scripted window system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/** A window of the window system; 0 is none. */
using SHostWindow = uint64_t;

/** A point in screen coordinates. */
struct SHostPoint
{
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const SHostPoint&) const = default;
};

class SHostWindowSystem
{
public:
    /** The kinds of message the hand-off posts. */
    enum class Message {
        kCommand,  // a menu or button command (parameter: the command id)
        kPaste,    // paste the clipboard into an edit field
        kKeyDown,  // a key goes down (parameter: the key code)
        kKeyUp,    // the key comes up
        kClose,    // close the window
    };
    /** How a window is shown. */
    enum class Show { kRestore, kNormal, kMaximised };
    /** The key code of Enter. */
    static constexpr int32_t kKeyReturn = 13;
    /** The command of a dialog's OK button. */
    static constexpr int32_t kCommandOk = 1;

    virtual ~SHostWindowSystem() = default;

    /** The top-level windows, topmost first. */
    virtual std::vector<SHostWindow> TopLevelWindows() = 0;
    /** The window's child windows, topmost first. */
    virtual std::vector<SHostWindow> Children(SHostWindow window) = 0;
    /** The window's parent; none for a top-level window. */
    virtual SHostWindow Parent(SHostWindow window) = 0;
    virtual std::string Title(SHostWindow window) = 0;
    /** The window's control id (0 when it has none). */
    virtual int32_t ControlId(SHostWindow window) = 0;
    /** The process that owns the window (0 when unknown). */
    virtual uint64_t Process(SHostWindow window) = 0;
    /** The top-left corner of the window in screen coordinates. */
    virtual SHostPoint TopLeft(SHostWindow window) = 0;
    virtual bool IsMinimised(SHostWindow window) = 0;
    /** Shows the window as asked; false when the window was not visible before. */
    virtual bool ShowWindow(SHostWindow window, Show how) = 0;
    virtual void BringToTop(SHostWindow window) = 0;
    /** Posts a message (never waits for it to be handled); false when it could not be posted. */
    virtual bool Post(SHostWindow window, Message message, int32_t parameter) = 0;
    /** Posts the dropped-files block (MakeDropFiles) to the window, which then owns it; false when
        it could not be posted. */
    virtual bool PostDropFiles(SHostWindow window, std::vector<uint8_t> block) = 0;
    /** Takes the clipboard and puts the text on it as plain text (an empty text empties it); false
        when the clipboard cannot be taken. */
    virtual bool CopyTextToClipboard(const std::string& text) = 0;
    /** Keeps what the clipboard holds now, to be put back with RestoreClipboard. */
    virtual void SaveClipboard() = 0;
    /** Puts back what SaveClipboard kept. */
    virtual void RestoreClipboard() = 0;

    /** The program's window system: no host windows, nothing posted. */
    static SHostWindowSystem& NoHostWindows();
};
