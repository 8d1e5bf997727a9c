// A thin layer over the SQLite C API: one connection with a bounded cache of prepared statements, typed
// binds, positional row decoders, transactions and an embedded migration runner.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace client_core::sql {

// A failure of the database layer. Its message is the text the store classifies: the database
// library's message for statement errors, the decoder's text for read failures.
class Error : public std::runtime_error {
public:
    explicit Error(std::string message, int code = 0) : std::runtime_error(std::move(message)), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

using Bytes = std::vector<std::uint8_t>;

struct Null {
    bool operator==(const Null&) const = default;
};

// What a transaction rolls back for besides a database error: an operation's own refusal.
struct Rollback {};

// An operation's refusal with its error `E`, thrown inside a transaction to roll it back and caught by the
// operation's guard, which returns the error.
template <typename E>
struct Refusal : Rollback {
    explicit Refusal(E e) : error(std::move(e)) {}
    E error;
};

enum class Begin { Deferred, Immediate };

// A bound value. Integers of every width bind as 64-bit integers, flags as 0 and 1, floats widened to
// doubles, absent optionals as NULL.
class Value {
public:
    using Storage = std::variant<Null, std::int64_t, double, std::string, Bytes>;

    Value() = default;
    Value(Null) {}
    Value(std::nullopt_t) {}
    Value(bool b) : v_(std::int64_t{b ? 1 : 0}) {}
    Value(double d) : v_(d) {}
    Value(float f) : v_(static_cast<double>(f)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(Bytes b) : v_(std::move(b)) {}
    template <typename I>
        requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
    Value(I i) : v_(static_cast<std::int64_t>(i)) {}
    template <typename T>
    Value(const std::optional<T>& o) {
        if (o) *this = Value(*o);
    }
    template <typename T>
    Value(std::optional<T>&& o) {
        if (o) *this = Value(std::move(*o));
    }

    const Storage& storage() const { return v_; }
    bool is_null() const { return std::holds_alternative<Null>(v_); }
    bool operator==(const Value&) const = default;

private:
    Storage v_;
};

// A statement text with its values in placeholder order.
struct Query {
    std::string text;
    std::vector<Value> binds;
};

class Connection;

// The current row of a stepping statement.
class Row {
public:
    Row(sqlite3_stmt* stmt, int columns) : stmt_(stmt), columns_(columns) {}
    int columns() const { return columns_; }
    bool is_null(int i) const;
    std::int64_t int64(int i) const;
    double real(int i) const;
    std::string text(int i) const;  // checked UTF-8, throws Error
    // The same text in the statement's own memory: valid until the row moves on or the column is read
    // as another type.
    std::string_view text_view(int i) const;
    Bytes blob(int i) const;
    std::string column_name(int i) const;

private:
    sqlite3_stmt* stmt_;
    int columns_;
};

// Column decoders: each reads `width` positions starting at `pos`.
namespace decode {

[[noreturn]] void fail_at(const Row& row, int pos, const std::string& inner);
void require_present(const Row& row, int pos);
void require_not_null(const Row& row, int pos);

struct TextView {
    using type = std::string_view;
    static constexpr int width = 1;
    static type read(const Row& r, int p) {
        require_not_null(r, p);
        try {
            return r.text_view(p);
        } catch (const Error& e) {
            fail_at(r, p, e.what());
        }
    }
};
struct Text {
    using type = std::string;
    static constexpr int width = 1;
    static type read(const Row& r, int p) { return std::string(TextView::read(r, p)); }
};
struct I64 {
    using type = std::int64_t;
    static constexpr int width = 1;
    static type read(const Row& r, int p) {
        require_not_null(r, p);
        return r.int64(p);
    }
};
struct I32 {
    using type = std::int32_t;
    static constexpr int width = 1;
    static type read(const Row& r, int p) {
        require_not_null(r, p);
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(r.int64(p))));
    }
};
struct Double {
    using type = double;
    static constexpr int width = 1;
    static type read(const Row& r, int p) {
        require_not_null(r, p);
        return r.real(p);
    }
};
struct Bool {
    using type = bool;
    static constexpr int width = 1;
    static type read(const Row& r, int p) {
        require_not_null(r, p);
        return r.int64(p) != 0;  // any non-zero value, not only one with low bits set
    }
};
struct Blob {
    using type = Bytes;
    static constexpr int width = 1;
    static type read(const Row& r, int p) {
        require_not_null(r, p);
        return r.blob(p);
    }
};
struct I16Bits {
    using type = std::int16_t;
    static constexpr int width = 1;
    static type read(const Row& r, int p) {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(r.int64(p))));
    }
};
struct F32Bits {
    using type = float;
    static constexpr int width = 1;
    static type read(const Row& r, int p) { return static_cast<float>(r.real(p)); }
};

