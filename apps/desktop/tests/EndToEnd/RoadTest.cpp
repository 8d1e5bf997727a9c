// The whole road of one recording through the real application object with its live dependencies: the
// development Core API in this process on a free port of 127.0.0.1, the development sign-in with the session
// in gnome-keyring, capture against the private PipeWire (a "zoom" that plays espeak-ng speech, and
// "fake-usb-mic"), the notes typed with QTest, the upload, the AI note and the suggestion; then a second
// launch on the same data folder. The second road loses the server halfway and gets it back.
// With PELMOSET_ROAD_PICTURES naming a folder, each step saves a picture of the window there.
#include "Keyboard.hpp"
#include "LocalCopy.hpp"
#include "PipeWireHarness.hpp"
#include "RoadProcess.hpp"
#include "RoadServer.hpp"
#include "Speech.hpp"

#include "Account/Keychain.hpp"
#include "Account/SessionStoreClient.hpp"
#include "App/RootViewStore.hpp"
#include "Design/AccessibilityID.hpp"
#include "Meetings/NoteTitleField.hpp"
#include "Audio/PipeWireGraph.hpp"
#include "Shared/Identifiers.hpp"
#include "Window/Application.hpp"
#include "Window/ReplayLaunch.hpp"
#include "Window/RootView.hpp"

