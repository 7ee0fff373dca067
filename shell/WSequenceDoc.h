// The one open project: the package of the timeline (soundtrack) and blocking documents, with the
// project's path, title and modified flag kept in step with the current document, the save
// questions, New, Open, Save, Save As, Close and the switch between the two edit modes. GUI-free:
// what it asks of the windows and of the user goes through SProjectWindows (the program's windows,
// or a script in tests); file choices go through the file chooser.
#pragma once

#include "foundation/SWindowRef.h"
#include "timeline/SSeqDocPackage.h"

#include <string>

/** What the project asks of the program's windows. */
class SProjectWindows
{
public:
    enum Answer : int { kYes = 1, kNo = 2, kCancel = 3 };

    virtual ~SProjectWindows() = default;
    /** The question with Yes, No and Cancel (caption "Tonvale Tunara Pro", question icon), owned
        by the Timeline window. */
    virtual int AskYesNoCancel(const std::string& text) = 0;
    /** The window that owns the file dialogs (the main window); may be none. */
    virtual SWindowRef DialogOwner() { return nullptr; }
    /** The Blocks window is hidden (nothing when it is gone). */
    virtual void HideBlocksWindow() {}
    /** The Movie window is activated (nothing when it is gone). */
    virtual void ActivateMovieWindow() {}
    /** The Movie window is shown with the restore command (nothing when it is gone). */
    virtual void RestoreMovieWindow() {}
    /** The Blocks window's table lets go of its selection. */
    virtual void ClearBlocksSelection() {}
    /** The project's title changed (the frames show it). */
    virtual void TitleChanged(const std::string& title) { (void)title; }
    /** The Timeline window goes (the project closed). */
    virtual void DestroyTimelineWindow() {}
    /** The Timeline window shows the mode (its own edit-mode switch). */
    virtual void SetTimelineEditMode(int32_t mode) { (void)mode; }
};

class WSequenceDoc : public SSeqDocPackage
{
public:
    /** The caption of the save questions. */
    static constexpr const char* kQuestionCaption = "Tonvale Tunara Pro";

    WSequenceDoc(SProjectWindows& windows, const Display& display, const SDocumentLinks& links);
    /** Closes every source of the links' sequence manager while a core is installed (the
        application closes its project before the core's shut-down step). */
    ~WSequenceDoc();

    // --- the document's state ----------------------------------------------------------------
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified) { m_modified = modified; }
    const std::string& GetPathName() const { return m_path; }
    const std::string& GetTitle() const { return m_title; }
    /** 1 at construction and after a close; 0 after an open and after a cancelled close. */
    bool IsClosed() const { return m_closed; }
    /** The Timeline window is there: the save questions are asked only then. */
    void SetHasTimelineFrame(bool has) { m_hasFrame = has; }
    bool HasTimelineFrame() const { return m_hasFrame; }

    // --- the steps of the document --------------------------------------------------------------
    /** Delivers the queued messages; an empty, unmodified project titled "Timeline". */
    bool OnNewDocument();
    /** Loads the project at the path into the timeline document; true on success. A failure
        leaves an empty, untitled, unmodified project; an XML project stays modified under its SEQ
        name. */
    bool OnOpenDocument(const std::string& path);
    /** The current document saves itself to the path; true on success. */
    bool OnSaveDocument(const std::string& path);
    /** The project's windows go: undo registrations, Blocks hidden, Movie activated, 10004 and
        10002 at once, the Timeline window destroyed; closed. */
    void OnCloseDocument();
    /** The save question of the current document; true when the caller may go on. */
    bool SaveModified();
    /** The save question's text for the current mode (for the question and for tests). */
    std::string SaveQuestionText();

    /** Saves to the path when it is set and writable, else Save As. */
    bool Save();
    /** Asks for a file and saves there; false when none was chosen or the save failed. */
    bool SaveAs();
    /** The name Save As suggests. */
    std::string SuggestedSaveName();
    /** The save questions (both in blocking mode), then OnCloseDocument. */
    void Close();

    /** Switches the edit mode carrying each document's own modified state; false when unchanged. */
    bool SetEditMode(int32_t mode);
    /** True in timeline mode, without a blocked source, or for a library cue's blocking;
        otherwise the save question. */
    bool QuerySaveBlocking();
    /** Unmodified; the path becomes the current sequence's file when it is stored in one. */
    void ResetPathFromSequence();
    /** "Blocking" or "Timeline", then ": " and the file's name when there is one. */
    void UpdateTitle();
    /** Registers both documents with the undo manager and puts the Timeline window into
        timeline mode. */
    void RegisterUndo();
    /** The current document's undo history goes (the timeline document's only when asked). */
    void ResetUndo(bool timelineToo);

    /** Save is possible: modified (unless `saveAs`), and in timeline mode or with a blocked
        source that is not a library cue's. */
    bool CanSave(bool saveAs) const;

private:
    /** The document's sequence is a library cue's blocking (or there is none to save). */
    bool IsUnsavedBlocking() const;
    /** In blocking mode, a path that is not a native sound file (".ovs"). */
    bool IsForeignBlockingPath() const;
    void SetTitle(const std::string& title);

    SProjectWindows& m_windows;
    SSequenceManagerCore& m_sources;
    std::string m_path;
    std::string m_title;
    bool m_modified = false;
    bool m_closed = true;
    bool m_hasFrame = false;
};

/** Switches the project's mode (the blocking document's undo history goes first); the blocking
    property tab and the tab bar call it. Nothing without a project. */
void ResetBlockingUndo();
