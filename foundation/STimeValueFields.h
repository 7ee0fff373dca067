// The time edit's rules: a time in minutes, seconds and frames ("00:00:00"), two digits each, as
// three number fields of a multi-field text. Typing two digits in the minutes or the seconds moves
// on to the next field; a separator (":", ".", ";", space) moves on too, except straight after such
// a move, so "00:30:00" typed whole lands where it reads. Backspace and Delete clear a field; Tab
// cycles; Up and Down step with wrapping. Select-all (and the focus arriving by Tab or by a first
// click) selects the whole time: the next digit overtypes all of it from the minutes. Frames count
// at the display frame rate and never reach it (at 25 frames per second the frames run 00 to 24).
// What cannot be taken as typed (a letter, 75 seconds, 30 frames at 30 per second) leaves a notice
// that says so; the window shows it. A time of an hour or more keeps its hours out of sight: they
// come back with GetTime, so a dialog that shows a time and reads it back does not lose them (an
// overtyped whole time has none). No Qt here; the window is foundation/ui/WMultiFieldEdit.h
// (WTimeValueEditNoHours).
#pragma once

#include "foundation/SMultiFieldText.h"
#include "foundation/WNumericField.h"

#include <cstdint>

class STimeValueFields
{
public:
    using Key = SMultiFieldText::Key;
    enum : int { kMinutes = 0, kSeconds = 1, kFrames = 2 };

    STimeValueFields();

    /** False when minutes or seconds lie outside 0..59 or the frames outside 0 up to the frame
        rate; else shows the three values (no hours). */
    bool SetFields(int minutes, int seconds, int frames);
    /** Shows a time in samples (44100 per second), frames at the display frame rate. */
    void SetTime(int32_t samples);
    /** The time shown, in samples, with the hours of the time last set. */
    int32_t GetTime() const;

    /** A key press: the time edit's own handling, then the multi-field keys. Clears the notice. */
    void KeyDown(Key key);
    /** A typed character goes to the current field; separators are keys (KeyDown) and pass
        quietly; any other character that is not a digit leaves a notice. */
    void TypeChar(char character);
    /** A click at a character index selects the field there. */
    void ClickAt(int characterIndex);
    /** Selects the whole time (from the minutes): a digit then overtypes all of it. */
    void SelectAll();
    bool IsAllSelected() const { return m_allSelected; }

    int GetValue(int field) const { return Field(field).GetValue(); }
    int GetCurrentField() const { return m_text.GetCurrentField(); }
    std::string GetText() const { return m_text.GetText(); }
    /** The current field's characters, or the whole time when all is selected. */
    SMultiFieldText::Span GetSelection() const;
    const SMultiFieldText& Text() const { return m_text; }
    /** Why the last key or character was not taken as typed; empty when it was. */
    const std::string& GetNotice() const { return m_notice; }

private:
    const WNumericField& Field(int index) const;
    WNumericField& Field(int index);
    /** The frames run from 0 to the display frame rate - 1. */
    void FollowFrameRate();
    void Refresh();
    /** Every field 0, no hours, the minutes current: the start of an overtyped whole time. */
    void ClearAll();

    SMultiFieldText m_text;
    int m_typedMinutes = 0;
    int m_typedSeconds = 0;
    WNumericField m_minutes{0, 59};
    WNumericField m_seconds{0, 59};
    WNumericField m_frames{0, 59};
    int32_t m_hours = 0;
    bool m_allSelected = false;
    bool m_advanced = false;   // typing just moved on to this field; a separator now stays here
    std::string m_notice;
};
