#include "sql/sql.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <set>
#include <utility>

#include "utf8.hpp"

namespace client_core::sql {
namespace {

// The error text of the first bad UTF-8 sequence, or nothing.
std::optional<std::string> utf8_error(const unsigned char* s, std::size_t n) {
    auto fault = protocol::utf8::first_fault(std::string_view(reinterpret_cast<const char*>(s), n));
    if (!fault) return std::nullopt;
    if (fault->length == 0)
        return "incomplete utf-8 byte sequence from index " + std::to_string(fault->index);
    return "invalid utf-8 sequence of " + std::to_string(fault->length) + " bytes from index " +
           std::to_string(fault->index);
}

}  // namespace

bool Row::is_null(int i) const { return sqlite3_column_type(stmt_, i) == SQLITE_NULL; }
std::int64_t Row::int64(int i) const { return sqlite3_column_int64(stmt_, i); }
double Row::real(int i) const { return sqlite3_column_double(stmt_, i); }

std::string Row::text(int i) const {
    return std::string(text_view(i));
}

std::string_view Row::text_view(int i) const {
    const unsigned char* p = sqlite3_column_text(stmt_, i);
    std::size_t n = static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i));
    if (!p) return {};
    if (auto err = utf8_error(p, n)) throw Error(*err);
    return {reinterpret_cast<const char*>(p), n};
}

Bytes Row::blob(int i) const {
    const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, i));
    std::size_t n = static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i));
    if (!p || n == 0) return {};
    return Bytes(p, p + n);
}

std::string Row::column_name(int i) const {
    const char* name = sqlite3_column_name(stmt_, i);
    return name ? name : "";
}

namespace decode {

void fail_at(const Row& row, int pos, const std::string& inner) {
    throw Error("Error deserializing field '" + row.column_name(pos) + "': " + inner);
}

void require_present(const Row& row, int pos) {
    if (pos >= row.columns()) throw Error("Unexpected end of row");
}

void require_not_null(const Row& row, int pos) {
    require_present(row, pos);
    if (row.is_null(pos)) fail_at(row, pos, "Unexpected null for non-null column");
}

}  // namespace decode

void Connection::Finalizer::operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }

namespace {

sqlite3* open_handle(const std::string& name, int flags) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw Error(message, rc);
    }
    sqlite3_extended_result_codes(db, 1);
    const std::string cache = "PRAGMA cache_size = -" + std::to_string(Connection::kPageCacheKiB);
    sqlite3_exec(db, cache.c_str(), nullptr, nullptr, nullptr);
    return db;
}

// A file URI of `path`: the characters that would start a query or fragment, and the escape itself, escaped.
std::string file_uri(const std::string& path) {
    std::string out = "file:";
    for (char c : path) {
        if (c == '%')
            out += "%25";
        else if (c == '?')
            out += "%3F";
        else if (c == '#')
            out += "%23";
        else
            out += c;
    }
    return out;
}

}  // namespace

std::unique_ptr<Connection> Connection::open(const std::string& path) {
    sqlite3* db = open_handle(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // A writer elsewhere (the sqlite3 shell, a tool repairing the file) holds its lock for moments: wait for
    // it instead of refusing the write.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return std::unique_ptr<Connection>(new Connection(db));
}

std::unique_ptr<Connection> Connection::open_unchanging(const std::string& path) {
    sqlite3* db = open_handle(file_uri(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    return std::unique_ptr<Connection>(new Connection(db));
}

void Connection::checkpoint_on_close(bool on) {
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, on ? 0 : 1, nullptr);
}

Connection::~Connection() {
    cache_.clear();
    lru_.clear();
    sqlite3_close(db_);
}

void Connection::execute_batch(const std::string& sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string message = err ? err : sqlite3_errmsg(db_);
        sqlite3_free(err);
        throw Error(message, rc);
    }
}

void Connection::rollback_if_open() {
    if (!sqlite3_get_autocommit(db_)) rollback();
}

void Connection::commit_or_roll_back() {
    try {
        commit();
    } catch (const Error&) {
        rollback_quietly();
        throw;
    }
}

void Connection::rollback_quietly() noexcept {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

Connection::Cached* Connection::prepared(const std::string& text, Statement& own) {
    if (auto it = cache_.find(text); it != cache_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second);
        return &*it->second;
    }
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT,
                                &raw, nullptr);
    Statement stmt(raw);
    if (rc != SQLITE_OK) throw Error(sqlite3_errmsg(db_), rc);
    if (sqlite3_bind_parameter_count(raw) > kMaxCachedPlaceholders) {
        own = std::move(stmt);
        return nullptr;
    }
    lru_.push_front(Cached{text, std::move(stmt), 0});
    cache_.emplace(lru_.front().text, lru_.begin());
    evict_unused();
    return &lru_.front();
}