template <typename D>
struct Opt {
    using type = std::optional<typename D::type>;
    static constexpr int width = 1;
    static type read(const Row& r, int p) {
        require_present(r, p);
        if (r.is_null(p)) return std::nullopt;
        return D::read(r, p);
    }
};

using OptText = Opt<Text>;
using OptTextView = Opt<TextView>;
using OptI64 = Opt<I64>;
using OptI32 = Opt<I32>;
using OptI16 = Opt<I16Bits>;
using OptDouble = Opt<Double>;
using OptF32 = Opt<F32Bits>;

// Several decoders read as one tuple element (a record at the front of a longer row).
template <typename... D>
struct Columns {
    using type = std::tuple<typename D::type...>;
    static constexpr int width = (D::width + ... + 0);
    static type read(const Row& r, int p) { return read_at<0, D...>(r, p); }

private:
    template <int, typename... None>
        requires(sizeof...(None) == 0)
    static std::tuple<> read_at(const Row&, int) {
        return {};
    }
    template <int I, typename First, typename... Rest>
    static std::tuple<typename First::type, typename Rest::type...> read_at(const Row& r, int p) {
        auto head = std::tuple<typename First::type>(First::read(r, p));
        return std::tuple_cat(std::move(head), read_at<I + 1, Rest...>(r, p + First::width));
    }
};

}  // namespace decode

// One embedded migration; its version is the part of the name before the first underscore.
struct Migration {
    std::string name;
    std::string up;
    std::string down;
    bool in_transaction = true;

    std::string version() const { return name.substr(0, name.find('_')); }
};

class Connection {
public:
    // The most prepared statements the connection keeps between uses, least recently used dropped first.
    static constexpr std::size_t kStatementCacheCapacity = 128;
    // Statements with more placeholders than this (texts that grow with a row or value count) are prepared
    // for one use and never kept: each distinct count would otherwise hold its own large program.
    static constexpr int kMaxCachedPlaceholders = 64;

    // The most the connection keeps of the file's pages between reads, in KiB. The file's pages stay in the
    // system's cache anyway; this holds the tables' and indexes' upper levels, not a scan of every row.
    static constexpr int kPageCacheKiB = 512;

    // How long a statement waits for another connection's lock before it fails with "database is locked".
    static constexpr int kBusyTimeoutMs = 5000;

