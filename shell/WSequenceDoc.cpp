/*
 * Keeps the path, title and modified mark of the current document, which is the timeline's project
 * or, in blocking mode, the blocking being edited, and takes it through opening, saving and
 * closing. Save and SaveAs both end in OnSaveDocument, which clears the mark; Close asks through
 * SaveModified before OnCloseDocument takes the windows down. There is one path and one mark for
 * two documents, so SetEditMode has to exchange them at every switch.
 */
#include "shell/WSequenceDoc.h"

#include "foundation/CUndoManager.h"
#include "foundation/SBroadcastMessage.h"
#include "foundation/SCore.h"
#include "foundation/SFileChooser.h"
#include "foundation/SWaitCursor.h"
#include "model/SSequenceManager.h"
#include "model/SSequenceManagerCore.h"
#include "shell/SApplication.h"

namespace {

constexpr uint32_t kUndoDepth = 5;
const char* const kSaveProjectTitle = "Save Project";        // string 28661
const char* const kSaveBlockingTitle = "Save Blocking File"; // string 28666

void DeliverQueued()
{
    if (SCore* core = GetCore())
        core->DispatchAll();
}

void PostAtOnce(int32_t id)
{
    if (SCore* core = GetCore())
        core->Post(id, 0, false);
}

void RegisterOwner(CUndoManager& undo, SSequenceDocument& document)
{
    undo.Register(document.GetUndoOwner(), kUndoDepth, nullptr);
}

} // namespace

WSequenceDoc::WSequenceDoc(SProjectWindows& windows, const Display& display, const SDocumentLinks& links)
    : SSeqDocPackage(display, links), m_windows(windows), m_sources(links.sequences)
{
}

WSequenceDoc::~WSequenceDoc()
{
    // Once the core has shut down (its step closed every source), the part is left alone: it may
    // be gone with the core.
    if (GetCore() == nullptr)
        return;
    if (SSequenceManager* sources = m_sources.PeekSequenceManager())
        sources->CloseAll();
}

void WSequenceDoc::SetTitle(const std::string& title)
{
    m_title = title;
    m_windows.TitleChanged(title);
}

bool WSequenceDoc::OnNewDocument()
{
    // Delivered before the reset, so that a change a listener makes to the modified mark here does
    // not outlast it.
    DeliverQueued();
    m_modified = false;
    if (SSequence* sequence = GetCurrentDocument().GetSequence())
        sequence->GetFile().Clear();
    m_path.clear();
    SetTitle("Timeline");
    return true;
}

bool WSequenceDoc::OnOpenDocument(const std::string& path)
{
    SWaitCursor wait;
    // A project is opened into the timeline document, whatever document is current.
    SSequenceDocumentWithTimeline& timeline = GetTimelineDocument();
    const SFileSpec file(path);
    const bool ok = timeline.OpenProject(file) == 0;
    DeliverQueued();
    const bool imported = UpperExtension(path) == "XML";
    // An import is a project not saved yet; a failed open leaves an empty project nobody changed.
    m_modified = ok && imported;
    SSequence* sequence = GetCurrentDocument().GetSequence();
    if (!ok) {
        if (sequence)
            sequence->GetFile().Clear();
        m_path.clear();
        SetTitle("Timeline");
    } else {
        DeliverQueued();
        // An imported project takes the name its import gave the sequence: the XML file's with
        // the extension SEQ, made unique when such a project exists, so that the first save
        // never writes over another project.
        if (imported && sequence && sequence->GetFile().IsSet()) {
            m_path = sequence->GetFile().GetFullPath();
        } else {
            // A native project keeps the path it was opened by; an import whose sequence has no
            // file set falls back to its own path with the new extension, Show.xml becoming
            // Show.SEQ.
            SFileSpec saved(file);
            if (imported)
                saved.SetExtension("SEQ");
            m_path = saved.GetFullPath();
        }
        UpdateTitle();
        if (timeline.GetReferenceState().hasVideo)
            m_windows.RestoreMovieWindow();
    }
    // Set after a failed open too: the empty project left behind counts as open.
    m_closed = false;
    if (ok)
        if (SCore* core = GetCore())
            core->Post(MSG_CURRENT_SEQUENCE_CHANGED, MessageParam(static_cast<SSequenceDocument*>(&timeline)), true);
    return ok;
}

bool WSequenceDoc::OnSaveDocument(const std::string& path)
{
    SWaitCursor wait;
    SSequenceDocumentWithTimeline& current = GetCurrentDocument();
    // m_path still holds the old path here, because SaveAs sets it only after this call succeeds;
    // the second argument is therefore true when the document had no path before.
    if (current.SaveProject(SFileSpec(path), m_path.empty()) != 0)
        return false;
    m_modified = false;
    // Blocks cut from the saved blocking follow it into the soundtrack.
    if (&current == &GetBlockingDocument())
        if (SSequence* soundtrack = GetTimelineDocument().GetSequence())
            soundtrack->MarkChanged();
    return true;
}

