#include "Permissions/PermissionsFeature.hpp"
#include "Permissions/PermissionsSteps.hpp"

#include <feature/clock.hpp>
#include <feature/compose.hpp>
#include <feature/navigation.hpp>
#include <feature/test_store.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Feature = PermissionsFeature;
using State = PermissionsFeature::State;
using Delegate = PermissionsFeature::Delegate;
using client_core::AudioChannel;
constexpr AudioChannel mic = AudioChannel::Mic;
constexpr AudioChannel sys = AudioChannel::System;
const std::string kFailed = "Couldn't ask for the permission. Try again.";

feature::Task<PermissionStatus> answer(std::shared_ptr<feature::TestClock> clock, feature::Duration after,
                                       std::optional<PermissionStatus> status) {
    if (after.count() > 0) co_await clock->sleep(after);
    if (!status) throw PermissionRequestError::unavailable;
    co_return *status;
}

// A permissions client whose reads answer at once and whose requests answer after a second of the test
// clock; a channel without an answer fails.
class PermissionsTest : public ::testing::Test {
  protected:
    std::shared_ptr<feature::TestClock> clock = std::make_shared<feature::TestClock>();
    std::map<AudioChannel, std::optional<PermissionStatus>> reads{{mic, PermissionStatus::granted},
                                                                  {sys, PermissionStatus::notDetermined}};
    std::map<AudioChannel, std::optional<PermissionStatus>> requests{{mic, PermissionStatus::granted},
                                                                     {sys, PermissionStatus::granted}};
    std::shared_ptr<std::vector<AudioChannel>> opened = std::make_shared<std::vector<AudioChannel>>();
    std::shared_ptr<int> requestCount = std::make_shared<int>(0);

    std::unique_ptr<feature::TestStore<Feature>> store(State state = State(Feature::Context::firstAccess)) {
        PermissionsClient client;
        client.status = [this](AudioChannel c) { return answer(clock, {}, reads.at(c)); };
        client.request = [this](AudioChannel c) {
            ++*requestCount;
            return answer(clock, std::chrono::duration_cast<feature::Duration>(1s), requests.at(c));
        };
        client.openSettings = [opened = opened](AudioChannel c) -> feature::Task<void> {
            opened->push_back(c);
            co_return;
        };
        return std::make_unique<feature::TestStore<Feature>>(
            std::move(state), Feature{}, [client](feature::DependencyValues& d) { d.set<PermissionsClient>(client); });
    }
    static std::function<bool(const Feature::StatusRead&)> read(AudioChannel c, PermissionStatus s) {
        return [=](const Feature::StatusRead& r) { return r.channel == c && r.status == s; };
    }
};

TEST_F(PermissionsTest, TheReadDeliversEachChannelInTurnAndSkipsAFailure) {
    reads[sys] = std::nullopt;
    auto test = store();
    test->send(Feature::Task{});
    test->receive<Feature::StatusRead>(read(mic, PermissionStatus::granted),
                                       [](State& s) { s.statuses[mic] = PermissionStatus::granted; });
    reads[mic] = PermissionStatus::denied;
    reads[sys] = PermissionStatus::granted;
    test->send(Feature::Refresh{});
    test->receive<Feature::StatusRead>(read(mic, PermissionStatus::denied),
                                       [](State& s) { s.statuses[mic] = PermissionStatus::denied; });
    test->receive<Feature::StatusRead>(read(sys, PermissionStatus::granted),
                                       [](State& s) { s.statuses[sys] = PermissionStatus::granted; });
}

TEST_F(PermissionsTest, ReadsAreDroppedWhileRequestingAndOneRequestAtATime) {
    auto test = store();
    test->send(Feature::AllowTapped{sys}, [](State& s) { s.requesting.insert(sys); });
    test->send(Feature::AllowTapped{sys});
    EXPECT_EQ(*requestCount, 1);
    test->send(Feature::Task{});
    test->receive<Feature::StatusRead>(read(mic, PermissionStatus::granted),
                                       [](State& s) { s.statuses[mic] = PermissionStatus::granted; });
    test->receive<Feature::StatusRead>(read(sys, PermissionStatus::notDetermined));  // dropped
    clock->advance(1s);
    test->receive<Feature::StatusChanged>([](State& s) {
        s.requesting.erase(sys);
        s.statuses[sys] = PermissionStatus::granted;
    });
}

TEST_F(PermissionsTest, AFailedRequestKeepsTheStatusAndShowsItsTextUntilAnAnswer) {
    requests[sys] = std::nullopt;
    State start(Feature::Context::settings);
    start.statuses[sys] = PermissionStatus::notDetermined;
    auto test = store(start);
    test->send(Feature::AllowTapped{sys}, [](State& s) { s.requesting.insert(sys); });
    clock->advance(1s);
    test->receive<Feature::RequestFailed>([](State& s) {
        s.requesting.erase(sys);
        s.errors[sys] = kFailed;
    });
    requests[sys] = PermissionStatus::denied;
    test->send(Feature::AllowTapped{sys}, [](State& s) { s.requesting.insert(sys); });
    clock->advance(1s);
    test->receive<Feature::StatusChanged>([](State& s) {
        s.requesting.erase(sys);
        s.errors.erase(sys);
        s.statuses[sys] = PermissionStatus::denied;
    });
    test->send(Feature::OpenSettingsTapped{sys});
    EXPECT_EQ(*opened, std::vector<AudioChannel>{sys});
}

TEST_F(PermissionsTest, StartOnlyWithBothGrantedAndLaterAlwaysFinishes) {
    for (Feature::Context context : {Feature::Context::firstAccess, Feature::Context::settings}) {
        SCOPED_TRACE(static_cast<int>(context));
        State start(context);
        start.statuses[mic] = PermissionStatus::granted;
        auto test = store(start);
        test->send(Feature::StartTapped{});
        test->send(Feature::LaterTapped{});
        test->receive<Delegate>();
        test->send(Feature::StatusRead{sys, PermissionStatus::granted},
                   [](State& s) { s.statuses[sys] = PermissionStatus::granted; });
        EXPECT_TRUE(PermissionsSteps::allGranted(test->state()));
        test->send(Feature::StartTapped{});
        test->receive<Delegate>();
    }
}

// Presents the screen, so that its dismiss is seen.
struct Host {
    struct State {
        feature::Presented<PermissionsFeature::State> screen;
        FEATURE_FIELDS(State, screen)
    };
    struct Screen {
        feature::PresentationAction<PermissionsFeature::Action> action;
    };
    using Action = std::variant<Screen>;

    feature::Effect<Action> reduce(State& state, const Action& action) {
        return feature::Compose(state, action).ifLet<Screen>(&State::screen, PermissionsFeature{}).done();
    }
};

TEST(PermissionsScreen, BackDismissesInBothContexts) {
    for (Feature::Context context : {Feature::Context::firstAccess, Feature::Context::settings}) {
        Host::State start;
        start.screen = State(context);
        feature::TestStore<Host> store(start);
        store.send(Host::Screen{Feature::BackTapped{}});
        store.receive<feature::Dismiss>([](Host::State& s) { s.screen = std::nullopt; });
    }
}

}  // namespace
