// Calls of the store's C entry points as the application makes them: argument buffers made by the core,
// a fresh call status per call, results and error buffers copied out and released.
#pragma once

#include "bytes.hpp"
#include "core_export/client_core_abi.h"
#include "core_export/codec.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace core_export_store_test {

namespace codec = client_core::core_export::codec;

using client_core::abi_bytes::buffer;
using client_core::abi_bytes::take;
using client_core::abi_bytes::text_arg;

// The value that fills the whole buffer, read as the core reads it.
template <typename T>
T strict(const Bytes& bytes) {
    return codec::read_whole<T>(bytes.data(), bytes.size(), codec::Side::Core);
}

// An encoded argument.
template <typename T>
CoreBuffer value_arg(const T& value) {
    return buffer(codec::write_whole(value, codec::Side::Core));
}

// How a call ended: its status code and, for codes 1 and 2, the error buffer's bytes.
struct Outcome {
    int code = 0;
    Bytes error;
    std::string message() const { return std::string(error.begin(), error.end()); }
};

// Runs one entry point with a fresh status: f(CoreCallStatus*) → result.
template <typename F>
auto call(Outcome& outcome, F&& f) {
    CoreCallStatus status{};
    auto result = f(&status);
    outcome.code = status.code;
    outcome.error = status.code == 0 ? Bytes{} : take(status.error_buf);
    return result;
}

// A store opened through the interface in a fresh temporary folder; `self()` is a new reference for one call.
class AbiStore {
  public:
    AbiStore()
        : dir_(std::filesystem::temp_directory_path() /
               ("pelmoset-abi-store-" + std::to_string(::getpid()) + "-" + std::to_string(next_++))) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        Outcome opened;
        handle_ = call(opened,
                       [&](CoreCallStatus* s) { return core_export_meeting_store_new(text_arg(path()), s); });
        EXPECT_EQ(opened.code, 0) << opened.message();
        EXPECT_NE(handle_, 0u);
    }
    ~AbiStore() {
        if (handle_ != 0) {
            CoreCallStatus status{};
            core_export_meeting_store_free(handle_, &status);
        }
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    AbiStore(const AbiStore&) = delete;
    AbiStore& operator=(const AbiStore&) = delete;

    std::string path() const { return (dir_ / "store.sqlite").string(); }
    const std::filesystem::path& dir() const { return dir_; }
    std::uint64_t handle() const { return handle_; }
    // Hands the holder's reference over to the caller.
    std::uint64_t release() { return std::exchange(handle_, 0); }

    std::uint64_t self() const {
        CoreCallStatus status{};
        const std::uint64_t h = core_export_meeting_store_clone(handle_, &status);
        EXPECT_EQ(status.code, 0);
        return h;
    }

    // Runs fixed SQL on a connection of its own to the store's file.
    void exec(const std::string& sql) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

  private:
    static inline std::atomic<int> next_{0};
    std::filesystem::path dir_;
    std::uint64_t handle_ = 0;
};

}  // namespace core_export_store_test
