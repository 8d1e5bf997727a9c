// The account records, the provider, the end reason and the account error on the application side: the
// shared byte layouts read leniently, whole failures, equality, hashing and the error's description.
#include "AccountRecords.hpp"
#include "records_codec.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace client_core;
using core_export::codec::DecodeError;
using abi_bytes::Bytes;
using abi_bytes::hex;
using test::lift;
using test::lift_failure;
using test::lower;

const RemotePerson kPerson{"p", "A", "a@x", 0x112233};
const std::string kPersonHex = "00000001 70, 00000001 41, 00000003 61 40 78, 00112233";

TEST(AccountRecords, TheSharedLayoutsOfTheEmptyAndOptionalForms) {
    struct Case {
        std::string name;
        std::function<Bytes()> lower;
        std::string hex;
        std::function<bool(const Bytes&)> lifts_back;
    };
    auto same = [](auto value) {
        return [value](const Bytes& b) { return lift<decltype(value)>(b) == value; };
    };
    const RemoteAccount empty_account{kPerson, {}, {}, {}};
    const InvitationPreview no_expiry{"t", "T", 1, "I", std::nullopt};
    const InvitationPreview expiry{"t", "T", 1, "I", 1};
    const RemoteIdentity no_email{Provider::Apple, std::nullopt};
    const TeamPeople linked{{}, {}, TeamLink{false, "u"}};
    const std::vector<Case> cases = {
        {"account with nothing", [&] { return lower(empty_account); },
         kPersonHex + "00000000 00000000 00000000", same(empty_account)},
        {"empty team people", [] { return lower(TeamPeople{}); }, "00 00 00 00 00 00 00 00 00",
         same(TeamPeople{})},
        {"team people with a link", [&] { return lower(linked); }, "00000000 00000000 01 00 00000001 75",
         same(linked)},
        {"preview without expiry", [&] { return lower(no_expiry); },
         "00000001 74 00000001 54 00000001 00000001 49 00", same(no_expiry)},
        {"preview with expiry", [&] { return lower(expiry); },
         "00000001 74 00000001 54 00000001 00000001 49 01 0000000000000001", same(expiry)},
        {"empty deletion preview", [] { return lower(DeletionPreview{}); }, std::string(40, '0'),
         same(DeletionPreview{})},
        {"identity without e-mail", [&] { return lower(no_email); }, "00000001 00", same(no_email)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.lower(), hex(c.hex));
        EXPECT_TRUE(c.lifts_back(hex(c.hex)));
    }
}

TEST(AccountRecords, ReadsLenientlyWhereTheCoreWouldRefuse) {
    // owner byte 2, and a name holding the byte FF.
    const TeamMember m = lift<TeamMember>(hex("00000001 70 00000002 41 FF 00000001 65 00000001 02"));
    EXPECT_TRUE(m.owner);
    EXPECT_EQ(m.name, "A\xEF\xBF\xBD");
}

TEST(AccountRecords, AFailureAnywhereFailsTheWholeValue) {
    const RemoteAccount two_teams{
        kPerson, {{"t1", "A", 1, true, true}, {"t2", "B", 2, false, false}}, {}, {}};
    const Bytes signed_in = lower(SignedIn{"s", two_teams, true});
    // Cut inside the second team, which two counts and `created` (9 bytes) follow.
    EXPECT_EQ(lift_failure<SignedIn>(Bytes(signed_in.begin(), signed_in.end() - 9 - 5)),
              DecodeError::Kind::BufferOverflow);
    // An unknown provider inside an identity of the account.
    Bytes bad = lower(SignedIn{"s", RemoteAccount{kPerson, {}, {{Provider::Dev, std::nullopt}}, {}}, false});
    bad[bad.size() - 1 - 4 - 1 - 1] = 4;
    EXPECT_EQ(lift_failure<SignedIn>(bad), DecodeError::Kind::UnexpectedEnumCase);
    // A link tag of 2, and bytes left after a whole value.
    EXPECT_EQ(lift_failure<TeamPeople>(hex("00000000 00000000 02")),
              DecodeError::Kind::UnexpectedOptionalTag);
    EXPECT_EQ(lift_failure<TeamLink>(hex("01 00000000 00")), DecodeError::Kind::IncompleteData);
    for (const char* provider : {"00000000", "00000004", "FFFFFFFF"})
        EXPECT_EQ(lift_failure<Provider>(hex(provider)), DecodeError::Kind::UnexpectedEnumCase) << provider;
}

