// Rows of a store's file, read and arranged through a plain connection of their own beside the store's.
// Test fixtures take it as a base so that their tests call exec(), count(), column() … directly.
#pragma once

#include "sql/sql.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace client_core::test {

class StoreRows {
  public:
    // Waits for the store's own writes rather than failing with "database is locked".
    void open_rows(const std::string& path) {
        raw_ = sql::Connection::open(path);
        raw_->execute_batch("PRAGMA busy_timeout = 5000");
    }
    void close_rows() { raw_.reset(); }

    sql::Connection& raw() { return *raw_; }

    void exec(const std::string& text) { raw_->execute_batch(text); }
    // SELECT COUNT(*) FROM <from_where_sql>.
    std::int64_t count(const std::string& from_where_sql) {
        return *raw_->value<sql::decode::I64>({"SELECT COUNT(*) FROM " + from_where_sql, {}});
    }
    std::optional<std::string> text(const std::string& select_sql, std::vector<sql::Value> binds = {}) {
        auto v = raw_->value<sql::decode::OptText>({select_sql, std::move(binds)});
        return v ? *v : std::nullopt;
    }
    std::optional<std::int64_t> number(const std::string& select_sql, std::vector<sql::Value> binds = {}) {
        auto v = raw_->value<sql::decode::OptI64>({select_sql, std::move(binds)});
        return v ? *v : std::nullopt;
    }
    // A column of the meeting `id`.
    std::optional<std::string> column(const std::string& id, const std::string& col) {
        return text("SELECT " + col + " FROM meetings WHERE id = ?", {id});
    }
    std::optional<std::int64_t> int_column(const std::string& id, const std::string& col) {
        return number("SELECT " + col + " FROM meetings WHERE id = ?", {id});
    }

    // Every store operation on the table fails until restore_table().
    void hide_table(const std::string& table = "meetings") {
        exec("ALTER TABLE " + table + " RENAME TO " + table + "_hidden");
    }
    void restore_table(const std::string& table = "meetings") {
        exec("ALTER TABLE " + table + "_hidden RENAME TO " + table);
    }

  private:
    std::unique_ptr<sql::Connection> raw_;
};

}  // namespace client_core::test
