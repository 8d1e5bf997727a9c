// The person's quit and the window's close: during a recording the quit asks "Stop recording?" first, and
// stops the recording and waits for it to end before it quits; keeping it recording quits nothing. Closing
// the window hides it while a tray host shows the icon, and asks to quit otherwise.
#include "../App/RootDerivedFixtures.hpp"
#include "../App/RootViewBox.hpp"
#include "Window/MainWindow.hpp"
#include "Window/QuitRequest.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace rootfix;
using State = AppFeature::State;
using Action = AppFeature::Action;

bool isStopNow(const Action& action) {
    const auto* recording = std::get_if<AppFeature::Recording>(&action);
    if (!recording) return false;
    const auto* presented = std::get_if<RecordingFeature::Action>(&recording->action);
    return presented && std::holds_alternative<RecordingFeature::StopNow>(*presented);
}

// Answers the first question the quit shows with the button of that text, and keeps what it asked.
struct Answerer {
    QString answer;
    QStringList asked;
    QPointer<QMessageBox> seen;
    QTimer timer;
    explicit Answerer(QString button) : answer(std::move(button)) {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box == seen) return;
            seen = box;
            asked << box->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == answer) b->click();
        });
        timer.start();
    }
};

TEST(QuitRequest, ARecordingAsksFirstAndAStopQuitsOnlyOnceTheRecordingEnded) {
    struct Row {
        const char* name;
        bool recording;
        const char* answer;  // none: no question may come
        int stopsSent;
        int quits;
    };
    const std::vector<Row> rows = {
        {"no recording: quits at once", false, nullptr, 0, 1},
        {"keep recording: nothing quits", true, "Keep recording", 0, 0},
        {"stop: the recording stops, then the quit", true, "Stop", 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RootViewBox root;
        if (row.recording) root.state.recording = recordingOf(id(50));
        pelmoset::MainWindow window;
        window.show();
        int quits = 0;
        QuitRequest quit(root.store(), window, [&] { ++quits; });
        Answerer answerer(row.answer ? QString::fromLatin1(row.answer) : QString());
        quit.ask();
        int stops = 0;
        for (const Action& a : root.sent) stops += isStopNow(a) ? 1 : 0;
        EXPECT_EQ(stops, row.stopsSent);
        EXPECT_EQ(answerer.asked, row.answer ? QStringList{"Stop recording?"} : QStringList{});
        if (row.stopsSent > 0) {
            // The root ends the recording a little later, as its capture drains. Asked again meanwhile: no
            // second question, no quit yet.
            answerer.seen = nullptr;
            quit.ask();
            EXPECT_EQ(answerer.asked.size(), 1);
            EXPECT_EQ(quits, 0) << "quit before the recording ended";
            EXPECT_TRUE(quit.isWaitingForStop());
            root.change([](State& s) { s.recording = std::nullopt; });
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(quits, row.quits);
        EXPECT_FALSE(quit.isWaitingForStop());
    }
}

// What the store refused asks after the recording's question: keeping the application open quits nothing.
TEST(QuitRequest, WhatTheStoreRefusedStillAsksLast) {
    RootViewBox root;
    pelmoset::MainWindow window;
    window.show();
    int guarded = 0;
    window.setQuitGuard([&] {
        ++guarded;
        return false;
    });
    int quits = 0;
    QuitRequest quit(root.store(), window, [&] { ++quits; });
    quit.ask();
    EXPECT_EQ(guarded, 1);
    EXPECT_EQ(quits, 0);
}

// The window's close: into the tray while a host shows the icon (no quit asked), else a request to quit;
// the Quit command is Ctrl+Q in the application menu.
TEST(MainWindowClose, HidesIntoTheTrayOrAsksToQuit) {
    for (const bool tray : {true, false}) {
        SCOPED_TRACE(tray ? "tray host" : "no tray host");
        pelmoset::MainWindow window;
        window.setClosesToTray(tray);
        window.show();
        QCoreApplication::processEvents();
        QSignalSpy asked(&window, &pelmoset::MainWindow::quitRequested);
        const bool closed = window.close();
        EXPECT_EQ(closed, tray);
        EXPECT_EQ(window.isVisible(), !tray);
        EXPECT_EQ(asked.count(), tray ? 0 : 1);
    }
    pelmoset::MainWindow window;
    EXPECT_EQ(window.quitAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(window.quitAction()->text().remove(QLatin1Char('&')), "Quit pelmoset");
    QSignalSpy asked(&window, &pelmoset::MainWindow::quitRequested);
    window.quitAction()->trigger();
    EXPECT_EQ(asked.count(), 1);
}

}  // namespace
