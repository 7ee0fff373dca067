// One number field of a multi-field edit: a value within a range that typed digits build up, that
// steps with wrapping, and that takes a minus sign when the range allows negative values. A plain
// object; the time edit holds three.
#pragma once

#include <string>

class WNumericField
{
public:
    WNumericField(int minimum, int maximum);

    /** False when the value lies outside the range; else sets it and forgets the typed digits. */
    bool SetValue(int value);
    int GetValue() const { return m_value; }
    /** Adds `step`; above the maximum the value becomes the minimum. Forgets the typed digits. */
    void Increment(int step = 1);
    /** Subtracts `step`; below the minimum the value becomes the maximum. Forgets the typed digits. */
    void Decrement(int step = 1);
    /** A digit joins the typed digits (a number above the maximum starts again with this digit);
        a minus sign, when the range allows one, turns the sign. True when the character was taken. */
    bool TypeChar(char character);

    /** A new range; the value is held within it. */
    void SetRange(int minimum, int maximum);
    int GetMinimum() const { return m_minimum; }
    /** The digits typed since the value was last set. */
    const std::string& GetTyped() const { return m_typed; }
    int GetMaximum() const { return m_maximum; }

private:
    bool m_negative = false;
    bool m_signAllowed = false;
    int m_value = 0;
    std::string m_typed;
    int m_minimum;
    int m_maximum;
};
