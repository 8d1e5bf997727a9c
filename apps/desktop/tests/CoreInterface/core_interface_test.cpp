// The application's check of the core and its call protocol: the contract and checksum comparisons in
// their order, the fatal stops, the once-only check, the status codes and the free functions.
#include "ClientCore.hpp"
#include "core_substitute.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace client_core {
namespace {

using test::Bytes;
using test::script;

std::atomic<int> contract_calls{0};
std::atomic<int> checksum_calls{0};
std::atomic<int> registrations{0};

// The library's entries with the contract version, the first checksum and the registrations counted.
CoreEntryPoints counted(std::uint32_t (*contract)()) {
    CoreEntryPoints e;
    e.contract_version = contract;
    e.checksum_core_version = [] {
        ++checksum_calls;
        return core_export_checksum_core_version();
    };
    e.live_status_listener_init_callbacks = [](const CoreLiveStatusListenerTable* t) {
        ++registrations;
        core_export_live_status_listener_init_callbacks(t);
    };
    return e;
}

TEST(CoreCheckTest, ComparesTheContractFirstThenEveryChecksumInOrder) {
    struct Case {
        const char* name;
        CoreEntryPoints entries;
        CoreCheckResult result;
        int checksums;
        int registered;
    };
    CoreEntryPoints last_differs = counted([] {
        ++contract_calls;
        return 31u;
    });
    last_differs.checksum_meeting_sync_new = [] {
        return static_cast<std::uint16_t>(core_export::checksums::meeting_sync_new + 1);
    };
    const Case cases[] = {
        {"30", counted([] {
             ++contract_calls;
             return 30u;
         }),
         CoreCheckResult::contractMismatch, 0, 0},
        {"32", counted([] {
             ++contract_calls;
             return 32u;
         }),
         CoreCheckResult::contractMismatch, 0, 0},
        {"last checksum", last_differs, CoreCheckResult::checksumMismatch, 1, 0},
        {"all match", counted([] {
             ++contract_calls;
             return 31u;
         }),
         CoreCheckResult::ok, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        contract_calls = checksum_calls = registrations = 0;
        setCoreEntryPoints(c.entries);
        EXPECT_EQ(checkCoreInterface(), c.result);
        EXPECT_EQ(contract_calls.load(), 1);
        EXPECT_EQ(checksum_calls.load(), c.checksums);
        EXPECT_EQ(registrations.load(), c.registered);
    }
    setCoreEntryPoints(CoreEntryPoints{});
}

TEST(CoreCheckTest, TheLibraryPassesWithItsVersions) {
    EXPECT_EQ(checkCoreInterface(), CoreCheckResult::ok);
    EXPECT_EQ(core_export_contract_version(), 31u);
    EXPECT_EQ(coreVersion(), "0.6.1");
}

using CoreCheckDeathTest = ::testing::Test;

TEST_F(CoreCheckDeathTest, MismatchesStopTheProcessAtTheFirstCoreCall) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            CoreEntryPoints e;
            e.contract_version = [] { return 32u; };
            setCoreEntryPoints(e);
            (void)newId();
        },
        "contract version of the core interface does not match");
    EXPECT_DEATH(
        {
            CoreEntryPoints e;
            e.checksum_meeting_sync_new = [] { return static_cast<std::uint16_t>(0); };
            setCoreEntryPoints(e);
            (void)lowerText("x");
        },
        "API checksums of the core interface do not match");
}

