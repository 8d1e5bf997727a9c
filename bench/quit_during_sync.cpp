// SIGTERM during a large account's first sync: 10,000 meetings and 5,000 reminders on the development server
// that this program serves itself, and the whole application pulling them into an empty store. One start
// runs the first sync to its end (how long it takes, its longest main-thread turn); then each of several
// starts is sent SIGTERM at a share of that time, and the time from the signal to the end of the process is
// measured, with the longest main-thread turn before the signal and what the store held afterwards. The
// closing line gives the longest exit and the longest turn of all. Needs the private services (the keyring, a
// display): `bash -c 'source scripts/test-services; build/dev/bench/bench_quit_during_sync'`;
// PELMOSET_BENCH_SHARES
// ("0.1,0.5") picks the moments.
#include "Account/Keychain.hpp"
#include "Account/SessionStoreClient.hpp"
#include "App/AppFeature.hpp"
#include "Base/AppLocale.hpp"
#include "Base/FormatLocale.hpp"
#include "Base/IssueReporting.hpp"
#include "Base/SettingsStore.hpp"
#include "Base/Translations.hpp"
#include "CoreInterface.hpp"
#include "Design/Appearance.hpp"
#include "Design/Fonts.hpp"
#include "Recording/ProcessEnd.hpp"
#include "Sync/MeetingSyncClient.hpp"
#include "Window/Application.hpp"
#include "Window/RootView.hpp"

#include "private_account.hpp"
#include "records.hpp"
#include "server.hpp"
#include "sql/sql.hpp"
#include "store.hpp"
#include "sync/api/reminders.hpp"
#include "utils/ids.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kMeetings = 10'000;
constexpr int kReminders = 5'000;
constexpr const char* kDevLogin = "sync@localhost";

using Figures = std::map<std::string, std::string>;

std::int64_t monotonicMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void writeReport(const Figures& figures) {
    std::ofstream out(qEnvironmentVariable("PELMOSET_BENCH_REPORT").toStdString());
    for (const auto& [key, value] : figures) out << key << ' ' << value << '\n';
}

// ----- The child: one start of the application -----

#ifdef PELMOSET_DEV_MODE
int runChild(int argc, char** argv, const std::string& kind) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    bench::prepareApplication();

    Figures report;
    int code = 0;
    {
        Application application(nullptr);
        auto state = [&]() -> const AppFeature::State& { return application.store().state(); };
        // The main thread's turns: a probe every 5 ms; a gap between two of its calls is a turn that held
        // the thread. Counted from the sign-in on, so that the window's first making is not among them.
        QElapsedTimer clock;
        clock.start();
        std::int64_t last = 0, longest = 0, signedInAt = -1, syncedAt = -1;
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const std::int64_t now = clock.elapsed();
            if (signedInAt >= 0) longest = std::max(longest, now - last);
            last = now;
            if (signedInAt < 0 && rootContent(state()) == RootContent::signedIn) signedInAt = now;
            if (signedInAt < 0 || syncedAt >= 0) return;
            if (kind == "signin") {
                QCoreApplication::exit(0);
                return;
            }
            if (state().meetings.size() >= kMeetings && state().reminders.size() >= kReminders) {
                syncedAt = now;
                if (kind == "full") QCoreApplication::exit(0);
            }
        });
        probe.start(5);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] {
            probe.stop();
            report["longest_turn_ms"] = std::to_string(longest);
            report["signed_in_ms"] = std::to_string(signedInAt);
            report["synced_ms"] = std::to_string(syncedAt);
            report["meetings_shown"] = std::to_string(state().meetings.size());
            report["reminders_shown"] = std::to_string(state().reminders.size());
            writeReport(report);
        });
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [&] {
            report["error"] = "timed out";
            code = 1;
            QCoreApplication::exit(1);
        });
        deadline.start(std::chrono::minutes(10));
        application.start();
        code = std::max(code, app.exec());
        client_core::endEveryCall();  // as the application's own quit does
    }
    if (!ProcessEnd::closeCore(std::chrono::seconds(10))) report["error"] = "core threads kept running";
    writeReport(report);
    return code;
}
#endif

// ----- The parent -----

#ifdef PELMOSET_DEV_MODE

struct Run {
    Figures figures;
    double exitMs = -1;  // from the signal to the end of the process
    bool ok = false;
};

// One child start in a fresh data folder; SIGTERM after `signalAfter` seconds when given.
Run start(const fs::path& work, const std::string& kind, const QStringList& launch, const fs::path& data,
          std::optional<double> signalAfter) {
    static int n = 0;
    const fs::path report = work / ("report-" + std::to_string(++n));
    const fs::path log = work / ("child-" + std::to_string(n) + ".log");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PELMOSET_BENCH_REPORT"), QString::fromStdString(report.string()));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(QString::fromStdString(log.string()));
    process.start(QCoreApplication::applicationFilePath(),
                  QStringList{QStringLiteral("--bench-child"), QString::fromStdString(kind),
                              QStringLiteral("--data-dir"), QString::fromStdString(data.string())} +
                      launch);
    Run run;
    if (!process.waitForStarted(10000)) return run;
    if (signalAfter) {
        if (process.waitForFinished(int(*signalAfter * 1000))) {
            std::fprintf(stderr, "quit_during_sync: the start ended before its signal; its log: %s\n",
                         log.c_str());
        } else {
            const std::int64_t sent = monotonicMs();
            ::kill(pid_t(process.processId()), SIGTERM);
            // Waited for without the event loop: the exit's time is the child's alone.
            if (!process.waitForFinished(120000)) {
                process.kill();
                process.waitForFinished(5000);
            }
            run.exitMs = double(monotonicMs() - sent);
        }
    } else {
        process.waitForFinished(-1);
    }
    std::ifstream in(report);
    for (std::string key, value; in >> key && std::getline(in >> std::ws, value);) run.figures[key] = value;
    run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
             !run.figures.contains("error");
    if (!run.ok)
        std::fprintf(stderr, "quit_during_sync: the %s start failed (exit %d): %s; its log: %s\n",
                     kind.c_str(), process.exitCode(),
                     run.figures.contains("error") ? run.figures["error"].c_str() : "no report", log.c_str());
    return run;
}