void WSequenceDoc::OnCloseDocument()
{
    GetUndoManager().Unregister(GetTimelineDocument().GetUndoOwner());
    GetUndoManager().Unregister(GetBlockingDocument().GetUndoOwner());
    m_windows.HideBlocksWindow();
    m_windows.ActivateMovieWindow();
    // Sent with 0 where OnOpenDocument sends the timeline document, and posted before the timeline
    // window is destroyed.
    PostAtOnce(MSG_CURRENT_SEQUENCE_CHANGED);
    PostAtOnce(MSG_DOCUMENT_CHANGED);
    m_windows.DestroyTimelineWindow();
    m_hasFrame = false;
    m_closed = true;
}

bool WSequenceDoc::IsUnsavedBlocking() const
{
    // The getters are not const, hence the cast; nothing is changed through it.
    auto& self = const_cast<WSequenceDoc&>(*this);
    if (self.GetEditMode() != kModeBlocking)
        return false;
    SSequence* sequence = self.GetBlockingDocument().GetSequence();
    // A blocking without a sequence counts as well, since it has nothing to save.
    return !sequence || sequence->HasFlexLayer();
}

std::string WSequenceDoc::SaveQuestionText()
{
    SSequence* sequence = GetCurrentDocument().GetSequence();
    const std::string name = sequence ? sequence->GetFile().GetName() : std::string();
    const std::string quoted = name.empty() ? "(Untitled)" : "'" + name + "'";
    if (GetEditMode() == kModeBlocking)
        return "Save changes to the blocking document " + quoted + " before closing?";
    return "Save changes to the Tunara Pro project " + quoted + " before closing?";
}

// True means the caller may go on, false that the document must stay open. Without a frame no
// question is asked, even when there are changes.
bool WSequenceDoc::SaveModified()
{
    if (IsUnsavedBlocking())
        return true;  // a library cue's blocking is never saved
    if (!m_modified)
        return true;
    if (!m_hasFrame)
        return true;
    switch (m_windows.AskYesNoCancel(SaveQuestionText())) {
    case SProjectWindows::kYes:
        Save();
        // The mark decides, not the result of Save: only a successful save clears it, so a
        // cancelled file dialog or a failed write keeps the document open.
        return !m_modified;
    case SProjectWindows::kNo:
        // Dropping the mark keeps a later call from asking about the same changes again.
        m_modified = false;
        return true;
    case SProjectWindows::kCancel:
        return false;
    default:
        return true;
    }
}

bool WSequenceDoc::Save()
{
    // A blocking is saved into a native sound file only: the path of a blocked sound file of
    // another kind goes through Save As, so that the user's file is never replaced.
    if (!m_path.empty() && !IsForeignBlockingPath()) {
        const SFileSpec file(m_path);
        if (file.Exists() && !file.IsReadOnly())
            return OnSaveDocument(m_path);
    }
    // Reached without a path, for a foreign blocking path, and when the file has been deleted or
    // is read-only.
    return SaveAs();
}

bool WSequenceDoc::IsForeignBlockingPath() const
{
    // The comparison ignores case, so song.ovs is native and song.wav is foreign. Callers test for
    // an empty path first, as that would count as foreign in blocking mode.
    return const_cast<WSequenceDoc&>(*this).GetEditMode() == kModeBlocking && UpperExtension(m_path) != "OVS";
}

std::string WSequenceDoc::SuggestedSaveName()
{
    if (!m_path.empty() && !IsForeignBlockingPath())
        return m_path;
    SSequence* sequence = GetCurrentDocument().GetSequence();
    if (GetEditMode() == kModeBlocking) {
        if (!sequence)
            return std::string();
        // Works on a copy, so the sequence keeps its own file; the suggestion stays in that file's
        // folder.
        SFileSpec file(sequence->GetFile());
        file.SetName(file.GetTitle() + ".ovs");
        return file.GetFullPath();
    }
    const std::string name = sequence ? sequence->GetFile().GetName() : std::string();
    return name.empty() ? "Untitled.seq" : name;
}

bool WSequenceDoc::SaveAs()
{
    const bool blocking = GetEditMode() == kModeBlocking;
    const SFileSpec suggested(SuggestedSaveName());
    SFileChooser chooser;
    const SFileSpec chosen = blocking ? chooser.SaveBlocking(m_windows.DialogOwner(), suggested, kSaveBlockingTitle)
                                      : chooser.SaveProject(m_windows.DialogOwner(), suggested, kSaveProjectTitle);
    if (!chosen.IsSet())
        return false;
    const std::string path = chosen.GetFullPath();
    // A failed save leaves the path and title as they were, so the next Save still goes to the old
    // file.
    if (!OnSaveDocument(path))
        return false;
    m_path = path;
    UpdateTitle();
    // Only projects enter the recent files, not blockings.
    if (!blocking)
        if (SApplication* app = GetTheApp())
            app->AddRecentFile(path);
    return true;
}