TEST_F(CoreCheckDeathTest, TwoFirstCallsAtOnceRunTheCheckOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setCoreEntryPoints(counted([] {
                ++contract_calls;
                return 31u;
            }));
            std::thread a([] { (void)newId(); });
            std::thread b([] { (void)newId(); });
            a.join();
            b.join();
            std::exit(contract_calls.load() == 1 && registrations.load() == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

class CallStatusTest : public test::Substituted {};

TEST_F(CallStatusTest, StatusCodesBecomeErrorsAndEveryErrorBufferIsFreed) {
    setCoreEntryPoints(test::countingEntries());
    struct Case {
        const char* name;
        std::int8_t code;
        Bytes buffer;
        bool declared;  // TranscriptError declared
        CoreInterfaceError::Kind kind;
        std::string description;
    };
    const Case cases[] = {
        {"lift fails",
         1,
         {0, 0, 0, 9},
         true,
         CoreInterfaceError::Kind::unexpectedEnumCase,
         "Raw enum value doesn't match any cases"},
        {"undeclared",
         1,
         {0, 0, 0, 1},
         false,
         CoreInterfaceError::Kind::unexpectedCoreCallError,
         "CALL_ERROR but no errorClass specified"},
        {"panic", 2, test::bytes("boom \xFF"), true, CoreInterfaceError::Kind::corePanic,
         "boom \xEF\xBF\xBD"},
        {"empty panic", 2, {}, false, CoreInterfaceError::Kind::corePanic, std::string(kDefaultPanicText)},
        {"unknown code",
         7,
         {},
         true,
         CoreInterfaceError::Kind::unexpectedCoreCallStatusCode,
         "Unexpected call status code from the core"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script().frees = 0;
        CoreCallStatus status{c.code, c.code == 7 ? CoreBuffer{0, 0, nullptr} : test::coreBuffer(c.buffer)};
        try {
            if (c.declared)
                checkCoreCallStatus<TranscriptError>(status);
            else
                checkCoreCallStatus<void>(status);
            ADD_FAILURE() << "no error";
        } catch (const CoreInterfaceError& e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_EQ(e.description(), c.description);
        }
        EXPECT_EQ(script().frees.load(), c.code == 7 ? 0 : 1);
    }
    // A declared error comes back as its value.
    CoreCallStatus status{1, test::coreBuffer({0, 0, 0, 3, 0x01, 0x94})};
    try {
        checkCoreCallStatus<TranscriptError>(status);
        ADD_FAILURE();
    } catch (const TranscriptError& e) {
        EXPECT_EQ(e, (TranscriptError{TranscriptError::Kind::Rejected, 404}));
        EXPECT_EQ(errorDescription(e), "Pelmoset.TranscriptError.Rejected(status: 404)");
    }
    CoreCallStatus ok{};
    EXPECT_NO_THROW(checkCoreCallStatus<TranscriptError>(ok));
}

TEST_F(CallStatusTest, CancellationStopsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            CoreCallStatus status{};
            status.code = 3;
            checkCoreCallStatus<TranscriptError>(status);
        },
        "Cancellation not supported yet");
}

TEST(FreeFunctionsTest, NewIdsAreOrderedVersionSevenUuids) {
    const std::string a = newId();
    const std::string b = newId();
    ASSERT_EQ(a.size(), 36u);
    ASSERT_EQ(b.size(), 36u);
    EXPECT_LT(a, b);
    EXPECT_EQ(a[14], '7');
    for (char c : a) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-') << a;
    const Uuid u = uuidGenerator()();
    EXPECT_EQ(u[6] >> 4, 7);
    Uuid parsed{};
    EXPECT_TRUE(parseUuid("67E55044-10B1-426F-9247-BB680E5FE0C8", parsed));
    EXPECT_EQ(parsed[0], 0x67);
    EXPECT_EQ(parsed[15], 0xC8);
    EXPECT_FALSE(parseUuid("67e55044-10b1-426f-9247-bb680e5fe0c", parsed));
}

TEST(FreeFunctionsTest, CoreBuffersOfTextsRepairInvalidUtf8) {
    EXPECT_EQ(liftText(test::coreBuffer({0xFF, 0x41})),
              "\xEF\xBF\xBD"
              "A");
    EXPECT_EQ(liftText(CoreBuffer{0, 0, nullptr}), "");
}

}  // namespace
}  // namespace client_core
