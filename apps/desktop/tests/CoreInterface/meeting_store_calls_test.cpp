// MeetingStore's wrapper against substitute entry points: the fresh reference of every call, what each
// method hands the core, how results, declared errors and core faults come back, the object's own handle.
#include "MeetingStore.hpp"
#include "core_substitute.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace client_core {
namespace {

using test::Bytes;
using test::script;

constexpr std::uint64_t kHandle = 0x2000;

using abi_bytes::cat;
using abi_bytes::text;

// The library's table with the store's entries recorded and answered from the script.
CoreEntryPoints storeEntries() {
    CoreEntryPoints e = test::countingEntries();
    e.meeting_store_new = [](CoreBuffer path, CoreCallStatus* s) -> std::uint64_t {
        script().call("new", 0, {path});
        script().answer(s);
        return script().code == 0 ? kHandle : 0;
    };
    e.meeting_store_clone = [](std::uint64_t h, CoreCallStatus*) {
        script().call("clone", h, {});
        return h;
    };
    e.meeting_store_free = [](std::uint64_t h, CoreCallStatus*) { script().call("free", h, {}); };
    e.meeting_store_begin = [](std::uint64_t h, CoreBuffer id, CoreBuffer title, CoreBuffer at,
                               CoreBuffer team, CoreBuffer offset, CoreCallStatus* s) {
        script().call("begin", h, {id, title, at, team, offset});
        script().answer(s);
    };
    e.meeting_store_update_notes = [](std::uint64_t h, CoreBuffer id, CoreBuffer title, CoreBuffer notes,
                                      CoreBuffer at, std::int64_t base, CoreCallStatus* s) {
        script().call("update_notes", h, {id, title, notes, at});
        script().handles.push_back(static_cast<std::uint64_t>(base));
        script().answer(s);
    };
    e.meeting_store_place = [](std::uint64_t h, CoreBuffer id, CoreBuffer team, CoreBuffer folder,
                               CoreCallStatus* s) -> std::int8_t {
        script().call("place", h, {id, team, folder});
        script().answer(s);
        return script().byte_result;
    };
    e.meeting_store_adopt = [](std::uint64_t h, CoreBuffer account, CoreCallStatus* s) -> std::int8_t {
        script().call("adopt", h, {account});
        script().answer(s);
        return script().byte_result;
    };
    e.meeting_store_replace_teams = [](std::uint64_t h, CoreBuffer teams,
                                       CoreCallStatus* s) -> std::uint32_t {
        script().call("replace_teams", h, {teams});
        script().answer(s);
        return script().code == 0 ? 7u : 0u;
    };
    e.meeting_store_list = [](std::uint64_t h, CoreCallStatus* s) {
        script().call("list", h, {});
        script().answer(s);
        return script().code == 0 ? script().resultBuffer() : CoreBuffer{};
    };
    e.meeting_store_account = [](std::uint64_t h, CoreCallStatus* s) {
        script().call("account", h, {});
        script().answer(s);
        return script().code == 0 ? script().resultBuffer() : CoreBuffer{};
    };
    e.meeting_store_save_reminder = [](std::uint64_t h, CoreBuffer draft, CoreCallStatus* s) {
        script().call("save_reminder", h, {draft});
        script().answer(s);
        return script().code == 0 ? script().resultBuffer() : CoreBuffer{};
    };
    e.meeting_store_accept_list_suggestion = [](std::uint64_t h, CoreBuffer a, CoreBuffer b, CoreBuffer c,
                                                CoreBuffer d, CoreCallStatus* s) {
        script().call("accept_list_suggestion", h, {a, b, c, d});
        script().answer(s);
        return script().code == 0 ? script().resultBuffer() : CoreBuffer{};
    };
    return e;
}

class MeetingStoreCalls : public test::Substituted {
  protected:
    void SetUp() override {
        Substituted::SetUp();
        setCoreEntryPoints(storeEntries());
    }
};

TEST_F(MeetingStoreCalls, EveryCallPassesAFreshReferenceAndTheStoreFreesItsOwn) {
    {
        MeetingStore store("/data/store.sqlite");
        EXPECT_EQ(store.handle(), kHandle);
        script().result = {0, 0, 0, 0};
        EXPECT_TRUE(store.list().empty());
        EXPECT_EQ(script().calls, (std::vector<std::string>{"new", "clone", "list"}));
        EXPECT_EQ(script().args, (std::vector<Bytes>{test::bytes("/data/store.sqlite")}));
        EXPECT_EQ(script().handles, (std::vector<std::uint64_t>{0, kHandle, kHandle}));
    }
    EXPECT_EQ(script().calls.back(), "free");
    EXPECT_EQ(script().handles.back(), kHandle);
    EXPECT_EQ(std::count(script().calls.begin(), script().calls.end(), "free"), 1);

    // An instance without a core object reaches nothing, not even when it goes.
    script().reset();
    { MeetingStore none{MeetingStore::NoHandle{}}; }
    EXPECT_TRUE(script().calls.empty());
}

TEST_F(MeetingStoreCalls, ArgumentsCrossUnchangedInTheirEncodings) {
    MeetingStore store(kHandle);
    const std::string upper = "0190A1B2-0000-7000-8000-00000000000A";
    store.begin(upper, "Título", utils::Timestamp{-2, 500'000'000}, "team", std::nullopt);
    store.begin(upper, "", utils::Timestamp{1, 500'000'000}, "team", std::int16_t{-180});
    store.updateNotes("m", "T", "N", utils::Timestamp{0, 0}, -5);
    script().byte_result = 2;  // any byte but 0 is true
    EXPECT_TRUE(store.place("m", "t", std::nullopt));
    script().byte_result = 0;
    EXPECT_FALSE(store.place("m", "t", std::string("f")));
    EXPECT_FALSE(store.adopt(LocalAccount{"p", "N", "e", 0xABCDEF, "pt"}));
    EXPECT_EQ(store.replaceTeams({}), 7u);
    script().result = core_export::codec::write_whole(ListRecord{"L", "Name", "ouro", 3.0, 0},
                                                      core_export::codec::Side::Core);
    EXPECT_EQ(store.acceptListSuggestion("S", "L", "Name", "ouro"),
              (ListRecord{"L", "Name", "ouro", 3.0, 0}));

    const std::vector<Bytes> expected = {
        test::bytes(upper),
        test::bytes("Título"),
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x1D, 0xCD, 0x65, 0},
        test::bytes("team"),
        {0},  //
        test::bytes(upper),
        Bytes{},
        {0, 0, 0, 0, 0, 0, 0, 1, 0x1D, 0xCD, 0x65, 0},
        test::bytes("team"),
        {1, 0xFF, 0x4C},  //
        test::bytes("m"),
        test::bytes("T"),
        test::bytes("N"),
        Bytes(12, 0),  //
        test::bytes("m"),
        test::bytes("t"),
        {0},  //
        test::bytes("m"),
        test::bytes("t"),
        cat({{1}, text("f")}),                                                      //
        cat({text("p"), text("N"), text("e"), {0, 0xAB, 0xCD, 0xEF}, text("pt")}),  //
        {0, 0, 0, 0},                                                               //
        test::bytes("S"),
        test::bytes("L"),
        test::bytes("Name"),
        test::bytes("ouro")};
    EXPECT_EQ(script().args, expected);
    EXPECT_EQ(std::find(script().handles.begin(), script().handles.end(), static_cast<std::uint64_t>(-5)) !=
                  script().handles.end(),
              true)
        << "the base version passes as the number itself";
}