// Drops least recently used statements until the cache is within its bound; a statement that a cursor is
// stepping stays (it may be the outer query of a nested one).
void Connection::evict_unused() {
    auto it = lru_.end();
    while (lru_.size() > kStatementCacheCapacity && it != lru_.begin()) {
        --it;
        if (it->users > 0) continue;
        cache_.erase(it->text);
        it = lru_.erase(it);
    }
}

void Connection::bind_all(sqlite3_stmt* stmt, const Query& q) {
    int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != static_cast<int>(q.binds.size()))
        throw Error("statement has " + std::to_string(expected) + " placeholders but " +
                    std::to_string(q.binds.size()) + " values were bound");
    for (int i = 0; i < expected; ++i) {
        const auto& v = q.binds[static_cast<std::size_t>(i)].storage();
        int rc = SQLITE_OK;
        int at = i + 1;
        if (std::holds_alternative<Null>(v)) {
            rc = sqlite3_bind_null(stmt, at);
        } else if (auto* n = std::get_if<std::int64_t>(&v)) {
            rc = sqlite3_bind_int64(stmt, at, *n);
        } else if (auto* d = std::get_if<double>(&v)) {
            rc = sqlite3_bind_double(stmt, at, *d);
        } else if (auto* s = std::get_if<std::string>(&v)) {
            rc = sqlite3_bind_text64(stmt, at, s->data(), s->size(), SQLITE_STATIC, SQLITE_UTF8);
        } else if (auto* b = std::get_if<Bytes>(&v)) {
            static const std::uint8_t empty = 0;
            rc = sqlite3_bind_blob64(stmt, at, b->empty() ? &empty : b->data(), b->size(), SQLITE_STATIC);
        }
        if (rc != SQLITE_OK) throw Error(sqlite3_errmsg(db_), rc);
    }
}

Connection::Cursor::Cursor(Connection& c, const Query& q)
    : conn_(c),
      cached_(c.prepared(q.text, own_)),
      stmt_(cached_ ? cached_->stmt.get() : own_.get()),
      row_(stmt_, 0) {
    if ((c.write_gate_ || c.write_check_) && !sqlite3_stmt_readonly(stmt_)) {
        if (c.write_gate_) std::exchange(c.write_gate_, nullptr)(c);
        if (c.write_check_) c.write_check_(c);
    }
    if (cached_) ++cached_->users;
    try {
        c.bind_all(stmt_, q);
    } catch (...) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        if (cached_) --cached_->users;
        throw;
    }
    row_ = Row(stmt_, sqlite3_column_count(stmt_));
}

Connection::Cursor::~Cursor() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    if (cached_) --cached_->users;
}

bool Connection::Cursor::read_only() const {
    return sqlite3_stmt_readonly(stmt_) != 0;
}

bool Connection::Cursor::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw Error(sqlite3_errmsg(conn_.db_), rc);
}

std::int64_t Connection::run(const Query& q) {
    Cursor cursor(*this, q);
    while (cursor.step()) {
    }
    return cursor.read_only() ? 0 : sqlite3_changes64(db_);
}

std::vector<std::string> Connection::unknown_migrations(std::span<const Migration> migrations) {
    if (!value<decode::Bool>({"SELECT EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = "
                              "'__schema_migrations')",
                              {}})
             .value_or(false))
        return {};
    std::set<std::string> known;
    for (const auto& m : migrations) known.insert(m.version());
    std::vector<std::string> unknown;
    for (auto& [version] :
         load<decode::Text>({"SELECT version FROM __schema_migrations ORDER BY version", {}}))
        if (!known.count(version)) unknown.push_back(std::move(version));
    return unknown;
}

std::vector<std::string> Connection::quick_check() {
    std::vector<std::string> problems;
    for (auto& [line] : load<decode::Text>({"PRAGMA quick_check", {}}))
        if (line != "ok") problems.push_back(std::move(line));
    // The check read every page of the file: none of them is wanted again soon.
    release_memory();
    return problems;
}

void Connection::release_memory() {
    sqlite3_db_release_memory(db_);
}

std::vector<std::string> Connection::run_migrations(std::span<const Migration> migrations) {
    execute_batch(
        "CREATE TABLE IF NOT EXISTS __schema_migrations ("
        "version VARCHAR(50) PRIMARY KEY NOT NULL, "
        "run_on TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP)");
    std::set<std::string> applied;
    for (auto& [version] : load<decode::Text>({"SELECT version FROM __schema_migrations", {}}))
        applied.insert(version);

    std::vector<const Migration*> pending;
    for (const auto& m : migrations)
        if (!applied.count(m.version())) pending.push_back(&m);
    std::stable_sort(pending.begin(), pending.end(),
                     [](const Migration* a, const Migration* b) { return a->version() < b->version(); });

    std::vector<std::string> done;
    for (const Migration* m : pending) {
        auto apply = [&] {
            execute_batch(m->up);
            run({"INSERT INTO __schema_migrations (version) VALUES (?)", {m->version()}});
        };
        if (m->in_transaction)
            transaction(apply);
        else
            apply();
        done.push_back(m->version());
    }
    return done;
}

}  // namespace client_core::sql