double number(const Run& run, const std::string& key) {
    auto found = run.figures.find(key);
    return found == run.figures.end() ? -1 : std::stod(found->second);
}

// The meetings and reminders in the store of a data folder, read after the application ended.
std::pair<std::int64_t, std::int64_t> storedCounts(const fs::path& data) {
    namespace sql = client_core::sql;
    try {
        auto reader = sql::Connection::open((data / "pelmoset.sqlite").string());
        const auto meetings = reader->value<sql::decode::I64>({"SELECT COUNT(*) FROM meetings", {}});
        const auto reminders = reader->value<sql::decode::I64>({"SELECT COUNT(*) FROM reminders", {}});
        return {meetings.value_or(-1), reminders.value_or(-1)};
    } catch (const sql::Error&) {
        return {-1, -1};
    }
}

std::vector<double> shares() {
    std::vector<double> out;
    const QString given = qEnvironmentVariable("PELMOSET_BENCH_SHARES");
    for (const QString& part :
         (given.isEmpty() ? QStringLiteral("0.05,0.2,0.4,0.6,0.8,0.95") : given).split(','))
        if (const double share = part.toDouble(); share > 0) out.push_back(share);
    return out;
}

int runParent(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("PELMOSET_KEYRING") || qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(
            stderr,
            "quit_during_sync: needs the private keyring and a display: source scripts/test-services\n");
        return 2;
    }
    char pattern[] = "/tmp/pelmoset-bench-quit.XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const fs::path work = pattern;
    const fs::path home = work / "home";
    bench::usePrivateHome(home);
    const auto forget = [] { bench::forgetSession("quit_during_sync"); };
    forget();

    const fs::path serverData = work / "server";
    dev_server::DevServer server({serverData, 0, "0.0.0", "http://127.0.0.1:3000", false});
    const QStringList launch{QStringLiteral("--core-url"), QString::fromStdString(server.base_url()),
                             QStringLiteral("--dev-login"), QString::fromLatin1(kDevLogin)};
    std::printf("quit_during_sync: development server on %s, work in %s\n", server.base_url().c_str(),
                work.c_str());

    int folder = 0;
    const auto freshData = [&] { return work / ("data-" + std::to_string(++folder)); };
    if (!start(work, "signin", launch, freshData(), std::nullopt).ok) return 1;
    const std::int64_t seeding = monotonicMs();
    if (auto problem = bench::seedAccount(serverData, kDevLogin, kMeetings, kReminders)) {
        std::fprintf(stderr, "quit_during_sync: %s\n", problem->c_str());
        return 1;
    }
    std::printf("quit_during_sync: %d meetings and %d reminders on the server (%.1f s)\n", kMeetings,
                kReminders, double(monotonicMs() - seeding) / 1000);

    const Run full = start(work, "full", launch, freshData(), std::nullopt);
    if (!full.ok || number(full, "synced_ms") < 0) return 1;
    const double syncSeconds = (number(full, "synced_ms") - number(full, "signed_in_ms")) / 1000;
    const double signedInSeconds = number(full, "signed_in_ms") / 1000;
    std::printf(
        "quit_during_sync: the whole first sync: %.1f s after the sign-in, longest main-thread turn %.0f "
        "ms\n",
        syncSeconds, number(full, "longest_turn_ms"));

    double longestExit = 0, longestTurn = number(full, "longest_turn_ms");
    bool ok = true;
    for (const double share : shares()) {
        const fs::path data = freshData();
        const double at = signedInSeconds + share * syncSeconds;
        const Run run = start(work, "quit", launch, data, at);
        const auto [meetings, reminders] = storedCounts(data);
        std::printf(
            "quit_during_sync: SIGTERM at %.1f s (%.0f %% of the sync): exit %.0f ms, longest turn before it "
            "%.0f "
            "ms, %.0f meetings and %.0f reminders shown, %lld and %lld stored\n",
            at, share * 100, run.exitMs, number(run, "longest_turn_ms"), number(run, "meetings_shown"),
            number(run, "reminders_shown"), static_cast<long long>(meetings),
            static_cast<long long>(reminders));
        ok = ok && run.ok && run.exitMs >= 0;
        longestExit = std::max(longestExit, run.exitMs);
        longestTurn = std::max(longestTurn, number(run, "longest_turn_ms"));
    }
    forget();
    std::error_code ignored;
    if (ok) fs::remove_all(work, ignored);
    std::printf(
        "first sync of %d meetings and %d reminders (%.1f s): SIGTERM at %zu moments, longest exit %.0f ms "
        "(goal "
        "2000), longest main-thread turn %.0f ms (goal 200)\n",
        kMeetings, kReminders, syncSeconds, shares().size(), longestExit, longestTurn);
    return ok ? 0 : 1;
}

#endif

}  // namespace

int main(int argc, char** argv) {
    const std::string kind = argc >= 3 && std::string(argv[1]) == "--bench-child" ? argv[2] : "";
#ifdef PELMOSET_DEV_MODE
    if (!kind.empty()) return runChild(argc, argv, kind);
    return runParent(argc, argv);
#else
    std::fprintf(
        stderr, "quit_during_sync: needs the development code (its launch flags): the bench or dev preset\n");
    return 0;
#endif
}
