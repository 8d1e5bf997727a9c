#include "Sync/AccountClient.hpp"
#include "Base/Log.hpp"
#include "Permissions/NameFeature.hpp"
#include "Permissions/NameStep.hpp"

#include <feature/clock.hpp>
#include <feature/test_store.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Feature = NameFeature;
using State = NameFeature::State;
using Delegate = NameFeature::Delegate;
const client_core::Session kSession{"session-1", "device-1"};
const std::string kFailure = "Couldn't save the name. Check your connection and try again.";

Feature::Action typed(std::string name) {
    return Feature::Binding{Feature::Binding::SetName{std::move(name)}};
}

feature::Task<void> answerLater(std::shared_ptr<feature::TestClock> clock,
                                std::shared_ptr<std::optional<client_core::AccountError>> failure) {
    co_await clock->sleep(1s);
    if (*failure) throw **failure;
}

// The server's rename: each call is noted and answers after a second of the test clock, failing while
// `failure` is set.
class NameStepTest : public ::testing::Test {
  protected:
    std::shared_ptr<feature::TestClock> clock = std::make_shared<feature::TestClock>();
    std::shared_ptr<std::vector<std::string>> renames = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::optional<client_core::AccountError>> failure =
        std::make_shared<std::optional<client_core::AccountError>>();

    std::unique_ptr<feature::TestStore<Feature>> store(std::string name) {
        AccountClient client = AccountClient::testValue();
        client.rename = [clock = clock, renames = renames, failure = failure](client_core::Session session,
                                                                               std::string name) {
            EXPECT_EQ(session, kSession);
            renames->push_back(name);
            return answerLater(clock, failure);
        };
        return std::make_unique<feature::TestStore<Feature>>(
            State(kSession, std::move(name), 0x2F3E9E), Feature{},
            [client](feature::DependencyValues& d) { d.set<AccountClient>(client); });
    }
};

TEST(NameStepRules, TrimmingAndTheBlankGuard) {
    struct Row {
        std::string name;
        std::string trimmed;
    };
    const Row rows[] = {{"  Ana Souza \n", "Ana Souza"}, {" \t\n\r ", ""}, {"", ""}, {"\u00a0Ana\u3000", "Ana"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NameStep::trimmed(row.name), row.trimmed);
        State state(kSession, row.name, 0);
        EXPECT_EQ(NameStep::canContinue(state), !row.trimmed.empty());
        state.isSaving = true;
        EXPECT_FALSE(NameStep::canContinue(state));
    }
}

TEST_F(NameStepTest, SavesTheTrimmedNameOnceAndReportsIt) {
    auto test = store("");
    Log::Capture log;
    test->send(typed(" \n "), [](State& s) { s.name = " \n "; });
    test->send(Feature::ContinueTapped{});  // blank: nothing
    test->send(typed("  Ana Souza  "), [](State& s) { s.name = "  Ana Souza  "; });
    test->send(Feature::ContinueTapped{}, [](State& s) { s.isSaving = true; });
    test->send(Feature::ContinueTapped{});  // one save at a time
    EXPECT_EQ(*renames, (std::vector<std::string>{"Ana Souza"}));
    clock->advance(1s);
    test->receive<Feature::Saved>([](const Feature::Saved& s) { return !s.error; },
                                  [](State& s) { s.isSaving = false; });
    test->receive<Delegate>([](const Delegate& d) { return d == Delegate{Delegate::Named{"Ana Souza"}}; });
    EXPECT_TRUE(log.contains("settings", "new account named"));
}

TEST_F(NameStepTest, EveryFailureShowsOneTextUntilTheNextSaveStarts) {
    const client_core::AccountError failures[] = {
        client_core::AccountError::unreachable(),
        client_core::AccountError::unauthorized(client_core::account::EndReason::Revoked),
        client_core::AccountError::rejected(500)};
    for (const auto& error : failures) {
        SCOPED_TRACE(static_cast<int>(error.kind()));
        auto test = store("Ana");
        Log::Capture log;
        *failure = error;
        test->send(Feature::ContinueTapped{}, [](State& s) { s.isSaving = true; });
        clock->advance(1s);
        test->receive<Feature::Saved>([](const Feature::Saved& s) { return s.error.has_value(); },
                                      [](State& s) {
                                          s.isSaving = false;
                                          s.error = kFailure;
                                      });
        EXPECT_FALSE(log.contains("settings", "new account named"));
        test->send(typed("Ana S"), [](State& s) { s.name = "Ana S"; });  // the message stays while typing
        failure->reset();
        test->send(Feature::ContinueTapped{}, [](State& s) {
            s.isSaving = true;
            s.error.reset();  // cleared before the answer
        });
        clock->advance(1s);
        test->receive<Feature::Saved>([](State& s) { s.isSaving = false; });
        test->receive<Delegate>();
    }
    EXPECT_EQ(renames->size(), 6u);
}

}  // namespace
