// The version comparison, and the cycle's first two steps: health with the oldest accepted client, then
// the session check.
#include "sync/api/version.hpp"
#include "sync/fixture.hpp"

namespace sync_test {
namespace {

using worker::CycleOutcome;

struct VersionRow {
    const char* minimum;
    bool met;
};

TEST(SyncVersion, MinimumsAgainstTheCoreVersion) {
    const VersionRow rows[] = {
        {"0.6.1", true},
        {"0.6.0", true},
        {"0.5.9", true},
        {"0.0.99", true},
        {"00.06.01", true},
        {"+0.6.1", true},
        {"0.6.+1", true},
        {"0.6.2", false},
        {"0.7.0", false},
        {"1.0.0", false},
        {"1.0", false},
        {"0.6.1.0", false},
        {"", false},
        {"0.6.1-beta", false},
        {"0.6.1 ", false},
        {" 0.6.1", false},
        {"0.-6.1", false},
        {"0..1", false},
        {"0.6.", false},
        {"+.6.1", false},
        {"++0.6.1", false},
        {"0.6.18446744073709551616", false},
        {"0.6.99999999999999999999", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(api::is_compatible(client_core::sync::worker::kCoreVersion, row.minimum), row.met)
            << '"' << row.minimum << '"';
}

TEST(SyncVersion, PartsUpToTheLargest64BitValueParse) {
    auto parsed = api::parse_version("0.0.18446744073709551615");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->patch, 18446744073709551615ull);
    EXPECT_TRUE(api::is_compatible("1.0.18446744073709551615", "1.0.18446744073709551615"));
    EXPECT_FALSE(api::is_compatible("1.0.18446744073709551614", "1.0.18446744073709551615"));
    // An unparsable own version meets nothing.
    EXPECT_FALSE(api::is_compatible("0.6", "0.0.1"));
}

api::Outcome<api::Health> healthy(const std::string& minimum = "0.6.1", bool meetings_ok = true) {
    return api::Health{minimum, meetings_ok};
}

struct HealthRow {
    std::string name;
    std::function<api::Outcome<api::Health>()> health;  // may change the session
    std::optional<api::CoreApiError> check;             // none: the session check succeeds
    std::optional<CycleOutcome> expected;               // none: the cycle goes on
    bool checks_session;
};

class SyncHealth : public SyncFixture, public ::testing::WithParamInterface<HealthRow> {};

TEST_P(SyncHealth, Outcome) {
    const HealthRow& row = GetParam();
    api().health = [&](const api::Session&) { return row.health(); };
    api().check_session = [&](const api::Session&) -> api::Outcome<void> {
        if (row.check) return client_core::utils::Err{*row.check};
        return {};
    };
    if (row.name == "SessionChangedDuringHealth")
        api().health = [&](const api::Session&) {
            change_session();
            return healthy();
        };

    EXPECT_EQ(shown(worker::check_health(shared(), session)), shown(row.expected));
    std::vector<std::string> calls{"health"};
    if (row.checks_session) calls.push_back("check_session");
    EXPECT_EQ(api().calls(), calls);
    EXPECT_TRUE(listener().calls().empty());
}

std::vector<HealthRow> health_rows() {
    using E = api::CoreApiError;
    auto fails = [](E e) {
        return [e]() -> api::Outcome<api::Health> { return client_core::utils::Err{e}; };
    };
    auto answers = [](std::string minimum, bool ok) { return [=] { return healthy(minimum, ok); }; };
    return {
        {"Unreachable", fails(E::unreachable()), {}, CycleOutcome::unavailable(), false},
        {"Conflict", fails(E::conflict()), {}, CycleOutcome::unavailable(), false},
        {"Rejected503", fails(E::rejected(503)), {}, CycleOutcome::unavailable(), false},
        {"UnauthorizedRevoked",
         fails(E::unauthorized(api::EndReason::Revoked)),
         {},
         CycleOutcome::session_ended(api::EndReason::Revoked),
         false},
        {"SessionChangedDuringHealth", answers("0.6.1", true), {}, CycleOutcome::interrupted(), false},
        // The module test comes before the version.
        {"MeetingsDownAndNewerMinimum", answers("9.9.9", false), {}, CycleOutcome::unavailable(), false},
        {"NewerMinimum", answers("0.6.2", true), {}, CycleOutcome::outdated(), false},
        {"UnparsableMinimum", answers("0.6", true), {}, CycleOutcome::outdated(), false},
        {"Healthy", answers("0.6.0", true), {}, std::nullopt, true},
        {"SessionCheckConflict", answers("0.6.1", true), E::conflict(), std::nullopt, true},
        {"SessionCheckRejected500", answers("0.6.1", true), E::rejected(500), std::nullopt, true},
        {"SessionCheckUnreachable", answers("0.6.1", true), E::unreachable(), CycleOutcome::unavailable(),
         true},
        {"SessionCheckUnauthorized", answers("0.6.1", true), E::unauthorized(api::EndReason::AccountDeleted),
         CycleOutcome::session_ended(api::EndReason::AccountDeleted), true},
        {"SessionCheckSessionChanged", answers("0.6.1", true), E::session_changed(),
         CycleOutcome::interrupted(), true},
    };
}

INSTANTIATE_TEST_SUITE_P(Sync, SyncHealth, ::testing::ValuesIn(health_rows()),
                         [](const auto& info) { return info.param.name; });

using SyncHealthCheck = SyncFixture;

TEST_F(SyncHealthCheck, NoRequestWithoutTheHeldSession) {
    change_session();
    EXPECT_EQ(shown(worker::check_health(shared(), session)), "Interrupted");
    EXPECT_TRUE(api().calls().empty());
}

}  // namespace
}  // namespace sync_test
