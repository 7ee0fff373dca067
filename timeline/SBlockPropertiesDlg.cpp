#include "timeline/SBlockPropertiesDlg.h"

#include "model/SElementBasic.h"
#include "model/SSequenceBasic.h"

#include <cstdio>

SBlockPropertiesDlg::SBlockPropertiesDlg(SElementBasic* element) : m_element(element)
{
    TakeUp();
    Load();
}

SBlockPropertiesDlg::~SBlockPropertiesDlg()
{
    if (m_changed && m_takenUp) {
        BlockEditInProgress = false;
        m_takenUp->CommitNow();
    }
    BlockEditInProgress = false;
}

int32_t SBlockPropertiesDlg::GetFadeInLength() const
{
    return m_element ? m_element->GetLeftFade() : 0;
}

int32_t SBlockPropertiesDlg::GetFadeOutLength() const
{
    return m_element ? m_element->GetRightFade() : 0;
}

std::string SBlockPropertiesDlg::GetCaption() const
{
    return "Fade Options: " + (m_element ? m_element->GetName() : std::string());
}

std::string SBlockPropertiesDlg::GetSmoothingNote() const
{
    std::string text;
    if (m_element)
        m_element->GetSmoothWarning(text);
    return text;
}

std::string SBlockPropertiesDlg::FormatSeconds(int32_t samples)
{
    char text[64];
    std::snprintf(text, sizeof text, "%0.1f Seconds", double(float(samples) * (1.0f / 44100.0f)));
    return text;
}

bool SBlockPropertiesDlg::CanSmooth() const
{
    return m_element && m_element->GetSource() != nullptr;
}

bool SBlockPropertiesDlg::HasPrevious() const
{
    return m_element && m_element->GetOwner() && m_element->GetOwner()->GetPrevElement(m_element);
}

bool SBlockPropertiesDlg::HasNext() const
{
    return m_element && m_element->GetOwner() && m_element->GetOwner()->GetNextElement(m_element);
}

void SBlockPropertiesDlg::Load()
{
    if (!m_element)
        return;
    m_fadeIn = m_element->HasBits(SElementBasic::kFadeIn);
    m_fadeOut = m_element->HasBits(SElementBasic::kFadeOut);
    m_smooth = m_element->HasBits(SElementBasic::kSmooth) && CanSmooth();
    BlockEditInProgress = true;
}

void SBlockPropertiesDlg::Save()
{
    if (!m_element)
        return;
    m_element->SetBits(SElementBasic::kFadeIn, m_fadeIn);
    m_element->SetBits(SElementBasic::kFadeOut, m_fadeOut);
    m_element->SetBits(SElementBasic::kSmooth, m_smooth && CanSmooth());
}

void SBlockPropertiesDlg::TakeUp()
{
    if (m_changed && m_takenUp) {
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

void SBlockPropertiesDlg::ClickFadeIn(bool on)
{
    m_changed = true;
    m_fadeIn = on;
    Save();
}

void SBlockPropertiesDlg::ClickFadeOut(bool on)
{
    m_changed = true;
    m_fadeOut = on;
    Save();
    if (!on && m_element) {
        m_element->SetBits(SElementBasic::kSmooth, false);
        Load();
    }
}

void SBlockPropertiesDlg::ClickSmooth(bool on)
{
    m_changed = true;
    m_smooth = on && CanSmooth();
    Save();
    if (m_smooth && m_element) {
        m_element->SetBits(SElementBasic::kFadeOut, true);
        Load();
    }
}

void SBlockPropertiesDlg::MoveFadeIn(int32_t samples)
{
    if (!m_element)
        return;
    m_changed = true;
    m_element->SetLeftFade(samples);
    m_element->MarkChanged();
}

void SBlockPropertiesDlg::MoveFadeOut(int32_t samples)
{
    if (!m_element)
        return;
    m_changed = true;
    m_element->SetRightFade(samples);
    m_element->MarkChanged();
}

void SBlockPropertiesDlg::Previous()
{
    if (!HasPrevious())
        return;
    m_element = m_element->GetOwner()->GetPrevElement(m_element);
    TakeUp();
    Load();
}

void SBlockPropertiesDlg::Next()
{
    if (!HasNext())
        return;
    m_element = m_element->GetOwner()->GetNextElement(m_element);
    TakeUp();
    Load();
}

void SBlockPropertiesDlg::Close()
{
    TakeUp();
    Save();
    BlockEditInProgress = false;
}

bool SBlockPropertiesDlg::Escape()
{
    if (HasPrevious()) {
        Previous();
        return false;
    }
    Close();
    return true;
}
