// The account values' bytes as the core writes and reads them: the error, the enumerations and the
// records of AccountApi, read with the core's strict reader.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bytes.hpp"
#include "core_export/records_account.hpp"

namespace client_core::core_export_account_tests {
namespace {

namespace codec = core_export::codec;
using account::AccountError;
using account::Provider;
using codec::DecodeError;
using codec::Side;
using sync::api::EndReason;

const account::RemotePerson kRemotePerson{"p", "A", "a@x", 0x112233};

TEST(AccountErrorBytes, EachCaseWritesItsNumberAndFieldAndReadsBack) {
    struct Case {
        AccountError error;
        std::string hex;
    };
    const std::vector<Case> cases = {
        {AccountError::unreachable(), "00000001"},
        {AccountError::unauthorized(EndReason::Ended), "00000002 00000001"},
        {AccountError::unauthorized(EndReason::Revoked), "00000002 00000002"},
        {AccountError::unauthorized(EndReason::AccountDeleted), "00000002 00000003"},
        {AccountError::provider_unavailable(), "00000003"},
        {AccountError::rejected(404), "00000004 0194"},
        {AccountError::rejected(409), "00000004 0199"},
        {AccountError::rejected(0), "00000004 0000"},
        {AccountError::rejected(65535), "00000004 FFFF"},
        {AccountError::limited(30), "00000005 000000000000001E"},
        {AccountError::limited(UINT64_MAX), "00000005 FFFFFFFFFFFFFFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(encode(c.error), hex(c.hex));
        // The same bytes as the core's own interface form of the error.
        EXPECT_EQ(account::interface_bytes(c.error), hex(c.hex));
        for (Side side : {Side::Core, Side::App}) EXPECT_EQ(decode<AccountError>(hex(c.hex), side), c.error);
    }
}

TEST(AccountErrorBytes, MalformedErrorsFailWithTheirKind) {
    struct Case {
        std::string hex;
        DecodeError::Kind kind;
    };
    const std::vector<Case> cases = {
        {"00000000", DecodeError::Kind::UnexpectedEnumCase},
        {"00000006", DecodeError::Kind::UnexpectedEnumCase},
        {"FFFFFFFF", DecodeError::Kind::UnexpectedEnumCase},
        {"00000002 00000004", DecodeError::Kind::UnexpectedEnumCase},  // no EndReason 4
        {"00000002 00000000", DecodeError::Kind::UnexpectedEnumCase},
        {"00000004 01", DecodeError::Kind::BufferOverflow},  // the status needs 2 bytes
        {"00000005 00000000", DecodeError::Kind::BufferOverflow},
        {"000000", DecodeError::Kind::BufferOverflow},
        {"00000001 00", DecodeError::Kind::IncompleteData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        for (Side side : {Side::Core, Side::App})
            EXPECT_EQ(decode_failure<AccountError>(hex(c.hex), side).kind, c.kind);
    }
}

TEST(ProviderBytes, NumbersOneToThreeAreTheProvidersAndOthersFailNamingTheNumber) {
    EXPECT_EQ(decode<Provider>(hex("00000001"), Side::Core), Provider::Apple);
    EXPECT_EQ(decode<Provider>(hex("00000002"), Side::Core), Provider::Google);
    EXPECT_EQ(decode<Provider>(hex("00000003"), Side::Core), Provider::Dev);
    EXPECT_EQ(encode(Provider::Dev), hex("00000003"));
    for (auto [bytes, number] : {std::pair{"00000000", "0"}, {"00000004", "4"}, {"FFFFFFFF", "-1"}}) {
        auto core = decode_failure<Provider>(hex(bytes), Side::Core);
        EXPECT_EQ(core.kind, DecodeError::Kind::UnexpectedEnumCase);
        EXPECT_EQ(core.message, std::string("Invalid Provider enum value: ") + number);
        EXPECT_EQ(decode_failure<Provider>(hex(bytes), Side::App).kind,
                  DecodeError::Kind::UnexpectedEnumCase);
    }
}

TEST(AccountRecordBytes, RecordsWriteTheirFieldsInOrderWithNothingBetween) {
    struct Case {
        std::string name;
        std::function<std::vector<std::uint8_t>()> write;
        std::string hex;
    };
    const std::vector<Case> cases = {
        {"team",
         [] {
             return encode(account::RemoteTeam{"t", "", 0xFF8800, true, false});
         },
         "00000001 74, 00000000, 00FF8800, 01, 00"},
        {"empty account",
         [] {
             return encode(account::RemoteAccount{kRemotePerson, {}, {}, {}});
         },
         "00000001 70, 00000001 41, 00000003 61 40 78, 00112233, 00000000 00000000 00000000"},
        {"empty team people", [] { return encode(account::TeamPeople{}); }, "00000000 00000000 00"},
        {"team people with a link",
         [] {
             return encode(account::TeamPeople{{}, {}, account::TeamLink{true, "u"}});
         },
         "00000000 00000000 01 01 00000001 75"},
        {"preview without expiry",
         [] {
             return encode(account::InvitationPreview{"t", "T", 1, "I", std::nullopt});
         },
         "00000001 74, 00000001 54, 00000001, 00000001 49, 00"},
        {"preview with expiry",
         [] {
             return encode(account::InvitationPreview{"t", "T", 1, "I", 1700000000000});
         },
         "00000001 74, 00000001 54, 00000001, 00000001 49, 01 0000018BCFE56800"},
        {"empty deletion preview", [] { return encode(account::DeletionPreview{}); },
         "0000000000000000 00000000 00000000 00000000"},
        {"identity without e-mail",
         [] {
             return encode(account::RemoteIdentity{Provider::Google, std::nullopt});
         },
         "00000002 00"},
        {"identity with e-mail",
         [] {
             return encode(account::RemoteIdentity{Provider::Dev, "e"});
         },
         "00000003 01 00000001 65"},
        {"signed in",
         [] {
             account::RemoteAccount acc{kRemotePerson,
                                        {{"t", "", 0, true, true}},
                                        {{Provider::Apple, std::nullopt}},
                                        {{"i", "t", "T", 2, "N", 3, -1}}};
             return encode(account::SignedIn{"s", acc, true});
         },
         "00000001 73,"
         "00000001 70, 00000001 41, 00000003 61 40 78, 00112233,"
         "00000001 00000001 74 00000000 00000000 01 01,"
         "00000001 00000001 00,"
         "00000001 00000001 69 00000001 74 00000001 54 00000002 00000001 4E 00000003 FFFFFFFFFFFFFFFF,"
         "01"},
        {"device session",
         [] {
             return encode(account::DeviceSession{"s", "n", "m", 5, true});
         },
         "00000001 73 00000001 6E 00000001 6D 0000000000000005 01"},
        {"deletion preview",
         [] {
             return encode(account::DeletionPreview{7, {{"t", "T", 1}}, {}, {"B"}});
         },
         "0000000000000007, 00000001 00000001 74 00000001 54 0000000000000001, 00000000, 00000001 00000001 "
         "42"},
        {"member",
         [] {
             return encode(account::TeamMember{"p", "n", "e", 0xABCDEF, true});
         },
         "00000001 70 00000001 6E 00000001 65 00ABCDEF 01"},
        {"pending invitation",
         [] {
             return encode(account::PendingInvitation{"i", "e", 9});
         },
         "00000001 69 00000001 65 0000000000000009"},
        {"sign-in code preview",
         [] {
             return encode(account::SignInCodePreview{"n", ""});
         },
         "00000001 6E 00000000"},
        {"sign-in request",
         [] {
             return encode(account::SignInRequest{
                 Provider::Google, "k", "o", std::nullopt, {"1", "2", "3", "4", "5", "6", ""}});
         },
         "00000002 00000001 6B 00000001 6F 00,"
         "00000001 31 00000001 32 00000001 33 00000001 34 00000001 35 00000001 36 00000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.write(), hex(c.hex));
    }
}

// Every record read back from its own bytes, on both sides, gives the value written.
TEST(AccountRecordBytes, ValuesReadBackOnBothSides) {
    account::RemoteAccount acc{kRemotePerson,
                               {{"t1", "Design", 0x5F6372, true, true}, {"t2", "Ops", 0, false, false}},
                               {{Provider::Apple, "a@icloud"}, {Provider::Dev, std::nullopt}},
                               {{"i", "t", "T", 2, "N", 3, -1}}};
    account::SignInRequest request{
        Provider::Dev, "tok", "nonce", "Ana", {"d", "Mac", "M", "14", "0.6", "pt-BR", "H"}};
    account::TeamPeople people{
        {{"p", "n", "e", 1, false}}, {{"i", "e", 2}}, account::TeamLink{false, "https://j"}};
    for (Side side : {Side::Core, Side::App}) {
        EXPECT_EQ(decode<account::SignedIn>(encode(account::SignedIn{"s", acc, false}), side),
                  (account::SignedIn{"s", acc, false}));
        EXPECT_EQ(decode<account::SignInRequest>(encode(request), side), request);
        EXPECT_EQ(decode<account::TeamPeople>(encode(people), side), people);
        EXPECT_EQ(decode<account::DeviceInfo>(encode(request.device), side), request.device);
    }
}

TEST(AccountRecordBytes, TheCoreReaderRefusesWhatTheApplicationReaderRepairs) {
    // A member whose owner byte is 2, and one whose name is not UTF-8.
    const auto bad_bool = hex("00000001 70 00000001 6E 00000001 65 00000001 02");
    const auto bad_text = hex("00000001 70 00000001 FF 00000001 65 00000001 01");
    EXPECT_EQ(decode_failure<account::TeamMember>(bad_bool, Side::Core).message,
              "unexpected byte for Boolean");
    EXPECT_EQ(decode_failure<account::TeamMember>(bad_text, Side::Core).kind, DecodeError::Kind::InvalidUtf8);
    EXPECT_TRUE(decode<account::TeamMember>(bad_bool, Side::App).owner);
    EXPECT_EQ(decode<account::TeamMember>(bad_text, Side::App).name, "\xEF\xBF\xBD");
}

TEST(AccountRecordBytes, AFailureAnywhereInsideFailsTheWholeRecord) {
    account::RemoteAccount acc{
        kRemotePerson, {{"t1", "A", 1, true, true}, {"t2", "B", 2, false, false}}, {}, {}};
    auto bytes = encode(account::SignedIn{"s", acc, true});
    // Cut inside the second team, which the 9 bytes of two counts and `created` follow.
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 9 - 5);
    for (Side side : {Side::Core, Side::App})
        EXPECT_EQ(decode_failure<account::SignedIn>(cut, side).kind, DecodeError::Kind::BufferOverflow);
    // An identity with an unknown provider inside an account.
    auto with_bad_provider =
        encode(account::RemoteAccount{kRemotePerson, {}, {{Provider::Apple, std::nullopt}}, {}});
    with_bad_provider[with_bad_provider.size() - 4 - 2] = 9;
    auto failure = decode_failure<account::RemoteAccount>(with_bad_provider, Side::Core);
    EXPECT_EQ(failure.message, "Invalid Provider enum value: 9");
    // A link whose tag is 2.
    EXPECT_EQ(decode_failure<account::TeamPeople>(hex("00000000 00000000 02"), Side::Core).message,
              "unexpected tag byte for Option");
}

TEST(AccountRecordBytes, AccountsWithTheSameTeamsInAnotherOrderDiffer) {
    account::RemoteTeam a{"a", "A", 1, true, true}, b{"b", "B", 2, false, false};
    EXPECT_NE((account::RemoteAccount{kRemotePerson, {a, b}, {}, {}}),
              (account::RemoteAccount{kRemotePerson, {b, a}, {}, {}}));
}

}  // namespace
}  // namespace client_core::core_export_account_tests
