// The root view's onboarding steps and permissions page offscreen: the step's view fills the window, its
// controls are found by their identifiers, and what they send reaches the root as the step's action.
#include "../App/RootDerivedFixtures.hpp"
#include "../App/RootViewBox.hpp"
#include "Window/MainWindow.hpp"
#include "Window/RootView.hpp"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace rootfix;
using State = AppFeature::State;
using Action = AppFeature::Action;

using Root = RootViewBox;

struct Shown {
    Root root;
    pelmoset::MainWindow window;
    RootView* view = nullptr;

    explicit Shown(State initial) {
        root.state = std::move(initial);
        view = new RootView(root.store());
        window.setRootView(view);
        window.show();
        QCoreApplication::processEvents();
        root.sent.clear();
    }
    template <class W = QWidget>
    W* visible(const QString& id) {
        for (W* w : view->findChildren<W*>(id))
            if (w->isVisible()) return w;
        return nullptr;
    }
};

// The child action a presented step sent, or null.
template <class Case, class Child>
const Child* presented(const Action& action) {
    const auto* c = std::get_if<Case>(&action);
    const auto* inner = c ? std::get_if<1>(&c->action) : nullptr;
    return inner ? std::get_if<Child>(inner) : nullptr;
}

TEST(RootViewOnboarding, TheNameStepTypesAndContinues) {
    State s;
    s.naming = NameFeature::State(Session{}, "", 0x2F3E9E);
    Shown shown(s);
    auto* field = shown.visible<QLineEdit>("onboardingName");
    auto* next = shown.visible<QAbstractButton>("onboardingContinue");
    ASSERT_TRUE(field && next);
    EXPECT_FALSE(next->isEnabled());
    QTest::keyClicks(field, "A");
    ASSERT_EQ(shown.root.sent.size(), 1u);
    const auto* typed = presented<AppFeature::Naming, NameFeature::Binding>(shown.root.sent[0]);
    ASSERT_TRUE(typed);
    EXPECT_EQ(std::get<NameFeature::Binding::SetName>(typed->change).value, "A");
    shown.root.change([](State& st) { st.naming->name = "Ana"; });
    EXPECT_TRUE(next->isEnabled());
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_TRUE((presented<AppFeature::Naming, NameFeature::ContinueTapped>(shown.root.sent.back())));
}

TEST(RootViewOnboarding, ThePermissionsStepAsksOnShowAndStartsOnceBothAreAllowed) {
    State s;
    s.permissions = PermissionsFeature::State(PermissionsFeature::Context::firstAccess);
    Shown shown(s);
    shown.root.change([](State& st) { st.permissions->statuses[client_core::AudioChannel::Mic] = PermissionStatus::granted; });
    auto* allow = shown.visible<QAbstractButton>("permissionsAllow.system");
    auto* start = shown.visible<QAbstractButton>("permissionsStart");
    ASSERT_TRUE(allow && start);
    EXPECT_FALSE(shown.visible("permissionsAllow.mic"));
    EXPECT_FALSE(start->isEnabled());
    shown.root.sent.clear();
    QTest::mouseClick(allow, Qt::LeftButton);
    const auto* tapped = presented<AppFeature::Permissions, PermissionsFeature::AllowTapped>(shown.root.sent.back());
    ASSERT_TRUE(tapped);
    EXPECT_EQ(tapped->channel, client_core::AudioChannel::System);
    shown.root.change([](State& st) {
        st.permissions->statuses[client_core::AudioChannel::System] = PermissionStatus::granted;
    });
    EXPECT_TRUE(start->isEnabled());
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_TRUE((presented<AppFeature::Permissions, PermissionsFeature::StartTapped>(shown.root.sent.back())));
}

TEST(RootViewOnboarding, ThePermissionsPageSendsThroughItsPathElement) {
    State s;
    s.account = account(person(9), {team(1, "Personal", Role::owner, true)});
    Shown shown(s);
    feature::StackElementId element;
    shown.root.change([&](State& st) {
        element = st.path.push(AppPath::PermissionsPage{PermissionsFeature::State(PermissionsFeature::Context::settings)});
    });
    ASSERT_TRUE(shown.visible("permissionsScreen"));
    EXPECT_FALSE(shown.visible("permissionsStart"));
    shown.root.sent.clear();
    auto* allow = shown.visible<QAbstractButton>("permissionsAllow.mic");
    ASSERT_TRUE(allow);
    QTest::mouseClick(allow, Qt::LeftButton);
    ASSERT_EQ(shown.root.sent.size(), 1u);
    const auto* path = std::get_if<AppFeature::PathAction>(&shown.root.sent[0]);
    ASSERT_TRUE(path);
    const auto* onElement = std::get_if<0>(&path->action);
    ASSERT_TRUE(onElement);
    EXPECT_EQ(onElement->id, element);
    const auto* page = std::get_if<AppPath::PermissionsAction>(&onElement->action);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->action, PermissionsFeature::Action(PermissionsFeature::AllowTapped{client_core::AudioChannel::Mic}));
}

}  // namespace
