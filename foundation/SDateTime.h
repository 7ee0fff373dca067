// SDateTime: a calendar date and time that may be unset, kept as an OLE date (days since midnight
// of 30 December 1899, the fraction being the time of day) so that stored preference values read
// back unchanged. The value 0.0 is never a set date. Texts are English and do not depend on the
// process locale. Never fails: an unset date gives "", 0.0, no change or false.
#pragma once

#include <string>

class SDateTimeBase
{
public:
    virtual ~SDateTimeBase() = default;
    virtual std::string FormatDateTime() const = 0;
    virtual std::string FormatDate() const = 0;
    virtual double GetValue() const = 0;
    virtual void SetValue(double value) = 0;
    virtual void SetToNow() = 0;
    virtual void AddWeek() = 0;
    virtual void AddMonth() = 0;
    virtual bool IsEqual(const SDateTimeBase& other) const = 0;
    virtual bool IsNotEqual(const SDateTimeBase& other) const = 0;
    virtual bool IsBefore(const SDateTimeBase& other) const = 0;
    virtual bool IsAfter(const SDateTimeBase& other) const = 0;
    virtual bool IsAtOrAfter(const SDateTimeBase& other) const = 0;
    virtual bool IsAtOrBefore(const SDateTimeBase& other) const = 0;
};

class SDateTime : public SDateTimeBase
{
public:
    SDateTime() = default;
    /** 0.0 gives no date. */
    explicit SDateTime(double value) { SetValue(value); }

    /** The OLE date of a calendar date and local time (month 1 to 12). */
    static double MakeValue(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    /** The calendar date and time of a set date; false when unset. */
    bool GetParts(int& year, int& month, int& day, int& hour, int& minute, int& second) const;

    /** "Friday, January 31, 2025 14:05:00"; empty when unset. */
    std::string FormatDateTime() const override;
    /** "Friday, January 31, 2025"; empty when unset. */
    std::string FormatDate() const override;
    /** 0.0 when unset. */
    double GetValue() const override { return m_set ? m_value : 0.0; }
    /** 0.0 clears the date; any other value sets it. */
    void SetValue(double value) override;
    /** The current local date and time. */
    void SetToNow() override;
    /** Seven days later; nothing when unset. */
    void AddWeek() override;
    /** Thirty days later (always 30 days, not a calendar month); nothing when unset. */
    void AddMonth() override;
    /** The comparisons read the other's value (0.0 when unset) and answer false when this date
        is unset. */
    bool IsEqual(const SDateTimeBase& other) const override;
    bool IsNotEqual(const SDateTimeBase& other) const override;
    bool IsBefore(const SDateTimeBase& other) const override;
    bool IsAfter(const SDateTimeBase& other) const override;
    bool IsAtOrAfter(const SDateTimeBase& other) const override;
    bool IsAtOrBefore(const SDateTimeBase& other) const override;

    bool IsSet() const { return m_set; }

private:
    bool m_set = false;
    double m_value = 0.0;
};
