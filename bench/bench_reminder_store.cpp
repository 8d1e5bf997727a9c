// Reading 5,000 reminders through the reminder store client (a detached task on the worker pool, the
// conversion of every record) next to the direct core call; and finding the date in a 200-character title
// next to ICU parsing the found phrase alone. The last lines report both ratios: the reads in wall time (the
// client's work runs on the worker pool), the scans in CPU time.
#include "Base/Texts.hpp"
#include "Shared/DateInTitle.hpp"
#include "Reminders/ReminderStoreClient.hpp"
#include "RunTask.hpp"
#include "ratio_report.hpp"

#include <benchmark/benchmark.h>

#include <unicode/datefmt.h>
#include <unicode/locid.h>

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kReminders = 5000;
const std::string kTeam = "0190a1b2-c3d4-7e5f-8a6b-7c8d9e0f1a2b";

// One store in a temporary data folder, holding 5,000 reminders of one team.
struct StoreFixture {
    QTemporaryDir dir;
    StoreProvider provider;
    ReminderStoreClient client;

    StoreFixture() {
        ::setenv("XDG_DATA_HOME", dir.path().toUtf8().constData(), 1);
        provider = MeetingStoreClient::makeStoreProvider(&MeetingStoreClient::applicationSupportDirectory);
        client = ReminderStoreClient::live(provider);
        const auto store = provider();
        store->adopt({"0190a1b2-c3d4-7e5f-8a6b-0000000000ff", "Ana", "ana@example.org", 0, kTeam});
        store->replaceTeams({{kTeam, "Personal", 0, true, true}});
        for (int i = 0; i < kReminders; ++i) {
            client_core::ReminderDraft draft;
            char id[40];
            std::snprintf(id, sizeof id, "0190a1b2-c3d4-7e5f-8a6b-%012d", i);
            draft.id = id;
            draft.team_id = kTeam;
            draft.title = "Reminder number " + std::to_string(i);
            draft.note = "a note of some length that a person might write";
            if (i % 2 == 0) draft.due_date = "2026-12-" + std::to_string(10 + i % 18);
            if (i % 4 == 0) draft.due_time = "09:30";
            draft.position = i;
            if (i % 3 == 0) draft.urgency = "high";
            store->saveReminder(draft);
        }
    }
};

StoreFixture& storeFixture() {
    static StoreFixture shared;
    return shared;
}

void BM_RemindersThroughTheClient(benchmark::State& state) {
    const ReminderStoreClient& client = storeFixture().client;
    for (auto _ : state) {
        auto reminders = runTask(client.reminders());
        if (reminders.size() != kReminders) state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(reminders);
    }
    state.SetItemsProcessed(state.iterations() * kReminders);
}
BENCHMARK(BM_RemindersThroughTheClient)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RemindersFromTheCore(benchmark::State& state) {
    const auto store = storeFixture().provider();
    for (auto _ : state) {
        auto records = store->reminders();
        benchmark::DoNotOptimize(records);
    }
    state.SetItemsProcessed(state.iterations() * kReminders);
}
BENCHMARK(BM_RemindersFromTheCore)->Unit(benchmark::kMillisecond)->UseRealTime();

// The conversion alone, over records read once: what the client adds besides its task.
void BM_ConvertingTheRecords(benchmark::State& state) {
    const auto records = storeFixture().provider()->reminders();
    for (auto _ : state) {
        std::vector<Reminder> reminders;
        reminders.reserve(records.size());
        for (const auto& record : records) reminders.push_back(*Reminder::from(record));
        benchmark::DoNotOptimize(reminders);
    }
    state.SetItemsProcessed(state.iterations() * kReminders);
}
BENCHMARK(BM_ConvertingTheRecords)->Unit(benchmark::kMillisecond)->UseRealTime();

// ----- Dates in titles -----

const std::string kPhrase = "Dec 31, 2027";

// 200 characters with the phrase at the end, where the scan meets it last.
std::string longTitle() {
    std::string title =
        "Follow up with the vendor about the quarterly invoice, the missing shipment notes, "
        "and the new contact person for the warehouse team before the review ";
    while (title.size() + kPhrase.size() + 1 < 200) title += "x";
    return title + " " + kPhrase;
}

void BM_FindInTitle(benchmark::State& state) {
    feature::Calendar::Options options;
    options.timeZone = "Europe/Berlin";
    const feature::Calendar calendar(options);
    const feature::Date now{1'781'006'400};
    const std::string title = longTitle();
    for (auto _ : state) {
        auto found = DateInTitle::find(title, calendar, feature::Locale{"en_US"}, now);
        if (!found || found->phrase != kPhrase) state.SkipWithError("phrase not found");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FindInTitle);

void BM_IcuParsesThePhraseAlone(benchmark::State& state) {
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, icu::Locale("en_US")));
    const icu::UnicodeString phrase = icu::UnicodeString::fromUTF8(kPhrase);
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        const UDate date = format->parse(phrase, status);
        if (U_FAILURE(status)) state.SkipWithError("ICU did not parse the phrase");
        benchmark::DoNotOptimize(date);
    }
}
BENCHMARK(BM_IcuParsesThePhraseAlone);

// The client's work runs on the worker pool, so the reads compare in wall time; the scans in CPU time.
void closingLines(const bench::Medians& m) {
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf(
        "5,000 reminders: client/core %.2f (conversion alone/core %.2f), medians\n",
        ratio(m.real("BM_RemindersThroughTheClient/real_time"), m.real("BM_RemindersFromTheCore/real_time")),
        ratio(m.real("BM_ConvertingTheRecords/real_time"), m.real("BM_RemindersFromTheCore/real_time")));
    std::printf("200-character title: find/ICU parse of the phrase %.2f, medians\n",
                ratio(m.cpu("BM_FindInTitle"), m.cpu("BM_IcuParsesThePhraseAlone")));
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithMedians(argc, argv, closingLines);
}
