#include "foundation/STimeValueFields.h"

#include "foundation/SampleTime.h"

#include <algorithm>
#include <cstdio>

namespace {
int FrameLimit()
{
    return std::min(UsableFrameRate(-1), 100) - 1;
}
} // namespace

STimeValueFields::STimeValueFields()
{
    m_text.SetFormat({"00", "00", "00"}, {":"});
    FollowFrameRate();
}

const WNumericField& STimeValueFields::Field(int index) const
{
    return index == kMinutes ? m_minutes : index == kSeconds ? m_seconds : m_frames;
}

WNumericField& STimeValueFields::Field(int index)
{
    return index == kMinutes ? m_minutes : index == kSeconds ? m_seconds : m_frames;
}

void STimeValueFields::FollowFrameRate()
{
    m_frames.SetRange(0, FrameLimit());
}

void STimeValueFields::Refresh()
{
    std::vector<std::string> texts;
    for (int field = kMinutes; field <= kFrames; ++field) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d", Field(field).GetValue());
        texts.emplace_back(text);
    }
    m_text.SetFieldTexts(texts);
}

bool STimeValueFields::SetFields(int minutes, int seconds, int frames)
{
    FollowFrameRate();
    if (minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59 || frames < 0 || frames > FrameLimit())
        return false;
    m_minutes.SetValue(minutes);
    m_seconds.SetValue(seconds);
    m_frames.SetValue(frames);
    m_hours = 0;
    Refresh();
    return true;
}

void STimeValueFields::SetTime(int32_t samples)
{
    const SampleTime time(std::max(samples, 0));
    if (SetFields(time.minutes, time.seconds, time.remaining / SamplesPerFrame(-1)))
        m_hours = time.hours;
}

int32_t STimeValueFields::GetTime() const
{
    return m_hours * kSamplesPerHour + (m_minutes.GetValue() * 60 + m_seconds.GetValue()) * kSamplesPerSecond +
           m_frames.GetValue() * SamplesPerFrame(-1);
}

void STimeValueFields::KeyDown(Key key)
{
    FollowFrameRate();
    const int current = m_text.GetCurrentField();
    int* typed = current == kMinutes ? &m_typedMinutes : current == kSeconds ? &m_typedSeconds : nullptr;
    switch (key) {
    case Key::Backspace:
    case Key::Delete:
        Field(current).SetValue(0);
        if (typed)
            *typed = 0;
        Refresh();
        break;
    case Key::Tab:
        m_text.SelectField((current + 1) % 3);
        Refresh();
        break;
    case Key::Up:
    case Key::Down:
        if (key == Key::Up)
            Field(current).Increment();
        else
            Field(current).Decrement();
        if (typed)
            *typed = 0;
        Refresh();
        break;
    default:
        break;
    }
    m_text.KeyDown(key);
}

void STimeValueFields::TypeChar(char character)
{
    FollowFrameRate();
    const int current = m_text.GetCurrentField();
    if (Field(current).TypeChar(character)) {
        int* typed = current == kMinutes ? &m_typedMinutes : current == kSeconds ? &m_typedSeconds : nullptr;
        if (typed && ++*typed == 2) {
            *typed = 0;
            m_text.SelectField(current + 1);
        }
    }
    Refresh();
}
