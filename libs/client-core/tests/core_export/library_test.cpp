// The shared library as a caller sees it: the C header from a C translation unit, the contract version,
// the free functions and the checksums: the 93 operations of the interface and the four entries added beside
// them.
#include "core_export/abi.hpp"
#include "core_export/client_core_abi.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>

extern "C" {
std::size_t abi_c_size_of_buffer(void);
std::size_t abi_c_size_of_status(void);
std::size_t abi_c_size_of_foreign_bytes(void);
std::size_t abi_c_size_of_remote_status_table(void);
std::size_t abi_c_offset_of_error_buf(void);
std::size_t abi_c_offset_of_line_slot(void);
const CoreTranscriptListenerTable* abi_c_transcript_table(void);
int abi_c_calls_work(void);
}

namespace {

namespace checksums = client_core::core_export::checksums;

TEST(LibraryTest, TheCHeaderAgreesWithCxxAndCallsWorkFromC) {
    EXPECT_EQ(abi_c_size_of_buffer(), sizeof(CoreBuffer));
    EXPECT_EQ(abi_c_size_of_buffer(), 24u);
    EXPECT_EQ(abi_c_size_of_status(), sizeof(CoreCallStatus));
    EXPECT_EQ(abi_c_offset_of_error_buf(), offsetof(CoreCallStatus, error_buf));
    EXPECT_EQ(abi_c_size_of_foreign_bytes(), sizeof(CoreForeignBytes));
    EXPECT_EQ(abi_c_size_of_remote_status_table(), 13 * sizeof(void*));
    EXPECT_EQ(abi_c_offset_of_line_slot(), 2 * sizeof(void*));
    EXPECT_NE(abi_c_transcript_table()->line, nullptr);
    EXPECT_EQ(abi_c_calls_work(), 1);
}

TEST(LibraryTest, EveryChecksumIsTheTablesConstant) {
    int count = 0;
#define CORE_CONSTRUCTOR(owner, Class, Error, args) \
    ++count;                                        \
    EXPECT_EQ(core_export_checksum_##owner##_new(), checksums::owner##_new) << #owner;
#define CORE_METHOD(owner, name, result_kind, Result, Error, args) \
    ++count;                                                       \
    EXPECT_EQ(core_export_checksum_##owner##_##name(), checksums::owner##_##name) << #owner "." #name;
#define CORE_FUNCTION(name, result_kind, Result, Error, args) \
    ++count;                                                  \
    EXPECT_EQ(core_export_checksum_##name(), checksums::name) << #name;
#define CORE_LISTENER_METHOD(lst, name, appName, args) \
    ++count;                                           \
    EXPECT_EQ(core_export_checksum_##lst##_##name(), checksums::lst##_##name) << #lst "." #name;
#include "core_export/operations.def"
    EXPECT_EQ(count, 102);
    // A checksum follows the spelling of its signature.
    EXPECT_NE(client_core::core_export::abi::checksum("meeting_sync.sync_now() -> none void ! void"),
              client_core::core_export::abi::checksum("meeting_sync.sync_now() -> bool bool ! void"));
}

// Beside the interface's 93 operations the table holds only entries that carry a mended fault: the meetings
// a store open found ended, the damaged file it kept aside, the integrity check, the wait for the core's
// threads before the process ends, a pull the server's answer could not give, a pull the disk could not
// store, the newest meetings read alone (a long list's first screenful comes before the rest), and the
// meetings of a sync's report read alone (a large first sync merged a batch at a time), and the end of every
// call to the server at quit (an account call held the quit for its whole limit). A benchmark's probe, say,
// has no entry.
TEST(LibraryTest, TheEntriesBesideTheOperationsCarryMendedFaults) {
    std::set<std::string> entries;
#define CORE_CONSTRUCTOR(owner, Class, Error, args) entries.insert(#owner "_new");
#define CORE_METHOD(owner, name, result_kind, Result, Error, args) entries.insert(#owner "_" #name);
#define CORE_FUNCTION(name, result_kind, Result, Error, args) entries.insert(#name);
#define CORE_LISTENER_METHOD(lst, name, appName, args) entries.insert(#lst "_" #name);
#include "core_export/operations.def"
    const std::set<std::string> beside = {"meeting_store_ended_at_open",
                                          "meeting_store_kept_damaged_file",
                                          "meeting_store_check_integrity",
                                          "wait_for_core_threads",
                                          "remote_status_listener_pull_refused",
                                          "meeting_store_list_newest",
                                          "remote_status_listener_store_full",
                                          "meeting_store_list_by_ids",
                                          "end_every_call"};
    for (const std::string& name : beside) EXPECT_TRUE(entries.contains(name)) << name;
    EXPECT_EQ(entries.size(), 93u + beside.size());
}

TEST(LibraryTest, FreeFunctions) {
    EXPECT_EQ(core_export_contract_version(), 31u);
    CoreCallStatus s{};
    CoreBuffer a = core_export_new_id(&s);
    CoreBuffer b = core_export_new_id(&s);
    const std::string first(reinterpret_cast<const char*>(a.data), a.len);
    const std::string second(reinterpret_cast<const char*>(b.data), b.len);
    EXPECT_EQ(first.size(), 36u);
    EXPECT_EQ(second.size(), 36u);
    EXPECT_LT(first, second);
    core_export_buffer_free(a, &s);
    core_export_buffer_free(b, &s);
    EXPECT_EQ(s.code, 0);
}

}  // namespace
