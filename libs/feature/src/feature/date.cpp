#include "feature/date.hpp"

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <stdexcept>

namespace feature {

Date Date::now() {
    using namespace std::chrono;
    return Date{duration<double>(system_clock::now().time_since_epoch()).count()};
}

std::string describe(Date d) {
    auto whole = static_cast<std::time_t>(std::floor(d.seconds));
    std::tm tm{};
    gmtime_r(&whole, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%06.3fZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec + (d.seconds - std::floor(d.seconds)));
    return buf;
}

Locale Locale::current() {
    return Locale{icu::Locale::getDefault().getName()};
}

namespace {

std::unique_ptr<icu::Calendar> makeCalendar(const Calendar::Options& o) {
    UErrorCode status = U_ZERO_ERROR;
    icu::TimeZone* zone = icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(o.timeZone));
    auto cal = std::make_unique<icu::GregorianCalendar>(zone, icu::Locale(o.locale.c_str()), status);
    if (U_FAILURE(status)) throw std::runtime_error("calendar: " + std::string(u_errorName(status)));
    if (o.firstWeekday) cal->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(*o.firstWeekday));
    if (o.minimalDaysInFirstWeek)
        cal->setMinimalDaysInFirstWeek(static_cast<uint8_t>(*o.minimalDaysInFirstWeek));
    return cal;
}

std::string defaultZone() {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString id;
    zone->getID(id);
    std::string out;
    id.toUTF8String(out);
    return out;
}

// The system's time zone as it stands: TZ, else /etc/localtime. What names it (TZ and the link's target,
// or the file's change time) is compared first, so that an unchanged zone is not read again.
struct SystemZone {
    std::mutex mutex;
    bool read = false;
    std::string signature;
    std::string zone;
    std::chrono::steady_clock::time_point checked;
    // The followed calendar of the last options asked for, in `zone`.
    std::shared_ptr<const icu::Calendar> calendar;
    Calendar::Options options;
};

SystemZone& systemZone() {
    static SystemZone* zone = new SystemZone;  // never destroyed: calendars are used from any thread
    return *zone;
}

std::string zoneSignature() {
    std::string out;
    if (const char* tz = std::getenv("TZ")) out = std::string("TZ=") + tz;
    char target[4096];
    const ssize_t n = ::readlink("/etc/localtime", target, sizeof target);
    if (n > 0) out += "|" + std::string(target, static_cast<std::size_t>(n));
    struct stat info {};
    if (::stat("/etc/localtime", &info) == 0)
        out += "|" + std::to_string(info.st_ino) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
               std::to_string(info.st_mtim.tv_nsec);
    return out;
}

// Under the zone's mutex: reads the system's zone when its signature changed (or `force`); true when the
// zone itself changed.
bool readSystemZone(SystemZone& z, bool force) {
    const auto now = std::chrono::steady_clock::now();
    if (z.read && !force && now - z.checked < std::chrono::seconds(1)) return false;
    z.checked = now;
    std::string signature = zoneSignature();
    if (z.read && signature == z.signature) return false;
    z.signature = std::move(signature);
    ::tzset();
    std::unique_ptr<icu::TimeZone> detected(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id;
    detected->getID(id);
    std::string zone;
    id.toUTF8String(zone);
    if (zone.empty() || zone == "Etc/Unknown") zone = z.read ? z.zone : defaultZone();
    const bool changed = z.read && zone != z.zone;
    // Formatters made from here on show the new zone too.
    if (changed) icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
    z.read = true;
    z.zone = std::move(zone);
    return changed;
}

std::string currentZone() {
    SystemZone& z = systemZone();
    std::lock_guard lock(z.mutex);
    readSystemZone(z, false);
    return z.zone;
}

bool sameWeekRules(const Calendar::Options& a, const Calendar::Options& b) {
    return a.locale == b.locale && a.firstWeekday == b.firstWeekday &&
           a.minimalDaysInFirstWeek == b.minimalDaysInFirstWeek;
}

Date readDate(const icu::Calendar& cal) {
    UErrorCode status = U_ZERO_ERROR;
    UDate ms = cal.getTime(status);
    return Date{ms / 1000.0};
}

}  // namespace

Calendar::Calendar() : Calendar(Options{}) {}
Calendar::Calendar(const Options& options) : options_(options), calendar_(makeCalendar(options)) {}

Calendar Calendar::current() {
    Options o;
    o.locale = icu::Locale::getDefault().getName();
    o.timeZone = currentZone();
    Calendar c(o);
    c.followsSystemZone_ = true;
    return c;
}

bool Calendar::refreshCurrentZone() {
    SystemZone& z = systemZone();
    std::lock_guard lock(z.mutex);
    return readSystemZone(z, true);
}