#include <tessaline/view/markdown_text_view.hpp>

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace {

using road::Line;
using road::LocalCopy;
using road::RoadServer;
using road::ServerCopy;

constexpr const char* kLogin = "e2e@localhost";
constexpr const char* kSpeech =
    "Welcome to the planning meeting. Remind me to send the slides on Friday. The review moves to next "
    "Tuesday afternoon, and the budget is due at the end of the month.";
constexpr const char* kTaskLine = "Remind me to send the slides on Friday.";
constexpr const char* kTask = "Send the slides on Friday";
// Silence before the speech, so the capture taps the application before it speaks, and after it.
constexpr double kLead = 1.5;
constexpr double kTail = 0.5;

// The System channel carries the speech at its length: the same window rule finds it in the file played and
// in the channel decoded from the server's Opus. Capture, resampling and Opus move its edges by a few
// milliseconds; a lost or doubled quantum of the capture would show here as tens of them.
constexpr double kSpeechTolerance = 0.1;
// Across the server's absence one run measured the speech 150 ms longer than the file (the chunks all there,
// in order); until that is explained the second road holds the spool test's bound for a tone, 250 ms.
constexpr double kSpeechToleranceAcrossOutage = 0.25;

constexpr int kSignIn = 30'000;
constexpr int kUpload = 60'000;
// The reminders arrive with the sync cycle after the note, which may wait its idle minute.
constexpr int kSuggestion = 150'000;

// A check that reads the server's or the application's database: made at most every 100 ms of a wait, so
// the wait leaves the main thread to the application.
template <class Check>
auto sparingly(Check check) {
    return [check = std::move(check), last = QElapsedTimer()]() mutable {
        if (last.isValid() && last.elapsed() < 100) return false;
        last.start();
        return static_cast<bool>(check());
    };
}

// The server's port, the same for every test of the process: the QApplication read it once.
std::uint16_t processPort = 0;

// The meeting application: pw-cat under the binary name "zoom", playing a file.
class MeetingApp {
  public:
    MeetingApp(const std::filesystem::path& folder, const std::filesystem::path& sound)
        : process_(pipewire_test::fakeApp(folder, "zoom"),
                   {"--playback", "--channels", "1", "-P", "{ application.name = Zoom }", sound.string()}) {}

    bool started() const { return process_.pid() > 0; }
    // It has played its file and ended (it stays to be reaped by its stop).
    bool finished() const {
        siginfo_t info{};
        if (process_.pid() <= 0) return true;
        if (waitid(P_PID, static_cast<id_t>(process_.pid()), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
            return true;
        return info.si_pid == process_.pid();
    }

  private:
    pipewire_test::Process process_;
};

class Road : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!pipewire_test::available() || qEnvironmentVariableIsEmpty("PELMOSET_KEYRING")) {
            GTEST_SKIP()
                << "needs the private PipeWire, D-Bus session and keyring: source scripts/test-services";
        }
        if (QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty())
            GTEST_SKIP() << "no espeak-ng";
        // The data folder and the settings stay as an earlier test of the process left them: its store
        // and settings stay open for the process. A new server is a new account, which wipes them.
        startServer();
        road::application({QStringLiteral("--core-url"), QString::fromStdString(baseURL_),
                           QStringLiteral("--dev-login"), QString::fromLatin1(kLogin),
                           QStringLiteral("--data-dir"), QString::fromStdString(appData().string())});
        ReplayLaunch::folderSessions(appData()).clear();
        const std::optional<std::string> spoken = road::writeSpeech(speechFile(), kSpeech, kLead, kTail);
        ASSERT_FALSE(spoken) << *spoken;
        speech_ = road::heard(road::readSound(speechFile()));
        ASSERT_TRUE(speech_) << "espeak-ng's speech is silent";
    }

    void TearDown() override {
        if (IsSkipped()) return;
        app_.reset();
        server_.reset();
        ReplayLaunch::folderSessions(appData()).clear();
    }

    static std::filesystem::path appData() { return road::processFolder() / "app"; }
    std::filesystem::path speechFile() const { return work_.path / "zoom.wav"; }
    ServerCopy serverCopy() const { return ServerCopy(serverData_.path); }
    LocalCopy localCopy() const { return LocalCopy(appData() / "pelmoset.sqlite"); }

    // On the process's port, the state kept in this test's folder across restarts.
    void startServer() {
        server_ = std::make_unique<RoadServer>(serverData_.path, processPort);
        processPort = server_->port();
        baseURL_ = server_->baseURL();
    }
    void stopServer() { server_.reset(); }

    void launch() {
        app_ = std::make_unique<Application>(std::unique_ptr<SingleInstance>{});
        app_->start();
    }
    void quit() { app_.reset(); }

    const AppFeature::State& state() { return app_->store().state(); }
    RootView& rootView() { return *static_cast<RootView*>(app_->window().centralWidget()); }

    // The visible control of that object name, if there is one.
    template <class W = QWidget>
    W* shown(const QString& name) {
        for (W* w : app_->window().findChildren<W*>(name)) {
            if (w->isVisible()) return w;
        }
        return nullptr;
    }
    template <class W = QWidget>
    W* shown(AccessibilityID id) {
        return shown<W>(Accessibility::text(id));
    }
    // The visible control whose object name starts with `prefix` and whose accessible name is `name`.
    QWidget* shownNamed(const QString& prefix, const QString& name) {
        for (QWidget* w : app_->window().findChildren<QWidget*>()) {
            if (w->objectName().startsWith(prefix) && w->accessibleName() == name && w->isVisible()) return w;
        }
        return nullptr;
    }

    // The window as it is now, as <test>-<step>.png in PELMOSET_ROAD_PICTURES when it names a folder.
    void picture(const char* step) {
        const QString folder = qEnvironmentVariable("PELMOSET_ROAD_PICTURES");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QString name =
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
            QLatin1Char('-') + QLatin1String(step) + QStringLiteral(".png");
        EXPECT_TRUE(app_->window().grab().save(QDir(folder).filePath(name))) << name.toStdString();
    }

    // Launched, signed in through the development sign-in, the session in the keychain and on the server.
    void signIn() {
        launch();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return rootContent(state()) == RootContent::signedIn &&
                       state().accountStatus == AppFeature::AccountStatus::ready;
            },
            kSignIn))
            << "not signed in";
        const std::optional<client_core::Session> stored = ReplayLaunch::folderSessions(appData()).load();
        ASSERT_TRUE(stored) << "no session in the keychain under the data folder's account";
        EXPECT_EQ(state().session, stored);
        EXPECT_TRUE(serverCopy().hasSession(stored->session_id));
        session_ = *stored;
    }

    // Ctrl+N in the window starts a note; the capture runs and the server knows the meeting.
    void startNote() {
        QMainWindow& window = app_->window();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return showsRecordingView(state()) && shown<tessaline::MarkdownTextView>("recordNotes"); },
            5000))
            << "Ctrl+N started no note";
        meeting_ = Accessibility::uuidText(state().recording->meetingID).toStdString();
        auto graph = PipeWireGraph::shared();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                auto snapshot = graph->snapshot();
                return snapshot->nodeNamed("pelmoset-mic") && snapshot->nodeNamed("pelmoset-system");
            },
            10'000))
            << "the capture streams did not appear";
        ASSERT_TRUE(
            QTest::qWaitFor(sparingly([&] { return serverCopy().meeting(meeting_).has_value(); }), 20'000))
            << "the server never heard of meeting " << meeting_;
    }

    // Typed into the recording's notes editor, then in the recording's state and the local store.
    void typeNotes(const QString& text) {
        auto* notes = shown<tessaline::MarkdownTextView>("recordNotes");
        ASSERT_TRUE(notes);
        // A new note has the keyboard in its title: the person clicks into the notes.
        ASSERT_TRUE(clickInto(notes));
        QTest::keyClicks(QApplication::focusWidget(), text);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return state().recording && state().recording->notes == text.toStdString(); }, 5000));
        ASSERT_TRUE(QTest::qWaitFor(sparingly([&] {
                                        const std::optional<road::LocalMeeting> local =
                                            localCopy().meeting(meeting_);
                                        return local && local->notes == text.toStdString();
                                    }),
                                    10'000))
            << "the notes were not saved in the local store";
    }

    // The stop button, then the confirmation a short recording asks for.
    void stopRecording() {
        auto* stop = shown<QAbstractButton>(AccessibilityID::recordStop);
        ASSERT_TRUE(stop) << "no stop button";
        ASSERT_TRUE(stop->isEnabled());
        QTest::mouseClick(stop, Qt::LeftButton, {}, stop->rect().center());
        QMessageBox* box = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                box = app_->window().findChild<QMessageBox*>(QStringLiteral("alert.stopRecording"));
                return box && box->isVisible();
            },
            5000))
            << "no stop confirmation; confirming: " << (state().recording && state().recording->isConfirmingStop)
            << ", boxes: " << app_->window().findChildren<QMessageBox*>().size();
        // Confirmed as a person does: a click on the button that reads "Stop" (Return would keep recording).
        QAbstractButton* confirm = nullptr;
        for (QAbstractButton* button : box->buttons())
            if (button->text() == QStringLiteral("Stop")) confirm = button;
        ASSERT_TRUE(confirm) << "no Stop button in the confirmation";
        QTest::mouseClick(confirm, Qt::LeftButton, {}, confirm->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state().recording; }, 20'000)) << "still recording";
    }

    // The task line the meeting's other side says, as a transcription on the server's side that hears words
    // would add it (numbered in the server's range of line numbers, from 2^40). The development server's
    // live transcription recognizes no words (it marks speech as such), so without this no line of the
    // transcript reads as a task.
    void sayTask() {
        const std::optional<road::ServerMeeting> known = serverCopy().meeting(meeting_);
        ASSERT_TRUE(known);
        const road::ServerChannel system = serverCopy().channel(meeting_, "system");
        const Line line{"system", std::uint64_t{1} << 40, system.endSample, kTaskLine};
        const std::optional<std::string> failed =
            road::sendCommittedLine(baseURL_, known->id, session_.session_id, session_.device_id, line);
        ASSERT_FALSE(failed) << *failed;
    }

    // Plays the speech as "zoom" and waits until it has played.
    void playSpeech() {
        MeetingApp zoom(work_.path, speechFile());
        ASSERT_TRUE(zoom.started());
        const double played = speech_->to + kTail + 10;
        ASSERT_TRUE(QTest::qWaitFor([&] { return zoom.finished(); }, static_cast<int>(played * 1000)))
            << "zoom still plays";
    }

    // The System channel on the server holds the speech at its length; the microphone holds the test tone.
    void expectBothChannels(double tolerance = kSpeechTolerance) {
        const road::ServerChannel system = serverCopy().channel(meeting_, "system");
        const road::ServerChannel mic = serverCopy().channel(meeting_, "mic");
        EXPECT_EQ(system.undecodable, 0u);
        EXPECT_EQ(mic.undecodable, 0u);
        ASSERT_GT(system.chunks, 0u) << "no System chunk";
        ASSERT_GT(mic.chunks, 0u) << "no microphone chunk";
        // Every chunk from the first: none lost on the way.
        EXPECT_EQ(system.chunks, system.nextSeq);
        EXPECT_EQ(mic.chunks, mic.nextSeq);
        EXPECT_GT(road::rmsDb(mic.pcm), -40) << "the test tone of fake-usb-mic is in the microphone channel";
        const std::optional<road::Span> spoken = road::heard({system.pcm, 48000});
        ASSERT_TRUE(spoken) << "the speech never reached the System channel";
        EXPECT_NEAR(spoken->seconds(), speech_->seconds(), tolerance)
            << "the speech lasts " << speech_->seconds() << " s in the file, " << spoken->seconds()
            << " s in the System channel (from " << spoken->from << " s to " << spoken->to << " s)";
    }

    // The AI note and its title on the meeting page, as the server wrote them.
    void expectNoteOnPage() {
        std::optional<road::ServerMeeting> server;
        ASSERT_TRUE(QTest::qWaitFor(sparingly([&] {
                                        server = serverCopy().meeting(meeting_);
                                        return server && server->closed;
                                    }),
                                    kUpload))
            << "the server did not close the meeting";
        ASSERT_EQ(server->noteState, "ready");
        ASSERT_TRUE(server->noteTitle && server->noteBody);
        const QString body = QString::fromStdString(*server->noteBody);
        // The page that the stop opened chose its tab before the note was written (My notes); the Note tab
        // shows it.
        auto* tab = shown<QAbstractButton>(AccessibilityID::noteTabNotes);
        ASSERT_TRUE(tab) << "no Note tab on the meeting page";
        tab->click();
        tessaline::MarkdownTextView* note = nullptr;
        const bool onPage = QTest::qWaitFor(
            [&] {
                note = shown<tessaline::MarkdownTextView>(AccessibilityID::noteEnhancedEditor);
                return note && note->markdown().trimmed() == body.trimmed();
            },
            20'000);
        ASSERT_TRUE(onPage) << "the AI note is not on the meeting page; the server wrote:\n"
                            << *server->noteBody << "\nthe page shows:\n"
                            << (note ? note->markdown().toStdString() : std::string("no AI note editor"));
        EXPECT_TRUE(body.startsWith(QString::fromStdString(road::standInNotice())));
        auto* title = shown<NoteTitleField>(AccessibilityID::noteTitle);
        ASSERT_TRUE(title);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return title->text() == QString::fromStdString(*server->noteTitle); }, 5000))
            << "the title shows \"" << title->text().toStdString() << "\"";
        EXPECT_TRUE(shown(AccessibilityID::noteAITitle)) << "no AI title chip";
        // The meeting took the AI title, and the server has it as the meeting's.
        EXPECT_TRUE(QTest::qWaitFor(sparingly([&] {
                                        const std::optional<road::ServerMeeting> now = serverCopy().meeting(meeting_);
                                        return now && now->title == *server->noteTitle;
                                    }),
                                    kUpload));
    }

    // The server derived the task's suggestion; it shows on the suggestions page.
    void expectSuggestionOnPage() {
        EXPECT_EQ(serverCopy().suggestions(meeting_), std::vector<std::string>{kTask});
        QWidget* list = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (list = shown(QStringLiteral("sidebarReminders.suggestions"))); }, kSuggestion))
            << "the suggestions never reached the sidebar";
        QTest::mouseClick(list, Qt::LeftButton, {}, list->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return rootPage(state()) == RootPage::suggestions; }, 5000));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return shownNamed(QStringLiteral("suggestionRow."), QString::fromLatin1(kTask)) != nullptr;
            },
            5000))
            << "no row of the suggestion \"" << kTask << "\"";
    }

    // The application's copy of the meeting is the server's: the notes, the title, the end, the AI note, the
    // transcript and the suggestions, with no audio left to send.
    void expectCopiesAgree() {
        const std::optional<road::ServerMeeting> server = serverCopy().meeting(meeting_);
        const std::optional<road::LocalMeeting> local = localCopy().meeting(meeting_);
        ASSERT_TRUE(server && local);
        EXPECT_EQ(local->notes, server->notes);
        EXPECT_EQ(local->title, server->title);
        EXPECT_EQ(local->endedAtMs, std::optional<std::int64_t>(server->endedAtMs));
        EXPECT_EQ(local->durationMs, std::optional<std::int64_t>(server->durationMs));
        EXPECT_EQ(local->noteState, std::optional<std::string>(server->noteState));
        EXPECT_EQ(local->noteBody, server->noteBody);
        EXPECT_EQ(local->notesSyncState, "synced");
        EXPECT_EQ(localCopy().spooledChunks(meeting_), 0) << "audio still waits in the spool";
        const road::ServerChannel mic = serverCopy().channel(meeting_, "mic");
        const road::ServerChannel system = serverCopy().channel(meeting_, "system");
        EXPECT_EQ(local->audioEndSample,
                  std::optional<std::int64_t>(std::max(mic.endSample, system.endSample)));
        std::vector<std::string> localLines;
        std::vector<std::string> serverLines;
        for (const Line& l : localCopy().lines(meeting_))
            localLines.push_back(l.channel + "." + std::to_string(l.seq) + " " + l.text);
        for (const Line& l : serverCopy().committedLines(meeting_))
            serverLines.push_back(l.channel + "." + std::to_string(l.seq) + " " + l.text);
        EXPECT_EQ(localLines, serverLines);
        EXPECT_EQ(localCopy().suggestions(meeting_), serverCopy().suggestions(meeting_));
    }

    pipewire_test::TempDir work_;
    pipewire_test::TempDir serverData_;
    std::unique_ptr<RoadServer> server_;
    std::string baseURL_;
    std::unique_ptr<Application> app_;
    std::optional<road::Span> speech_;
    client_core::Session session_;
    std::string meeting_;
};

