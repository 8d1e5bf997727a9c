// Date: a moment as seconds since 1970-01-01 00:00 UTC. Calendar: Gregorian day arithmetic over ICU in one
// locale and time zone, with the week rules (first weekday, minimal days in the first week) it was given.
#pragma once

#include <compare>
#include <memory>
#include <optional>
#include <string>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

namespace feature {

struct Date {
    double seconds = 0;  // since 1970-01-01 00:00 UTC

    static Date now();
    double timeIntervalSince(Date other) const { return seconds - other.seconds; }
    friend Date operator+(Date d, double s) { return Date{d.seconds + s}; }
    friend Date operator-(Date d, double s) { return Date{d.seconds - s}; }
    friend auto operator<=>(const Date&, const Date&) = default;
};

std::string describe(Date d);  // ISO 8601 in UTC, for test failures and logs

struct Locale {
    std::string identifier;  // an ICU locale identifier ("en_US", "de_DE")

    static Locale current();  // from the environment (LANG, LC_ALL)
    friend bool operator==(const Locale&, const Locale&) = default;
};

struct DateComponents {
    int year = 1970, month = 1, day = 1;  // month 1…12
    int hour = 0, minute = 0, second = 0;
    int weekday = 0;  // 1 = Sunday … 7 = Saturday (read only)
    friend bool operator==(const DateComponents&, const DateComponents&) = default;
};

// A value. Every operation may run on any thread.
class Calendar {
  public:
    struct Options {
        std::string locale = "en_US";
        std::string timeZone = "UTC";               // an Olson identifier ("Europe/Berlin")
        std::optional<int> firstWeekday;            // 1 = Sunday … 7 = Saturday; the locale's when absent
        std::optional<int> minimalDaysInFirstWeek;  // the locale's when absent
    };

    Calendar();  // en_US, UTC
    explicit Calendar(const Options& options);

    // The user's calendar: the environment's locale and the system's time zone, followed as it changes
    // (TZ, or /etc/localtime as timedated sets it: looked at again at most once a second, or at once by
    // refreshCurrentZone). Copies follow it too.
    static Calendar current();
    // Reads the system's time zone now; true when it changed since it was last read.
    static bool refreshCurrentZone();

    const std::string& locale() const { return options_.locale; }
    // The zone in force: the system's current one for a calendar that follows it.
    std::string timeZone() const;
    int firstWeekday() const;
    int minimalDaysInFirstWeek() const;

    Date startOfDay(Date d) const;
    Date addingDays(int days, Date d) const;  // the same wall-clock time `days` days later
    bool isSameDay(Date a, Date b) const;
    // Whole days from the start of `a`'s day to the start of `b`'s day.
    int daysBetween(Date a, Date b) const;
    DateComponents components(Date d) const;
    Date date(const DateComponents& c) const;

    friend bool operator==(const Calendar& a, const Calendar& b);

  private:
    std::unique_ptr<icu::Calendar> makeAt(Date d) const;
    // The calendar the operations clone: this one's, or the one of the system's current zone.
    std::shared_ptr<const icu::Calendar> base() const;

    Options options_;
    bool followsSystemZone_ = false;
    std::shared_ptr<const icu::Calendar>
        calendar_;  // never changed; cloned per operation, so copies are cheap
};

std::string describe(const Calendar& c);

}  // namespace feature
