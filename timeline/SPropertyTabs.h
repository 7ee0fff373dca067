// The four property tabs of the Timeline window without their windows: what each shows for the
// selection it is given and what a click or an edit does to the element. Every edit is first
// registered as an undoable action of the current document (kinds 19 "Blocks Settings", 22 "Rename
// Block", 23 "Change Crossfade"). The windows (timeline/ui) read the texts and states here and
// forward the user's clicks and edits; a tab's window refreshes from it after each call.
#pragma once

#include "foundation/SArray.h"
#include "timeline/STimelineHost.h"

#include <cstdint>
#include <string>
#include <vector>

class SElementBasic;
class SSeqElementFile;
class SSeqElementFlex;
class SSequence;
class SSequenceBasic;

/** The element at the selection's start, when exactly one element lies in the selection; none
    otherwise (also when the selection starts in a gap). */
SElementBasic* SingleSelectedElement(const SSequenceBasic* sequence);

/** The generic tab: nothing, one element or several selected. */
class SPropTabGeneric
{
public:
    void Update(const SSequenceBasic* sequence);
    const std::string& GetTitle() const { return m_title; }
    const std::string& GetDetails() const { return m_details; }

private:
    std::string m_title = "No Selection";
    std::string m_details = "...";
};

/** The adaptive-block tab: where the block may begin and end, whether it loops, its variation. */
class SPropTabFlexblock
{
public:
    explicit SPropTabFlexblock(STimelineHost& host) : m_host(host) {}

    /** False (and nothing changes) unless the element is an adaptive one. */
    bool Update(SElementBasic* element);
    SSeqElementFlex* GetElement() const { return m_element; }
    const std::string& GetTitle() const { return m_title; }
    bool GetBeginning() const { return m_beginning; }
    bool GetEnding() const { return m_ending; }
    bool GetLoopable() const { return m_loopable; }
    /** The variation list shows for an element with a source, "Select Music..." for a placeholder. */
    bool ShowsVariations() const;
    const std::vector<std::string>& GetVariations() const { return m_variations; }
    /** The chosen entry, -1 for none. */
    int32_t GetVariation() const { return m_variation; }

    /** Clearing Beginning clears Loopable. */
    void ClickBeginning(bool on);
    /** Setting Ending clears Loopable. */
    void ClickEnding(bool on);
    /** Loopable sets Beginning and clears Ending. */
    void ClickLoopable(bool on);
    /** The entry at the position was chosen: the element plays that version at once. */
    void ChooseVariation(int32_t position);
    /** "Select Music...": the document's music finder (1802), then the controls again. */
    void SelectMusic();

private:
    void Load();
    void FillVariations();
    /** Registers kind 19 with the current document. */
    void Register();

    STimelineHost& m_host;
    SSeqElementFlex* m_element = nullptr;  // not owned; none before the first fill
    std::string m_title = "Flexblock Filename";
    bool m_beginning = false;
    bool m_ending = false;
    bool m_loopable = false;
    std::vector<std::string> m_variations;
    int32_t m_variation = -1;
};

/** The file-block tab: the trims at either end and the crossfade of a two-part file block. */
class SPropTabFileblock
{
public:
    static constexpr int32_t kCrossfadeMaximum = 441000;

    explicit SPropTabFileblock(STimelineHost& host) : m_host(host) {}

    /** False (and nothing changes) unless the element is a file element. */
    bool Update(SElementBasic* element);
    SSeqElementFile* GetElement() const { return m_element; }
    const std::string& GetTitle() const { return m_title; }
    bool GetBeginning() const { return m_beginning; }
    bool GetEnding() const { return m_ending; }
    int32_t GetTrimStart() const;
    int32_t GetTrimEnd() const;
    /** The trim fields are clickable with their flag. */
    bool IsStartTrimClickable() const { return m_element && m_beginning; }
    bool IsEndTrimClickable() const { return m_element && m_ending; }
    /** The crossfade sliders and values work only with both flags. */
    bool AreCrossfadesEnabled() const { return m_element && m_beginning && m_ending; }
    /** The sliders' ranges and positions. */
    int32_t GetPointMaximum() const;
    int32_t GetPoint() const { return m_point; }
    int32_t GetLength() const { return m_length; }
    /** The values beside the sliders (time text). */
    std::string GetPointText() const;
    std::string GetLengthText() const;
    /** What the sliders' keys move: an arrow key one frame of the time text (at the display frame
        rate), a Page key one second. */
    static int32_t GetSliderStep();
    static int32_t GetSliderPage();

    void ClickBeginning(bool on);
    void ClickEnding(bool on);
    /** The trim fields' go-to dialogs; no undoable action. */
    void ClickStartTrim();
    void ClickEndTrim();
    /** A slider moved: the value follows every move, the element changes once, on release. */
    void MovePoint(int32_t position, bool released);
    void MoveLength(int32_t position, bool released);

private:
    void Load();

    STimelineHost& m_host;
    SSeqElementFile* m_element = nullptr;  // not owned
    std::string m_title = "Fileblock Filename";
    bool m_beginning = false;
    bool m_ending = false;
    int32_t m_point = 0;
    int32_t m_length = 0;
};

/** The blocking tab: which listed source is being cut into blocks, and the selected block's name. */
class SPropTabBlocking
{
public:
    /** The listed sources come from the host's project sources (`sources`, not owned; none lists
        nothing). */
    SPropTabBlocking(STimelineHost& host, const SArray<SSequence>* sources)
        : m_host(host), m_sources(sources) {}
    void SetSources(const SArray<SSequence>* sources) { m_sources = sources; }

    /** The tab was shown or hidden: shown after being hidden rebuilds the file list. */
    void SetShown(bool shown);
    /** The file list from the listed sources; the first is chosen as by the user. */
    void RebuildFileList();
    /** A source was listed: appended; chosen when it is the only entry and none is chosen. */
    void AddFile(const SSequence* source);
    /** A source is being unlisted (still listed): its entry goes; the chosen entry stays. */
    void RemoveFile(const SSequence* source);
    /** The user chose an entry: the blocking document takes that source unless the project
        refuses (a modified blocking not saved), when the list returns to the last chosen entry. */
    void ChooseFile(int32_t index);

    const std::vector<std::string>& GetFiles() const { return m_files; }
    /** The entry the list shows chosen, -1 for none. */
    int32_t GetChosen() const { return m_chosen; }
    /** "File length:" and "Num blocks:" of the chosen source ("" and "0" without). */
    const std::string& GetFileLength() const { return m_fileLength; }
    const std::string& GetBlockCount() const { return m_blockCount; }

    /** The selection of the blocking document's sequence. */
    void Update(const SSequenceBasic* sequence);
    const std::string& GetCaption() const { return m_caption; }
    const std::string& GetName() const { return m_name; }
    bool IsNameEnabled() const { return m_block != nullptr; }
    /** The user typed in the name field (showing a name is not an edit): the block takes the name
        as one "Rename Block" step, loses flag 8 and is marked changed. Nothing when the text is
        the block's name already. */
    void EditName(const std::string& text);

private:
    SSequence* ListedSource(int32_t index) const;
    void ShowFileInfo(const SSequence* source);

    STimelineHost& m_host;
    const SArray<SSequence>* m_sources;
    std::vector<std::string> m_files;
    int32_t m_chosen = -1;
    int32_t m_lastChosen = 0;
    bool m_shown = false;
    std::string m_fileLength;
    std::string m_blockCount = "0";
    std::string m_caption = "Block name:";
    std::string m_name;
    SElementBasic* m_block = nullptr;  // the selected block (not owned)
};
