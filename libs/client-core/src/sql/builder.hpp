// Composes statement texts: back-quoted identifiers, table-qualified columns, every value a bound "?",
// each condition in its own parentheses.
#pragma once

#include "sql/sql.hpp"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace client_core::sql {

std::string quote(std::string_view name);  // `name`, with inner backquotes doubled

// A column of a table: written `table`.`column` in expressions and bare where a statement names it alone.
struct Col {
    std::string_view table;
    std::string_view column;

    std::string qualified() const;
    std::string bare() const { return quote(column); }
};

// A piece of text with the values of its placeholders, in text order.
struct Fragment {
    std::string text;
    std::vector<Value> binds;

    void append(const Fragment& other);
    void append(std::string_view s) { text += s; }
};

class Select;

// A condition.
class Expr {
public:
    const Fragment& fragment() const { return f_; }

    friend Expr operator&&(Expr a, Expr b);
    friend Expr operator||(Expr a, Expr b);
    friend Expr operator!(Expr a);

    static Expr raw(Fragment f) {
        Expr e;
        e.f_ = std::move(f);
        return e;
    }

private:
    Fragment f_;
};

Expr eq(Col c, Value v);
Expr ne(Col c, Value v);
Expr lt(Col c, Value v);
Expr le(Col c, Value v);
Expr ge(Col c, Value v);
Expr gt(Col c, Value v);
Expr eq(Col a, Col b);
Expr ne(Col a, Col b);
Expr is_null(Col c);
Expr is_not_null(Col c);
// (col IN (?, …)); (1=0) for an empty list.
Expr in(Col c, std::vector<Value> values);
// A meeting identifier in its three spellings: (col IN (?, ?, ?)).
Expr in_spellings(Col c, std::string_view id);
Expr in(Col c, const Select& sub);
Expr exists(const Select& sub);
// Joins conditions with AND in order; one condition stays as it is.
Expr all_of(std::vector<Expr> parts);

// A select-list item.
struct Item {
    Fragment f;
    Item(Col c) : f{c.qualified(), {}} {}
    explicit Item(Fragment frag) : f(std::move(frag)) {}
};
Item count_star();
Item max_of(Col c);
Item exists_item(const Select& sub);

struct Order {
    Col col;
    bool descending = false;
};
inline Order asc(Col c) { return {c, false}; }
inline Order desc(Col c) { return {c, true}; }

class Select {
public:
    explicit Select(std::vector<Item> items) : items_(std::move(items)) {}
    Select& from(std::string_view table) {
        table_ = std::string(table);
        return *this;
    }
    Select& where(Expr e) {
        where_ = std::move(e);
        return *this;
    }
    Select& group_by(Col c) {
        group_ = c;
        return *this;
    }
    Select& order_by(std::vector<Order> terms) {
        order_ = std::move(terms);
        return *this;
    }
    Select& limit(std::int64_t n) {
        limit_ = n;
        return *this;
    }

    Fragment fragment() const;
    Query query() const;
    operator Query() const { return query(); }

private:
    std::vector<Item> items_;
    std::optional<std::string> table_;
    std::optional<Expr> where_;
    std::optional<Col> group_;
    std::vector<Order> order_;
    std::optional<std::int64_t> limit_;
};

inline Select select(std::vector<Item> items) { return Select(std::move(items)); }
// SELECT EXISTS (sub): one flag, no FROM.
inline Select select_exists(const Select& sub) { return Select({exists_item(sub)}); }

// An assignment of an UPDATE or upsert.
struct Assign {
    Fragment f;
};
Assign set(std::string_view column, Value v);
// Left out of the SET list when the value is not given.
std::optional<Assign> set_if(std::string_view column, std::optional<Value> v);
Assign set_excluded(std::string_view column);                  // `c` = excluded.`c`
Assign set_increment(Col c, Value amount);                     // `c` = (`t`.`c` + ?)

// One row of an INSERT: the given columns with their values; a column not given is left out.
struct Cell {
    std::string_view column;
    Value value;
};
using InsertRow = std::vector<Cell>;

class Insert {
public:
    enum class Verb { Insert, InsertOrIgnore, Replace };

    explicit Insert(std::string_view table, Verb verb = Verb::Insert) : table_(table), verb_(verb) {}
    Insert& row(InsertRow r) {
        rows_.push_back(std::move(r));
        return *this;
    }
    Insert& rows(std::vector<InsertRow> rs) {
        for (auto& r : rs) rows_.push_back(std::move(r));
        return *this;
    }
    // ON CONFLICT (target) DO UPDATE SET …, or DO NOTHING when no assignment is given.
    Insert& on_conflict(std::vector<std::string_view> target, std::vector<std::optional<Assign>> assignments);

    Query query() const;
    operator Query() const { return query(); }

private:
    std::string table_;
    Verb verb_;
    std::vector<InsertRow> rows_;
    std::optional<std::vector<std::string_view>> conflict_target_;
    std::vector<Assign> conflict_set_;
};

inline Insert insert_into(std::string_view table) { return Insert(table); }
inline Insert insert_or_ignore_into(std::string_view table) { return Insert(table, Insert::Verb::InsertOrIgnore); }
inline Insert replace_into(std::string_view table) { return Insert(table, Insert::Verb::Replace); }

class Update {
public:
    explicit Update(std::string_view table) : table_(table) {}
    Update& set(std::vector<std::optional<Assign>> assignments);
    Update& where(Expr e) {
        where_ = std::move(e);
        return *this;
    }
    Query query() const;
    operator Query() const { return query(); }

private:
    std::string table_;
    std::vector<Assign> set_;
    std::optional<Expr> where_;
};
inline Update update(std::string_view table) { return Update(table); }

class Delete {
public:
    explicit Delete(std::string_view table) : table_(table) {}
    Delete& where(Expr e) {
        where_ = std::move(e);
        return *this;
    }
    Query query() const;
    operator Query() const { return query(); }

private:
    std::string table_;
    std::optional<Expr> where_;
};
inline Delete delete_from(std::string_view table) { return Delete(table); }

}  // namespace client_core::sql