std::string Calendar::timeZone() const {
    return followsSystemZone_ ? currentZone() : options_.timeZone;
}

std::shared_ptr<const icu::Calendar> Calendar::base() const {
    if (!followsSystemZone_) return calendar_;
    SystemZone& z = systemZone();
    std::lock_guard lock(z.mutex);
    readSystemZone(z, false);
    if (z.zone == options_.timeZone) return calendar_;
    if (!z.calendar || z.options.timeZone != z.zone || !sameWeekRules(z.options, options_)) {
        z.options = options_;
        z.options.timeZone = z.zone;
        z.calendar = makeCalendar(z.options);
    }
    return z.calendar;
}

int Calendar::firstWeekday() const {
    UErrorCode status = U_ZERO_ERROR;
    return calendar_->getFirstDayOfWeek(status);
}

int Calendar::minimalDaysInFirstWeek() const {
    return calendar_->getMinimalDaysInFirstWeek();
}

std::unique_ptr<icu::Calendar> Calendar::makeAt(Date d) const {
    std::unique_ptr<icu::Calendar> cal(base()->clone());
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(d.seconds * 1000.0, status);
    return cal;
}

Date Calendar::startOfDay(Date d) const {
    auto cal = makeAt(d);
    UErrorCode status = U_ZERO_ERROR;
    int y = cal->get(UCAL_YEAR, status), m = cal->get(UCAL_MONTH, status), day = cal->get(UCAL_DATE, status);
    int era = cal->get(UCAL_ERA, status);
    cal->clear();
    cal->set(UCAL_ERA, era);
    cal->set(y, m, day, 0, 0, 0);
    // A day that starts inside a skipped hour starts at the first moment that exists.
    cal->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    return readDate(*cal);
}

Date Calendar::addingDays(int days, Date d) const {
    auto cal = makeAt(d);
    UErrorCode status = U_ZERO_ERROR;
    cal->add(UCAL_DATE, days, status);
    return readDate(*cal);
}

bool Calendar::isSameDay(Date a, Date b) const {
    auto ca = makeAt(a), cb = makeAt(b);
    UErrorCode status = U_ZERO_ERROR;
    return ca->get(UCAL_EXTENDED_YEAR, status) == cb->get(UCAL_EXTENDED_YEAR, status) &&
           ca->get(UCAL_DAY_OF_YEAR, status) == cb->get(UCAL_DAY_OF_YEAR, status);
}

int Calendar::daysBetween(Date a, Date b) const {
    // The local day numbers' difference: a count of calendar days, also where a day starts late because
    // its midnight was skipped (a difference of the days' first moments would miss that day by an hour).
    auto cal = makeAt(a);
    UErrorCode status = U_ZERO_ERROR;
    const int from = cal->get(UCAL_JULIAN_DAY, status);
    cal->setTime(b.seconds * 1000.0, status);
    return cal->get(UCAL_JULIAN_DAY, status) - from;
}

DateComponents Calendar::components(Date d) const {
    auto cal = makeAt(d);
    UErrorCode s = U_ZERO_ERROR;
    DateComponents c;
    c.year = cal->get(UCAL_EXTENDED_YEAR, s);
    c.month = cal->get(UCAL_MONTH, s) + 1;
    c.day = cal->get(UCAL_DATE, s);
    c.hour = cal->get(UCAL_HOUR_OF_DAY, s);
    c.minute = cal->get(UCAL_MINUTE, s);
    c.second = cal->get(UCAL_SECOND, s);
    c.weekday = cal->get(UCAL_DAY_OF_WEEK, s);
    return c;
}

Date Calendar::date(const DateComponents& c) const {
    std::unique_ptr<icu::Calendar> cal(base()->clone());
    cal->clear();
    cal->set(UCAL_EXTENDED_YEAR, c.year);
    cal->set(UCAL_MONTH, c.month - 1);
    cal->set(UCAL_DATE, c.day);
    cal->set(UCAL_HOUR_OF_DAY, c.hour);
    cal->set(UCAL_MINUTE, c.minute);
    cal->set(UCAL_SECOND, c.second);
    return readDate(*cal);
}

bool operator==(const Calendar& a, const Calendar& b) {
    return a.options_.locale == b.options_.locale && a.timeZone() == b.timeZone() &&
           a.firstWeekday() == b.firstWeekday() && a.minimalDaysInFirstWeek() == b.minimalDaysInFirstWeek();
}

std::string describe(const Calendar& c) {
    return "Calendar(" + c.locale() + ", " + c.timeZone() + ", first weekday " +
           std::to_string(c.firstWeekday()) + ")";
}

}  // namespace feature
