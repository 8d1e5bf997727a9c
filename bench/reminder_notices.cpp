// The root's notices-due step over 5,000 open reminders (the schedule with its due labels and team names,
// the window test, the snooze pruning and the next wake-up) next to ICU formatting the same 5,000 time
// labels on one prebuilt formatter. The last line reports the ratio in CPU time.
#include "App/AppFeature.hpp"
#include "App/RootDerived.hpp"
#include "App/RootEffects.hpp"
#include "ratio_report.hpp"

#include <benchmark/benchmark.h>

#include <feature/dependencies.hpp>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kReminders = 5000;

feature::Calendar berlin() {
    feature::Calendar::Options o;
    o.locale = "en_US";
    o.timeZone = "Europe/Berlin";
    return feature::Calendar(o);
}

feature::Date noonOf(const feature::Calendar& calendar) {
    feature::DateComponents c;
    c.year = 2026;
    c.month = 12;
    c.day = 17;
    c.hour = 12;
    return calendar.date(c);
}

// Signed in, the clock running since a minute ago, 5,000 reminders over eight weeks, most with a time.
AppFeature::State fixtureState(const feature::Calendar& calendar, feature::Date now) {
    AppFeature::State state;
    Account account;
    account.person = Person{QUuid::createUuid(), "Ana", "ana@example.org", 0};
    const QUuid personal = QUuid::createUuid();
    account.teams = {Team::personal(personal)};
    applyAccount(state, account);
    state.reminderClockSince = now - 60;
    std::vector<Reminder> reminders;
    for (int i = 0; i < kReminders; ++i) {
        Reminder r;
        r.id = QUuid::createUuid();
        r.teamID = personal;
        r.title = "Reminder " + std::to_string(i);
        const feature::Date day = calendar.addingDays(i % 56 - 14, calendar.startOfDay(now));
        r.dueDate = DateComponents::dayOf(day, calendar);
        if (i % 4 != 0) r.dueTime = DateComponents::hm(7 + i % 12, (i * 5) % 60);
        r.position = i;
        reminders.push_back(std::move(r));
    }
    state.reminders = feature::IdentifiedArray<Reminder>(std::move(reminders));
    return state;
}

void BM_ReminderNoticesDue(benchmark::State& bench) {
    const feature::Calendar calendar = berlin();
    const feature::Date now = noonOf(calendar);
    const AppFeature::State initial = fixtureState(calendar, now);
    const AppFeature feature;
    feature::withDependencies(
        [&](feature::DependencyValues& d) {
            d.now = [now] { return now; };
            d.calendar = calendar;
            d.locale = feature::Locale{"en_US"};
            auto prefs = ReminderPreferencesClient::testValue();
            prefs.setClockCheckedAt = [](feature::Date) {};
            d.set<ReminderPreferencesClient>(prefs);
        },
        [&] {
            for (auto _ : bench) {
                AppFeature::State state = initial;
                auto effect = RootEffects::reminderNoticesDue(state, feature);
                benchmark::DoNotOptimize(effect);
            }
        });
    bench.SetItemsProcessed(bench.iterations() * kReminders);
}
BENCHMARK(BM_ReminderNoticesDue)->Unit(benchmark::kMillisecond);

void BM_IcuLabels(benchmark::State& bench) {
    const feature::Calendar calendar = berlin();
    const feature::Date now = noonOf(calendar);
    const AppFeature::State initial = fixtureState(calendar, now);
    std::vector<UDate> moments;
    for (const Reminder& r : initial.reminders) {
        const auto start = r.dueDate->startOfDay(calendar);
        const int minutes = r.dueTime ? *r.dueTime->hour * 60 + *r.dueTime->minute : 9 * 60;
        moments.push_back((start->seconds + minutes * 60.0) * 1000.0);
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icu::Locale("en_US"), status));
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString("jmm"), status);
    icu::SimpleDateFormat format(pattern, icu::Locale("en_US"), status);
    format.adoptTimeZone(icu::TimeZone::createTimeZone("Europe/Berlin"));
    for (auto _ : bench) {
        for (const UDate moment : moments) {
            icu::UnicodeString out;
            format.format(moment, out);
            std::string text;
            out.toUTF8String(text);
            benchmark::DoNotOptimize(text);
        }
    }
    bench.SetItemsProcessed(bench.iterations() * kReminders);
}
BENCHMARK(BM_IcuLabels)->Unit(benchmark::kMillisecond);

void closingLine(const bench::CpuTimes& times) {
    const double due = bench::cpuTime(times, "BM_ReminderNoticesDue");
    const double icu = bench::cpuTime(times, "BM_IcuLabels");
    std::printf("5000 reminders: notices due %.2f ms, ICU labels alone %.2f ms, ratio %.2f\n", due, icu,
                icu > 0 ? due / icu : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithClosingLine(argc, argv, closingLine);
}
