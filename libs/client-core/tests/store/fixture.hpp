// A temporary folder per test, and helpers to reach a store file beside the store object.
#pragma once

#include "meetings/schema.hpp"
#include "meetings/store.hpp"
#include "sql/sql.hpp"
#include "utils/ids.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>

namespace store_test {

namespace fs = std::filesystem;
namespace meetings = client_core::meetings;
namespace sql = client_core::sql;

class TempDir {
  public:
    TempDir()
        : path_(fs::temp_directory_path() /
                ("pelmoset-store-" + std::to_string(::getpid()) + "-" + client_core::utils::ids::new_id())) {
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    fs::path path_;
};

// Opens the store and fails the test when it cannot.
inline std::shared_ptr<meetings::MeetingStore> open_store(const std::string& path,
                                                          client_core::utils::Clock clock = {}) {
    auto opened =
        clock ? meetings::MeetingStore::open(path, std::move(clock)) : meetings::MeetingStore::open(path);
    EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error().debug());
    return opened.ok() ? std::move(opened).value() : nullptr;
}

// A plain connection to the file, beside any store object.
inline std::unique_ptr<sql::Connection> raw(const std::string& path) {
    return sql::Connection::open(path);
}

inline std::int64_t count_rows(sql::Connection& conn, const std::string& query) {
    return conn.value<sql::decode::I64>({query, {}}).value_or(-1);
}

// Brings the file to the first `count` migrations only.
inline void migrate_prefix(const std::string& path, std::size_t count) {
    auto conn = raw(path);
    conn->run_migrations(meetings::schema::migrations().first(count));
    ASSERT_EQ(count_rows(*conn, "SELECT COUNT(*) FROM __schema_migrations"),
              static_cast<std::int64_t>(count));
}

}  // namespace store_test
