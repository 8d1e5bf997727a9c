// The root view's confirmations with the keyboard, on a real root store: Return where the keyboard is takes
// the cancelling button, never the confirming one, and Escape cancels; the destructive button is drawn in the
// danger colour and is never the default.
#include "App/MainWindow.hpp"
#include "App/RootView.hpp"
#include "Design/Theme.hpp"
#include "ReducingRootStore.hpp"
#include "RootDerivedFixtures.hpp"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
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

struct Row {
    const char* name;
    Kind kind;
    bool destructive;
    std::function<void(State&)> ask;
    std::function<bool(const State&)> asking;
    std::function<bool(const Action&)> confirms;
};

template <class T>
bool is(const Action& a) {
    return std::holds_alternative<T>(a);
}

TEST(RootAlertKeys, ReturnAndEscapeCancelEveryConfirmation) {
    const std::vector<Row> rows = {
        {"sign out", Kind::signOut, false, [](State& s) { s.isConfirmingSignOut = true; },
         [](const State& s) { return s.isConfirmingSignOut; }, is<AppFeature::SignOutConfirmed>},
        {"stop recording", Kind::stopRecording, false, [](State& s) { s.recording->isConfirmingStop = true; },
         [](const State& s) { return s.recording && s.recording->isConfirmingStop; }, isRecordingStop},
        {"delete folder", Kind::deleteFolder, true, [](State& s) { s.folderPendingDeletion = id(21); },
         [](const State& s) { return s.folderPendingDeletion.has_value(); },
         is<AppFeature::FolderDeleteConfirmed>},
        {"delete note", Kind::deleteNote, true, [](State& s) { s.meetingPendingDeletion = id(31); },
         [](const State& s) { return s.meetingPendingDeletion.has_value(); },
         is<AppFeature::MeetingDeleteConfirmed>},
    };
    viewfix::ReducingRootStore root(
        signedIn(), [](feature::DependencyValues& d) { d.now = [] { return feature::Date{0}; }; });
    pelmoset::MainWindow window;
    auto* view = new RootView(root.store());
    window.setRootView(view);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const Row& row : rows) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            SCOPED_TRACE(std::string(row.name) + " key " + std::to_string(key));
            root.sent.clear();
            root.change(row.ask);
            QMessageBox* box = view->alerts().shown(row.kind);
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowActive(box));
            auto* cancel = qobject_cast<QPushButton*>(box->escapeButton());
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(box->defaultButton(), cancel);
            for (QAbstractButton* b : box->buttons()) {
                if (b == cancel) continue;
                auto* push = qobject_cast<QPushButton*>(b);
                ASSERT_NE(push, nullptr);
                EXPECT_FALSE(push->isDefault());
                EXPECT_FALSE(push->autoDefault());
                const QColor label = push->palette().color(QPalette::Active, QPalette::ButtonText);
                if (row.destructive)
                    EXPECT_EQ(label, Theme::danger.color());
                else
                    EXPECT_NE(label, Theme::danger.color());
            }
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            EXPECT_EQ(focus->window(), box);
            QTest::keyClick(focus, key);
            root.settle();
            EXPECT_EQ(view->alerts().shown(row.kind), nullptr);
            EXPECT_FALSE(row.asking(root.state()));
            for (const Action& sent : root.sent) EXPECT_FALSE(row.confirms(sent));
            EXPECT_FALSE(root.sent.empty());  // the cancelling action
        }
    }
}

}  // namespace