void WSequenceDoc::Close()
{
    // In blocking mode two documents may hold changes, so both are asked about: the blocking
    // first, then, after the switch has loaded its path and mark, the project beneath it.
    if (GetEditMode() == kModeBlocking) {
        if (!SaveModified()) {
            m_closed = false;
            return;
        }
        SetEditMode(kModeTimeline);
        if (!SaveModified()) {
            m_closed = false;
            // The user kept the project open, so the blocking comes back as it was before the
            // switch.
            SetEditMode(kModeBlocking);
            return;
        }
    } else if (!SaveModified()) {
        m_closed = false;
        return;
    }
    OnCloseDocument();
    m_closed = true;
}

bool WSequenceDoc::SetEditMode(int32_t mode)
{
    // Must come before the switch: it stores the mark in the sequence being left, from which the
    // way back reads it. Afterwards GetCurrentDocument gives the other document, and the mark
    // would land in the wrong sequence.
    if (SSequence* sequence = GetCurrentDocument().GetSequence())
        sequence->SetModified(m_modified);
    if (!SSeqDocPackage::SetEditMode(mode))
        return false;
    SSequence* sequence = GetCurrentDocument().GetSequence();
    m_modified = sequence && sequence->IsModified();
    // A sequence without a file name gives an empty path, which sends the next Save to SaveAs.
    m_path = sequence && !sequence->GetFile().GetName().empty() ? sequence->GetFile().GetFullPath() : std::string();
    UpdateTitle();
    if (mode == kModeBlocking)
        m_windows.ClearBlocksSelection();
    return true;
}

bool WSequenceDoc::QuerySaveBlocking()
{
    if (GetEditMode() != kModeBlocking)
        return true;
    SSequence* sequence = GetBlockingDocument().GetSequence();
    // True lets the caller go on: there is no sequence, or it has a layer and SaveModified would
    // not ask either.
    if (!sequence || sequence->HasFlexLayer())
        return true;
    return SaveModified();
}

void WSequenceDoc::ResetPathFromSequence()
{
    m_modified = false;
    SSequence* sequence = GetCurrentDocument().GetSequence();
    // A sequence that is not stored gets no path even when its file has a name; UpdateTitle still
    // shows that name.
    m_path = sequence && sequence->IsStored() ? sequence->GetFile().GetFullPath() : std::string();
    UpdateTitle();
}

void WSequenceDoc::UpdateTitle()
{
    const std::string word = GetEditMode() == kModeBlocking ? "Blocking" : "Timeline";
    std::string name;
    if (!m_path.empty())
        name = SFileSpec(m_path).GetName();
    else if (SSequence* sequence = GetCurrentDocument().GetSequence())
        name = sequence->GetFile().GetName();
    // Gives "Timeline: Show.seq" for a named project and plain "Blocking" for a blocking without a
    // name.
    SetTitle(name.empty() ? word : word + ": " + name);
}

void WSequenceDoc::RegisterUndo()
{
    CUndoManager& undo = GetUndoManager();
    RegisterOwner(undo, GetTimelineDocument());
    RegisterOwner(undo, GetBlockingDocument());
    m_windows.SetTimelineEditMode(kModeTimeline);
}

void WSequenceDoc::ResetUndo(bool timelineToo)
{
    // A current blocking is reset whatever the argument; the timeline's steps go only when
    // timelineToo is true, and the blocking's are then left alone.
    SSequenceDocument* document = nullptr;
    if (&GetCurrentDocument() == &GetBlockingDocument())
        document = &GetBlockingDocument();
    else if (timelineToo)
        document = &GetTimelineDocument();
    if (!document)
        return;
    GetUndoManager().Unregister(document->GetUndoOwner());
    RegisterOwner(GetUndoManager(), *document);
}

bool WSequenceDoc::CanSave(bool saveAs) const
{
    if (!saveAs && !m_modified)
        return false;
    auto& self = const_cast<WSequenceDoc&>(*this);
    if (self.GetEditMode() != kModeBlocking)
        return true;
    SSequence* sequence = self.GetBlockingDocument().GetSequence();
    // Holds for Save As too, so a blocking with a layer cannot be written under another name.
    return sequence && !sequence->HasFlexLayer();
}

void ResetBlockingUndo()
{
    // With the timeline current this does nothing, as false spares its undo steps.
    if (WSequenceDoc* project = GetCurrentProject())
        project->ResetUndo(false);
}
