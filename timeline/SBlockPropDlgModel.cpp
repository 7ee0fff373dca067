/*
 * Keeps three check states beside the element's own flags: a click writes them out with Save, and
 * a click that forces another flag reads them back with Load. m_takenUp stays on the element whose
 * edits are pending while m_element moves on, so TakeUp can commit the old one before adopting the
 * new. BlockEditInProgress is shared with code outside this class, so it is lowered before a
 * commit and when editing ends.
 */
#include "timeline/SBlockPropDlgModel.h"

#include "model/SElementBasic.h"
#include "model/SSequenceBasic.h"

#include <cstdio>

SBlockPropDlgModel::SBlockPropDlgModel(SElementBasic* element) : m_element(element)
{
    TakeUp();
    Load();
}

SBlockPropDlgModel::~SBlockPropDlgModel()
{
    // After Close m_changed is false, so this commits only when the object dies with an edit still
    // pending.
    if (m_changed && m_takenUp) {
        BlockEditInProgress = false;
        m_takenUp->CommitNow();
    }
    BlockEditInProgress = false;
}

int32_t SBlockPropDlgModel::GetFadeInLength() const
{
    return m_element ? m_element->GetLeftFade() : 0;
}

int32_t SBlockPropDlgModel::GetFadeOutLength() const
{
    return m_element ? m_element->GetRightFade() : 0;
}

std::string SBlockPropDlgModel::GetCaption() const
{
    return "Fade Options: " + (m_element ? m_element->GetName() : std::string());
}

std::string SBlockPropDlgModel::GetSmoothingNote() const
{
    std::string text;
    if (m_element)
        m_element->GetSmoothWarning(text);
    return text;
}

std::string SBlockPropDlgModel::FormatSeconds(int32_t samples)
{
    char text[64];
    // At 44100 samples a second, 66150 samples give "1.5 Seconds".
    std::snprintf(text, sizeof text, "%0.1f Seconds", double(float(samples) * (1.0f / 44100.0f)));
    return text;
}

bool SBlockPropDlgModel::CanSmooth() const
{
    return m_element && m_element->GetSource() != nullptr;
}

bool SBlockPropDlgModel::HasPrevious() const
{
    return m_element && m_element->GetOwner() && m_element->GetOwner()->GetPrevElement(m_element);
}

bool SBlockPropDlgModel::HasNext() const
{
    return m_element && m_element->GetOwner() && m_element->GetOwner()->GetNextElement(m_element);
}

void SBlockPropDlgModel::Load()
{
    if (!m_element)
        return;
    m_fadeIn = m_element->HasBits(SElementBasic::kFadeIn);
    m_fadeOut = m_element->HasBits(SElementBasic::kFadeOut);
    // A smoothing bit on an element without a source shows as off, and the next Save clears it.
    m_smooth = m_element->HasBits(SElementBasic::kSmooth) && CanSmooth();
    BlockEditInProgress = true;
}

void SBlockPropDlgModel::Save()
{
    if (!m_element)
        return;
    m_element->SetBits(SElementBasic::kFadeIn, m_fadeIn);
    m_element->SetBits(SElementBasic::kFadeOut, m_fadeOut);
    m_element->SetBits(SElementBasic::kSmooth, m_smooth && CanSmooth());
}

void SBlockPropDlgModel::TakeUp()
{
    if (m_changed && m_takenUp) {
        // The flag drops first, because a commit made while it is set would not refit the element.
        BlockEditInProgress = false;
        m_takenUp->CommitNow();
    }
    m_changed = false;
    m_takenUp = m_element;
    if (!m_element)
        return;
    BlockEditInProgress = true;
    if (SSequenceBasic* owner = m_element->GetOwner())
        owner->Select(SRange(m_element->first, m_element->last), false, false);
}

void SBlockPropDlgModel::ClickFadeIn(bool on)
{
    m_changed = true;
    m_fadeIn = on;
    Save();
}

void SBlockPropDlgModel::ClickFadeOut(bool on)
{
    m_changed = true;
    m_fadeOut = on;
    Save();
    if (!on && m_element) {
        // Save has just written the old m_smooth, so the bit is cleared afterwards and Load brings
        // the check state into line.
        m_element->SetBits(SElementBasic::kSmooth, false);
        Load();
    }
}

void SBlockPropDlgModel::ClickSmooth(bool on)
{
    m_changed = true;
    m_smooth = on && CanSmooth();
    Save();
    // Tests m_smooth, not on: a request refused for want of a source leaves the fade-out as it
    // was.
    if (m_smooth && m_element) {
        m_element->SetBits(SElementBasic::kFadeOut, true);
        Load();
    }
}

void SBlockPropDlgModel::MoveFadeIn(int32_t samples)
{
    if (!m_element)
        return;
    m_changed = true;
    m_element->SetLeftFade(samples);
    m_element->MarkChanged();
}

void SBlockPropDlgModel::MoveFadeOut(int32_t samples)
{
    if (!m_element)
        return;
    m_changed = true;
    m_element->SetRightFade(samples);
    m_element->MarkChanged();
}

void SBlockPropDlgModel::Previous()
{
    if (!HasPrevious())
        return;
    m_element = m_element->GetOwner()->GetPrevElement(m_element);
    // m_takenUp still names the element being left, so the pending edit is committed there.
    TakeUp();
    Load();
}

void SBlockPropDlgModel::Next()
{
    if (!HasNext())
        return;
    m_element = m_element->GetOwner()->GetNextElement(m_element);
    TakeUp();
    Load();
}

void SBlockPropDlgModel::Close()
{
    TakeUp();
    Save();
    // TakeUp has raised the flag again for the same element, so it is lowered last.
    BlockEditInProgress = false;
}

bool SBlockPropDlgModel::Escape()
{
    // Opened on the third element, two calls step back and return false; the third closes and
    // returns true.
    if (HasPrevious()) {
        Previous();
        return false;
    }
    Close();
    return true;
}
