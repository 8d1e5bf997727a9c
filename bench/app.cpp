// The whole application, one run, against the local development Core API that this program serves itself:
// start-up to the first painted frame of the main window with 10,000 meetings in the store, and to the first
// frame with the home page's first screenful of their rows, next to a bare QMainWindow start; resident memory
// after that start; CPU time per minute of recording both channels, next to pw-record capturing the same two
// streams to files.
//
// Every measured start is a child process of this program that does what the application's main() does
// (the QApplication, the interface language, the appearance and faces) and then runs the real Application
// object with its live dependencies; the clock runs from the parent's spawn of the child to the end of the
// main window's first paint (the backing store flushed), so loading the libraries counts as well. The bare
// start is bench_app_bare, a program of a QMainWindow alone (Qt Widgets and nothing else). The recording is
// real PipeWire capture of both channels: the private PipeWire's test-tone microphone "fake-usb-mic", and a
// fake meeting application (pw-cat under the binary name "zoom") playing the shipped case's system sound,
// encoded and uploaded to the development server as a real recording is; pw-record records the same
// microphone and the speaker where the same system sound plays, and both are checked to have recorded the
// seconds they were given. The recording's CPU is also split by thread (each thread's time and wake-ups over
// the stretch, from /proc), and the Opus encoders' share, counted by the core around its encoder calls (they
// run on the spool thread beside its writes), gives the application's CPU outside the encoders next to
// pw-record's. It needs the development code (the launch flags; the bench and dev presets have
// it) and the private services: `source scripts/test-services` first.
#include "Account/Keychain.hpp"
#include "Account/SessionStoreClient.hpp"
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

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <chrono>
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

constexpr int kMeetings = 10'000;
constexpr int kStarts = 3;              // each kind of start, the median reported
// The measured stretch of each recording: a minute, or PELMOSET_BENCH_SECONDS.
double recordStretch() {
    const double given = qEnvironmentVariable("PELMOSET_BENCH_SECONDS").toDouble();
    return given > 0 ? given : 60;
}
constexpr double kSettleSeconds = 5;    // before it: the streams open and reach their steady pace
constexpr const char* kDevLogin = "bench@localhost";

using Figures = std::map<std::string, std::string>;

std::int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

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

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// ----- The child: one start of the application, its figures written to a file -----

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

#ifdef PELMOSET_DEV_MODE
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
        double encode = 0;
    } stretch;
    const auto encodeSeconds = [] { return double(client_core::audioEncodeCpu().count()) / 1e9; };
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
            stretch = {Phase::settling, now, 0, 0, {}, 0};
            return;
        case Phase::settling:
            if (now - stretch.at < std::chrono::duration<double>(kSettleSeconds)) return;
            stretch = {Phase::measuring, now, processCpuSeconds(), recordedAudioSeconds().value_or(-1),
                       threadCpuSeconds(), encodeSeconds()};
            return;
        case Phase::measuring: {
            const double wall = std::chrono::duration<double>(now - stretch.at).count();
            if (wall < recordSeconds) return;
            if (!recording) return failChild(report, "the recording ended early");
            poll.stop();
            report.set("record_cpu_s", processCpuSeconds() - stretch.cpu);
            report.set("record_encode_cpu_s", encodeSeconds() - stretch.encode);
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

    // The first screenful of rows: every meeting in the state and the home page's rows made and shown.
    const auto listed = [&] {
        if (rootContent(state()) != RootContent::signedIn || rootPage(state()) != RootPage::home ||
            state().meetings.size() < expected)
            return false;
        // HomeView has no meta-object of its own (findChild<HomeView*> would take any widget): by its name.
        auto* page =
            dynamic_cast<HomeView*>(application.window().findChild<QWidget*>(QStringLiteral("HomeView")));
        if (!page || !page->isVisible()) return false;
        if (expected == 0) return true;  // the recording's start lists no meetings
        const std::vector<MeetingRow*> rows = page->sections()->madeRows();
        return !rows.empty() && rows.front()->isVisible();
    };
    FrameWatch first(&application.window(), [] { return true; }, [&] { report.set("first_frame_ms", msSinceSpawn()); });
    FrameWatch home(&application.window(), listed, [&] {
        report.set("home_frame_ms", msSinceSpawn());
        report.set("home_meetings", double(state().meetings.size()));
        report.set("rss_mib", residentMiB());
        QTimer::singleShot(3s, [&] {
            report.set("rss_settled_mib", residentMiB());
            report.write();
            if (recordSeconds > 0) {
                record();
            } else {
                QCoreApplication::quit();
            }
        });
    });
    application.start();
    return app.exec();
}
#endif

