/*
 * Fills the property tabs from the selected blocks and writes the user's edits back to them. An
 * Update method takes the selection or element and caches what the tab shows; the click and move
 * methods then change the element and read the cache back with Load. Where an edit is registered
 * with the document, that happens before the element changes. The blocking tab also keeps a list
 * of source files, whose positions must match the order in which ListedSource counts them.
 */
#include "timeline/SPropertyTabs.h"

#include "foundation/SampleTime.h"
#include "model/SDocumentCommandCodes.h"
#include "model/SQueryStruct.h"
#include "model/SSeqElementFile.h"
#include "model/SSeqElementFlex.h"
#include "model/SDocumentDialogs.h"
#include "model/SSequenceDocument.h"
#include "timeline/SSeqDocPackage.h"

#include <algorithm>

namespace {


// Called ahead of a change, while the element still has its old values. Without a current document
// nothing is registered, but the caller's edit still goes on.
void RegisterWith(STimelineHost& host, int32_t kind)
{
    if (SSequenceDocument* document = host.GetCurrentDocument())
        document->ApplyElementChanges(kind);
}

} // namespace

SSequenceDocument* STimelineHost::GetCurrentDocument()
{
    SSeqDocPackage* project = GetProject();
    return project ? &project->GetCurrentDocument() : nullptr;
}

bool STimelineHost::IsBlockingCurrent()
{
    SSeqDocPackage* project = GetProject();
    // Compares addresses: the question is whether both are the same document object, not whether
    // they hold equal content.
    return project && &project->GetCurrentDocument() == &project->GetBlockingDocument();
}

SElementBasic* SingleSelectedElement(const SSequenceBasic* sequence)
{
    // The count makes sure that the block found at the selection's start time is the only one
    // selected.
    if (!sequence || sequence->CountInRange(sequence->GetSelection()) != 1)
        return nullptr;
    return sequence->GetElementAt(sequence->GetSelection().first);
}

// --- the generic tab ------------------------------------------------------------------------------------

void SPropTabGeneric::Update(const SSequenceBasic* sequence)
{
    const int32_t n = sequence ? sequence->CountInRange(sequence->GetSelection()) : 0;
    // Cleared before the cases part, so no details of an earlier selection remain when there is
    // nothing to list.
    m_details.clear();
    if (n == 0) {
        m_title = "No Selection";
        return;
    }
    if (n == 1) {
        const SElementBasic* element = sequence->GetElementAt(sequence->GetSelection().first);
        m_title = element ? element->GetName() : std::string();
        if (element && element->GetSource())
            m_details = element->GetSource()->GetName();
        return;
    }
    m_title = std::to_string(n) + " blocks in selection";
    // Starts as an empty range. The names are joined with line breaks between them and none at the
    // end, so blocks A, B and C give three lines.
    int32_t first = 0;
    int32_t last = -1;
    sequence->GetIndexRange(sequence->GetSelection(), first, last);
    for (int32_t i = first; i <= last; ++i) {
        if (i > first)
            m_details += '\n';
        m_details += sequence->GetElement(i)->GetName();
    }
}

// --- the adaptive-block tab -----------------------------------------------------------------------------

bool SPropTabFlexblock::Update(SElementBasic* element)
{
    // The type code is what makes the cast below valid. Another kind of element returns false and
    // leaves the tab unchanged.
    if (!element || element->GetTypeCode() != SElementBasic::kTypeFlex)
        return false;
    m_element = static_cast<SSeqElementFlex*>(element);
    std::string layerName;
    // The source's layer name is preferred; the element's own name stands in when there is no
    // source or it has no such name.
    if (!m_element->GetSource() || !m_element->GetSource()->GetFlexLayerName(layerName))
        layerName = m_element->GetName();
    m_title = layerName;
    Load();
    FillVariations();
    return true;
}

bool SPropTabFlexblock::ShowsVariations() const
{
    return m_element && m_element->GetSource() != nullptr;
}