TEST_F(MeetingStoreCalls, ResultsAreLiftedLeniently) {
    MeetingStore store(kHandle);
    script().result = {0};
    EXPECT_EQ(store.account(), std::nullopt);
    script().result = cat({{1}, text("p"), text("N"), text("e"), {0, 0, 0, 1}, text("t")});
    EXPECT_EQ(store.account(), (LocalAccount{"p", "N", "e", 1, "t"}));

    MeetingRecord m;
    m.id = "m";
    m.title = "\xFF";
    m.team_id = "t";
    script().result =
        core_export::codec::write_whole(std::vector<MeetingRecord>{m}, core_export::codec::Side::Core);
    const auto listed = store.list();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].title, "\xEF\xBF\xBD") << "ill-formed UTF-8 is repaired";
}

TEST_F(MeetingStoreCalls, DeclaredErrorsAndCoreFaultsAreRaisedAndTheirBuffersFreed) {
    MeetingStore store(kHandle);
    script().code = 1;
    script().error = {0, 0, 0, 3, 0, 0, 0, 4, 'f', 'u', 'l', 'l'};
    script().frees = 0;
    try {
        (void)store.list();
        ADD_FAILURE();
    } catch (const MeetingStoreError& e) {
        EXPECT_TRUE(e == (MeetingStoreError{MeetingStoreError::Kind::DiskFull, "full"}));
        EXPECT_EQ(errorDescription(e), "Pelmoset.MeetingStoreError.DiskFull(message: \"full\")");
    }
    EXPECT_EQ(script().frees.load(), 1);

    script().error = {0, 0, 0, 0x0A};
    try {
        (void)store.saveReminder(ReminderDraft{});
        ADD_FAILURE();
    } catch (const ReminderError& e) {
        EXPECT_TRUE(e == ReminderError(ReminderError::Kind::NotFound));
    }

    // A reminder error whose bytes name no case is the interface's failure, not a ReminderError.
    script().error = {0, 0, 0, 0x0C};
    try {
        (void)store.saveReminder(ReminderDraft{});
        ADD_FAILURE();
    } catch (const CoreInterfaceError& e) {
        EXPECT_EQ(e.kind(), CoreInterfaceError::Kind::unexpectedEnumCase);
    }

    script().code = 2;
    script().error = test::bytes("connection lock poisoned");
    try {
        store.begin("m", "t", {}, "t", std::nullopt);
        ADD_FAILURE();
    } catch (const CoreInterfaceError& e) {
        EXPECT_EQ(e.kind(), CoreInterfaceError::Kind::corePanic);
        EXPECT_EQ(e.message(), "connection lock poisoned");
    }

    // A result that cannot be lifted: the interface's failure, the buffer freed all the same.
    script().code = 0;
    script().result = {0, 0, 0, 1};
    script().frees = 0;
    try {
        (void)store.list();
        ADD_FAILURE();
    } catch (const CoreInterfaceError& e) {
        EXPECT_EQ(e.kind(), CoreInterfaceError::Kind::bufferOverflow);
    }
    EXPECT_EQ(script().frees.load(), 1);

    // The object stays usable after each of them.
    script().result = {0, 0, 0, 0};
    EXPECT_TRUE(store.list().empty());
}