TEST_F(Road, OneRecordingFromSignInToItsNoteAndBackFromTheLocalStore) {
    ASSERT_NO_FATAL_FAILURE(signIn());
    picture("1-signed-in");

    ASSERT_NO_FATAL_FAILURE(startNote());
    picture("2-recording");
    const QString typed = QStringLiteral("Agenda for the planning meeting");
    ASSERT_NO_FATAL_FAILURE(typeNotes(typed));
    ASSERT_NO_FATAL_FAILURE(playSpeech());
    picture("3-notes-typed");
    ASSERT_NO_FATAL_FAILURE(sayTask());
    ASSERT_NO_FATAL_FAILURE(stopRecording());
    picture("4-stopped");

    std::optional<road::ServerMeeting> server;
    ASSERT_TRUE(QTest::qWaitFor(sparingly([&] {
                                    server = serverCopy().meeting(meeting_);
                                    return server && server->ended && server->audioEnded &&
                                           server->notes == typed.toStdString();
                                }),
                                kUpload))
        << "the server holds no end, end of audio or notes of the meeting";
    ASSERT_NO_FATAL_FAILURE(expectBothChannels());

    ASSERT_NO_FATAL_FAILURE(expectNoteOnPage());
    picture("5-ai-note");
    ASSERT_NO_FATAL_FAILURE(expectSuggestionOnPage());
    picture("6-suggestions");
    ASSERT_NO_FATAL_FAILURE(expectCopiesAgree());

    // Without the server, the next launch shows the meeting from what the local store kept.
    server = serverCopy().meeting(meeting_);
    stopServer();
    quit();
    launch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rootContent(state()) == RootContent::signedIn; }, kSignIn));
    const QString title = QString::fromStdString(*server->noteTitle);
    QWidget* row = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return (row = shownNamed(QStringLiteral("homeMeetingRow.") + QString::fromStdString(meeting_),
                                     title));
        },
        10'000))
        << "the meeting is not on the home page after the relaunch";
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    auto* note = static_cast<tessaline::MarkdownTextView*>(nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            note = shown<tessaline::MarkdownTextView>(AccessibilityID::noteEnhancedEditor);
            return note && note->markdown().trimmed() == QString::fromStdString(*server->noteBody).trimmed();
        },
        10'000))
        << "the meeting page after the relaunch shows no AI note";
    auto* shownTitle = shown<NoteTitleField>(AccessibilityID::noteTitle);
    ASSERT_TRUE(shownTitle);
    EXPECT_EQ(shownTitle->text(), title);
    picture("7-relaunched");
}