// Needs m_element to be set. The click methods compare with these cached bits, so they must be
// read again after each change.
void SPropTabFlexblock::Load()
{
    m_beginning = m_element->HasBits(SElementBasic::kKeepsStart);
    m_ending = m_element->HasBits(SElementBasic::kKeepsEnd);
    m_loopable = m_element->HasBits(SElementBasic::kLoop);
}

void SPropTabFlexblock::FillVariations()
{
    m_variations.clear();
    m_variation = -1;
    if (!ShowsVariations())
        return;
    SQueryStruct query;
    m_element->GetVersionChoices(query);
    for (const auto& [name, label] : query.GetPairs())
        m_variations.push_back(label);
    if (m_variations.empty())
        return;
    // The entry of the version the element plays (its labels never equal the element's name).
    const int32_t version = m_element->GetVersionIndex();
    // Versions count from 1 and entries from 0: version 3 of 5 selects entry 2. A version outside
    // the list selects entry 0, while an empty list has already returned with -1.
    m_variation = version >= 1 && version <= int32_t(m_variations.size()) ? version - 1 : 0;
}

void SPropTabFlexblock::Register()
{
    RegisterWith(m_host, kUndoBlocksSettings);
}

// The three click methods keep one rule: a looping block keeps its start and does not keep its
// end. Giving up the start therefore ends the loop.
void SPropTabFlexblock::ClickBeginning(bool on)
{
    if (!m_element)
        return;
    Register();
    m_element->SetBits(SElementBasic::kKeepsStart, on);
    if (!on && m_loopable)
        m_element->SetBits(SElementBasic::kLoop, false);
    Load();
    FillVariations();
}

void SPropTabFlexblock::ClickEnding(bool on)
{
    if (!m_element)
        return;
    Register();
    m_element->SetBits(SElementBasic::kKeepsEnd, on);
    // Keeping the end rules out looping, so the loop bit goes.
    if (on && m_loopable)
        m_element->SetBits(SElementBasic::kLoop, false);
    Load();
    FillVariations();
}

void SPropTabFlexblock::ClickLoopable(bool on)
{
    if (!m_element)
        return;
    Register();
    m_element->SetBits(SElementBasic::kLoop, on);
    // Turning the loop on brings the other two bits in line; turning it off leaves them as they
    // are.
    if (on) {
        if (!m_beginning)
            m_element->SetBits(SElementBasic::kKeepsStart, true);
        if (m_ending)
            m_element->SetBits(SElementBasic::kKeepsEnd, false);
    }
    Load();
    FillVariations();
}

void SPropTabFlexblock::ChooseVariation(int32_t position)
{
    if (!m_element || position < 0 || position >= int32_t(m_variations.size()))
        return;
    Register();
    m_variation = position;
    // The reverse of FillVariations: entry 0 is version 1.
    m_element->SetVersionIndex(position + 1);
    m_element->CommitNow();
}

void SPropTabFlexblock::SelectMusic()
{
    SSequenceDocument* document = m_host.GetCurrentDocument();
    if (!document || !m_element)
        return;
    document->DoCommand(kDocMusicFinder, SCommandObject::Value(0), -1);
    // The command may have changed the element's version, so the list and its chosen entry are
    // read again.
    FillVariations();
}

// --- the file-block tab ---------------------------------------------------------------------------------

bool SPropTabFileblock::Update(SElementBasic* element)
{
    if (!element || element->GetTypeCode() != SElementBasic::kTypeFile)
        return false;
    m_element = static_cast<SSeqElementFile*>(element);
    m_title = m_element->GetName();
    Load();
    return true;
}

// Needs m_element to be set. It also replaces the slider values kept in m_point and m_length with
// those of the element.
void SPropTabFileblock::Load()
{
    m_beginning = m_element->HasBits(SElementBasic::kKeepsStart);
    m_ending = m_element->HasBits(SElementBasic::kKeepsEnd);
    m_point = m_element->GetCrossfadePoint();
    m_length = m_element->GetCrossfadeLength();
}

