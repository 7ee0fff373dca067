/*
 * Holds a number within a range while digits, steps and a minus sign change it. Typed digits
 * gather in m_typed and are read again as a whole on each key; setting or stepping the value
 * clears them, so the next digit begins a new number.
 */
#include "foundation/WNumericField.h"

#include <algorithm>

WNumericField::WNumericField(int minimum, int maximum)
{
    SetRange(minimum, maximum);
}

void WNumericField::SetRange(int minimum, int maximum)
{
    m_minimum = minimum;
    // A maximum below the minimum is raised to it, because std::clamp needs ordered bounds.
    m_maximum = std::max(minimum, maximum);
    m_signAllowed = m_minimum < 0;
    m_value = std::clamp(m_value, m_minimum, m_maximum);
}

bool WNumericField::SetValue(int value)
{
    if (value < m_minimum || value > m_maximum)
        return false;
    m_value = value;
    if (value == 0)
        m_negative = false;
    m_typed.clear();
    return true;
}

void WNumericField::Increment(int step)
{
    // Widened so that a step near the int limit cannot overflow before the range test.
    const long long next = static_cast<long long>(m_value) + step;
    m_value = next > m_maximum ? m_minimum : static_cast<int>(next);
    m_typed.clear();
}

void WNumericField::Decrement(int step)
{
    const long long next = static_cast<long long>(m_value) - step;
    m_value = next < m_minimum ? m_maximum : static_cast<int>(next);
    m_typed.clear();
}

bool WNumericField::TypeChar(char character)
{
    if (character >= '0' && character <= '9') {
        m_typed.push_back(character);
        // Digits beyond what the range can hold start the number again.
        long long number = 0;
        for (char digit : m_typed)
            number = std::min(number * 10 + (digit - '0'), 1LL << 40);
        // In a range of 0 to 59, typing 5 and 9 gives 59; a further 3 makes 593, so the number
        // restarts as 3.
        if (number > m_maximum) {
            m_typed.assign(1, character);
            number = character - '0';
        }
        // A digit the range cannot hold alone (a range below 9) leaves the value at its limit.
        m_value = static_cast<int>(std::clamp<long long>(m_negative ? -number : number, m_minimum, m_maximum));
        return true;
    }
    if (character == '-' && m_signAllowed) {
        m_negative = !m_negative;
        m_value = std::clamp(-m_value, m_minimum, m_maximum);
        return true;
    }
    return false;
}
