// The whole application, one run, against the local development Core API that this program serves itself:
// start-up to the first painted frame of the main window with 10,000 meetings in the store, to the first
// frame with the home page's first screenful of their rows (the launch reads the newest first; the rows shown
// are checked to be the first of the whole list once it is there) and to the first frame once every meeting
// is listed, next to a bare QMainWindow start; resident memory when the rows show and 3 s later; CPU time
// per minute of recording both channels, next to pw-record capturing the same two streams to files and next
// to bench_app_peer, a program of its own that captures the same two streams and encodes them with libopus
// as the application's encoders are set.
//
// Every measured start is a child process, bench_app_start (this file built without the parent and its
// development server, which would count in a start's memory), that does what the application's main() does
// (the QApplication, the interface language, the appearance and faces) and then runs the real Application
// object with its live dependencies; the clock runs from the parent's spawn of the child to the end of the
// main window's first paint (the backing store flushed), so loading the libraries counts as well. The bare
// start is bench_app_bare, a program of a QMainWindow alone (Qt Widgets and nothing else). The recording is
// real PipeWire capture of both channels, speech on each: the shipped case's microphone speech played into a
// virtual source "bench-mic" (the default input), and a fake meeting application (pw-cat under the binary
// name "zoom") playing the case's system speech into the speaker; the application encodes and uploads it to
// the development server as a real recording is. The three recorders take turns, each on a PipeWire of its
// own, for PELMOSET_BENCH_ROUNDS rounds (3 unless given), and the medians are reported with their spread;
// each is checked to have recorded the seconds it was given. The application's CPU is also split by thread
// (each thread's time and wake-ups over the stretch, from /proc): its encoding thread ("audio-spool") beside
// the peer's libopus calls, and its whole CPU less the threads that do work the peer does not (the live
// transcription's and the upload's sockets) beside the peer's. It needs the development code (the launch
// flags; the bench and dev presets have it) and the private services: `source scripts/test-services` first.
// PELMOSET_BENCH_STARTS_ONLY=1 runs the starts alone; PELMOSET_BENCH_SMAPS=<file> keeps a start's memory map
// at rest (/proc/self/smaps), PELMOSET_BENCH_END_AT_REST=1 ends it there; PELMOSET_BENCH_WRAP puts a profiler
// before each measured start ("heaptrack -o /tmp/start.%n", %n the start's number).
#include "Account/Keychain.hpp"
#include "Account/SessionStoreClient.hpp"
#include "App/RootDerived.hpp"
#include "App/RootViewStore.hpp"
#include "Base/AppLocale.hpp"
#include "Base/FormatLocale.hpp"
#include "Base/IssueReporting.hpp"
#include "Base/SettingsStore.hpp"
#include "Base/Translations.hpp"
#include "CoreInterface.hpp"
#include "Design/Appearance.hpp"
#include "Design/Fonts.hpp"
#include "Home/HomePages.hpp"
#include "Recording/ReplayCapture.hpp"
#include "Window/Application.hpp"
#include "Window/RootView.hpp"

#include "private_account.hpp"

#include "live/replay/reference.hpp"
#include "meetings/store.hpp"
#include "server.hpp"
#include "sql/sql.hpp"
#include "utils/ids.hpp"

#include <sndfile.h>

#include <malloc.h>

#include <signal.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// How long after the rows the memory at rest is read: 30 s, or PELMOSET_BENCH_REST_S.
int restSeconds() {
    const int given = qEnvironmentVariableIntValue("PELMOSET_BENCH_REST_S");
    return given > 0 ? given : 30;
}
constexpr double kSettleSeconds = 5;    // before it: the streams open and reach their steady pace
constexpr const char* kDevLogin = "bench@localhost";

using Figures = std::map<std::string, std::string>;

std::int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// ----- The child: one start of the application, its figures written to a file -----

#if defined(PELMOSET_DEV_MODE) && defined(PELMOSET_BENCH_APP_START)

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Resident memory of this process from /proc, in MiB.
double residentMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// Where this process's resident memory lies, in MiB, from /proc/self/smaps: the heap's and the other
// anonymous mappings' (the threads' arenas and stacks, Qt's pixmaps), the files' (libraries, fonts); and of
// the allocator's (mallinfo2) what its blocks in use hold and what it counts free (the pages malloc_trim gave
// back among them: free is not resident).
std::map<std::string, double> residentParts() {
    std::map<std::string, double> parts{{"heap", 0}, {"anon", 0}, {"file", 0}, {"stack", 0}};
    std::ifstream smaps("/proc/self/smaps");
    std::string kind = "anon";
    for (std::string line; std::getline(smaps, line);) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 17) {
            std::istringstream fields(line);
            std::string range, perms, offset, device, inode, path;
            fields >> range >> perms >> offset >> device >> inode >> path;
            kind = path.empty() ? "anon" : path == "[heap]" ? "heap" : path == "[stack]" ? "stack"
                 : path[0] == '/' ? "file" : "anon";
        } else if (line.rfind("Rss:", 0) == 0) {
            parts[kind] += std::stod(line.substr(4)) / 1024.0;
        }
    }
    const struct mallinfo2 info = mallinfo2();
    parts["malloc_used"] = double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
    parts["malloc_free"] = double(info.fordblks) / (1024.0 * 1024.0);
    return parts;
}

// CPU seconds and wake-ups (voluntary context switches) of each thread of this process now, from
// /proc/self/task, by thread id, with its name.
struct ThreadCpu {
    std::string name;
    double seconds = 0;
    double wakeups = 0;
};
std::map<long, ThreadCpu> threadCpuSeconds() {
    std::map<long, ThreadCpu> threads;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/self/task", error)) {
        std::ifstream file(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const std::size_t open = text.find('('), close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        std::istringstream fields(text.substr(close + 2));
        std::vector<std::string> f;
        for (std::string field; fields >> field;) f.push_back(field);
        if (f.size() < 13) continue;
        const double seconds = double(std::stoll(f[11]) + std::stoll(f[12])) / double(sysconf(_SC_CLK_TCK));
        std::string name = text.substr(open + 1, close - open - 1);
        std::replace(name.begin(), name.end(), ' ', '_');
        double wakeups = 0;
        std::ifstream status(entry.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) wakeups = std::stod(line.substr(24));
        threads[std::stol(entry.path().filename().string())] = {name, seconds, wakeups};
    }
    return threads;
}

