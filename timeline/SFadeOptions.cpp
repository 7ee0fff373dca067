/*
 * Edits the fade and smoothing bits and the fade lengths of one element at a time, writing each
 * edit straight into the element. Load copies the bits into the fields and Save writes them back;
 * the lengths are read from the element on every call. An edit sets m_changed, and the commit
 * waits until TakeUp runs for a move or a close, or until the destructor.
 */
#include "timeline/SFadeOptions.h"

#include "model/SElementBasic.h"
#include "model/SSequenceBasic.h"

#include <cstdio>

SFadeOptions::SFadeOptions(SElementBasic* element) : m_element(element)
{
    TakeUp();
    Load();
}

SFadeOptions::~SFadeOptions()
{
    if (m_changed && m_takenUp) {
        BlockEditInProgress = false;
        m_takenUp->CommitNow();
    }
    BlockEditInProgress = false;
}

int32_t SFadeOptions::GetFadeInLength() const
{
    return m_element ? m_element->GetLeftFade() : 0;
}

int32_t SFadeOptions::GetFadeOutLength() const
{
    return m_element ? m_element->GetRightFade() : 0;
}

std::string SFadeOptions::GetCaption() const
{
    return "Fade Options: " + (m_element ? m_element->GetName() : std::string());
}

std::string SFadeOptions::GetSmoothingNote() const
{
    std::string text;
    if (m_element)
        m_element->GetSmoothWarning(text);
    return text;
}

std::string SFadeOptions::FormatSeconds(int32_t samples)
{
    char text[64];
    // 66150 samples give "1.5 Seconds".
    std::snprintf(text, sizeof text, "%0.1f Seconds", double(float(samples) * (1.0f / 44100.0f)));
    return text;
}

bool SFadeOptions::CanSmooth() const
{
    return m_element && m_element->GetSource() != nullptr;
}

bool SFadeOptions::HasPrevious() const
{
    return m_element && m_element->GetOwner() && m_element->GetOwner()->GetPrevElement(m_element);
}

bool SFadeOptions::HasNext() const
{
    return m_element && m_element->GetOwner() && m_element->GetOwner()->GetNextElement(m_element);
}

void SFadeOptions::Load()
{
    if (!m_element)
        return;
    m_fadeIn = m_element->HasBits(SElementBasic::kFadeIn);
    m_fadeOut = m_element->HasBits(SElementBasic::kFadeOut);
    m_smooth = m_element->HasBits(SElementBasic::kSmooth) && CanSmooth();
    BlockEditInProgress = true;
}

void SFadeOptions::Save()
{
    if (!m_element)
        return;
    m_element->SetBits(SElementBasic::kFadeIn, m_fadeIn);
    m_element->SetBits(SElementBasic::kFadeOut, m_fadeOut);
    m_element->SetBits(SElementBasic::kSmooth, m_smooth && CanSmooth());
}

void SFadeOptions::TakeUp()
{
    if (m_changed && m_takenUp) {
        // Lowered before the commit so that CommitNow runs with it off; it goes up again below
        // when there is an element.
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

void SFadeOptions::ClickFadeIn(bool on)
{
    m_changed = true;
    m_fadeIn = on;
    Save();
}

void SFadeOptions::ClickFadeOut(bool on)
{
    m_changed = true;
    m_fadeOut = on;
    Save();
    // Smoothing goes off together with the fade-out, and Load then brings m_smooth back in line
    // with the element.
    if (!on && m_element) {
        m_element->SetBits(SElementBasic::kSmooth, false);
        Load();
    }
}

void SFadeOptions::ClickSmooth(bool on)
{
    m_changed = true;
    m_smooth = on && CanSmooth();
    Save();
    // The counterpart of ClickFadeOut: smoothing brings the fade-out with it, so neither click
    // leaves smoothing on without it.
    if (m_smooth && m_element) {
        m_element->SetBits(SElementBasic::kFadeOut, true);
        Load();
    }
}

void SFadeOptions::MoveFadeIn(int32_t samples)
{
    if (!m_element)
        return;
    m_changed = true;
    m_element->SetLeftFade(samples);
    m_element->MarkChanged();
}

void SFadeOptions::MoveFadeOut(int32_t samples)
{
    if (!m_element)
        return;
    m_changed = true;
    m_element->SetRightFade(samples);
    m_element->MarkChanged();
}

void SFadeOptions::Previous()
{
    if (!HasPrevious())
        return;
    // m_takenUp still names the element being left, so TakeUp commits that one before it adopts
    // and selects the new one.
    m_element = m_element->GetOwner()->GetPrevElement(m_element);
    TakeUp();
    Load();
}

void SFadeOptions::Next()
{
    if (!HasNext())
        return;
    m_element = m_element->GetOwner()->GetNextElement(m_element);
    TakeUp();
    Load();
}

void SFadeOptions::Close()
{
    // Commits pending edits and clears m_changed, so the destructor does not commit them a second
    // time.
    TakeUp();
    Save();
    BlockEditInProgress = false;
}
