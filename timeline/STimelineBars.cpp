/*
 * Holds the state behind three bars of the timeline window: a properties bar that follows the
 * selection, a control bar for zoom, volume and display toggles, and a tab bar that switches
 * between soundtrack and blocking. User actions go to the host or the current document, and
 * sequence messages bring changes back. The properties and control bars then run their m_changed
 * callback, if one is set, so that whoever shows them can refresh. In the properties bar, a page
 * is chosen, shown and filled in that order, and the start and length fields are worked out last.
 */
#include "timeline/STimelineBars.h"

#include "foundation/SBroadcastMessage.h"
#include "model/SDocumentCommandCodes.h"
#include "model/SDocumentDialogs.h"
#include "model/SSequenceDocument.h"
#include "timeline/SSeqDocPackage.h"

namespace {

/** The document a message names, when a living project still holds it; none otherwise (a message
    queued before its project closed). */
SSequenceDocument* LiveDocument(intptr_t parameter)
{
    // The parameter is only compared with the documents of open projects and never dereferenced,
    // so a pointer to a closed document simply finds no match.
    for (SSeqDocPackage* package : SSeqDocPackage::GetPackages())
        for (SSequenceDocument* document : {static_cast<SSequenceDocument*>(&package->GetTimelineDocument()),
                                            static_cast<SSequenceDocument*>(&package->GetBlockingDocument())})
            if (parameter != 0 && MessageParam(document) == parameter)
                return document;
    return nullptr;
}

} // namespace

// --- the properties bar ----------------------------------------------------------------------------------

SPropertiesBar::SPropertiesBar(STimelineHost& host, const SArray<SSequence>* sources)
    : m_host(host), m_flexblock(host), m_fileblock(host), m_blocking(host, sources)
{
    // Fill without a sequence gives the bar a defined empty state: start and length 0, neither
    // clickable.
    ShowPage(kPageGeneric);
    Fill(kPageGeneric, nullptr);
}

int32_t SPropertiesBar::ChoosePage(bool blocking, const SSequenceBasic* sequence)
{
    // The blocking document has its page whatever is selected; the element type matters for other
    // documents only.
    if (blocking)
        return kPageBlocking;
    const SElementBasic* element = SingleSelectedElement(sequence);
    if (!element)
        return kPageGeneric;
    switch (element->GetTypeCode()) {
    case SElementBasic::kTypeFile: return kPageFileblock;
    case SElementBasic::kTypeFlex: return kPageFlexblock;
    default: return kPageGeneric;
    }
}

void SPropertiesBar::ShowSelection(SSequenceDocument* document)
{
    // Without a document the bar keeps what it last showed.
    if (!document)
        return;
    SSequence* sequence = document->GetSequence();
    SSeqDocPackage* project = m_host.GetProject();
    // Told apart by address, so without a project no document counts as blocking.
    const bool blocking = project && document == &project->GetBlockingDocument();
    const int32_t page = ChoosePage(blocking, sequence);
    // The page must be set before Fill, because UpdateFields reads m_page to decide which fields
    // can be clicked.
    ShowPage(page);
    Fill(page, sequence);
}

void SPropertiesBar::ShowPage(int32_t page)
{
    if (page == m_page)
        return;
    m_page = page;
    m_blocking.SetShown(page == kPageBlocking);
}

void SPropertiesBar::Fill(int32_t page, SSequence* sequence)
{
    // Kept for the click handlers, which work on this sequence later; the pointer must stay valid
    // until the next Fill.
    m_shown = sequence;
    switch (page) {
    case kPageGeneric: m_generic.Update(sequence); break;
    case kPageBlocking: m_blocking.Update(sequence); break;
    // Update receives whatever SingleSelectedElement finds, which may be null.
    case kPageFlexblock: m_flexblock.Update(SingleSelectedElement(sequence)); break;
    case kPageFileblock: m_fileblock.Update(SingleSelectedElement(sequence)); break;
    default: break;
    }
    UpdateFields();
}

void SPropertiesBar::UpdateFields()
{
    m_start = m_length = 0;
    m_startClickable = m_lengthClickable = false;
    if (m_shown) {
        const SRange& selection = m_shown->GetSelection();
        // A selection from 1000 with length 500 that contains elements shows 1000 and 500. If it
        // contains none, start is 0 and length is the whole duration, and neither can be clicked.
        if (m_shown->CountInRange(selection) > 0) {
            m_start = selection.first;
            m_length = selection.GetLength();
            m_startClickable = m_page == kPageFlexblock || m_page == kPageFileblock;
            // The blocking page allows the length to be changed but not the start; the generic
            // page allows neither.
            m_lengthClickable = m_startClickable || m_page == kPageBlocking;
        } else {
            m_length = m_shown->GetDuration();
        }
    }
    Changed();
}

void SPropertiesBar::Changed()
{
    if (m_changed)
        m_changed();
}

void SPropertiesBar::ClickStart()
{
    SSequenceDocument* document = m_host.GetCurrentDocument();
    if (!document || !m_shown || !m_startClickable)
        return;
    // The element is looked up again at click time, at the start of the current selection, and may
    // be gone by then.
    SElementBasic* element = m_shown->GetElementAt(m_shown->GetSelection().first);
    if (!element)
        return;
    // Passed as the dialog's starting value and read back from it; a false result leaves the
    // document untouched.
    int32_t t = element->first;
    if (!document->Dialogs().RunGoTo("Adjust the start time of the selected block:", t))
        return;
    // The command takes a distance, not a position: moving an element from 1000 to 1500 sends 500.
    document->DoCommand(kDocMoveEdit, SCommandObject(element), t - element->first);
    ShowSelection(document);
}