// How far the recording's audio reaches on its timeline, in seconds, read from the store beside the
// application (a reader of its own); none when it cannot be read.
std::optional<double> recordedAudioSeconds() {
    const std::string file = qEnvironmentVariable("PELMOSET_BENCH_STORE").toStdString();
    try {
        auto reader = client_core::sql::Connection::open(file);
        const auto end = reader->value<client_core::sql::decode::I64>(
            {"SELECT COALESCE(MAX(audio_end_sample), 0) FROM meetings WHERE capture_state = 'recording'",
             {}});
        return end ? std::optional<double>(double(*end) / 48000) : std::nullopt;
    } catch (const client_core::sql::Error&) {
        return std::nullopt;
    }
}

// The store's meetings that a finished sync leaves settled but that are not yet: unsent, their notes
// unsent, or their AI note not in; none when the store cannot be read.
std::optional<std::int64_t> unsettledMeetings() {
    const std::string file = qEnvironmentVariable("PELMOSET_BENCH_STORE").toStdString();
    try {
        auto reader = client_core::sql::Connection::open(file);
        return reader->value<client_core::sql::decode::I64>(
            {"SELECT COUNT(*) FROM meetings WHERE sync_state != 'synced' OR notes_sync_state != 'synced' "
             "OR enhanced_state IS NULL OR enhanced_state = 'generating'",
             {}});
    } catch (const client_core::sql::Error&) {
        return std::nullopt;
    }
}

class Report {
  public:
    Report() : path_(qEnvironmentVariable("PELMOSET_BENCH_REPORT").toStdString()) {}
    void set(const std::string& key, const std::string& value) { figures_[key] = value; }
    void set(const std::string& key, double value) { figures_[key] = std::to_string(value); }
    void write() const {
        std::ofstream out(path_);
        for (const auto& [key, value] : figures_) out << key << ' ' << value << '\n';
    }

  private:
    std::string path_;
    Figures figures_;
};

double msSinceSpawn() {
    const std::int64_t spawned = qEnvironmentVariable("PELMOSET_BENCH_SPAWNED").toLongLong();
    return double(monotonicNs() - spawned) / 1e6;
}

// Calls `painted` once, after the first paint of `window` (or of anything inside it once `ready` holds)
// has been flushed: the turn of the event loop after the paint event.
class FrameWatch : public QObject {
  public:
    FrameWatch(QWidget* window, std::function<bool()> ready, std::function<void()> painted)
        : window_(window), ready_(std::move(ready)), painted_(std::move(painted)) {
        qApp->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (done_ || event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() != window_ || !ready_()) return false;
        done_ = true;
        QTimer::singleShot(0, this, [this] { painted_(); });
        return false;
    }

  private:
    QWidget* window_;
    std::function<bool()> ready_;
    std::function<void()> painted_;
    bool done_ = false;
};

void failChild(Report& report, const std::string& why) {
    report.set("error", why);
    report.write();
    QCoreApplication::exit(1);
}

