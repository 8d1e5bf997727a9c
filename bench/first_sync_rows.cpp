// A large account's first sync as a person sees it: meetings on the development server that this program
// serves itself (3,000 of short notes unless the arguments say otherwise), and the whole application starting
// into an empty store. Each repetition is one start in a fresh data folder and reports, from the child's own
// log lines and the window's own paints: when the first part of the meeting list was stored (its first
// "meetings restored": the list comes in parts, each stored as it arrives), when the whole list was in (the
// sync worker's "meetings listed"), when the home page first painted a meeting row, what the page painted
// before that ("Loading your notes…" or "No notes yet"), and when the page painted once the root held every
// meeting, with the number of batch lines. Times are from the first part stored: rows come from the store, so
// no window shows them before the store holds them, and the time past it is the window's share. The closing
// line gives the medians. Through the sync it also reports the main thread's longest turn, how long an event
// posted to the main thread from another thread every 5 ms waited for its turn (the 99th percentile of those
// posted between the first part stored and every meeting shown), and the child's peak resident memory
// (VmHWM). Needs the private services (the keyring, a display): `bash -c 'source scripts/test-services;
// build/bench/bench/bench_first_sync_rows [MEETINGS [NOTE_BYTES]]'`, for example `10000 2048`;
// PELMOSET_BENCH_REPETITIONS (5) sets the number of starts and PELMOSET_BENCH_DEADLINE_S (300) how long one
// start may wait for its rows.
#include "Account/Keychain.hpp"
#include "Account/SessionStoreClient.hpp"
#include "App/AppFeature.hpp"
#include "Base/AppLocale.hpp"
#include "Base/FormatLocale.hpp"
#include "Base/IssueReporting.hpp"
#include "Base/SettingsStore.hpp"
#include "Base/Texts.hpp"
#include "Base/Translations.hpp"
#include "CoreInterface.hpp"
#include "Design/Appearance.hpp"
#include "Design/Fonts.hpp"
#include "Meetings/MeetingSections.hpp"
#include "Recording/ProcessEnd.hpp"
#include "Sync/MeetingSyncClient.hpp"
#include "Window/Application.hpp"
#include "Window/RootView.hpp"

#include "private_account.hpp"
#include "records.hpp"
#include "server.hpp"
#include "utils/ids.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kDefaultMeetings = 3'000;
constexpr const char* kDevLogin = "sync@localhost";

using Figures = std::map<std::string, std::string>;

// ----- The child: one start of the application -----

#if defined(PELMOSET_DEV_MODE) && defined(PELMOSET_BENCH_APP_START)

// The account's size: the parent's arguments, handed to each child in its environment.
int meetingCount() {
    const int n = qEnvironmentVariableIntValue("PELMOSET_BENCH_MEETINGS");
    return n > 0 ? n : kDefaultMeetings;
}

// Wall-clock milliseconds: the clock of the core's log lines.
std::int64_t wallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The process's peak resident memory in MiB (VmHWM), or -1.
double peakResidentMiB() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

void writeReport(const Figures& figures) {
    std::ofstream out(qEnvironmentVariable("PELMOSET_BENCH_REPORT").toStdString());
    for (const auto& [key, value] : figures) out << key << ' ' << value << '\n';
}

// The window's paints that a person sees of the first sync: the first meeting row, the labels that stand
// in for the rows, and the first paint once the root holds every meeting.
class PaintWatch : public QObject {
  public:
    PaintWatch(std::function<std::size_t()> meetings, std::function<std::string()> describe)
        : meetings_(std::move(meetings)), describe_(std::move(describe)) {}

    // The two texts in the application's language.
    const QString loadingText = QString::fromStdString(Texts::localized("Loading your notes…"));
    const QString emptyText = QString::fromStdString(Texts::localized("No notes yet"));
    // The root's fields that choose the label, at the first paint of "No notes yet".
    std::string emptyState = "-";