TEST(AccountRecords, EqualityIsFieldwiseAndOrdered) {
    const RemoteTeam a{"a", "A", 1, true, true}, b{"b", "B", 2, false, false};
    EXPECT_NE((RemoteAccount{kPerson, {a, b}, {}, {}}), (RemoteAccount{kPerson, {b, a}, {}, {}}));
    EXPECT_EQ((RemoteAccount{kPerson, {a, b}, {}, {}}), (RemoteAccount{kPerson, {a, b}, {}, {}}));
    EXPECT_EQ(std::hash<RemoteAccount>{}(RemoteAccount{kPerson, {a, b}, {}, {}}),
              std::hash<RemoteAccount>{}(RemoteAccount{kPerson, {a, b}, {}, {}}));
    EXPECT_NE((TeamPeople{{}, {}, std::nullopt}), (TeamPeople{{}, {}, TeamLink{}}));
}

TEST(AccountErrorApp, EveryCaseLiftsBackAndDescribesItself) {
    struct Case {
        AccountError error;
        std::string hex;
        std::string description;
    };
    const std::vector<Case> cases = {
        {AccountError::unreachable(), "00000001", "Pelmoset.AccountError.Unreachable"},
        {AccountError::unauthorized(EndReason::Ended), "00000002 00000001",
         "Pelmoset.AccountError.Unauthorized(reason: Pelmoset.EndReason.ended)"},
        {AccountError::unauthorized(EndReason::Revoked), "00000002 00000002",
         "Pelmoset.AccountError.Unauthorized(reason: Pelmoset.EndReason.revoked)"},
        {AccountError::unauthorized(EndReason::AccountDeleted), "00000002 00000003",
         "Pelmoset.AccountError.Unauthorized(reason: Pelmoset.EndReason.accountDeleted)"},
        {AccountError::provider_unavailable(), "00000003", "Pelmoset.AccountError.ProviderUnavailable"},
        {AccountError::rejected(409), "00000004 0199", "Pelmoset.AccountError.Rejected(status: 409)"},
        {AccountError::rejected(0), "00000004 0000", "Pelmoset.AccountError.Rejected(status: 0)"},
        {AccountError::rejected(65535), "00000004 FFFF", "Pelmoset.AccountError.Rejected(status: 65535)"},
        {AccountError::limited(30), "00000005 000000000000001E",
         "Pelmoset.AccountError.Limited(retryAfterSecs: 30)"},
        {AccountError::limited(UINT64_MAX), "00000005 FFFFFFFFFFFFFFFF",
         "Pelmoset.AccountError.Limited(retryAfterSecs: 18446744073709551615)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(lower(c.error), hex(c.hex));
        EXPECT_EQ(lift<AccountError>(hex(c.hex)), c.error);
        EXPECT_EQ(errorDescription(c.error), c.description);
    }
}

TEST(AccountErrorApp, MalformedBuffersFailAndEqualityFollowsTheCaseAndField) {
    EXPECT_EQ(lift_failure<AccountError>(hex("00000002 00000004")), DecodeError::Kind::UnexpectedEnumCase);
    EXPECT_EQ(lift_failure<AccountError>(hex("00000004 01")), DecodeError::Kind::BufferOverflow);
    EXPECT_EQ(lift_failure<AccountError>(hex("00000000")), DecodeError::Kind::UnexpectedEnumCase);
    EXPECT_EQ(lift_failure<AccountError>(hex("00000006")), DecodeError::Kind::UnexpectedEnumCase);
    EXPECT_EQ(lift_failure<AccountError>(hex("00000003 00")), DecodeError::Kind::IncompleteData);

    EXPECT_EQ(AccountError::rejected(404), AccountError::rejected(404));
    EXPECT_NE(AccountError::rejected(404), AccountError::rejected(403));
    EXPECT_NE(AccountError::unauthorized(EndReason::Ended), AccountError::unauthorized(EndReason::Revoked));
    const std::hash<AccountError> hash;
    EXPECT_EQ(hash(AccountError::limited(30)), hash(AccountError::limited(30)));
    EXPECT_NE(hash(AccountError::rejected(404)), hash(AccountError::rejected(403)));
}

}  // namespace
