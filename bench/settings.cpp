// Reading preferences through the settings store (lock, lookup, kind check) next to a bare QJsonObject lookup
// of the same keys with the same kind checks. The last line reports the ratio store / bare in CPU time (the
// machine is shared, so wall time is noisy).
#include "Base/SettingsStore.hpp"

#include "ratio_report.hpp"

#include <benchmark/benchmark.h>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

const QString kBoolKeys[] = {
    QStringLiteral("recording.alertsOnCall"), QStringLiteral("recording.showsMarker"),
    QStringLiteral("reminders.suggestionNotices"), QStringLiteral("app.loginItemOffered")};
const QString kNumberKeys[] = {QStringLiteral("recording.markerY"),
                               QStringLiteral("reminders.noticeMinutes")};
const QString kTextKey = QStringLiteral("recording.inputUID");

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> store;
    QJsonObject bare;

    Fixture() {
        store = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json")));
        for (int i = 0; i < 40; ++i) store->setNumber(QStringLiteral("filler.%1").arg(i), i);
        for (const QString& key : kBoolKeys) store->setBoolean(key, true);
        for (const QString& key : kNumberKeys) store->setNumber(key, 15);
        store->setText(kTextKey, QStringLiteral("alsa_input.usb-0000"));
        // The same contents as the file holds.
        store = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json")));
        for (const QString& key : kBoolKeys) bare.insert(key, true);
        for (const QString& key : kNumberKeys) bare.insert(key, 15.0);
        bare.insert(kTextKey, QStringLiteral("alsa_input.usb-0000"));
        for (int i = 0; i < 40; ++i) bare.insert(QStringLiteral("filler.%1").arg(i), i);
    }
};

Fixture& fixture() {
    static Fixture shared;
    return shared;
}

void BM_SettingsStoreReads(benchmark::State& state) {
    const SettingsStore& store = *fixture().store;
    for (auto _ : state) {
        int trues = 0;
        double total = 0;
        for (const QString& key : kBoolKeys) trues += store.boolean(key, false) ? 1 : 0;
        for (const QString& key : kNumberKeys) total += store.number(key, 0);
        const auto text = store.text(kTextKey);
        benchmark::DoNotOptimize(trues);
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations() * 7);
}
BENCHMARK(BM_SettingsStoreReads);

void BM_BareJsonObjectReads(benchmark::State& state) {
    const QJsonObject& bare = fixture().bare;
    for (auto _ : state) {
        int trues = 0;
        double total = 0;
        for (const QString& key : kBoolKeys) {
            const QJsonValue value = bare.value(key);
            trues += value.isBool() && value.toBool() ? 1 : 0;
        }
        for (const QString& key : kNumberKeys) {
            const QJsonValue value = bare.value(key);
            total += value.isDouble() ? value.toDouble() : 0;
        }
        const QJsonValue text = bare.value(kTextKey);
        const QString shown = text.isString() ? text.toString() : QString();
        benchmark::DoNotOptimize(trues);
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(shown);
    }
    state.SetItemsProcessed(state.iterations() * 7);
}
BENCHMARK(BM_BareJsonObjectReads);

void closingLines(const bench::Medians& m) {
    const double store = m.cpu("BM_SettingsStoreReads");
    const double bare = m.cpu("BM_BareJsonObjectReads");
    std::printf("seven reads: store %.1f ns, bare QJsonObject %.1f ns, ratio store/bare %.2f (medians)\n",
                store, bare, bare > 0 ? store / bare : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithMedians(argc, argv, closingLines);
}
