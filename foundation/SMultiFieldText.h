// The text of a multi-field edit: fixed-width fields separated by fixed texts, with a prefix and a
// suffix, of which one field is current at a time; which keys and clicks move between fields. The
// edit window (foundation/ui/WMultiFieldEdit.h) shows the text with the current field selected.
#pragma once

#include <string>
#include <vector>

class SMultiFieldText
{
public:
    /** The keys the edit acts on; every other key is kOther. */
    enum class Key { Space, Right, Left, Delete, Backspace, Decimal, Semicolon, Period, Colon, Tab, Up, Down, Other };

    /** A field's characters in the text: from `start` up to `end` (exclusive). */
    struct Span
    {
        int start = 0;
        int end = 0;
        bool operator==(const Span&) const = default;
    };

    /** False (changing nothing) for fewer than 2 fields, no separator, a separator count that is
        neither 1 nor one per gap, or an empty field text. Else the fields take the texts, each as
        wide as its text, and field 0 becomes current. */
    bool SetFormat(const std::vector<std::string>& fieldTexts, const std::vector<std::string>& separators,
                   const std::string& prefix = std::string(), const std::string& suffix = std::string());
    /** Each field takes its text cut to the field's width; false when fewer texts than fields. */
    bool SetFieldTexts(const std::vector<std::string>& texts);
    /** Makes the field current; false for an index outside the fields. */
    bool SelectField(int index);
    int GetCurrentField() const { return m_current; }
    int GetFieldCount() const { return static_cast<int>(m_texts.size()); }
    bool IsFormatted() const { return m_formatted; }

    /** The prefix, the fields with their separators, the suffix. */
    std::string GetText() const;
    /** The characters of a field; the current field's is the selection. */
    Span GetFieldSpan(int index) const;
    Span GetSelection() const { return GetFieldSpan(m_current); }

    /** A click at a character index: up to field 0's end field 0, beyond the last field's end the
        last field, else the last field whose span encloses it; on a wide separator nothing changes. */
    void ClickAt(int characterIndex);
    /** Space, Right, Delete and the decimal, ";", ":" and "." keys go to the next field (after the
        last the first); Left to the previous (before the first the last). */
    void KeyDown(Key key);

private:
    const std::string& SeparatorBefore(int field) const;

    bool m_formatted = false;
    std::vector<std::string> m_separators;
    std::vector<int> m_widths;
    std::vector<std::string> m_texts;
    std::vector<Span> m_spans;
    std::string m_prefix;
    std::string m_suffix;
    int m_current = -1;
};