    // Opens the file read-write, creating it when missing, with the busy time-out set; throws Error with
    // the library's text.
    static std::unique_ptr<Connection> open(const std::string& path);
    // Opens the file for reading only, as a file nobody changes (its write-ahead log is not read): for a
    // file in write-ahead-log mode that this process may not write, which the usual open cannot read.
    static std::unique_ptr<Connection> open_unchanging(const std::string& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs one or more statements of fixed text, without binds.
    void execute_batch(const std::string& sql);

    // Runs a statement to completion; returns the number of rows it changed.
    std::int64_t run(const Query& q);

    // Runs a query and reads every row with the decoders, in order; the first failing row fails the load.
    template <typename... D>
    std::vector<std::tuple<typename D::type...>> load(const Query& q) {
        std::vector<std::tuple<typename D::type...>> out;
        each(q, [&](const Row& row) { out.push_back(decode::Columns<D...>::read(row, 0)); });
        return out;
    }

    // Reads the first row only.
    template <typename... D>
    std::optional<std::tuple<typename D::type...>> first(const Query& q) {
        std::optional<std::tuple<typename D::type...>> out;
        each(
            q, [&](const Row& row) { out = decode::Columns<D...>::read(row, 0); }, true);
        return out;
    }

    // The first column of the first row, for one-value queries (COUNT, max, EXISTS, one id).
    template <typename D>
    std::optional<typename D::type> value(const Query& q) {
        auto row = first<D>(q);
        if (!row) return std::nullopt;
        return std::get<0>(std::move(*row));
    }

    template <typename F>
    void each(const Query& q, F&& on_row, bool first_only = false) {
        Cursor cursor(*this, q);
        while (cursor.step()) {
            on_row(cursor.row());
            if (first_only) break;
        }
    }

    void begin() { execute_batch("BEGIN"); }
    void begin_immediate() { execute_batch("BEGIN IMMEDIATE"); }
    void commit() { execute_batch("COMMIT"); }
    void rollback() { execute_batch("ROLLBACK"); }

    // Runs body() in one transaction: "BEGIN" (or "BEGIN IMMEDIATE"), "COMMIT" when it returns (a result
    // with ok() only when that is ok), "ROLLBACK" when it returns a failed result or throws. After a
    // database error, a Rollback or a failed result, a failing ROLLBACK is thrown in its place; any other
    // exception goes on after a quiet rollback, and so does a failing COMMIT.
    template <typename Body>
    auto transaction(Body&& body, Begin how = Begin::Deferred) -> decltype(body()) {
        using R = decltype(body());
        how == Begin::Immediate ? begin_immediate() : begin();
        if constexpr (std::is_void_v<R>) {
            rolling_back([&] { body(); });
            commit_or_roll_back();
        } else {
            std::optional<R> result;
            rolling_back([&] { result.emplace(body()); });
            if constexpr (requires(const R& r) { r.ok(); }) {
                if (!result->ok()) {
                    rollback_if_open();
                    return std::move(*result);
                }
            }
            commit_or_roll_back();
            return std::move(*result);
        }
    }
    // "ROLLBACK" when a transaction is still open (the database may have ended it on its own already);
    // throws the database error when it fails.
    void rollback_if_open();
    void rollback_quietly() noexcept;

    // Applies the migrations that are not recorded yet, in version order, each with its record in one
    // transaction; returns the versions applied.
    std::vector<std::string> run_migrations(std::span<const Migration> migrations);
    // The recorded versions that none of `migrations` has (a newer build wrote them), in version order.
    // Reads only.
    std::vector<std::string> unknown_migrations(std::span<const Migration> migrations);
    // The problems "PRAGMA quick_check" finds; empty for a sound file. Throws Error when the file cannot be
    // read at all.
    std::vector<std::string> quick_check();
    // Frees the cached pages no statement holds: what a read of many pages leaves behind once it is done.
    void release_memory();

    // Runs `gate` once, before the first statement that may change the file is bound (and forgets it); an
    // exception it throws stops that statement. None clears it.
    void gate_writes(std::function<void(Connection&)> gate) { write_gate_ = std::move(gate); }
    // Runs `check` before every statement that may change the file, after the gate; an exception it throws
    // stops that statement. None clears it.
    void check_writes(std::function<void(Connection&)> check) { write_check_ = std::move(check); }
    // Whether closing this connection checkpoints its write-ahead log into the file (and removes the log).
    void checkpoint_on_close(bool on);

    sqlite3* handle() const { return db_; }
    // How many prepared statements the cache keeps now (at most kStatementCacheCapacity, plus any in use).
    std::size_t cached_statements() const { return lru_.size(); }

private:
    explicit Connection(sqlite3* db) : db_(db) {}

    template <typename F>
    void rolling_back(F&& f) {
        try {
            f();
        } catch (const Error&) {
            rollback_if_open();
            throw;
        } catch (const Rollback&) {
            rollback_if_open();
            throw;
        } catch (...) {
            rollback_quietly();
            throw;
        }
    }
    void commit_or_roll_back();

    struct Finalizer {
        void operator()(sqlite3_stmt* s) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;
    // A cached statement; `users` counts the cursors stepping it, which keep it from eviction.
    struct Cached {
        std::string text;
        Statement stmt;
        int users = 0;
    };

    class Cursor {
    public:
        Cursor(Connection& c, const Query& q);
        ~Cursor();
        Cursor(const Cursor&) = delete;
        Cursor& operator=(const Cursor&) = delete;
        bool step();
        bool read_only() const;
        const Row& row() const { return row_; }

    private:
        Connection& conn_;
        Statement own_;             // a statement of one use (set by prepared, so declared first)
        Cached* cached_ = nullptr;  // the cache entry, or none for a statement of one use
        sqlite3_stmt* stmt_;
        Row row_;
    };

    // The cached statement of `text`, now the most recently used, or none with a fresh statement in `own`
    // when the text is not to be kept; throws Error when it does not prepare.
    Cached* prepared(const std::string& text, Statement& own);
    void evict_unused();
    void bind_all(sqlite3_stmt* stmt, const Query& q);
    std::function<void(Connection&)> write_gate_;
    std::function<void(Connection&)> write_check_;

    sqlite3* db_;
    std::list<Cached> lru_;  // most recently used first
    std::unordered_map<std::string_view, std::list<Cached>::iterator> cache_;  // keys view lru_'s texts
};

}  // namespace client_core::sql