    std::int64_t firstRow = -1, allShown = -1;
    int loadingPaintsBeforeRows = 0, emptyPaintsBeforeRows = 0;
    // What was painted, in turns: "loading", "empty" and "row" with their first paint's time.
    std::vector<std::pair<std::string, std::int64_t>> turns;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        const std::int64_t now = wallMs();
        if (firstRow < 0 && dynamic_cast<MeetingRow*>(watched)) {
            firstRow = now;
            turns.emplace_back("row", now);
        }
        if (auto* label = qobject_cast<QLabel*>(watched); label && firstRow < 0) {
            if (label->text() == loadingText) {
                ++loadingPaintsBeforeRows;
                if (turns.empty() || turns.back().first != "loading") turns.emplace_back("loading", now);
            } else if (label->text() == emptyText) {
                ++emptyPaintsBeforeRows;
                if (turns.empty() || turns.back().first != "empty") turns.emplace_back("empty", now);
                if (emptyPaintsBeforeRows == 1) emptyState = describe_();
            }
        }
        if (allShown < 0 && firstRow >= 0 && meetings_() >= std::size_t(meetingCount())) allShown = now;
        return false;
    }

  private:
    std::function<std::size_t()> meetings_;
    std::function<std::string()> describe_;
};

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
        PaintWatch watch([&] { return state().meetings.size(); },
                         [&] {
                             const AppFeature::State& s = state();
                             return "firstSync=" + std::to_string(int(s.firstSync)) +
                                    ",session=" + std::to_string(s.session.has_value()) +
                                    ",remote=" + std::to_string(int(s.remoteStatus)) +
                                    ",account=" + std::to_string(s.account.has_value());
                         });
        app.installEventFilter(&watch);
        report["started_wall_ms"] = std::to_string(wallMs());
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            // The first start only signs in: the server's account is seeded after it.
            if (kind == "signin" && rootContent(state()) == RootContent::signedIn) QCoreApplication::exit(0);
            if (watch.allShown >= 0 && state().firstSync == AppFeature::FirstSync::ended)
                QCoreApplication::exit(0);
            // A list the sync cannot read is told at once; waiting longer shows nothing more.
            if (kind == "rows" && state().refusedPulls.contains(client_core::PulledList::Meetings)) {
                report["error"] = "the meeting list was refused";
                code = 1;
                QCoreApplication::exit(1);
            }
        });
        probe.start(20);
        // The main thread's turns: a tick every 5 ms; a gap between two ticks is a turn that held the
        // thread. The long ones (10 ms and over) are kept with the wall time they began at.
        QTimer turnProbe;
        std::int64_t lastTick = -1;
        std::string longTurns;
        QObject::connect(&turnProbe, &QTimer::timeout, [&] {
            const std::int64_t now = wallMs();
            if (lastTick >= 0 && now - lastTick >= 10)
                longTurns += (longTurns.empty() ? "" : ",") + std::to_string(lastTick) + "+" +
                             std::to_string(now - lastTick);
            lastTick = now;
        });
        turnProbe.start(5);
        // Events posted from another thread every 5 ms, as the core's listeners post theirs: each one's wait
        // for the main thread, kept with the wall time it was posted at.
        std::vector<std::pair<std::int64_t, std::int64_t>> waits;  // posted wall ms, wait in microseconds
        QObject receiver;
        std::atomic<bool> posting{true};
        std::thread poster([&] {
            while (posting) {
                const auto posted = std::chrono::steady_clock::now();
                const std::int64_t postedWall = wallMs();
                QMetaObject::invokeMethod(
                    &receiver,
                    [&waits, posted, postedWall] {
                        waits.emplace_back(postedWall, std::chrono::duration_cast<std::chrono::microseconds>(
                                                           std::chrono::steady_clock::now() - posted)
                                                           .count());
                    },
                    Qt::QueuedConnection);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        const auto stopPosting = [&] {
            posting = false;
            if (poster.joinable()) poster.join();
        };
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] {
            probe.stop();
            turnProbe.stop();
            stopPosting();
            std::string posted;
            for (const auto& [at, wait] : waits)
                posted += (posted.empty() ? "" : ",") + std::to_string(at) + "+" + std::to_string(wait);
            report["posted_waits"] = posted.empty() ? "-" : posted;
            report["peak_rss_mib"] = std::to_string(peakResidentMiB());
            report["long_turns"] = longTurns.empty() ? "-" : longTurns;
            app.removeEventFilter(&watch);
            report["first_row_wall_ms"] = std::to_string(watch.firstRow);
            report["all_shown_wall_ms"] = std::to_string(watch.allShown);
            report["loading_paints"] = std::to_string(watch.loadingPaintsBeforeRows);
            report["empty_paints"] = std::to_string(watch.emptyPaintsBeforeRows);
            std::string turns;
            for (const auto& [what, at] : watch.turns)
                turns += (turns.empty() ? "" : ",") + what + "@" + std::to_string(at);
            report["empty_state"] = watch.emptyState;
            report["turns"] = turns.empty() ? "-" : turns;
            report["meetings_shown"] = std::to_string(state().meetings.size());
            writeReport(report);
        });
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [&] {
            report["error"] = "timed out";
            code = 1;
            QCoreApplication::exit(1);
        });
        const int deadlineS = qEnvironmentVariableIntValue("PELMOSET_BENCH_DEADLINE_S");
        deadline.start(std::chrono::seconds(deadlineS > 0 ? deadlineS : 300));
        application.start();
        code = std::max(code, app.exec());
        stopPosting();
    }
    if (!ProcessEnd::closeCore(std::chrono::seconds(10))) report["error"] = "core threads kept running";
    writeReport(report);
    return code;
}
#endif

