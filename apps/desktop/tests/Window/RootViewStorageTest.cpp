// The root view when the local store fails: the screen that stands in for everything when the store cannot
// be opened, the banner over a note the store refused, the end notices of a refused save or a damaged file
// set aside, and the question before quitting with what the store refused still held.
#include "../App/RootDerivedFixtures.hpp"
#include "../App/RootViewBox.hpp"
#include "Window/StorageBanner.hpp"
#include "Window/MainWindow.hpp"
#include "Window/QuitRequest.hpp"
#include "Window/RootView.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace rootfix;
using State = AppFeature::State;
using Action = AppFeature::Action;
using Case = StorageFailure::Case;

State signedIn() {
    State s;
    s.account = account(person(9), {team(1, "Personal", Role::owner, true)});
    return s;
}

struct Shown {
    RootViewBox root;
    pelmoset::MainWindow window;
    RootView* view = nullptr;

    explicit Shown(State initial) {
        root.state = std::move(initial);
        view = new RootView(root.store());
        window.setRootView(view);
        connectWindow(window, root.store());
        window.show();
        QCoreApplication::processEvents();
        root.sent.clear();
    }

    bool shows(const QString& name) const {
        for (QWidget* w : view->findChildren<QWidget*>(name))
            if (w->isVisible()) return true;
        return false;
    }
    // The banner's text while it is shown, else empty.
    QString banner() const {
        auto* banner = view->findChild<StorageBanner*>("storageBanner");
        return banner && banner->isVisible() ? banner->text() : QString();
    }
};

QString texts(QWidget* in) {
    QStringList all;
    for (auto* label : in->findChildren<QLabel*>()) all << label->text();
    return all.join("\n");
}

// A store that cannot be opened fills the window over the sign-in and over an account, and says why,
// where the file is and that nothing was changed.
TEST(RootViewStorage, AStoreThatCannotBeOpenedFillsTheWindowAndSaysWhy) {
    struct Row {
        const char* name;
        StorageFailure failure;
        std::function<void(State&)> edit;
        const char* title;
        const char* why;
    };
    const std::vector<Row> rows = {
        {"written by a newer version, over an account", StorageFailure(Case::newerVersion),
         [](State& s) { s.account = signedIn().account; }, "Your notes need a newer pelmoset",
         "They were saved by a newer version of pelmoset."},
        {"not a database, over the sign-in", StorageFailure(Case::corrupted),
         [](State& s) { s.signIn = SignInFeature::State{}; }, "pelmoset can't open your notes",
         "The file they are kept in isn't readable."},
        {"in use or not writable", StorageFailure(Case::storageUnavailable), [](State&) {},
         "pelmoset can't open your notes", "another pelmoset is using it"},
        {"a failed migration", StorageFailure(Case::migrationFailed), [](State&) {},
         "pelmoset can't open your notes", "if this stays, keep a copy of the file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        State s;
        row.edit(s);
        s.storeFailure = row.failure;
        s.storeFile = "/home/ana/.local/share/Pelmoset/pelmoset.sqlite";
        EXPECT_EQ(rootContent(s), RootContent::storeUnavailable);
        Shown shown(s);
        QWidget* screen = shown.view->findChild<QWidget*>("StoreUnavailableView");
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->isVisible());
        for (const char* other : {"SignInView", "SidebarView", "loading"})
            EXPECT_FALSE(shown.shows(other)) << other;
        const QString all = texts(screen);
        EXPECT_TRUE(all.contains(row.title)) << all.toStdString();
        EXPECT_TRUE(all.contains(row.why)) << all.toStdString();
        EXPECT_TRUE(all.contains("Nothing was changed or deleted.")) << all.toStdString();
        EXPECT_TRUE(all.contains("Your notes are in /home/ana/.local/share/Pelmoset/pelmoset.sqlite"))
            << all.toStdString();
        EXPECT_NE(screen->findChild<QAbstractButton*>("storeUnavailableQuit"), nullptr);
        // Only a file that isn't readable is offered to be set aside, saying what only it holds.
        const bool offers = row.failure.kind() == Case::corrupted;
        EXPECT_EQ(screen->findChild<QAbstractButton*>("storeUnavailableSetAside") != nullptr, offers);
        EXPECT_EQ(all.contains("Notes and changes not yet sent to the server are only in this file"), offers)
            << all.toStdString();
    }
}