int runApplication(int argc, char** argv) {
    // What main() does before the Application, but the single instance: each start here is one of its own.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setApplicationName("pelmoset");
    QApplication::setDesktopFileName("pelmoset");
    IssueReporting::installLogReporter();
    EnglishNumerus plurals;
    QCoreApplication::installTranslator(&plurals);
    const QString language = AppLocale::current(SettingsStore::shared());
    Translations::install(language);
    FormatLocale::apply(language.toStdString());
    Appearance::shared();
    Fonts::registerBundled();

    Report report;
    const auto expected = static_cast<std::size_t>(qEnvironmentVariable("PELMOSET_BENCH_MEETINGS").toInt());
    const double recordSeconds = qEnvironmentVariable("PELMOSET_BENCH_RECORD").toDouble();
    Application application(nullptr);
    auto state = [&]() -> const AppFeature::State& { return application.store().state(); };

    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&] {
        failChild(report, "timed out; the root shows content " + std::to_string(int(rootContent(state()))) +
                              " with " + std::to_string(state().meetings.size()) + " meetings");
    });
    const double given = qEnvironmentVariable("PELMOSET_BENCH_DEADLINE").toDouble();
    deadline.start(std::chrono::milliseconds(int(((given > 0 ? given : 90) + recordSeconds) * 1000)));

    // The recording: New note, then the CPU time of the process over the stretch that follows the settling.
    enum class Phase { starting, settling, measuring };
    struct Stretch {
        Phase phase = Phase::starting;
        std::chrono::steady_clock::time_point at;
        double cpu = 0;
        double audio = 0;
        std::map<long, ThreadCpu> threads;
    } stretch;
    const auto newNote = [&] { return application.window().findChild<QAction*>(QStringLiteral("menu.newNote")); };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const RecordingFeature::State* recording = state().recording.get();
        const auto now = std::chrono::steady_clock::now();
        switch (stretch.phase) {
        case Phase::starting:
            // New note is refused while the root is not ready for one; asked again every two seconds.
            if (!recording && now - stretch.at > 2s) {
                newNote()->trigger();
                stretch.at = now;
            }
            if (!recording || !recording->hasBegun) return;
            stretch = {Phase::settling, now, 0, 0, {}};
            return;
        case Phase::settling:
            if (now - stretch.at < std::chrono::duration<double>(kSettleSeconds)) return;
            stretch = {Phase::measuring, now, processCpuSeconds(), recordedAudioSeconds().value_or(-1),
                       threadCpuSeconds()};
            return;
        case Phase::measuring: {
            const double wall = std::chrono::duration<double>(now - stretch.at).count();
            if (wall < recordSeconds) return;
            if (!recording) return failChild(report, "the recording ended early");
            poll.stop();
            report.set("record_cpu_s", processCpuSeconds() - stretch.cpu);
            // Each thread's time over the stretch, summed by name; a thread begun meanwhile counts whole.
            std::map<std::string, ThreadCpu> byName;
            for (const auto& [tid, now] : threadCpuSeconds()) {
                const auto before = stretch.threads.find(tid);
                const bool same = before != stretch.threads.end() && before->second.name == now.name;
                byName[now.name].seconds += now.seconds - (same ? before->second.seconds : 0);
                byName[now.name].wakeups += now.wakeups - (same ? before->second.wakeups : 0);
            }
            for (const auto& [name, spent] : byName) {
                report.set("record_thread_cpu_s." + name, spent.seconds);
                report.set("record_thread_wakeups." + name, spent.wakeups);
            }
            report.set("record_wall_s", wall);
            if (const auto audio = recordedAudioSeconds(); audio && stretch.audio >= 0)
                report.set("record_audio_s", *audio - stretch.audio);
            report.set("record_missing_channels", double(recording->missingChannels.size()));
            report.set("record_transcript_lines", double(recording->transcript.size()));
            report.set("personal_team", recording->teamID.toString(QUuid::WithoutBraces).toStdString());
            report.write();
            // exit, not quit: the application may turn a quit down while it records.
            QCoreApplication::exit(0);
            return;
        }
        }
    });
    auto record = [&] {
        if (!newNote()) return failChild(report, "no New note command");
        newNote()->trigger();
        stretch.at = std::chrono::steady_clock::now();
        // A few looks a second: the poll runs inside the measured process.
        poll.start(250);
    };

    // The first screenful of rows: the home page's rows made and shown, read from the store (the launch reads
    // the newest meetings before the rest); `all` also every meeting in the state. The rows shown first
    // must be those at the top of the whole list, checked once it is there.
    const auto listedRows = [&](bool all) -> std::vector<MeetingRow*> {
        if (rootContent(state()) != RootContent::signedIn || rootPage(state()) != RootPage::home ||
            (all && state().meetings.size() < expected))
            return {};
        // HomeView has no meta-object of its own (findChild<HomeView*> would take any widget): by its name.
        auto* page =
            dynamic_cast<HomeView*>(application.window().findChild<QWidget*>(QStringLiteral("HomeView")));
        if (!page || !page->isVisible()) return {};
        std::vector<MeetingRow*> rows = page->sections()->madeRows();
        if (rows.empty() || !rows.front()->isVisible()) return {};
        return rows;
    };
    const auto listed = [&] {
        if (expected == 0) return !listedRows(false).empty() || state().meetings.empty();
        return !listedRows(false).empty();
    };
    // PELMOSET_BENCH_UNTIL_SETTLED=1: the start ends only once its sync has settled every meeting of the
    // store (PELMOSET_BENCH_STORE), as a finished first sync leaves them.
    const bool untilSettled = qEnvironmentVariable("PELMOSET_BENCH_UNTIL_SETTLED") == "1";
    QTimer settledPoll;
    QObject::connect(&settledPoll, &QTimer::timeout, [&] {
        const auto left = unsettledMeetings();
        if (!left) return failChild(report, "the store could not be read");
        if (*left > 0) return;
        settledPoll.stop();
        QCoreApplication::quit();
    });
    std::vector<QUuid> firstShown;
    const auto allListed = [&] { return expected == 0 || !listedRows(true).empty(); };
    FrameWatch first(&application.window(), [] { return true; }, [&] { report.set("first_frame_ms", msSinceSpawn()); });
    FrameWatch whole(&application.window(), allListed, [&] {
        report.set("home_all_ms", msSinceSpawn());
        // The rows of the first screenful are the first of the whole list, in its order.
        std::vector<QUuid> now;
        for (MeetingRow* row : listedRows(true)) now.push_back(row->inputs().meeting.id);
        const std::size_t made = now.size();
        now.resize(std::min(now.size(), firstShown.size()));
        if (now != firstShown) {
            const std::size_t at = std::size_t(
                std::mismatch(now.begin(), now.end(), firstShown.begin(), firstShown.end()).first - now.begin());
            failChild(report, "the first screenful's rows are not the first of the list: " +
                                  std::to_string(firstShown.size()) + " shown first, " + std::to_string(made) +
                                  " made now, the first difference at row " + std::to_string(at));
        }
    });
    FrameWatch home(&application.window(), listed, [&] {
        report.set("home_frame_ms", msSinceSpawn());
        report.set("home_meetings", double(state().meetings.size()));
        for (MeetingRow* row : listedRows(false)) firstShown.push_back(row->inputs().meeting.id);
        report.set("rss_mib", residentMiB());
        report.set("personal_team", personalTeamID(state()).toString(QUuid::WithoutBraces).toStdString());
        QTimer::singleShot(3s, [&] {
            report.set("rss_settled_mib", residentMiB());
            const auto done = [&] {
                report.write();
                if (recordSeconds > 0) {
                    record();
                } else if (untilSettled) {
                    settledPoll.start(500);
                } else {
                    QCoreApplication::quit();
                }
            };
            // A start that records goes on at once; the others rest first, and their memory at rest is read.
            if (recordSeconds > 0) return done();
            QTimer::singleShot(std::chrono::seconds(restSeconds()) - 3s, [&, done] {
                report.set("rss_rest_mib", residentMiB());
                for (const auto& [part, mib] : residentParts()) report.set("rest_" + part + "_mib", mib);
                // PELMOSET_BENCH_SMAPS names a file for the whole map at rest, mapping by mapping.
                if (const QString path = qEnvironmentVariable("PELMOSET_BENCH_SMAPS"); !path.isEmpty())
                    std::ofstream(path.toStdString()) << std::ifstream("/proc/self/smaps").rdbuf();
                // PELMOSET_BENCH_END_AT_REST=1 ends the start here without freeing anything, so that a
                // heap profiler's leaks are what the start held at rest.
                if (qEnvironmentVariable("PELMOSET_BENCH_END_AT_REST") == "1") {
                    report.write();
                    std::fflush(nullptr);
                    std::exit(0);
                }
                done();
            });
        });
    });
    application.start();
    return app.exec();
}
#endif

// ----- The parent: the server, the store, the starts, the recordings and the report -----

#if defined(PELMOSET_DEV_MODE) && !defined(PELMOSET_BENCH_APP_START)

// The store's meetings for the starts: 10,000, or PELMOSET_BENCH_STORE_MEETINGS.
int storeMeetings() {
    const int given = qEnvironmentVariableIntValue("PELMOSET_BENCH_STORE_MEETINGS");
    return given > 0 ? given : 10'000;
}

// Each kind of start, the median reported: 3, or PELMOSET_BENCH_STARTS.
int startCount() {
    const int given = qEnvironmentVariableIntValue("PELMOSET_BENCH_STARTS");
    return given > 0 ? given : 3;
}

// The measured stretch of each recording: a minute, or PELMOSET_BENCH_SECONDS.
double recordStretch() {
    const double given = qEnvironmentVariable("PELMOSET_BENCH_SECONDS").toDouble();
    return given > 0 ? given : 60;
}

// User and system CPU time of another process from /proc, in seconds; none once it is gone.
std::optional<double> cpuSecondsOf(qint64 pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(close + 2));
    std::vector<std::string> f;
    for (std::string field; fields >> field;) f.push_back(field);
    // After the name: state is field 3 of the whole line, utime 14 and stime 15.
    if (f.size() < 13) return std::nullopt;
    return double(std::stoll(f[11]) + std::stoll(f[12])) / double(sysconf(_SC_CLK_TCK));
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}


struct Child {
    Figures figures;
    bool ok = false;
};