int32_t SPropTabFileblock::GetTrimStart() const
{
    return m_element ? m_element->GetTrimStart() : 0;
}

int32_t SPropTabFileblock::GetTrimEnd() const
{
    return m_element ? m_element->GetTrimEnd() : 0;
}

int32_t SPropTabFileblock::GetPointMaximum() const
{
    return m_element ? m_element->GetSourceLength() : 0;
}

int32_t SPropTabFileblock::GetSliderStep()
{
    return SamplesPerFrame(-1);
}

int32_t SPropTabFileblock::GetSliderPage()
{
    return kSamplesPerSecond;
}

// Formats the cached value, so the text follows the thumb during a drag although the element has
// not changed yet.
std::string SPropTabFileblock::GetPointText() const
{
    return FormatSampleTime(m_point);
}

std::string SPropTabFileblock::GetLengthText() const
{
    return FormatSampleTime(m_length);
}

void SPropTabFileblock::ClickBeginning(bool on)
{
    if (!m_element)
        return;
    RegisterWith(m_host, kUndoBlocksSettings);
    m_element->SetBits(SElementBasic::kKeepsStart, on);
    Load();
}

void SPropTabFileblock::ClickEnding(bool on)
{
    if (!m_element)
        return;
    RegisterWith(m_host, kUndoBlocksSettings);
    m_element->SetBits(SElementBasic::kKeepsEnd, on);
    Load();
}

void SPropTabFileblock::ClickStartTrim()
{
    SSequenceDocument* document = m_host.GetCurrentDocument();
    if (!document || !IsStartTrimClickable())
        return;
    // The dialog starts from the present trim and edits t in place; the element takes it only when
    // the dialog returns true.
    int32_t t = m_element->GetTrimStart();
    if (document->Dialogs().RunGoTo("Trim from the start of the source file:", t))
        m_element->SetTrimStart(t);
    Load();
}

void SPropTabFileblock::ClickEndTrim()
{
    SSequenceDocument* document = m_host.GetCurrentDocument();
    if (!document || !IsEndTrimClickable())
        return;
    int32_t t = m_element->GetTrimEnd();
    if (document->Dialogs().RunGoTo("Trim from the end of the source file:", t))
        m_element->SetTrimEnd(t);
    Load();
}

// While the thumb moves only m_point changes. The release registers and sets the element once, so
// a whole drag counts as one edit, and Load then shows the value the element holds.
void SPropTabFileblock::MovePoint(int32_t position, bool released)
{
    m_point = position;
    if (!released || !m_element)
        return;
    RegisterWith(m_host, kUndoChangeCrossfade);
    m_element->SetCrossfadePoint(position);
    Load();
}

// Works like MovePoint: the element stays untouched until the release.
void SPropTabFileblock::MoveLength(int32_t position, bool released)
{
    m_length = position;
    if (!released || !m_element)
        return;
    RegisterWith(m_host, kUndoChangeCrossfade);
    m_element->SetCrossfadeLength(position);
    Load();
}

// --- the blocking tab -----------------------------------------------------------------------------------

SSequence* SPropTabBlocking::ListedSource(int32_t index) const
{
    if (!m_sources || index < 0)
        return nullptr;
    // Sources count from 1, the index from 0 and over listed ones only. With A listed, B not and C
    // listed, index 1 gives C. The index goes down only at a listed source, because && stops
    // before it otherwise.
    for (int32_t i = 1; i <= m_sources->GetCount(); ++i) {
        SSequence* source = m_sources->GetAt(i);
        if (source->HasBits(SSequence::kListed) && index-- == 0)
            return source;
    }
    return nullptr;
}

