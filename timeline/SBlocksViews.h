// The Blocks window's two panes without their windows: where the block view puts its caption and
// table, where the file view puts its file table and the information panel on its right, and what
// the panel says (the chosen file's name and length, the start and length of the chosen blocks).
#pragma once

#include "foundation/SRect.h"

#include <string>

/** The block view: the caption "Segment Blocks:" above the blocks table. */
struct SBlockViewLayout
{
    SRect caption;
    SRect table;

    static SBlockViewLayout For(const SRect& client);
};

/** How wide the window's font draws the widest caption of the file view's panel with a space after
    it, and the longest time ("00:00:00:00", a file of an hour or more). The defaults fit the panel
    of 145 pixels. */
struct SFileViewTextWidths
{
    int32_t caption = 66;
    int32_t time = 71;
};

/** The file view: the title and file table on the left, the information panel (145 pixels) on the
    right with the file's name, "File length:", the preview's controller bar, a separator, "Start:"
    and "Length:". The captions and the times are laid out as wide as the window's font draws them:
    the captions' column holds the widest caption and a space, the times' column the longest time,
    and the panel grows past 145 pixels when the two need more. */
struct SFileViewLayout
{
    static constexpr int32_t kPanelWidth = 145;

    SRect title;
    SRect table;
    SRect fileName;
    SRect lengthCaption;
    SRect length;
    SRect controller;
    SRect separator;
    SRect startCaption;
    SRect start;
    SRect rangeLengthCaption;
    SRect rangeLength;
    SRect panel;  // the panel's background

    static SFileViewLayout For(const SRect& client, const SFileViewTextWidths& widths = SFileViewTextWidths{});
};

/** The texts of the information panel. */
class SFileInfoPanel
{
public:
    static constexpr const char* kNoName = "...";
    static constexpr const char* kNoTime = "--:--:--";

    /** The name shows up to its first "~". */
    void SetFileInfo(const std::string& name, const std::string& lengthText);
    void ClearFileInfo();
    void SetBlockRange(const std::string& startText, const std::string& lengthText);
    void ClearBlockRange();

    const std::string& GetFileName() const { return m_fileName; }
    const std::string& GetFileLength() const { return m_fileLength; }
    const std::string& GetStart() const { return m_start; }
    const std::string& GetLength() const { return m_length; }

private:
    std::string m_fileName = kNoName;
    std::string m_fileLength = kNoTime;
    std::string m_start = kNoTime;
    std::string m_length = kNoTime;
};
