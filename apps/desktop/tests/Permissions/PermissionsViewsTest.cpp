#include "Keyboard.hpp"
#include "Permissions/NameView.hpp"
#include "Permissions/PermissionsView.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <vector>

namespace {

using client_core::AudioChannel;
using Feature = PermissionsFeature;
constexpr AudioChannel mic = AudioChannel::Mic;
constexpr AudioChannel sys = AudioChannel::System;

struct Screen {
    explicit Screen(Feature::Context context) : state(context) {}
    std::vector<Feature::Action> sent;
    Feature::State state;
    PermissionsView view{state, [this](Feature::Action a) { sent.push_back(std::move(a)); }};

    template <class W = QWidget>
    W* find(const QString& id) {
        return view.findChild<W*>(id);
    }
    // Whether the control is the one its row shows now.
    bool shows(const QString& id) {
        QWidget* w = find(id);
        return w && w->isVisibleTo(&view);
    }
    void render() { view.render(state); }
};

TEST(PermissionsViews, EachRowShowsTheControlOfItsStatus) {
    Screen screen(Feature::Context::firstAccess);
    for (const char* suffix : {"mic", "system"}) {
        SCOPED_TRACE(suffix);
        const QString s = QString::fromLatin1(suffix);
        EXPECT_TRUE(screen.shows("permissionsAllow." + s));
        EXPECT_TRUE(screen.find<QAbstractButton>("permissionsAllow." + s)->isEnabled());
        EXPECT_FALSE(screen.shows("permissionsStatus." + s));
        EXPECT_FALSE(screen.shows("permissionsOpenSettings." + s));
        EXPECT_FALSE(screen.shows("permissionsError." + s));
    }
    screen.state.statuses[mic] = PermissionStatus::granted;
    screen.state.statuses[sys] = PermissionStatus::denied;
    screen.render();
    EXPECT_TRUE(screen.shows("permissionsStatus.mic"));
    EXPECT_FALSE(screen.shows("permissionsAllow.mic"));
    EXPECT_TRUE(screen.shows("permissionsOpenSettings.system"));
    bool deniedShown = false;
    for (auto* label : screen.view.findChildren<QLabel*>())
        deniedShown |=
            label->text() == "Access was denied. Turn it on in Settings." && label->isVisibleTo(&screen.view);
    EXPECT_TRUE(deniedShown);
    QTest::mouseClick(screen.find<QAbstractButton>("permissionsOpenSettings.system"), Qt::LeftButton);
    EXPECT_EQ(screen.sent.back(), Feature::Action(Feature::OpenSettingsTapped{sys}));

    screen.state.errors[sys] = "Couldn't ask for the permission. Try again.";
    screen.render();
    EXPECT_TRUE(screen.shows("permissionsError.system"));
    EXPECT_EQ(screen.find<QLabel>("permissionsError.system")->text(),
              "Couldn't ask for the permission. Try again.");
    screen.state.errors.clear();
    screen.render();
    EXPECT_FALSE(screen.shows("permissionsError.system"));
}

TEST(PermissionsViews, TheSpinnerWhileRequestingAndAllowOtherwise) {
    Screen screen(Feature::Context::settings);
    auto* allow = screen.find<QAbstractButton>("permissionsAllow.mic");
    ASSERT_TRUE(allow);
    QTest::mouseClick(allow, Qt::LeftButton);
    EXPECT_EQ(screen.sent, std::vector<Feature::Action>{Feature::AllowTapped{mic}});
    screen.state.requesting.insert(mic);
    screen.render();
    EXPECT_FALSE(allow->isEnabled());
    EXPECT_TRUE(allow->text().isEmpty());
    ASSERT_FALSE(allow->findChildren<QWidget*>().isEmpty());
    EXPECT_TRUE(allow->findChildren<QWidget*>().front()->isVisibleTo(allow));
    QTest::mouseClick(allow, Qt::LeftButton);
    EXPECT_EQ(screen.sent.size(), 1u);
    EXPECT_TRUE(screen.find<QAbstractButton>("permissionsAllow.system")->isEnabled());
}

TEST(PermissionsViews, StartWaitsForBothChannels) {
    Screen screen(Feature::Context::firstAccess);
    auto* start = screen.find<QAbstractButton>("permissionsStart");
    ASSERT_TRUE(start);
    EXPECT_FALSE(start->isEnabled());
    EXPECT_TRUE(screen.shows("permissionsStartReason"));
    EXPECT_TRUE(screen.shows("permissionsLater"));
    screen.state.statuses[mic] = PermissionStatus::granted;
    screen.render();
    EXPECT_FALSE(start->isEnabled());
    QTest::mouseClick(screen.find<QAbstractButton>("permissionsLater"), Qt::LeftButton);
    EXPECT_EQ(screen.sent.back(), Feature::Action(Feature::LaterTapped{}));
    screen.state.statuses[sys] = PermissionStatus::granted;
    screen.render();
    EXPECT_TRUE(start->isEnabled());
    EXPECT_FALSE(screen.shows("permissionsStartReason"));
    EXPECT_FALSE(screen.shows("permissionsLater"));
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(screen.sent.back(), Feature::Action(Feature::StartTapped{}));
}

// Space on "Allow", the spinner in its place, then "Allowed": the keyboard goes on to the next channel's
// "Allow", and from the last one to "Start" once both are allowed; it never drops to nothing, so Shift+Tab
// goes back from where it is.
TEST(PermissionsViews, AnAllowThatGoesHandsTheKeyboardToTheNextControl) {
    Screen screen(Feature::Context::firstAccess);
    screen.view.resize(600, 700);
    screen.view.show();
    QApplication::setActiveWindow(&screen.view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen.view));
    auto* micAllow = screen.find<QAbstractButton>("permissionsAllow.mic");
    auto* sysAllow = screen.find<QAbstractButton>("permissionsAllow.system");
    ASSERT_TRUE(micAllow && sysAllow);
    for (int i = 0; i < 20 && QApplication::focusWidget() != micAllow; ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &screen.view,
                        Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), micAllow) << "Tab never reaches the microphone's Allow";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_FALSE(screen.sent.empty());
    ASSERT_EQ(screen.sent.back(), Feature::Action(Feature::AllowTapped{mic}));
    screen.state.requesting.insert(mic);
    screen.render();
    EXPECT_EQ(QApplication::focusWidget(), sysAllow) << "while asking";
    screen.state.requesting.erase(mic);
    screen.state.statuses[mic] = PermissionStatus::granted;
    screen.render();
    EXPECT_EQ(QApplication::focusWidget(), sysAllow) << "once allowed";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    screen.state.statuses[sys] = PermissionStatus::granted;
    screen.render();
    EXPECT_EQ(QApplication::focusWidget(), screen.find<QAbstractButton>("permissionsStart"));
}

