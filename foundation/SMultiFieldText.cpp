/*
 * Lays out fixed-width fields in SetFormat and afterwards swaps only their contents, so the spans
 * computed there stay right for later texts. SelectField, ClickAt and KeyDown move the current
 * field, whose span is the selection. Before a successful SetFormat there are no fields, the
 * current index is -1 and the selection is an empty span.
 */
#include "foundation/SMultiFieldText.h"

bool SMultiFieldText::SetFormat(const std::vector<std::string>& fieldTexts, const std::vector<std::string>& separators,
                                const std::string& prefix, const std::string& suffix)
{
    const size_t count = fieldTexts.size();
    // The checks run before the first assignment, so a refused format leaves the earlier one
    // intact. Three fields need one shared separator or exactly two.
    if (count < 2 || separators.empty() || (separators.size() != 1 && separators.size() != count - 1))
        return false;
    for (const std::string& text : fieldTexts)
        if (text.empty())
            return false;
    m_prefix = prefix;
    m_suffix = suffix;
    m_separators = separators;
    m_texts = fieldTexts;
    m_widths.clear();
    m_spans.clear();
    // Positions count bytes from the start of the whole text. Prefix "T ", fields "01" and "30"
    // and separator ":" give the spans 2..4 and 5..7.
    int position = static_cast<int>(m_prefix.size());
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            position += static_cast<int>(SeparatorBefore(static_cast<int>(i)).size());
        const int width = static_cast<int>(fieldTexts[i].size());
        m_widths.push_back(width);
        m_spans.push_back({position, position + width});
        position += width;
    }
    m_current = 0;
    m_formatted = true;
    return true;
}

const std::string& SMultiFieldText::SeparatorBefore(int field) const
{
    return m_separators.size() == 1 ? m_separators.front() : m_separators[static_cast<size_t>(field - 1)];
}

bool SMultiFieldText::SetFieldTexts(const std::vector<std::string>& texts)
{
    if (texts.size() < m_texts.size())
        return false;
    for (size_t i = 0; i < m_texts.size(); ++i) {
        // A shorter text is padded, so every field keeps its place in the text.
        std::string text = texts[i].substr(0, static_cast<size_t>(m_widths[i]));
        // At width 3, "1" becomes "1" and two spaces, and "12345" becomes "123".
        text.resize(static_cast<size_t>(m_widths[i]), ' ');
        m_texts[i] = text;
    }
    return true;
}

bool SMultiFieldText::SelectField(int index)
{
    if (index < 0 || index >= GetFieldCount())
        return false;
    m_current = index;
    return true;
}

std::string SMultiFieldText::GetText() const
{
    std::string text = m_prefix;
    for (int i = 0; i < GetFieldCount(); ++i) {
        if (i > 0)
            text += SeparatorBefore(i);
        text += m_texts[static_cast<size_t>(i)];
    }
    return text + m_suffix;
}

SMultiFieldText::Span SMultiFieldText::GetFieldSpan(int index) const
{
    if (index < 0 || index >= GetFieldCount())
        return {};
    return m_spans[static_cast<size_t>(index)];
}

void SMultiFieldText::ClickAt(int characterIndex)
{
    if (!m_formatted)
        return;
    if (characterIndex <= m_spans.front().end) {
        m_current = 0;
        return;
    }
    if (characterIndex > m_spans.back().end) {
        m_current = GetFieldCount() - 1;
        return;
    }
    // Searched from the back because an empty separator makes spans touch: with spans 0..2, 2..4
    // and 4..6, index 4 picks the last field. With spans 0..2 and 5..7, index 3 or 4 matches none
    // and the current field stays.
    for (int i = GetFieldCount() - 1; i >= 0; --i) {
        const Span& span = m_spans[static_cast<size_t>(i)];
        if (characterIndex >= span.start && characterIndex <= span.end) {
            m_current = i;
            return;
        }
    }
}

void SMultiFieldText::KeyDown(Key key)
{
    const int count = GetFieldCount();
    if (count == 0)
        return;
    switch (key) {
    case Key::Space:
    case Key::Right:
    case Key::Delete:
    case Key::Decimal:
    case Key::Semicolon:
    case Key::Colon:
    case Key::Period:
        m_current = (m_current + 1) % count;
        break;
    case Key::Left:
        // Adding count - 1 instead of subtracting 1 keeps the remainder from going negative: with
        // 4 fields, 0 becomes 3 % 4 = 3.
        m_current = (m_current + count - 1) % count;
        break;
    default:
        break;
    }
}