// The banner stands over the page of a meeting whose note the store refused and over its recording, says
// whether the disk is full, and goes with the page or the failure.
TEST(RootViewStorage, TheBannerStandsOverTheRefusedNoteOnly) {
    Shown shown(signedIn());
    Meeting saved;
    saved.id = id(20);
    Meeting refused;
    refused.id = id(21);
    shown.root.change([&](State& s) {
        s.unsavedMeetings.insert_or_assign(refused.id, StorageFailure(Case::diskFull));
        s.path.push(AppPath::MeetingPage{MeetingFeature::State(saved)});
    });
    EXPECT_EQ(shown.banner(), QString());
    shown.root.change([&](State& s) { s.path.push(AppPath::MeetingPage{MeetingFeature::State(refused)}); });
    EXPECT_TRUE(shown.banner().startsWith("The disk is full, so this note isn't being saved."))
        << shown.banner().toStdString();
    shown.root.change([&](State& s) { s.path.popLast(); });
    EXPECT_EQ(shown.banner(), QString());

    shown.root.change([&](State& s) {
        s.unsavedMeetings.insert_or_assign(refused.id, StorageFailure(Case::storageUnavailable));
        s.recording = RecordingFeature::State(refused.id, feature::Date(0), id(1));
        s.showsRecording = true;
    });
    EXPECT_TRUE(
        shown.banner().startsWith("This note isn't being saved: pelmoset can't write to its storage."))
        << shown.banner().toStdString();
    shown.root.change([&](State& s) { s.showsRecording = false; });
    EXPECT_EQ(shown.banner(), QString());
    shown.root.change([&](State& s) { s.showsRecording = true; });
    EXPECT_NE(shown.banner(), QString());
    // The store takes the audio again.
    shown.root.change([&](State& s) { s.unsavedMeetings.erase(refused.id); });
    EXPECT_EQ(shown.banner(), QString());
}

TEST(RootViewStorage, EndNoticesOfARefusedNoteAndADamagedFile) {
    using Notice = AppFeature::EndNotice;
    struct Row {
        Notice notice;
        const char* title;
        const char* message;
    };
    const std::vector<Row> rows = {
        {Notice::noteNotSaved("Planning", true), "A note isn't being saved",
         "The disk is full, so “Planning” isn't being saved. Free some space and keep pelmoset open: it "
         "saves "
         "what it holds once there is room."},
        {Notice::noteNotSaved("", false), "A note isn't being saved",
         "“New note” isn't being saved: pelmoset can't write to its storage. Keep pelmoset open, or what it "
         "holds of this note is lost."},
        {Notice::damagedStoreKept("/data/pelmoset.sqlite.damaged-20261219T050000Z"),
         "Your notes' file was damaged",
         "pelmoset made a new one and copied into it what could still be read of the notes and audio not yet "
         "sent; your synced notes come back from the server. The damaged file was kept at "
         "/data/pelmoset.sqlite.damaged-20261219T050000Z"},
    };
    Shown shown(signedIn());
    shown.root.answer = [](State& s, const Action& a) {
        if (std::holds_alternative<AppFeature::EndNoticeDismissed>(a)) s.endNotice.reset();
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        shown.root.sent.clear();
        shown.root.change([&](State& s) { s.endNotice = row.notice; });
        QMessageBox* box = shown.view->alerts().shown(RootAlert::Kind::endNotice);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), row.title);
        EXPECT_EQ(box->informativeText(), row.message);
        ASSERT_EQ(box->buttons().size(), 1);
        QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(shown.root.count<AppFeature::EndNoticeDismissed>(), 1);
    }
}

// Quitting (closing the window without a tray host asks to quit) with a note or audio the store refused asks
// first; keeping the application open keeps the window; without a refusal the quit asks nothing.
TEST(RootViewStorage, QuittingWithWhatTheStoreRefusedAsksFirst) {
    struct Row {
        const char* name;
        std::size_t refused;
        const char* answer;  // the button pressed, or none when no question may come
        bool quits;
    };
    const std::vector<Row> rows = {
        {"nothing refused", 0, nullptr, true},
        {"one note, kept open", 1, "Keep pelmoset open", false},
        {"two notes, quit anyway", 2, "Quit anyway", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        State s = signedIn();
        for (std::size_t i = 0; i < row.refused; ++i)
            s.unsavedMeetings.insert_or_assign(id(30 + static_cast<int>(i)), StorageFailure(Case::diskFull));
        Shown shown(s);
        QString asked;
        QPointer<QMessageBox> seen;
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box == seen) return;
            seen = box;
            asked = box->text() + "\n" + box->informativeText();
            for (QAbstractButton* b : box->buttons())
                if (row.answer && b->text() == row.answer) b->click();
        });
        answer.start();
        int quits = 0;
        QuitRequest request(shown.root.store(), shown.window, [&] {
            ++quits;
            shown.window.hide();
        });
        QObject::connect(&shown.window, &pelmoset::MainWindow::quitRequested, &request,
                         [&] { request.ask(); });
        EXPECT_FALSE(shown.window.close());
        answer.stop();
        EXPECT_EQ(quits, row.quits ? 1 : 0);
        EXPECT_EQ(shown.window.isVisible(), !row.quits);
        if (!row.answer) {
            EXPECT_EQ(asked, QString());
            continue;
        }
        EXPECT_TRUE(asked.startsWith("Quit without saving?\n")) << asked.toStdString();
        EXPECT_TRUE(
            asked.contains(row.refused == 1 ? "A note couldn't be saved." : "Some notes couldn't be saved."))
            << asked.toStdString();
    }
}

}  // namespace