// One child start with these extra arguments and environment; waits for it to end. The bare start is the
// program beside this one.
Child spawn(const fs::path& work, const QString& kind, const QStringList& arguments,
            const std::map<QString, QString>& environment = {}, bool measured = false) {
    static int n = 0;
    const fs::path reportFile = work / ("report-" + std::to_string(++n));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [key, value] : environment) env.insert(key, value);
    env.insert(QStringLiteral("PELMOSET_BENCH_REPORT"), QString::fromStdString(reportFile.string()));
    env.insert(QStringLiteral("PELMOSET_BENCH_SPAWNED"), QString::number(monotonicNs()));
    process.setProcessEnvironment(env);
    // The application's log goes to a file of the run: it is long, and writing it to a terminal costs time.
    const fs::path log = work / ("child-" + std::to_string(n) + ".log");
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(QString::fromStdString(log.string()));
    if (kind == QStringLiteral("bare")) {
        process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_app_bare"), arguments);
    } else {
        // The start is a program of the application alone: this one also holds the development server.
        QStringList command = QStringList{QCoreApplication::applicationDirPath() + QStringLiteral("/bench_app_start"),
                                          QStringLiteral("--bench-child"), kind} +
                              arguments;
        // A profiler before the measured starts' command: PELMOSET_BENCH_WRAP, words split at spaces, "%n"
        // the start's number.
        if (measured) {
            QString wrap = qEnvironmentVariable("PELMOSET_BENCH_WRAP");
            wrap.replace(QStringLiteral("%n"), QString::number(n));
            command = wrap.split(QLatin1Char(' '), Qt::SkipEmptyParts) + command;
        }
        process.start(command.front(), command.mid(1));
    }
    Child child;
    if (!process.waitForFinished(-1)) return child;
    std::ifstream in(reportFile);
    for (std::string key, value; in >> key && std::getline(in >> std::ws, value);) child.figures[key] = value;
    child.ok = process.exitCode() == 0 && !child.figures.contains("error");
    if (!child.ok)
        std::fprintf(stderr, "app: the %s start failed (exit %d): %s; its log: %s\n", kind.toUtf8().constData(),
                     process.exitCode(), child.figures.contains("error") ? child.figures["error"].c_str() : "no report",
                     log.c_str());
    return child;
}

double number(const Child& child, const std::string& key) {
    auto found = child.figures.find(key);
    return found == child.figures.end() ? 0 : std::stod(found->second);
}

bool writeWav(const fs::path& path, const std::vector<float>& samples) {
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) return false;
    const auto written = sf_writef_float(file, samples.data(), sf_count_t(samples.size()));
    sf_close(file);
    return written == sf_count_t(samples.size());
}

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// The shipped case repeated, each round as long as its longer channel, to at least `seconds`: both channel
// files and the reference with every round's lines.
std::optional<std::string> makeLongCase(const fs::path& shipped, const fs::path& out, double seconds) {
    auto mic = ReplayCapture::readSamples(shipped / "mic.wav");
    auto system = ReplayCapture::readSamples(shipped / "system.wav");
    std::ifstream reference(shipped / "reference.jsonl");
    if (!mic || !system || !reference) return "the shipped case in " + shipped.string() + " is not readable";
    std::vector<client_core::live::replay::Line> lines;
    for (std::string text; std::getline(reference, text);) {
        if (text.empty()) continue;
        auto line = client_core::live::replay::read_reference_line(text);
        if (!line.ok()) return std::string("the shipped reference does not parse");
        lines.push_back(*line);
    }
    const std::size_t round = std::max(mic->size(), system->size());
    const auto rounds = static_cast<std::size_t>(std::ceil(seconds * 48000 / double(round)));
    std::vector<float> longMic, longSystem;
    std::ofstream longReference(out / "reference.jsonl");
    for (std::size_t r = 0; r < rounds; ++r) {
        longMic.insert(longMic.end(), mic->begin(), mic->end());
        longMic.resize((r + 1) * round, 0.0f);
        longSystem.insert(longSystem.end(), system->begin(), system->end());
        longSystem.resize((r + 1) * round, 0.0f);
        const std::uint64_t offset = r * round / 48;
        for (const auto& line : lines) {
            longReference << "{\"channel\":\"" << line.channel << "\",\"start_ms\":" << line.start_ms + offset
                          << ",\"end_ms\":" << line.end_ms + offset << ",\"text\":\"" << escaped(line.text)
                          << "\"}\n";
        }
    }
    if (!writeWav(out / "mic.wav", longMic) || !writeWav(out / "system.wav", longSystem))
        return "could not write the long case in " + out.string();
    return std::nullopt;
}