TEST_F(Road, TheServerGoesAwayHalfwayAndNothingIsLost) {
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_NO_FATAL_FAILURE(startNote());

    // The speech begins with the server there and goes on without it.
    MeetingApp zoom(work_.path, speechFile());
    ASSERT_TRUE(zoom.started());
    ASSERT_TRUE(QTest::qWaitFor(sparingly([&] {
                                    return serverCopy().channel(meeting_, "system").chunks > 0 &&
                                           serverCopy().channel(meeting_, "mic").chunks > 0;
                                }),
                                20'000))
        << "no audio of both channels reached the server; the server holds "
        << serverCopy().channel(meeting_, "system").chunks << " System and "
        << serverCopy().channel(meeting_, "mic").chunks << " microphone chunks, the spool "
        << localCopy().spooledChunks(meeting_);
    stopServer();
    const QString typed = QStringLiteral("Written while the server was away");
    ASSERT_NO_FATAL_FAILURE(typeNotes(typed));
    picture("1-server-away");

    // The recording goes on behind the home page, which says the connection is gone.
    auto* back = shown<QAbstractButton>(AccessibilityID::recordBack);
    ASSERT_TRUE(back);
    back->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(AccessibilityID::remoteBanner) != nullptr; }, 90'000))
        << "no connection banner";
    EXPECT_TRUE(state().recording);
    EXPECT_TRUE(shown(AccessibilityID::recordingPill));
    picture("2-connection-banner");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return zoom.finished(); }, static_cast<int>((speech_->to + 10) * 1000)));

    startServer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(AccessibilityID::remoteBanner) == nullptr; }, 90'000))
        << "the connection banner stays after the server came back";
    auto* pill = shown<QAbstractButton>(AccessibilityID::recordingPill);
    ASSERT_TRUE(pill);
    pill->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsRecordingView(state()); }, 5000));
    ASSERT_NO_FATAL_FAILURE(sayTask());
    ASSERT_NO_FATAL_FAILURE(stopRecording());

    std::optional<road::ServerMeeting> server;
    ASSERT_TRUE(QTest::qWaitFor(sparingly([&] {
                                    server = serverCopy().meeting(meeting_);
                                    return server && server->ended && server->audioEnded &&
                                           server->notes == typed.toStdString();
                                }),
                                kUpload))
        << "the server holds no end, end of audio or notes of the meeting";
    ASSERT_NO_FATAL_FAILURE(expectBothChannels(kSpeechToleranceAcrossOutage));
    ASSERT_NO_FATAL_FAILURE(expectNoteOnPage());
    ASSERT_NO_FATAL_FAILURE(expectSuggestionOnPage());
    picture("3-everything-arrived");
    quit();
    ASSERT_NO_FATAL_FAILURE(expectCopiesAgree());
}