// ----- The parent: the server, the store, the starts, the recordings and the report -----

#ifdef PELMOSET_DEV_MODE

struct Child {
    Figures figures;
    bool ok = false;
};

// One child start with these extra arguments and environment; waits for it to end. The bare start is the
// program beside this one.
Child spawn(const fs::path& work, const QString& kind, const QStringList& arguments,
            const std::map<QString, QString>& environment = {}) {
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
        process.start(QCoreApplication::applicationFilePath(),
                      QStringList{QStringLiteral("--bench-child"), kind} + arguments);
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
// here would have them: begun and ended, with notes.
std::optional<std::string> fillStore(const fs::path& data, const std::string& team, int count) {
    namespace meetings = client_core::meetings;
    auto opened = meetings::MeetingStore::open((data / "pelmoset.sqlite").string());
    if (!opened) return opened.error().display();
    auto store = std::move(opened).value();
    auto listed = store->list();
    if (!listed) return listed.error().display();
    const std::string notes =
        "## Agenda\n\n- the numbers of the week\n- what the customers asked for\n\n## Decisions\n\n"
        "- ship the small release on Thursday\n- **Ana** writes the summary\n";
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
    }
    return std::nullopt;
}

struct Recorded {
    double cpuSeconds = 0;
    double wallSeconds = 0;
    double micSeconds = 0;
    double systemSeconds = 0;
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

// pw-record of the private PipeWire's microphone and of the speaker's monitor while the meeting application
// plays the system sound into it; the CPU time of the two recorders over the stretch.
std::optional<Recorded> pwRecord(const fs::path& work, const fs::path& systemSound) {
    if (!restartPipeWire()) return std::nullopt;
    QProcess player, mic, speaker;
    for (QProcess* p : {&mic, &speaker}) p->setProcessChannelMode(QProcess::ForwardedChannels);
    if (!startMeetingApp(player, work, systemSound)) return std::nullopt;
    const QStringList format{QStringLiteral("--rate"), QStringLiteral("48000"), QStringLiteral("--channels"),
                             QStringLiteral("1"), QStringLiteral("--format"), QStringLiteral("s16")};
    mic.start(QStringLiteral("pw-record"), QStringList{QStringLiteral("--target"), QStringLiteral("fake-usb-mic")} +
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
    for (QProcess* p : {&mic, &speaker, &player}) stopProcess(*p);
    return recorded;
}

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
    std::printf("app: development server on %s, work in %s\n", server.base_url().c_str(), work.c_str());
    std::printf("app: the first start signs in and records both channels for %.0f s\n", recordStretch());

    // 1. The first start signs in and records the microphone and the meeting application.
    QProcess meetingApp;
    if (!restartPipeWire()) {
        std::fprintf(stderr, "app: the private PipeWire did not restart\n");
        return 1;
    }
    if (!startMeetingApp(meetingApp, work, longCase / "system.wav")) {
        std::fprintf(stderr, "app: the fake meeting application did not start\n");
        return 1;
    }
    Child recording = spawn(work, QStringLiteral("app"), launch,
                            {{QStringLiteral("PELMOSET_BENCH_RECORD"), QString::number(recordStretch())},
                             {QStringLiteral("PELMOSET_BENCH_STORE"),
                              QString::fromStdString((data / "pelmoset.sqlite").string())}});
    stopProcess(meetingApp);
    if (!recording.ok || !recording.figures.contains("personal_team")) return 1;

    // 2. The store filled to 10,000 meetings, then the starts; PELMOSET_BENCH_RECORD_ONLY=1 leaves them out.
    const bool starts = qEnvironmentVariable("PELMOSET_BENCH_RECORD_ONLY") != "1";
    std::vector<double> appFirst, appHome, appRss, appRssSettled, bareFirst, bareRss;
    if (starts) {
        if (auto problem = fillStore(data, recording.figures["personal_team"], kMeetings)) {
            std::fprintf(stderr, "app: filling the store failed: %s\n", problem->c_str());
            return 1;
        }
        // The first start after the filling is not one of the measured: its sync sends the meetings it has
        // never sent, and the main thread takes each one's answer.
        Child settling = spawn(work, QStringLiteral("app"), launch,
                               {{QStringLiteral("PELMOSET_BENCH_MEETINGS"), QString::number(kMeetings)},
                                {QStringLiteral("PELMOSET_BENCH_DEADLINE"), QStringLiteral("600")}});
        if (!settling.ok) return 1;
        std::printf(
            "app: the first start after the filling, while its sync sends %d meetings never sent: first "
            "frame "
            "%.0f ms, the meetings listed %.0f ms\n",
            kMeetings, number(settling, "first_frame_ms"), number(settling, "home_frame_ms"));
        for (int i = 0; i < kStarts; ++i) {
            // In the Debug build the home page takes over a minute to list 10,000 meetings.
            Child start = spawn(work, QStringLiteral("app"), launch,
                                {{QStringLiteral("PELMOSET_BENCH_MEETINGS"), QString::number(kMeetings)},
                                 {QStringLiteral("PELMOSET_BENCH_DEADLINE"), QStringLiteral("300")}});
            if (!start.ok) return 1;
            appFirst.push_back(number(start, "first_frame_ms"));
            appHome.push_back(number(start, "home_frame_ms"));
            appRss.push_back(number(start, "rss_mib"));
            appRssSettled.push_back(number(start, "rss_settled_mib"));
            std::printf(
                "app: start %d: first frame %.0f ms, the first screenful of %d meetings' rows %.0f ms, %.1f "
                "MiB "
                "resident (%.1f MiB 3 s later)\n",
                i + 1, appFirst.back(), int(number(start, "home_meetings")), appHome.back(), appRss.back(),
                appRssSettled.back());
            Child bare = spawn(work, QStringLiteral("bare"), {});
            if (!bare.ok) return 1;
            bareFirst.push_back(number(bare, "first_frame_ms"));
            bareRss.push_back(number(bare, "rss_mib"));
            std::printf("app: bare QMainWindow start %d: first frame %.0f ms, %.1f MiB resident\n", i + 1,
                        bareFirst.back(), bareRss.back());
        }
    }
    forget();

    // 3. pw-record of the same two streams. The test-tone microphone now and then stops a few seconds in
    // (see restartPipeWire): a peer that did not record the whole stretch is run again, up to three times.
    std::optional<Recorded> pw;
    for (int attempt = 0; attempt < 3; ++attempt) {
        pw = pwRecord(work, longCase / "system.wav");
        if (pw)
            std::printf(
                "app: pw-record: %.2f s CPU over %.1f s, %.1f s of microphone and %.1f s of speaker "
                "recorded\n",
                pw->cpuSeconds, pw->wallSeconds, pw->micSeconds, pw->systemSeconds);
        if (pw && keptPace(pw->micSeconds, pw->wallSeconds) && keptPace(pw->systemSeconds, pw->wallSeconds))
            break;
    }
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
            "(first screenful %.2f); median of %d\n",
            kMeetings, first, listed, listed - first, bare, first / bare, listed / bare, kStarts);
        std::printf(
            "resident memory after that start: %.1f MiB (%.1f MiB 3 s later), a bare QMainWindow %.1f MiB, "
            "ratio %.2f\n",
            median(appRss), median(appRssSettled), median(bareRss), median(appRss) / median(bareRss));
    }
    const double wall = number(recording, "record_wall_s");
    const double perMinute = number(recording, "record_cpu_s") * 60 / wall;
    const double appAudio = number(recording, "record_audio_s");
    std::printf(
        "recording both channels (PipeWire capture of the microphone and the meeting application, live "
        "transcription and Opus upload to the development server): %.2f s CPU per minute, %.1f s of audio "
        "stored over %.1f s, %d channels missing\n",
        perMinute, appAudio, wall, int(number(recording, "record_missing_channels")));
    const auto kept = keptPace;
    bool fair = kept(appAudio, wall) && number(recording, "record_missing_channels") == 0;
    if (!fair)
        std::fprintf(stderr, "app: the application did not record both channels for the whole stretch\n");
    if (!pw || pw->wallSeconds <= 0) {
        std::fprintf(stderr, "app: pw-record did not run\n");
        return 1;
    }
    if (!kept(pw->micSeconds, pw->wallSeconds) || !kept(pw->systemSeconds, pw->wallSeconds)) {
        std::fprintf(stderr, "app: pw-record did not record both streams for the whole stretch\n");
        fair = false;
    }
    const double pwPerMinute = pw->cpuSeconds * 60 / pw->wallSeconds;
    std::printf("pw-record of the same two streams to files: %.2f s CPU per minute, ratio %.2f%s\n",
                pwPerMinute, pwPerMinute > 0 ? perMinute / pwPerMinute : 0.0,
                fair ? "" : " (not comparable: see above)");
    // The split by thread: the Opus encoders run on the spool thread beside its writes, so their share is
    // the encoder calls' own CPU time, counted by the core.
    const std::string prefix = "record_thread_cpu_s.";
    std::vector<std::pair<double, std::string>> threads;
    double counted = 0;
    for (const auto& [key, value] : recording.figures) {
        if (key.rfind(prefix, 0) != 0) continue;
        const double seconds = std::stod(value);
        counted += seconds;
        threads.emplace_back(seconds * 60 / wall, key.substr(prefix.size()));
    }
    std::sort(threads.rbegin(), threads.rend());
    std::printf("the recording's CPU by thread, s per minute, and its wake-ups per second:\n");
    for (const auto& [seconds, name] : threads)
        if (seconds >= 0.005)
            std::printf("  %-16s %6.3f %7.1f\n", name.c_str(), seconds,
                        number(recording, "record_thread_wakeups." + name) / wall);
    std::printf("  %-16s %6.3f\n", "(threads ended)",
                std::max(0.0, number(recording, "record_cpu_s") - counted) * 60 / wall);
    const double encodePerMinute = number(recording, "record_encode_cpu_s") * 60 / wall;
    const double outside = perMinute - encodePerMinute;
    std::printf("the Opus encoders: %.2f s CPU per minute (%.0f %% of the application's); outside the "
                "encoders %.2f s per minute, ratio %.2f to pw-record%s\n",
                encodePerMinute, perMinute > 0 ? 100 * encodePerMinute / perMinute : 0.0, outside,
                pwPerMinute > 0 ? outside / pwPerMinute : 0.0, fair ? "" : " (not comparable: see above)");
    return fair ? 0 : 1;
}

#endif

}  // namespace

int main(int argc, char** argv) {
    const std::string kind = argc >= 3 && std::string(argv[1]) == "--bench-child" ? argv[2] : "";
#ifdef PELMOSET_DEV_MODE
    if (kind == "app") return runApplication(argc, argv);
    return runParent(argc, argv);
#else
    std::fprintf(stderr, "app: needs the development code (its launch flags): cmake --preset bench or dev\n");
    return 0;
#endif
}
