/*
 * Holds which column sorts, and in which direction, as one signed number that the arrows, the
 * shading and the row order all read. A header click changes that number; the list then asks for
 * arrows, cell colours and a fresh order. The shade is worked out ahead, whenever the background
 * is taken.
 */
#include "foundation/SListSortState.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

SColor ShadeColour(SColor background)
{
    if (background.red >= 241 && background.green >= 241 && background.blue >= 241)
        return {static_cast<uint8_t>(background.red - 8), static_cast<uint8_t>(background.green - 8),
                static_cast<uint8_t>(background.blue - 8)};
    // The limit keeps the sum inside a byte: 231 gives 231 + 23 = 254.
    const auto raise = [](uint8_t c) { return static_cast<uint8_t>(c < 232 ? c + c / 10 : 255); };
    return {raise(background.red), raise(background.green), raise(background.blue)};
}

void SListSortState::SetSortArrows(bool on, int sortColumn)
{
    m_arrows = on;
    if (sortColumn != 0)
        m_sortColumn = sortColumn;
}

bool SListSortState::SetSortColumnShading(bool on, int sortColumn, SColor background, int screenDepth)
{
    if (on == m_shading && (sortColumn == 0 || sortColumn == m_sortColumn))
        return false;
    if (on && screenDepth <= 8)
        return false;
    // While shading stays on, a call that only moves the column keeps the old shade; SetBackground
    // is the way to change it.
    if (on && !m_shading) {
        m_background = background;
        m_shade = ShadeColour(background);
    }
    m_shading = on;
    if (sortColumn != 0)
        m_sortColumn = sortColumn;
    return true;
}

void SListSortState::SetBackground(SColor background)
{
    m_background = background;
    m_shade = ShadeColour(background);
}

void SListSortState::OnHeaderClick(int column)
{
    // The number starts from 1 because 0 has no sign to turn. With 3 stored, clicking column 2
    // gives -3, and clicking column 0 then gives 1.
    if (column + 1 == std::abs(m_sortColumn))
        m_sortColumn = -m_sortColumn;
    else
        m_sortColumn = column + 1;
}

int SListSortState::GetSortIndex() const
{
    return std::abs(m_sortColumn) - 1;
}

SListSortState::Arrow SListSortState::ArrowFor(int column) const
{
    if (!m_arrows || column != GetSortIndex())
        return Arrow::None;
    return IsAscending() ? Arrow::Ascending : Arrow::Descending;
}

std::vector<int> SListSortState::Order(int count, const std::function<bool(int, int, int)>& less) const
{
    std::vector<int> rows(static_cast<size_t>(std::max(count, 0)));
    std::iota(rows.begin(), rows.end(), 0);
    const int column = GetSortIndex();
    // Descending swaps the arguments instead of reversing the result, so equal rows stay in index
    // order both ways.
    if (IsAscending())
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return less(a, b, column); });
    else
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return less(b, a, column); });
    return rows;
}
