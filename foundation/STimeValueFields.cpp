/*
 * Edits a time as three number fields and mirrors them as one text. The numbers live in the
 * WNumericField members, while m_text holds what is shown and which field is current, so a changed
 * value reaches the text only through Refresh. KeyDown and TypeChar share m_allSelected,
 * m_advanced and the typed-digit counters, which decide whether input overtypes the whole time,
 * moves on or stays. A separator has to arrive through KeyDown, as TypeChar passes it over.
 */
#include "foundation/STimeValueFields.h"

#include "foundation/SampleTime.h"

#include <algorithm>
#include <cstdio>

namespace {
int FrameLimit()
{
    // The cap of 100 keeps the highest frame at 99, within two digits; a rate of 25 gives 24.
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
    // The rate can change while the edit is open, so the entry points for keys, characters and
    // values set this range anew before they use the frames.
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
    // SetFields drops the hours, so SetTime must put them back after the call, not before.
    m_hours = 0;
    Refresh();
    return true;
}

void STimeValueFields::SetTime(int32_t samples)
{
    // A negative time counts as 0. Turning the remaining samples into whole frames drops any part
    // of a frame, so GetTime can return slightly less than was set.
    const SampleTime time(std::max(samples, 0));
    if (SetFields(time.minutes, time.seconds, time.remaining / SamplesPerFrame(-1)))
        m_hours = time.hours;
}

int32_t STimeValueFields::GetTime() const
{
    // At 44100 samples per second and 1764 per frame, 1 minute, 2 seconds and 3 frames give 62 *
    // 44100 + 3 * 1764 = 2739492.
    return m_hours * kSamplesPerHour + (m_minutes.GetValue() * 60 + m_seconds.GetValue()) * kSamplesPerSecond +
           m_frames.GetValue() * SamplesPerFrame(-1);
}

SMultiFieldText::Span STimeValueFields::GetSelection() const
{
    if (!m_allSelected)
        return m_text.GetSelection();
    return {m_text.GetFieldSpan(kMinutes).start, m_text.GetFieldSpan(kFrames).end};
}

void STimeValueFields::ClearAll()
{
    // The shown text stays as it was until the caller runs Refresh.
    for (int field = kMinutes; field <= kFrames; ++field)
        Field(field).SetValue(0);
    m_hours = 0;
    m_typedMinutes = m_typedSeconds = 0;
    m_text.SelectField(kMinutes);
}

void STimeValueFields::SelectAll()
{
    m_allSelected = true;
    m_advanced = false;
    m_typedMinutes = m_typedSeconds = 0;
    m_text.SelectField(kMinutes);
}

void STimeValueFields::ClickAt(int characterIndex)
{
    m_allSelected = false;
    m_advanced = false;
    m_text.ClickAt(characterIndex);
}

void STimeValueFields::KeyDown(Key key)
{
    FollowFrameRate();
    m_notice.clear();
    // Keys without a meaning here (Shift on its way to ":", a key whose character follows) change
    // neither the selection nor what a separator does next.
    if (key == Key::Other)
        return;
    // The flag is taken and cleared at once, so it swallows one separator at most. In "00:30" the
    // second 0 moves to the seconds, the colon is dropped here, and 3 goes into the seconds.
    const bool advanced = m_advanced;
    m_advanced = false;
    if (m_allSelected) {
        m_allSelected = false;
        switch (key) {
        case Key::Backspace:
        case Key::Delete:
            ClearAll();
            Refresh();
            return;
        case Key::Left:
            m_text.SelectField(kMinutes);
            return;
        case Key::Right:
            m_text.SelectField(kFrames);
            return;
        default:
            break;  // on from the minutes
        }
    }
    const bool separator = key == Key::Space || key == Key::Decimal || key == Key::Semicolon ||
                           key == Key::Colon || key == Key::Period;
    if (separator && advanced)
        return;  // the digits already moved on: "00:" leaves the seconds current
    const int current = m_text.GetCurrentField();
    // The frames have no counter, since no field follows them to move on to.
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
    // Separators, Left and Right have had no handling of their own above; the multi-field text
    // acts on them.
    m_text.KeyDown(key);
}

void STimeValueFields::TypeChar(char character)
{
    FollowFrameRate();
    m_notice.clear();
    if (character == ' ' || character == '.' || character == ';' || character == ':')
        return;  // separators are keys: KeyDown moved on
    if (character < '0' || character > '9') {
        m_notice = "Only digits go into a time: minutes, seconds and frames (00:00:00).";
        return;
    }
    if (m_allSelected) {
        m_allSelected = false;
        ClearAll();
    }
    m_advanced = false;
    const int current = m_text.GetCurrentField();
    WNumericField& field = Field(current);
    // Taken before the digit goes in, because a field that starts again forgets what was typed: 7
    // and then 5 in the seconds is reported as 75.
    const std::string before = field.GetTyped();
    field.TypeChar(character);
    if (!before.empty() && field.GetTyped().size() == 1) {
        // The digits made a number the field cannot hold: the last digit started it again.
        static const char* const kNames[] = {"Minutes", "Seconds", "Frames"};
        char text[160];
        std::snprintf(text, sizeof text, "%s run from 00 to %02d%s: %s%c became %02d.", kNames[current],
                      field.GetMaximum(), current == kFrames ? " at this frame rate" : "", before.c_str(), character,
                      field.GetValue());
        m_notice = text;
    }
    int* typed = current == kMinutes ? &m_typedMinutes : current == kSeconds ? &m_typedSeconds : nullptr;
    // Keystrokes are counted, not digits kept, so a pair that made the field start again moves on
    // as well.
    if (typed && ++*typed == 2) {
        *typed = 0;
        m_text.SelectField(current + 1);
        m_advanced = true;
    }
    Refresh();
}
