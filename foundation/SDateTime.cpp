/*
 * Converts between calendar parts and a day count with a fraction, and formats, shifts and
 * compares such dates. MakeValue and GetParts are the two directions, both going through a whole
 * day number counted from 1970. The formatters build on GetParts, so they show the time rounded to
 * the second, while the comparisons use the raw value. Changes to the value go through SetValue,
 * which keeps m_set and m_value in step.
 */
#include "foundation/SDateTime.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

constexpr long kDaysFrom1970To1899 = 25569;  // 30 December 1899 lies this many days before 1970

// Days from 1 January 1970 of a proleptic Gregorian date.
long DaysFromCivil(long year, long month, long day)
{
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last. 1 March 2000 is thus day 0 of era 5, and 5 * 146097 - 719468 gives 11017.
    year -= month <= 2;
    // Division truncates toward zero, so negative years are shifted by 399 first to round down to
    // their 400-year era.
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yearOfEra = year - era * 400;
    const long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(long days, int& year, int& month, int& day)
{
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = days - era * 146097;
    // Takes out the leap days gathered so far, so that dividing by 365 cannot run into the next
    // year on a leap year's last day.
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Month number from March as 0. Values 10 and 11 are January and February, which is why the
    // year gets one added back below. Day 11016 gives mp 11 and dayOfYear 365, hence 29 February
    // 2000.
    const long mp = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
}

const char* const kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

} // namespace

double SDateTime::MakeValue(int year, int month, int day, int hour, int minute, int second)
{
    const long days = DaysFromCivil(year, month, day) + kDaysFrom1970To1899;
    // The time of day is always added forward, also to negative day numbers: noon on 1 January
    // 1970 is 25569.5, and 06:00 on 29 December 1899 is -0.75.
    return static_cast<double>(days) + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

bool SDateTime::GetParts(int& year, int& month, int& day, int& hour, int& minute, int& second) const
{
    if (!m_set) {
        return false;
    }
    // Round to the second first, so 0.99999999 of a day is the next midnight, not 23:59:60.
    const double totalSeconds = std::round(m_value * 86400.0);
    // Flooring, not truncating, keeps the seconds in 0 to 86399 for negative values: -0.75 gives
    // day -1 and 21600 seconds, 06:00.
    const long days = static_cast<long>(std::floor(totalSeconds / 86400.0));
    const long seconds = static_cast<long>(totalSeconds - static_cast<double>(days) * 86400.0);
    CivilFromDays(days - kDaysFrom1970To1899, year, month, day);
    hour = static_cast<int>(seconds / 3600);
    minute = static_cast<int>(seconds / 60 % 60);
    second = static_cast<int>(seconds % 60);
    return true;
}

std::string SDateTime::FormatDate() const
{
    int year, month, day, hour, minute, second;
    if (!GetParts(year, month, day, hour, minute, second)) {
        return {};
    }
    const long days = DaysFromCivil(year, month, day);
    // The remainder lies in -6 to 6 for dates before 1970, and adding 11 (7 + 4) makes it
    // positive: day -1 gives 10 % 7 = 3, Wednesday.
    const int weekday = static_cast<int>(((days % 7) + 11) % 7);  // 1 January 1970 was a Thursday
    char text[96];
    std::snprintf(text, sizeof text, "%s, %s %d, %d", kWeekdays[weekday], kMonths[month - 1], day, year);
    return text;
}

std::string SDateTime::FormatDateTime() const
{
    int year, month, day, hour, minute, second;
    if (!GetParts(year, month, day, hour, minute, second)) {
        return {};
    }
    char time[16];
    std::snprintf(time, sizeof time, " %02d:%02d:%02d", hour, minute, second);
    return FormatDate() + time;
}

void SDateTime::SetValue(double value)
{
    m_set = value != 0.0;
    m_value = m_set ? value : 0.0;
}

void SDateTime::SetToNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    // The tm structure counts years from 1900 and months from 0.
    SetValue(MakeValue(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                       local.tm_sec));
}

void SDateTime::AddWeek()
{
    if (m_set) {
        // A sum of exactly 0.0 would leave the date unset.
        SetValue(m_value + 7.0);
    }
}

void SDateTime::AddMonth()
{
    if (m_set) {
        SetValue(m_value + 30.0);
    }
}

bool SDateTime::IsEqual(const SDateTimeBase& other) const
{
    // Exact comparison of doubles, so two values that format to the same second can still differ.
    return m_set && m_value == other.GetValue();
}

bool SDateTime::IsNotEqual(const SDateTimeBase& other) const
{
    // Not the negation of IsEqual: both answer false when this date is unset.
    return m_set && m_value != other.GetValue();
}

bool SDateTime::IsBefore(const SDateTimeBase& other) const
{
    return m_set && m_value < other.GetValue();
}

bool SDateTime::IsAfter(const SDateTimeBase& other) const
{
    return m_set && m_value > other.GetValue();
}

bool SDateTime::IsAtOrAfter(const SDateTimeBase& other) const
{
    return m_set && m_value >= other.GetValue();
}

bool SDateTime::IsAtOrBefore(const SDateTimeBase& other) const
{
    return m_set && m_value <= other.GetValue();
}