TEST_F(MeetingStoreCalls, AStoreThatCannotOpenRaisesItsErrorAndLeavesNoObject) {
    script().code = 1;
    script().error = cat({{0, 0, 0, 1}, text("unable to open database file")});
    try {
        MeetingStore store("/nowhere/store.sqlite");
        ADD_FAILURE();
    } catch (const MeetingStoreError& e) {
        EXPECT_EQ(e.kind, MeetingStoreError::Kind::StorageUnavailable);
        EXPECT_EQ(e.message, "unable to open database file");
    }
    EXPECT_EQ(script().calls, (std::vector<std::string>{"new"}));
}

TEST_F(MeetingStoreCalls, ASubstituteAnswersThroughTheProtocol) {
    struct Substitute : MeetingStore {
        Substitute() : MeetingStore(NoHandle{}) {}
        std::vector<MeetingRecord> list() override { return {MeetingRecord{}}; }
        std::vector<MeetingRecord> listNewest(std::uint32_t) override { return {MeetingRecord{}}; }
    };
    Substitute substitute;
    MeetingStoreProtocol& protocol = substitute;
    EXPECT_EQ(protocol.list().size(), 1u);
    EXPECT_TRUE(script().calls.empty());
}

TEST_F(MeetingStoreCalls, AFailedCloneStopsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            CoreEntryPoints e = storeEntries();
            e.meeting_store_clone = [](std::uint64_t, CoreCallStatus* s) -> std::uint64_t {
                s->code = 2;
                s->error_buf = test::coreBuffer(test::bytes("handle names an object of another type"));
                return 0;
            };
            setCoreEntryPoints(e);
            MeetingStore store(kHandle);
            (void)store.list();
        },
        "handle names an object of another type");
}

}  // namespace
}  // namespace client_core