void SPropTabBlocking::SetShown(bool shown)
{
    // Only the change from hidden to shown rebuilds the list; showing a visible tab again keeps
    // the choice.
    if (shown && !m_shown)
        RebuildFileList();
    m_shown = shown;
}

void SPropTabBlocking::RebuildFileList()
{
    m_files.clear();
    m_chosen = -1;
    // ListedSource returns null past the last listed source, which ends the loop.
    for (int32_t i = 0; SSequence* source = ListedSource(i); ++i)
        m_files.push_back(source->GetName());
    if (!m_files.empty())
        ChooseFile(0);
}

// The name goes to the end, so the source must also be the last listed one for positions to match.
// The first file of an empty list is chosen at once.
void SPropTabBlocking::AddFile(const SSequence* source)
{
    if (!source)
        return;
    m_files.push_back(source->GetName());
    if (m_files.size() == 1 && m_chosen < 0)
        ChooseFile(0);
}

// Must run while the source is still in the listed sources, since its position is found there.
void SPropTabBlocking::RemoveFile(const SSequence* source)
{
    int32_t index = -1;
    for (int32_t i = 0; SSequence* listed = ListedSource(i); ++i)
        if (listed == source)
            index = i;
    if (index < 0 || index >= int32_t(m_files.size()))
        return;
    m_files.erase(m_files.begin() + index);
    // The list keeps the entry that was chosen (its index moves up when an earlier one went).
    if (m_chosen == index)
        m_chosen = -1;
    else if (m_chosen > index)
        --m_chosen;
    // Moved along as well, so that a refused choice later falls back to the same file.
    if (m_lastChosen > index)
        --m_lastChosen;
}

void SPropTabBlocking::ChooseFile(int32_t index)
{
    SSeqDocPackage* project = m_host.GetProject();
    SSequence* source = ListedSource(index);
    // The query to save comes last, so the user is asked only when the choice could otherwise go
    // ahead. On a refusal the previous choice is restored if it is still within the list.
    if (!project || !source || index >= int32_t(m_files.size()) || !m_host.QuerySaveBlocking()) {
        m_chosen = m_lastChosen < int32_t(m_files.size()) ? m_lastChosen : -1;
        return;
    }
    m_chosen = m_lastChosen = index;
    // The document gets its new sequence before the path is reset and the timeline repainted, as
    // both follow from it.
    project->GetBlockingDocument().SetSequence(source);
    m_host.ResetPathFromSequence();
    m_host.RepaintTimeline();
    ShowFileInfo(source);
}

void SPropTabBlocking::ShowFileInfo(const SSequence* source)
{
    m_fileLength = source ? FormatSampleTime(source->GetDuration()) : std::string();
    m_blockCount = source ? std::to_string(source->CountElements()) : "0";
}

void SPropTabBlocking::Update(const SSequenceBasic* sequence)
{
    m_block = nullptr;
    m_name.clear();
    const int32_t n = sequence ? sequence->CountInRange(sequence->GetSelection()) : 0;
    SElementBasic* atStart = n == 1 ? sequence->GetElementAt(sequence->GetSelection().first) : nullptr;
    // With none or several selected, m_block stays null and EditName does nothing.
    if (!atStart) {
        m_caption = std::to_string(n) + " blocks selected";
        return;
    }
    const int32_t position = sequence->IndexAtTime(atStart->first);
    m_caption = "Block " + std::to_string(position) + " selected:";
    m_block = atStart;
    m_name = atStart->GetName();
}

void SPropTabBlocking::EditName(const std::string& text)
{
    // Unchanged text returns here, so it registers no edit and leaves the block's bits alone.
    if (!m_block || text == m_block->GetName())
        return;
    RegisterWith(m_host, kUndoRenameBlock);
    m_name = text;
    m_block->SetName(text);
    // A renamed block loses its kPart bit, even if the new name differs by a single letter.
    m_block->SetBits(SElementBasic::kPart, false);
    m_block->MarkChanged();
}