void SPropertiesBar::ClickLength()
{
    SSequenceDocument* document = m_host.GetCurrentDocument();
    if (!document || !m_shown || !m_lengthClickable)
        return;
    SElementBasic* element = m_shown->GetElementAt(m_shown->GetSelection().first);
    if (!element)
        return;
    int32_t n = m_shown->GetSelection().GetLength();
    if (!document->Dialogs().RunGoTo("Adjust the length of the selected block:", n))
        return;
    // The element was refitted at once (an adaptive one may play another variation now): the tab
    // shows it now rather than when the sequence's change message comes round.
    document->DoCommand(kDocResizeEdit, SCommandObject(element), n - element->GetLength());
    ShowSelection(document);
}

bool SPropertiesBar::HandleSequenceListed(intptr_t sequence)
{
    // The message parameter is the sequence's address and is dereferenced at once, so the sequence
    // must still exist when the message is handled.
    const auto* source = reinterpret_cast<const SSequence*>(sequence);
    // The file list is touched only while blocking is current, as it belongs to that page.
    if (source && source->HasBits(SSequence::kListed) && m_host.IsBlockingCurrent()) {
        m_blocking.AddFile(source);
        Changed();
    }
    return true;
}

bool SPropertiesBar::HandleSequenceUnlisted(intptr_t sequence)
{
    const auto* source = reinterpret_cast<const SSequence*>(sequence);
    // The file is taken out only if the source still carries the listed bit when the message is
    // handled.
    if (source && source->HasBits(SSequence::kListed) && m_host.IsBlockingCurrent()) {
        m_blocking.RemoveFile(source);
        Changed();
    }
    return true;
}

bool SPropertiesBar::HandleSequenceChanged(intptr_t sequence)
{
    SSequenceDocument* document = m_host.GetCurrentDocument();
    // Compares addresses only; changes to sequences other than the current document's are ignored.
    if (document && sequence != 0 && MessageParam(document->GetSequence()) == sequence)
        ShowSelection(document);
    return true;
}

bool SPropertiesBar::HandleCurrentSequenceChanged(intptr_t document)
{
    // A message for a closed document leaves m_document null, and ShowSelection then returns
    // without changing the page.
    m_document = LiveDocument(document);
    ShowSelection(m_document);
    return true;
}

// --- the control bar -------------------------------------------------------------------------------------

void STimelineControlBar::Changed()
{
    if (m_changed)
        m_changed();
}

void STimelineControlBar::SetButtonMode(bool blocking)
{
    m_blocking = blocking;
    Changed();
}

void STimelineControlBar::ClickDisplay(STimelineHost::Display which)
{
    if (!m_host.HasTimelineWindow())
        return;
    m_host.ToggleDisplay(which);
    Changed();
}

void STimelineControlBar::SetZoomPercent(int32_t percent)
{
    // Records the value to show and does not touch the view; MoveZoom is the direction that sets
    // the view's zoom.
    m_zoom = percent;
    Changed();
}

void STimelineControlBar::MoveZoom(int32_t position, bool released)
{
    // Moves are applied as they arrive, so the release has nothing left to do.
    if (released)
        return;
    m_zoom = position;
    m_host.SetViewZoom(position);
    Changed();
}

void STimelineControlBar::MoveVolume(int32_t position, bool released)
{
    if (released)
        return;
    // Stored even without a document, so the shown position follows the slider.
    m_volume = position;
    if (SSequenceDocument* document = m_host.GetCurrentDocument()) {
        document->SetSoundtrackVolume(position);
        // A volume change in blocking is applied to its document but does not mark the project as
        // modified.
        if (!m_host.IsBlockingCurrent())
            m_host.MarkProjectModified();
    }
    Changed();
}

bool STimelineControlBar::HandleSequenceChanged(intptr_t)
{
    const int32_t zoom = m_host.GetViewZoom();
    // A negative value is not taken as a zoom; the last one stays on display.
    if (zoom >= 0)
        SetZoomPercent(zoom);
    return true;
}

bool STimelineControlBar::HandleCurrentSequenceChanged(intptr_t document)
{
    // The handler ignores its parameter, so 0 will do; it is called to fetch the zoom of the view.
    HandleSequenceChanged(0);
    if (const SSequenceDocument* shown = LiveDocument(document)) {
        // If the document is no longer open, the previous volume stays.
        m_volume = shown->GetSoundtrackVolume();
        Changed();
    }
    return true;
}

// --- the tab bar -----------------------------------------------------------------------------------------

int32_t STimelineTabBar::SelectTab(int32_t tab)
{
    // The result is the tab that is really selected, which may differ from the one asked for; a
    // caller has to show this one.
    if (!m_host.HasTimelineWindow() || tab == m_tab)
        return m_tab;
    SSeqDocPackage* project = m_host.GetProject();
    if (tab == kSoundtrack) {
        // Asked before anything changes, so a refusal leaves tab, edit mode and document as they
        // were.
        if (!m_host.QuerySaveModified())
            return m_tab;  // Blocking stays selected
        // Set before the edit mode, so a nested call for the same tab returns at once.
        m_tab = kSoundtrack;
        m_host.SetEditMode(SSeqDocPackage::kModeTimeline);
        if (project)
            project->GetCurrentDocument().SetBlocking(false);
    } else if (tab == kBlocking) {
        m_tab = kBlocking;
        m_host.SetEditMode(SSeqDocPackage::kModeBlocking);
        // Comes after the mode switch, as in the soundtrack branch, where the current document is
        // likewise fetched only once the mode has changed.
        if (project)
            project->GetBlockingDocument().SetBlocking(true);
    }
    return m_tab;
}