// Fills the store of the data folder with meetings of the team up to `count`, as a person who recorded them
// here would have them: begun and ended, with notes; and gives the server of `serverData` its record of each
// as it stands once the audio is in (the transcript closed, the AI note written), so that the next start's
// sync, once done, leaves the store as a large account's finished sync does.
std::optional<std::string> fillStore(const fs::path& data, const std::string& team, int count,
                                     const fs::path& serverData) {
    namespace meetings = client_core::meetings;
    auto opened = meetings::MeetingStore::open((data / "pelmoset.sqlite").string());
    if (!opened) return opened.error().display();
    auto store = std::move(opened).value();
    auto listed = store->list();
    if (!listed) return listed.error().display();
    const std::string notes =
        "## Agenda\n\n- the numbers of the week\n- what the customers asked for\n\n## Decisions\n\n"
        "- ship the small release on Thursday\n- **Ana** writes the summary\n";
    dev_server::Store server(serverData);
    const std::optional<bench::ServerAccount> account = bench::serverAccount(server, kDevLogin);
    if (!account) return std::string("the sign-in made no person or no team on the server");
    const std::int64_t now = std::time(nullptr);
    for (int i = int(listed->size()); i < count; ++i) {
        meetings::MeetingRecord m;
        m.id = client_core::utils::ids::new_id();
        m.title = "Weekly sync " + std::to_string(i);
        m.started_at = client_core::utils::Timestamp{now - 86'400 - i * 3'600LL, 0};
        m.ended_at = client_core::utils::Timestamp{m.started_at.seconds + 1'800, 0};
        m.duration = client_core::utils::Duration{1'800, 0};
        m.notes = notes;
        m.team_id = team;
        m.utc_offset_minutes = 0;
        if (auto begun = store->begin(m.id, m.title, m.started_at, m.team_id, m.utc_offset_minutes); !begun)
            return begun.error().display();
        if (auto saved = store->save(m); !saved) return saved.error().display();
        server.put("meeting", m.id, account->person.id,
                   bench::closedMeeting(*account, m.id, m.started_at.seconds * 1000, m.ended_at->seconds * 1000));
    }
    return std::nullopt;
}

struct Recorded {
    double cpuSeconds = 0;
    double wallSeconds = 0;
    double micSeconds = 0;
    double systemSeconds = 0;
    double encodeSeconds = 0;  // the peer's: inside its libopus calls
};

// A recorder that fell behind or stopped would look cheap: each must have kept the pace of the clock.
bool keptPace(double recorded, double over) {
    return over > 0 && std::abs(recorded - over) <= 0.1 * over;
}

double wavSeconds(const fs::path& file) {
    std::error_code error;
    const auto size = fs::file_size(file, error);
    return error || size < 44 ? 0 : double(size - 44) / (48000 * 2);
}

// The meeting application: pw-cat under the binary name "zoom" (the name the application looks for),
// playing the system sound into the speaker.
bool startMeetingApp(QProcess& player, const fs::path& work, const fs::path& systemSound) {
    const fs::path zoom = work / "zoom";
    std::error_code error;
    fs::copy_file("/usr/bin/pw-cat", zoom, fs::copy_options::overwrite_existing, error);
    if (error) return false;
    player.setProcessChannelMode(QProcess::ForwardedChannels);
    player.start(QString::fromStdString(zoom.string()),
                 {QStringLiteral("--playback"), QStringLiteral("--channels"), QStringLiteral("1"),
                  QStringLiteral("-P"), QStringLiteral("{ application.name = Zoom }"),
                  QString::fromStdString(systemSound.string())});
    return player.waitForStarted(5000);
}

// A PipeWire of its own for each recording: the test-tone microphone of the private daemon stops giving
// buffers after a few of its consumers have come and gone (the recorder's own probes count among them).
bool restartPipeWire() {
    const QString control = qEnvironmentVariable("PELMOSET_PIPEWIRE_CONTROL");
    if (control.isEmpty()) return true;
    QProcess process;
    process.start(control, {QStringLiteral("restart")});
    return process.waitForFinished(30000) && process.exitCode() == 0 &&
           process.readAllStandardOutput().trimmed() == "ready";
}

void stopProcess(QProcess& process) {
    process.terminate();
    if (!process.waitForFinished(5000)) process.kill();
}

// Runs a program of the private services to its end, its output dropped; its exit code, -1 when it did not
// end in 10 s.
int runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(1000);
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

constexpr const char* kBenchMic = "bench-mic";

// The sound of one recording, on a PipeWire of its own: the virtual source "bench-mic" made the default
// input, with the case's microphone speech played into it, and the meeting application playing the case's
// system speech into the speaker. Its players stop when it goes.
class RecordingSound {
  public:
    RecordingSound() = default;
    RecordingSound(const RecordingSound&) = delete;
    RecordingSound& operator=(const RecordingSound&) = delete;
    ~RecordingSound() {
        for (QProcess* p : {&micPlayer_, &meetingApp_})
            if (p->state() != QProcess::NotRunning) stopProcess(*p);
    }

    // The error text when the sound could not be set up.
    std::optional<std::string> start(const fs::path& work, const fs::path& longCase) {
        if (!restartPipeWire()) return "the private PipeWire did not restart";
        const QString mic = QString::fromLatin1(kBenchMic);
        if (runTool(QStringLiteral("pw-cli"),
                    {QStringLiteral("create-node"), QStringLiteral("adapter"),
                     QStringLiteral("{ factory.name = support.null-audio-sink node.name = %1 node.description = "
                                    "\"Bench microphone\" media.class = Audio/Source/Virtual audio.position = "
                                    "[ MONO ] object.linger = true }")
                         .arg(mic)}) != 0)
            return "the virtual microphone could not be made";
        const QString named = QStringLiteral("{\"name\":\"%1\"}").arg(mic);
        for (const char* key : {"default.configured.audio.source", "default.audio.source"})
            if (runTool(QStringLiteral("pw-metadata"), {QStringLiteral("-n"), QStringLiteral("default"),
                                                        QStringLiteral("0"), QString::fromLatin1(key), named,
                                                        QStringLiteral("Spa:String:JSON")}) != 0)
                return "the virtual microphone could not be made the default input";
        // The session manager links no player to a virtual source: the player waits unlinked, linked here.
        micPlayer_.setProcessChannelMode(QProcess::ForwardedChannels);
        micPlayer_.start(QStringLiteral("pw-cat"),
                         {QStringLiteral("--playback"), QStringLiteral("--channels"), QStringLiteral("1"),
                          QStringLiteral("-P"),
                          QStringLiteral("{ node.autoconnect = false node.name = bench-mic-player }"),
                          QString::fromStdString((longCase / "mic.wav").string())});
        if (!micPlayer_.waitForStarted(5000)) return "the microphone's player did not start";
        bool linked = false;
        for (int attempt = 0; attempt < 50 && !linked; ++attempt) {
            linked = runTool(QStringLiteral("pw-link"), {QStringLiteral("bench-mic-player:output_MONO"),
                                                         mic + QStringLiteral(":input_MONO")}) == 0;
            if (!linked) std::this_thread::sleep_for(100ms);
        }
        if (!linked) return "the microphone's player could not be linked to the virtual microphone";
        if (!startMeetingApp(meetingApp_, work, longCase / "system.wav"))
            return "the fake meeting application did not start";
        return std::nullopt;
    }

  private:
    QProcess micPlayer_, meetingApp_;
};

// pw-record of the virtual microphone and of the speaker's monitor; the CPU time of the two recorders over
// the stretch.
std::optional<Recorded> pwRecord(const fs::path& work, const fs::path& longCase) {
    RecordingSound sound;
    if (auto problem = sound.start(work, longCase)) {
        std::fprintf(stderr, "app: pw-record: %s\n", problem->c_str());
        return std::nullopt;
    }
    QProcess mic, speaker;
    for (QProcess* p : {&mic, &speaker}) p->setProcessChannelMode(QProcess::ForwardedChannels);
    const QStringList format{QStringLiteral("--rate"), QStringLiteral("48000"), QStringLiteral("--channels"),
                             QStringLiteral("1"), QStringLiteral("--format"), QStringLiteral("s16")};
    mic.start(QStringLiteral("pw-record"), QStringList{QStringLiteral("--target"), QString::fromLatin1(kBenchMic)} +
                                               format + QStringList{QString::fromStdString((work / "pw-mic.wav").string())});
    speaker.start(QStringLiteral("pw-record"),
                  QStringList{QStringLiteral("--target"), QStringLiteral("fake-speaker"), QStringLiteral("-P"),
                              QStringLiteral("{ stream.capture.sink = true }")} +
                      format + QStringList{QString::fromStdString((work / "pw-system.wav").string())});
    for (QProcess* p : {&mic, &speaker})
        if (!p->waitForStarted(5000)) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(int(kSettleSeconds * 1000)));
    const auto before = std::chrono::steady_clock::now();
    const auto cpu = [&] { return cpuSecondsOf(mic.processId()).value_or(0) + cpuSecondsOf(speaker.processId()).value_or(0); };
    const double from = cpu();
    const double micFrom = wavSeconds(work / "pw-mic.wav"), systemFrom = wavSeconds(work / "pw-system.wav");
    std::this_thread::sleep_for(std::chrono::milliseconds(int(recordStretch() * 1000)));
    Recorded recorded;
    recorded.cpuSeconds = cpu() - from;
    recorded.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    recorded.micSeconds = wavSeconds(work / "pw-mic.wav") - micFrom;
    recorded.systemSeconds = wavSeconds(work / "pw-system.wav") - systemFrom;
    for (QProcess* p : {&mic, &speaker}) stopProcess(*p);
    return recorded;
}

// The peer's figures so far (bench_app_peer writes them on SIGUSR1).
std::optional<Figures> peerFigures(QProcess& peer, const fs::path& file) {
    std::error_code error;
    fs::remove(file, error);
    ::kill(pid_t(peer.processId()), SIGUSR1);
    for (int attempt = 0; attempt < 50; ++attempt) {
        std::this_thread::sleep_for(20ms);
        std::ifstream in(file);
        Figures figures;
        for (std::string key, value; in >> key >> value;) figures[key] = value;
        if (figures.contains("bytes")) return figures;
    }
    return std::nullopt;
}

// bench_app_peer on the same two streams: its CPU time over the stretch, and its libopus calls' share.
std::optional<Recorded> peerRecord(const fs::path& work, const fs::path& longCase) {
    RecordingSound sound;
    if (auto problem = sound.start(work, longCase)) {
        std::fprintf(stderr, "app: the peer: %s\n", problem->c_str());
        return std::nullopt;
    }
    const fs::path file = work / "peer-figures";
    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedChannels);
    peer.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_app_peer"),
               {QString::fromLatin1(kBenchMic), QStringLiteral("fake-speaker"), QString::fromStdString(file.string())});
    if (!peer.waitForStarted(5000)) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(int(kSettleSeconds * 1000)));
    const auto before = std::chrono::steady_clock::now();
    const double from = cpuSecondsOf(peer.processId()).value_or(0);
    const auto first = peerFigures(peer, file);
    std::this_thread::sleep_for(std::chrono::milliseconds(int(recordStretch() * 1000)));
    const auto last = peerFigures(peer, file);
    Recorded recorded;
    recorded.cpuSeconds = cpuSecondsOf(peer.processId()).value_or(0) - from;
    recorded.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    stopProcess(peer);
    if (!first || !last) return std::nullopt;
    const auto figure = [](const Figures& f, const char* key) { return std::stod(f.at(key)); };
    recorded.micSeconds = figure(*last, "mic_s") - figure(*first, "mic_s");
    recorded.systemSeconds = figure(*last, "system_s") - figure(*first, "system_s");
    recorded.encodeSeconds = figure(*last, "encode_cpu_s") - figure(*first, "encode_cpu_s");
    return recorded;
}