TEST(PermissionsViews, TheSettingsPageHasABackBarAndNoFooterAndAsksOnShow) {
    Screen screen(Feature::Context::settings);
    EXPECT_FALSE(screen.find("permissionsStart"));
    EXPECT_FALSE(screen.find("permissionsLater"));
    EXPECT_FALSE(screen.find("permissionsStartReason"));
    screen.view.resize(700, 500);
    screen.view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen.view));
    EXPECT_EQ(screen.sent, std::vector<Feature::Action>{Feature::Task{}});
    QAbstractButton* back = nullptr;
    for (auto* b : screen.view.findChildren<QAbstractButton*>())
        if (b->accessibleName() == "Back") back = b;
    ASSERT_TRUE(back);
    QTest::mouseClick(back, Qt::LeftButton);
    screen.view.activateWindow();
    QTest::keyClick(&screen.view, Qt::Key_BracketLeft, Qt::ControlModifier);
    EXPECT_EQ(screen.sent,
              (std::vector<Feature::Action>{Feature::Task{}, Feature::BackTapped{}, Feature::BackTapped{}}));
}

struct Step {
    std::vector<NameFeature::Action> sent;
    NameFeature::State state{client_core::Session{"s", "d"}, "", 0xFF2F3E9E};
    NameView view{state, [this](NameFeature::Action a) { sent.push_back(std::move(a)); }};
    NameAvatar* avatar() {
        for (QWidget* w : view.findChildren<QWidget*>())
            if (auto* a = dynamic_cast<NameAvatar*>(w)) return a;
        return nullptr;
    }
    QLineEdit* field() { return view.findChild<QLineEdit*>("onboardingName"); }
    QAbstractButton* next() { return view.findChild<QAbstractButton*>("onboardingContinue"); }
};

TEST(NameStepViews, TheAvatarFollowsTheTypedName) {
    Step step;
    ASSERT_TRUE(step.avatar() && step.field() && step.next());
    EXPECT_EQ(step.avatar()->initials(), "");
    EXPECT_EQ(step.avatar()->fill(), QColor(0x2F, 0x3E, 0x9E));  // the bits above 23 ignored
    const std::pair<const char*, const char*> names[] = {
        {"  ana souza ", "AS"}, {"Ana Maria Souza", "AM"}, {"ana", "A"}, {" \n ", ""}};
    for (const auto& [name, initials] : names) {
        step.state.name = name;
        step.view.render(step.state);
        EXPECT_EQ(step.avatar()->initials(), QString::fromUtf8(initials)) << name;
    }
}

TEST(NameStepViews, ContinueAndReturnAndTheSavingFace) {
    Step step;
    EXPECT_FALSE(step.next()->isEnabled());
    QTest::keyClicks(step.field(), "A");
    EXPECT_EQ(step.sent.back(),
              NameFeature::Action(NameFeature::Binding{NameFeature::Binding::SetName{"A"}}));
    QTest::keyClick(step.field(), Qt::Key_Return);
    EXPECT_EQ(step.sent.back(), NameFeature::Action(NameFeature::ContinueTapped{}));
    step.state.name = "Ana";
    step.view.render(step.state);
    EXPECT_TRUE(step.next()->isEnabled());
    QTest::mouseClick(step.next(), Qt::LeftButton);
    EXPECT_EQ(step.sent.back(), NameFeature::Action(NameFeature::ContinueTapped{}));
    step.state.isSaving = true;
    step.view.render(step.state);
    EXPECT_FALSE(step.next()->isEnabled());
    EXPECT_EQ(step.next()->text(), "Saving…");
    EXPECT_TRUE(step.field()->isEnabled());
    step.state.isSaving = false;
    step.state.error = "Couldn't save the name. Check your connection and try again.";
    step.view.render(step.state);
    bool shown = false;
    for (auto* label : step.view.findChildren<QLabel*>())
        shown |= label->text() == QString::fromStdString(*step.state.error) && label->isVisibleTo(&step.view);
    EXPECT_TRUE(shown);
    EXPECT_EQ(step.next()->text(), "Continue");
}

}  // namespace
