// The root view's confirmations with the keyboard, on a real root store: Return and Enter press the button
// with the ring, the cancelling one as the alert opens; Escape cancels wherever the ring is; Space, Return
// and Enter on the confirming button Tab reached confirm. The destructive button reads in the danger colour,
// the others do not.
#include "Window/MainWindow.hpp"
#include "Window/RootView.hpp"
#include "Design/Theme.hpp"
#include "ReducingRootStore.hpp"
#include "../App/RootDerivedFixtures.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace {

using namespace rootfix;
using State = AppFeature::State;
using Action = AppFeature::Action;
using Kind = RootAlert::Kind;

State signedIn() {
    State s;
    s.account = account(person(9), {team(1, "Personal", Role::owner, true)});
    s.folders.append(folder(21, 1, "Design"));
    s.meetings.append(meeting(31, 1, 21u));
    s.recording = recordingOf(id(31));
    return s;
}

bool isRecordingStop(const Action& action) {
    const auto* recording = std::get_if<AppFeature::Recording>(&action);
    if (!recording) return false;
    const auto* child = std::get_if<RecordingFeature::Action>(&recording->action);
    return child && std::holds_alternative<RecordingFeature::StopConfirmed>(*child);
}

template <class T>
bool is(const Action& a) {
    return std::holds_alternative<T>(a);
}

struct Row {
    const char* name;
    Kind kind;
    bool destructive;
    std::function<void(State&)> ask;
    std::function<bool(const State&)> asking;
    std::function<bool(const Action&)> confirms;
};

const std::vector<Row>& rows() {
    static const std::vector<Row> all = {
        {"sign out", Kind::signOut, false, [](State& s) { s.isConfirmingSignOut = true; },
         [](const State& s) { return s.isConfirmingSignOut; }, is<AppFeature::SignOutConfirmed>},
        {"stop recording", Kind::stopRecording, false,
         [](State& s) {
             if (!s.recording) s.recording = recordingOf(id(31));
             s.recording->isConfirmingStop = true;
         },
         [](const State& s) { return s.recording && s.recording->isConfirmingStop; }, isRecordingStop},
        {"delete folder", Kind::deleteFolder, true, [](State& s) { s.folderPendingDeletion = id(21); },
         [](const State& s) { return s.folderPendingDeletion.has_value(); },
         is<AppFeature::FolderDeleteConfirmed>},
        {"delete note", Kind::deleteNote, true, [](State& s) { s.meetingPendingDeletion = id(31); },
         [](const State& s) { return s.meetingPendingDeletion.has_value(); },
         is<AppFeature::MeetingDeleteConfirmed>},
    };
    return all;
}

// Whether the button's picture holds its label in the danger colour.
bool drawnInDanger(QAbstractButton* button) {
    const QImage shot = button->grab().toImage();
    const QColor danger = Theme::danger.color();
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (std::abs(c.red() - danger.red()) + std::abs(c.green() - danger.green()) +
                    std::abs(c.blue() - danger.blue()) <
                24)
                return true;
        }
    return false;
}

struct Screen {
    viewfix::ReducingRootStore root{
        signedIn(), [](feature::DependencyValues& d) { d.now = [] { return feature::Date{0}; }; }};
    pelmoset::MainWindow window;
    RootView* view = new RootView(root.store());

    Screen() {
        window.setRootView(view);
        window.show();
    }

    // The alert the row asks for, shown with the keyboard in it.
    QMessageBox* ask(const Row& row) {
        root.sent.clear();
        root.change(row.ask);
        QMessageBox* box = view->alerts().shown(row.kind);
        if (!box || !QTest::qWaitForWindowActive(box)) return nullptr;
        return box;
    }
};

QAbstractButton* confirmingButton(QMessageBox* box) {
    for (QAbstractButton* b : box->buttons())
        if (b != box->escapeButton()) return b;
    return nullptr;
}

TEST(RootAlertKeys, ReturnAndEnterAsTheAlertOpensAndEscapeAnywhereCancel) {
    Screen screen;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen.window));
    for (const Row& row : rows()) {
        for (const bool tabbed : {false, true}) {
            for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
                // With the ring on the confirming button, Return presses it (below).
                if (tabbed && key != Qt::Key_Escape) continue;
                SCOPED_TRACE(std::string(row.name) + (tabbed ? " from the confirming button" : "") + " key " +
                             std::to_string(key));
                QMessageBox* box = screen.ask(row);
                ASSERT_NE(box, nullptr);
                QAbstractButton* cancel = box->escapeButton();
                ASSERT_NE(cancel, nullptr);
                EXPECT_EQ(QApplication::focusWidget(), cancel) << "the keyboard starts elsewhere";
                QAbstractButton* confirm = confirmingButton(box);
                ASSERT_NE(confirm, nullptr);
                EXPECT_EQ(drawnInDanger(confirm), row.destructive);
                EXPECT_FALSE(drawnInDanger(cancel));
                if (tabbed) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                    ASSERT_EQ(QApplication::focusWidget(), confirm) << "Tab does not reach the confirmation";
                }
                QTest::keyClick(QApplication::focusWidget(), key);
                screen.root.settle();
                EXPECT_EQ(screen.view->alerts().shown(row.kind), nullptr);
                EXPECT_FALSE(row.asking(screen.root.state()));
                for (const Action& sent : screen.root.sent) EXPECT_FALSE(row.confirms(sent));
                EXPECT_EQ(screen.root.sent.size(), 1u) << "one cancelling action";
            }
        }
    }
}

// Space, Return or Enter on the button Tab reached presses it: the ring and the key agree, the alert's
// confirming action goes out once and the box closes.
TEST(RootAlertKeys, SpaceReturnOrEnterOnTheTabbedConfirmationConfirmsOnce) {
    const State state = [] {
        State s = signedIn();
        for (const Row& row : rows()) row.ask(s);
        return s;
    }();
    for (const Row& row : rows())
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(std::string(row.name) + " key " + std::to_string(key));
            const std::optional<RootAlert> alert = rootAlert(row.kind, state);
            ASSERT_TRUE(alert);
            std::vector<Action> confirmed;
            QMessageBox* box =
                RootAlerts::makeBox(*alert, nullptr, [&](const Action& a) { confirmed.push_back(a); });
            box->show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(box));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), confirmingButton(box));
            QTest::keyClick(QApplication::focusWidget(), key);
            EXPECT_FALSE(box->isVisible());
            ASSERT_EQ(confirmed.size(), 1u);
            EXPECT_TRUE(row.confirms(confirmed.front()));
            delete box;
        }
}

}  // namespace