// One recording by the application in a child of its own, on the same sound.
std::optional<Child> appRecord(const fs::path& work, const fs::path& longCase, const QStringList& launch,
                               const fs::path& data) {
    RecordingSound sound;
    if (auto problem = sound.start(work, longCase)) {
        std::fprintf(stderr, "app: the application's recording: %s\n", problem->c_str());
        return std::nullopt;
    }
    Child recording = spawn(work, QStringLiteral("app"), launch,
                            {{QStringLiteral("PELMOSET_BENCH_RECORD"), QString::number(recordStretch())},
                             {QStringLiteral("PELMOSET_BENCH_STORE"),
                              QString::fromStdString((data / "pelmoset.sqlite").string())}});
    if (!recording.ok) return std::nullopt;
    return recording;
}

// The median of some figures and their spread, as "1.23 (1.20–1.31)".
struct Spread {
    double median = 0, low = 0, high = 0;
    explicit Spread(const std::vector<double>& values) : median(::median(values)) {
        if (values.empty()) return;
        low = *std::min_element(values.begin(), values.end());
        high = *std::max_element(values.begin(), values.end());
    }
    std::string text() const {
        char out[64];
        std::snprintf(out, sizeof out, "%.2f (%.2f-%.2f)", median, low, high);
        return out;
    }
};

int roundsGiven() {
    const int given = qEnvironmentVariable("PELMOSET_BENCH_ROUNDS").toInt();
    return given > 0 ? given : 3;
}

// The threads of the application that do work the peer does not: the live transcription's socket and the
// upload's.
const char* const kBeyondThePeer[] = {"live-transcript", "audio-upload"};
// The application's thread that runs the Opus encoders.
constexpr const char* kEncodingThread = "audio-spool";