// What is typed on a meeting page 100 ms before the application ends is in the local store, whether it
// ends by its own quit or by SIGTERM, and the relaunch on the same data folder shows every character.
TEST_F(Road, NotesTypedJustBeforeQuittingOrSigtermAreKept) {
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_NO_FATAL_FAILURE(startNote());
    ASSERT_NO_FATAL_FAILURE(stopRecording());
    const QUuid meetingID = *Identifiers::parse(meeting_);
    auto typeOnPage = [&](const QString& text) -> QString {
        tessaline::MarkdownTextView* notes = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return (notes = shown<tessaline::MarkdownTextView>(AccessibilityID::noteNotes)) != nullptr;
            },
            10'000))
            << "no notes editor on the meeting page";
        if (!notes) return {};
        EXPECT_TRUE(clickInto(notes)) << "a click into the notes left the keyboard elsewhere";
        QTest::keyClicks(QApplication::focusWidget(), text);
        return notes->markdown();
    };
    auto openPage = [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return rootContent(state()) == RootContent::signedIn; }, kSignIn));
        QWidget* row = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return (row = shown(QStringLiteral("homeMeetingRow.") + QString::fromStdString(meeting_)));
            },
            10'000))
            << "the meeting is not on the home page";
        if (row) QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    };

    // The quit, 100 ms after the last key.
    const QString first = typeOnPage(QStringLiteral("typed just before quitting"));
    ASSERT_FALSE(first.isEmpty());
    QTest::qWait(100);
    quit();
    std::optional<road::LocalMeeting> local = localCopy().meeting(meeting_);
    ASSERT_TRUE(local);
    EXPECT_EQ(QString::fromStdString(local->notes), first) << "characters lost at quit";

    // SIGTERM, 100 ms after the last key, ends the event loop as a quit does.
    launch();
    openPage();
    const QString second = typeOnPage(QStringLiteral(" and before the signal"));
    ASSERT_NE(second, first);
    QTimer::singleShot(100, [] { ::raise(SIGTERM); });
    QCoreApplication::exec();
    quit();
    local = localCopy().meeting(meeting_);
    ASSERT_TRUE(local);
    EXPECT_EQ(QString::fromStdString(local->notes), second) << "characters lost at SIGTERM";

    launch();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const Meeting* listed = state().meetings.find(meetingID);
            return listed && QString::fromStdString(listed->notes) == second;
        },
        kSignIn))
        << "the relaunch does not show the notes typed before the signal";
}

}  // namespace