// ----- The parent -----

#if defined(PELMOSET_DEV_MODE) && !defined(PELMOSET_BENCH_APP_START)

struct Run {
    Figures figures;
    fs::path log;
    bool ok = false;
};

Run start(const fs::path& work, const std::string& kind, const QStringList& launch, const fs::path& data) {
    static int n = 0;
    const fs::path report = work / ("report-" + std::to_string(++n));
    Run run;
    run.log = work / ("child-" + std::to_string(n) + ".log");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PELMOSET_BENCH_REPORT"), QString::fromStdString(report.string()));
    // The worker's list line is a debug one.
    env.insert(QStringLiteral("CLIENT_CORE_LOG"),
               QStringLiteral("client_core::sync::worker=debug,client_core=info,warn"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(QString::fromStdString(run.log.string()));
    // The start is a program of the application alone: this one also holds the development server.
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_first_sync_rows_start"),
                  QStringList{QStringLiteral("--bench-child"), QString::fromStdString(kind),
                              QStringLiteral("--data-dir"), QString::fromStdString(data.string())} +
                      launch);
    if (!process.waitForStarted(10000)) return run;
    process.waitForFinished(-1);
    std::ifstream in(report);
    for (std::string key, value; in >> key && std::getline(in >> std::ws, value);) run.figures[key] = value;
    run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
             !run.figures.contains("error");
    if (!run.ok)
        std::fprintf(stderr, "first_sync_rows: the %s start failed (exit %d): %s; its log: %s\n",
                     kind.c_str(), process.exitCode(),
                     run.figures.contains("error") ? run.figures["error"].c_str() : "no report",
                     run.log.c_str());
    return run;
}

double number(const Run& run, const std::string& key) {
    auto found = run.figures.find(key);
    return found == run.figures.end() ? -1 : std::stod(found->second);
}

// What the core's log of one start says of the first sync: its lines begin with a local time to the
// millisecond ("2026-12-29T07:03:05.123 info ...").
struct CoreLines {
    std::int64_t listed = -1;         // the first "meetings listed"
    std::int64_t firstRestored = -1;  // the first "meetings restored"
    std::int64_t lastRestored = -1;
    int batches = 0;          // "meetings restored" lines
    int restored = 0;         // the meetings they count
    int perMeetingLines = 0;  // "meeting restored" lines, one a meeting
};

std::int64_t lineTime(const std::string& line) {
    std::tm tm{};
    int millis = 0;
    if (std::sscanf(line.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                    &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &millis) != 7)
        return -1;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    tm.tm_isdst = -1;
    return std::int64_t(std::mktime(&tm)) * 1000 + millis;
}

CoreLines readCoreLines(const fs::path& log) {
    CoreLines out;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.find("client_core::sync::worker: ") == std::string::npos) continue;
        const std::int64_t at = lineTime(line);
        if (line.find("worker: meetings listed") != std::string::npos && out.listed < 0) out.listed = at;
        if (line.find("worker: meetings restored") != std::string::npos) {
            if (out.firstRestored < 0) out.firstRestored = at;
            out.lastRestored = at;
            ++out.batches;
            if (auto at = line.find(" meetings="); at != std::string::npos)
                out.restored += std::atoi(line.c_str() + at + 10);
        }
        if (line.find("worker: meeting restored") != std::string::npos) ++out.perMeetingLines;
    }
    return out;
}

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int runParent(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("PELMOSET_KEYRING") || qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(
            stderr,
            "first_sync_rows: needs the private keyring and a display: source scripts/test-services\n");
        return 2;
    }
    char pattern[] = "/tmp/pelmoset-bench-rows.XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const fs::path work = pattern;
    const fs::path home = work / "home";
    bench::usePrivateHome(home);
    const auto forget = [] { bench::forgetSession("first_sync_rows"); };
    forget();

    const fs::path serverData = work / "server";
    dev_server::DevServer server({serverData, 0, "0.0.0", "http://127.0.0.1:3000", false});
    const QStringList launch{QStringLiteral("--core-url"), QString::fromStdString(server.base_url()),
                             QStringLiteral("--dev-login"), QString::fromLatin1(kDevLogin)};
    std::printf("first_sync_rows: development server on %s, work in %s\n", server.base_url().c_str(),
                work.c_str());

    int folder = 0;
    const auto freshData = [&] { return work / ("data-" + std::to_string(++folder)); };
    if (!start(work, "signin", launch, freshData()).ok) return 1;
    const int meetings = argc > 1 ? std::atoi(argv[1]) : kDefaultMeetings;
    const long noteBytes = argc > 2 ? std::atol(argv[2]) : 0;
    if (meetings <= 0 || noteBytes < 0) {
        std::fprintf(stderr, "usage: bench_first_sync_rows [MEETINGS [NOTE_BYTES]]\n");
        return 2;
    }
    qputenv("PELMOSET_BENCH_MEETINGS", QByteArray::number(meetings));
    if (auto problem = bench::seedAccount(serverData, kDevLogin, meetings, 0, std::size_t(noteBytes))) {
        std::fprintf(stderr, "first_sync_rows: %s\n", problem->c_str());
        return 1;
    }
    std::printf("first_sync_rows: %d meetings of %s on the server\n", meetings,
                noteBytes > 0 ? (std::to_string(noteBytes) + "-byte notes").c_str() : "short notes");

    const int repetitions = std::max(1, qEnvironmentVariableIntValue("PELMOSET_BENCH_REPETITIONS") > 0
                                            ? qEnvironmentVariableIntValue("PELMOSET_BENCH_REPETITIONS")
                                            : 5);
    std::vector<double> rows, peer, last, lastStored, batches, turnsAll, turnsAfterList, postedWaits, peaks;
    int loadingShown = 0, emptyShown = 0, perMeeting = 0;
    bool ok = true;
    for (int i = 0; i < repetitions; ++i) {
        const Run run = start(work, "rows", launch, freshData());
        const CoreLines core = readCoreLines(run.log);
        // The list comes in parts, each stored as it arrives, and "meetings listed" is logged once the last
        // is in: the sync's stretch begins with the first part stored, or with the list when nothing was.
        const double listed = core.firstRestored >= 0 && (core.listed < 0 || core.firstRestored < core.listed)
                                  ? double(core.firstRestored)
                                  : double(core.listed);
        const double firstRow = number(run, "first_row_wall_ms");
        const bool loading = number(run, "loading_paints") > 0;
        const bool empty = number(run, "empty_paints") > 0;
        // The turns of the paints, in ms after the launch.
        std::string turns;
        const std::int64_t launched = std::int64_t(number(run, "started_wall_ms"));
        for (const QString& turn :
             QString::fromStdString(run.figures.contains("turns") ? run.figures.at("turns") : std::string())
                 .split(',', Qt::SkipEmptyParts)) {
            const QStringList parts = turn.split('@');
            if (parts.size() != 2) continue;
            turns += (turns.empty() ? "" : " ") + parts[0].toStdString() + "@" +
                     std::to_string(parts[1].toLongLong() - launched);
        }
        std::printf("first_sync_rows: start %d: paints after the launch (ms): %s; the list at %.0f\n", i + 1,
                    turns.c_str(), listed - double(launched));
        if (run.figures.contains("empty_state") && run.figures.at("empty_state") != "-")
            std::printf("first_sync_rows: start %d: the root at the first \"No notes yet\": %s\n", i + 1,
                        run.figures.at("empty_state").c_str());
        std::printf(
            "first_sync_rows: start %d: the list's first part stored %.0f ms after the launch, the list "
            "whole %.0f ms after it, "
            "first rows %.0f ms after it, last batch stored %.0f ms after it, all %d shown %.0f ms after it; "
            "%d "
            "batch lines for %d meetings, %d lines of one meeting; painted before the rows: %s%s\n",
            i + 1, listed - number(run, "started_wall_ms"), double(core.listed) - listed, firstRow - listed,
            double(core.lastRestored) - listed, meetings, number(run, "all_shown_wall_ms") - listed,
            core.batches, core.restored, core.perMeetingLines,
            loading ? "\"Loading your notes…\"" : "nothing of the two", empty ? " and \"No notes yet\"" : "");
        // The longest main-thread turn from the first tick on, and the longest that began once the list's
        // first part was stored, up to every meeting shown.
        double longestTurn = 0, longestAfterList = 0;
        const double allShownAt = number(run, "all_shown_wall_ms");
        for (const QString& turn :
             QString::fromStdString(run.figures.contains("long_turns") ? run.figures.at("long_turns")
                                                                       : std::string())
                 .split(',', Qt::SkipEmptyParts)) {
            const QStringList parts = turn.split('+');
            if (parts.size() != 2) continue;
            const double began = parts[0].toDouble(), length = parts[1].toDouble();
            longestTurn = std::max(longestTurn, length);
            if (began >= listed && (allShownAt < 0 || began <= allShownAt))
                longestAfterList = std::max(longestAfterList, length);
        }
        // The waits of the events posted between the list's first part stored and every meeting shown, their
        // 99th percentile.
        std::vector<double> posted;
        for (const QString& wait :
             QString::fromStdString(run.figures.contains("posted_waits") ? run.figures.at("posted_waits")
                                                                         : std::string())
                 .split(',', Qt::SkipEmptyParts)) {
            const QStringList parts = wait.split('+');
            if (parts.size() != 2) continue;
            const double at = parts[0].toDouble();
            if (at >= listed && (allShownAt < 0 || at <= allShownAt))
                posted.push_back(parts[1].toDouble() / 1000);
        }
        std::sort(posted.begin(), posted.end());
        const double postedP99 =
            posted.empty() ? -1
                           : posted[std::min(posted.size() - 1, std::size_t(double(posted.size()) * 0.99))];
        const double peakMiB = number(run, "peak_rss_mib");
        std::printf(
            "first_sync_rows: start %d: longest main-thread turn %.0f ms, %.0f ms between the list's first "
            "part "
            "and all shown; a posted event's wait p99 %.1f ms (%zu posted); peak resident %.0f MiB\n",
            i + 1, longestTurn, longestAfterList, postedP99, posted.size(), peakMiB);
        const bool good = run.ok && core.listed >= 0 && core.firstRestored >= 0 && firstRow >= 0 &&
                          number(run, "all_shown_wall_ms") >= 0;
        ok = ok && good;
        if (!good) continue;
        rows.push_back(firstRow - listed);
        peer.push_back(double(core.listed) - listed);
        last.push_back(number(run, "all_shown_wall_ms") - listed);
        lastStored.push_back(double(core.lastRestored) - listed);
        batches.push_back(core.batches);
        turnsAll.push_back(longestTurn);
        turnsAfterList.push_back(longestAfterList);
        // A sync that posted nothing while it ran measured no wait.
        if (posted.empty()) {
            std::fprintf(stderr, "first_sync_rows: start %d: no event was posted during the sync\n", i + 1);
            ok = false;
        }
        postedWaits.push_back(postedP99);
        peaks.push_back(peakMiB);
        loadingShown += loading;
        emptyShown += empty;
        perMeeting += core.perMeetingLines;
    }
    forget();
    std::error_code ignored;
    if (ok) fs::remove_all(work, ignored);
    std::printf(
        "first rows %.0f ms after the list's first part was stored (the list whole at %.0f ms), all %d "
        "meetings "
        "shown %.0f ms after it (the last batch stored at %.0f ms), %.0f batch lines (%d lines of one "
        "meeting); \"Loading your notes…\" "
        "before the rows in %d of %zu starts, \"No notes yet\" in %d (goal: rows within 1000 ms)\n",
        median(rows), median(peer), meetings, median(last), median(lastStored), median(batches), perMeeting,
        loadingShown, rows.size(), emptyShown);
    std::printf(
        "longest main-thread turn %.0f ms from the first tick, %.0f ms between the list's first part and all "
        "shown (medians)\n",
        median(turnsAll), median(turnsAfterList));
    std::printf(
        "%d meetings of %ld bytes: longest turn %.0f ms, posted-event wait p99 %.1f ms, peak resident "
        "%.0f MiB, all shown %.0f ms after its first part (medians of %zu; goals: 50 ms, 16 ms, 400 MiB)\n",
        meetings, noteBytes, median(turnsAfterList), median(postedWaits), median(peaks), median(last),
        postedWaits.size());
    return ok ? 0 : 1;
}

#endif

}  // namespace

int main(int argc, char** argv) {
    const std::string kind = argc >= 3 && std::string(argv[1]) == "--bench-child" ? argv[2] : "";
#if defined(PELMOSET_DEV_MODE) && defined(PELMOSET_BENCH_APP_START)
    if (!kind.empty()) return runChild(argc, argv, kind);
    std::fprintf(stderr, "first_sync_rows: this program is one start of bench_first_sync_rows; run that\n");
    return 2;
#elif defined(PELMOSET_DEV_MODE)
    return runParent(argc, argv);
#else
    std::fprintf(stderr,
                 "first_sync_rows: needs the development code (its launch flags): the bench or dev preset\n");
    return 0;
#endif
}