int runParent(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("PELMOSET_KEYRING") || qEnvironmentVariable("PELMOSET_PIPEWIRE") != "1") {
        std::fprintf(stderr,
                     "app: needs the private keyring and PipeWire: source scripts/test-services first\n");
        return 2;
    }
    const fs::path source = qEnvironmentVariableIsEmpty("PELMOSET_SOURCE_DIR")
                                ? fs::path(PELMOSET_BENCH_SOURCE_DIR)
                                : fs::path(qEnvironmentVariable("PELMOSET_SOURCE_DIR").toStdString());
    char pattern[] = "/tmp/pelmoset-bench-app.XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const fs::path work = pattern;
    const fs::path home = work / "home", data = work / "data", longCase = work / "case";
    for (const fs::path& dir : {data, longCase}) fs::create_directories(dir);
    // The children keep their settings and caches in the temporary home; the keyring is the private one.
    bench::usePrivateHome(home);
    const auto forget = [] { bench::forgetSession("app"); };
    forget();
    if (auto problem = makeLongCase(source / "tools/replay-case/standup", longCase, recordStretch() + kSettleSeconds + 8)) {
        std::fprintf(stderr, "app: %s\n", problem->c_str());
        return 1;
    }

    dev_server::DevServer server({work / "server", 0, "0.0.0", "http://127.0.0.1:3000", false});
    const QStringList launch{QStringLiteral("--data-dir"), QString::fromStdString(data.string()),
                             QStringLiteral("--core-url"), QString::fromStdString(server.base_url()),
                             QStringLiteral("--dev-login"), QString::fromLatin1(kDevLogin)};
    const int rounds = roundsGiven();
    std::printf("app: development server on %s, work in %s\n", server.base_url().c_str(), work.c_str());
    std::printf("app: %d rounds of the application, pw-record and the peer recording both channels for %.0f s "
                "each\n",
                rounds, recordStretch());

    // 1. The recordings, the three recorders in turn. The first start signs in. A recorder that did not
    // record the whole stretch (the private PipeWire now and then stalls a stream) is run again, up to three
    // times.
    // PELMOSET_BENCH_STARTS_ONLY=1 leaves them out: a start with no meetings to wait for signs in instead.
    const bool startsOnly = qEnvironmentVariable("PELMOSET_BENCH_STARTS_ONLY") == "1";
    std::string personalTeam;
    if (startsOnly) {
        Child signIn =
            spawn(work, QStringLiteral("app"), launch, {{QStringLiteral("PELMOSET_BENCH_MEETINGS"), "0"}});
        if (!signIn.ok || !signIn.figures.contains("personal_team")) return 1;
        personalTeam = signIn.figures["personal_team"];
    }
    std::vector<Child> appRuns;
    std::vector<Recorded> pwRuns, peerRuns;
    bool fair = true;
    for (int round = 1; !startsOnly && round <= rounds; ++round) {
        std::optional<Child> recording;
        for (int attempt = 0; attempt < 3; ++attempt) {
            recording = appRecord(work, longCase, launch, data);
            if (!recording) continue;
            const double wall = number(*recording, "record_wall_s");
            std::printf("app: round %d: the application %.2f s CPU over %.1f s, %.1f s of audio stored, %d "
                        "channels missing\n",
                        round, number(*recording, "record_cpu_s"), wall, number(*recording, "record_audio_s"),
                        int(number(*recording, "record_missing_channels")));
            if (keptPace(number(*recording, "record_audio_s"), wall) &&
                number(*recording, "record_missing_channels") == 0)
                break;
        }
        if (!recording || !recording->figures.contains("personal_team")) return 1;
        appRuns.push_back(*recording);
        if (personalTeam.empty()) personalTeam = recording->figures["personal_team"];
        for (auto [runs, name, record] :
             {std::tuple{&pwRuns, "pw-record", &pwRecord}, std::tuple{&peerRuns, "the peer", &peerRecord}}) {
            std::optional<Recorded> run;
            for (int attempt = 0; attempt < 3; ++attempt) {
                run = record(work, longCase);
                if (!run) continue;
                std::printf("app: round %d: %s %.2f s CPU over %.1f s, %.1f s of microphone and %.1f s of "
                            "speaker recorded\n",
                            round, name, run->cpuSeconds, run->wallSeconds, run->micSeconds, run->systemSeconds);
                if (keptPace(run->micSeconds, run->wallSeconds) && keptPace(run->systemSeconds, run->wallSeconds))
                    break;
            }
            if (!run) {
                std::fprintf(stderr, "app: %s did not run\n", name);
                return 1;
            }
            if (!keptPace(run->micSeconds, run->wallSeconds) || !keptPace(run->systemSeconds, run->wallSeconds)) {
                std::fprintf(stderr, "app: %s did not record both streams for the whole stretch\n", name);
                fair = false;
            }
            runs->push_back(*run);
        }
        const Child& last = appRuns.back();
        if (!keptPace(number(last, "record_audio_s"), number(last, "record_wall_s")) ||
            number(last, "record_missing_channels") != 0) {
            std::fprintf(stderr, "app: the application did not record both channels for the whole stretch\n");
            fair = false;
        }
    }

    // 2. The store filled to 10,000 meetings, then the starts; PELMOSET_BENCH_RECORD_ONLY=1 leaves them out.
    const bool starts = qEnvironmentVariable("PELMOSET_BENCH_RECORD_ONLY") != "1";
    std::vector<double> appFirst, appHome, appAll, appRss, appRssSettled, appRssRest, bareFirst, bareRss,
        bareRest;
    const int storeCount = storeMeetings(), startsToRun = startCount();
    if (starts) {
        if (auto problem = fillStore(data, personalTeam, storeCount, work / "server")) {
            std::fprintf(stderr, "app: filling the store failed: %s\n", problem->c_str());
            return 1;
        }
        // The first start after the filling is not one of the measured: its sync sends the meetings it has
        // never sent, and the main thread takes each one's answer. It ends once they are all sent and their
        // AI notes are in: the measured starts find the store a finished sync leaves.
        Child settling = spawn(work, QStringLiteral("app"), launch,
                               {{QStringLiteral("PELMOSET_BENCH_MEETINGS"), QString::number(storeCount)},
                                {QStringLiteral("PELMOSET_BENCH_DEADLINE"), QStringLiteral("600")},
                                {QStringLiteral("PELMOSET_BENCH_UNTIL_SETTLED"), QStringLiteral("1")},
                                {QStringLiteral("PELMOSET_BENCH_STORE"),
                                 QString::fromStdString((data / "pelmoset.sqlite").string())}});
        if (!settling.ok) return 1;
        std::printf(
            "app: the first start after the filling, while its sync sends %d meetings never sent: first "
            "frame "
            "%.0f ms, the meetings listed %.0f ms\n",
            storeCount, number(settling, "first_frame_ms"), number(settling, "home_frame_ms"));
        for (int i = 0; i < startsToRun; ++i) {
            // In the Debug build the home page takes over a minute to list 10,000 meetings.
            Child start = spawn(work, QStringLiteral("app"), launch,
                                {{QStringLiteral("PELMOSET_BENCH_MEETINGS"), QString::number(storeCount)},
                                 {QStringLiteral("PELMOSET_BENCH_DEADLINE"), QStringLiteral("300")}},
                                true);
            if (!start.ok) return 1;
            appFirst.push_back(number(start, "first_frame_ms"));
            appHome.push_back(number(start, "home_frame_ms"));
            appAll.push_back(number(start, "home_all_ms"));
            appRss.push_back(number(start, "rss_mib"));
            appRssSettled.push_back(number(start, "rss_settled_mib"));
            appRssRest.push_back(number(start, "rss_rest_mib"));
            std::printf(
                "app: start %d: first frame %.0f ms, the first screenful of rows %.0f ms (%d meetings in the "
                "state), all %d listed %.0f ms, %.1f MiB resident (%.1f MiB 3 s later, %.1f MiB %d s "
                "later: heap %.1f, other anonymous %.1f, stacks %.1f, files %.1f; the allocator's blocks "
                "in use %.1f, free %.1f, the trimmed pages among them)\n",
                i + 1, appFirst.back(), appHome.back(), int(number(start, "home_meetings")), storeCount,
                appAll.back(), appRss.back(), appRssSettled.back(), appRssRest.back(), restSeconds(),
                number(start, "rest_heap_mib"), number(start, "rest_anon_mib"), number(start, "rest_stack_mib"),
                number(start, "rest_file_mib"), number(start, "rest_malloc_used_mib"),
                number(start, "rest_malloc_free_mib"));
            Child bare = spawn(work, QStringLiteral("bare"), {},
                               {{QStringLiteral("PELMOSET_BENCH_REST_S"), QString::number(restSeconds())}});
            if (!bare.ok) return 1;
            bareFirst.push_back(number(bare, "first_frame_ms"));
            bareRss.push_back(number(bare, "rss_mib"));
            bareRest.push_back(number(bare, "rss_rest_mib"));
            std::printf("app: bare QMainWindow start %d: first frame %.0f ms, %.1f MiB resident\n", i + 1,
                        bareFirst.back(), bareRss.back());
        }
    }
    forget();
    std::error_code ignored;
    fs::remove_all(work, ignored);

    // The closing lines.
    const double first = median(appFirst), listed = median(appHome), bare = median(bareFirst);
    if (starts) {
        std::printf(
            "start-up to the first painted frame with %d meetings in the store: %.0f ms (the home page's "
            "first "
            "screenful of rows: %.0f ms, %.0f ms after the first frame), a bare QMainWindow %.0f ms, ratio "
            "%.2f "
            "(first screenful %.2f); every meeting listed %.0f ms; median of %d\n",
            storeCount, first, listed, listed - first, bare, first / bare, listed / bare, median(appAll),
            startsToRun);
        std::printf(
            "resident memory after that start: %.1f MiB (%.1f MiB 3 s later), a bare QMainWindow %.1f MiB, "
            "ratio %.2f (%.2f 3 s later)\n",
            median(appRss), median(appRssSettled), median(bareRss), median(appRss) / median(bareRss),
            median(appRssSettled) / median(bareRss));
        std::printf(
            "resident memory at rest, %d s after the rows with %d meetings: %.1f MiB, a bare QMainWindow "
            "%.1f MiB as long after its first frame (%.1f MiB at it), ratio %.2f (%.2f to it at its first "
            "frame; goal 2.5); the rows %.0f ms after the first frame (goal 100 ms)\n",
            restSeconds(), storeCount, median(appRssRest), median(bareRest), median(bareRss),
            median(appRssRest) / median(bareRest), median(appRssRest) / median(bareRss), listed - first);
    }

    if (startsOnly) return 0;

    // Per minute of each run; the application's by thread too.
    const auto perMinute = [](double seconds, double wall) { return wall > 0 ? seconds * 60 / wall : 0.0; };
    const std::string prefix = "record_thread_cpu_s.";
    std::vector<double> appCpu, appAudio, pwCpu, peerCpu, peerEncode, appNearPeer, appEncoding;
    std::map<std::string, std::vector<double>> byThread, wakeupsByThread;
    std::map<std::string, std::vector<double>> beyond;
    for (const Child& run : appRuns) {
        const double wall = number(run, "record_wall_s");
        appCpu.push_back(perMinute(number(run, "record_cpu_s"), wall));
        appAudio.push_back(number(run, "record_audio_s") / wall);
        double counted = 0;
        for (const auto& [key, value] : run.figures) {
            if (key.rfind(prefix, 0) != 0) continue;
            const std::string name = key.substr(prefix.size());
            counted += std::stod(value);
            byThread[name].push_back(perMinute(std::stod(value), wall));
            wakeupsByThread[name].push_back(number(run, "record_thread_wakeups." + name) / wall);
        }
        byThread["(threads ended)"].push_back(perMinute(std::max(0.0, number(run, "record_cpu_s") - counted), wall));
        double outside = 0;
        for (const char* name : kBeyondThePeer) {
            const double spent = perMinute(number(run, prefix + name), wall);
            beyond[name].push_back(spent);
            outside += spent;
        }
        appNearPeer.push_back(appCpu.back() - outside);
        appEncoding.push_back(perMinute(number(run, prefix + kEncodingThread), wall));
    }
    for (const Recorded& run : pwRuns) pwCpu.push_back(perMinute(run.cpuSeconds, run.wallSeconds));
    for (const Recorded& run : peerRuns) {
        peerCpu.push_back(perMinute(run.cpuSeconds, run.wallSeconds));
        peerEncode.push_back(perMinute(run.encodeSeconds, run.wallSeconds));
    }
    const char* comparable = fair ? "" : " (not comparable: see above)";
    const Spread app_(appCpu), pw(pwCpu), peer(peerCpu), peerOpus(peerEncode), near(appNearPeer),
        encoding(appEncoding);
    std::printf("recording both channels, s CPU per minute, median of %d rounds (lowest-highest):\n", rounds);
    std::printf("  the application (PipeWire capture, Opus encoding, live transcription and upload to the "
                "development server): %s, %.2f s of audio stored a second\n",
                app_.text().c_str(), median(appAudio));
    std::printf("  pw-record of the same two streams to files: %s, ratio %.2f%s\n", pw.text().c_str(),
                pw.median > 0 ? app_.median / pw.median : 0.0, comparable);
    std::printf("  bench_app_peer, the same two streams captured and encoded by libopus: %s, its libopus calls "
                "%s%s\n",
                peer.text().c_str(), peerOpus.text().c_str(), comparable);
    std::printf("  the application less the live transcription's socket (%s) and the upload's (%s): %s, ratio "
                "%.2f to the peer (goal 1.2)%s\n",
                Spread(beyond["live-transcript"]).text().c_str(), Spread(beyond["audio-upload"]).text().c_str(),
                near.text().c_str(), peer.median > 0 ? near.median / peer.median : 0.0, comparable);
    std::printf("  its encoding thread \"%s\": %s, ratio %.2f to the peer's libopus calls (goal 1.1)%s\n",
                kEncodingThread, encoding.text().c_str(),
                peerOpus.median > 0 ? encoding.median / peerOpus.median : 0.0, comparable);
    std::vector<std::pair<double, std::string>> threads;
    for (const auto& [name, values] : byThread) threads.emplace_back(median(values), name);
    std::sort(threads.rbegin(), threads.rend());
    std::printf("the application's CPU by thread, s per minute, and its wake-ups per second (medians):\n");
    for (const auto& [seconds, name] : threads)
        if (seconds >= 0.005)
            std::printf("  %-16s %6.3f %7.1f\n", name.c_str(), seconds, median(wakeupsByThread[name]));
    return fair ? 0 : 1;
}

#endif

}  // namespace

int main(int argc, char** argv) {
    const std::string kind = argc >= 3 && std::string(argv[1]) == "--bench-child" ? argv[2] : "";
#if defined(PELMOSET_DEV_MODE) && defined(PELMOSET_BENCH_APP_START)
    if (kind == "app") return runApplication(argc, argv);
    std::fprintf(stderr, "app: bench_app_start is one measured start of bench_app; run bench_app\n");
    return 2;
#elif defined(PELMOSET_DEV_MODE)
    return runParent(argc, argv);
#else
    std::fprintf(stderr, "app: needs the development code (its launch flags): cmake --preset bench or dev\n");
    return 0;
#endif
}
