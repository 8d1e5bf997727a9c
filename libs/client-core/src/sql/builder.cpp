#include "sql/builder.hpp"

#include "utils/ids.hpp"

namespace client_core::sql {
namespace {

// Joins pieces into one text (also keeps GCC 12 from a false -Wrestrict on "lit" + std::string).
std::string cat(std::initializer_list<std::string_view> pieces) {
    std::size_t n = 0;
    for (auto p : pieces) n += p.size();
    std::string out;
    out.reserve(n);
    for (auto p : pieces) out.append(p);
    return out;
}

Expr compare(Col c, const std::string& op, Value v) {
    Fragment f{cat({"(", c.qualified(), op, "?)"}), {}};
    f.binds.push_back(std::move(v));
    return Expr::raw(std::move(f));
}

Expr compare(Col a, const std::string& op, Col b) { return Expr::raw({cat({"(", a.qualified(), op, b.qualified(), ")"}), {}}); }

Expr connect(Expr a, std::string_view connective, Expr b) {
    Fragment f{"(", {}};
    f.append(a.fragment());
    f.append(connective);
    f.append(b.fragment());
    f.append(")");
    return Expr::raw(std::move(f));
}

std::string placeholders(std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        if (i) out += ", ";
        out += "?";
    }
    return out;
}

void append_assignments(Fragment& f, const std::vector<Assign>& set) {
    for (std::size_t i = 0; i < set.size(); ++i) {
        if (i) f.append(", ");
        f.append(set[i].f);
    }
}

}  // namespace

std::string quote(std::string_view name) {
    std::string out = "`";
    for (char c : name) {
        if (c == '`') out += '`';
        out += c;
    }
    out += '`';
    return out;
}

std::string Col::qualified() const { return quote(table) + "." + quote(column); }

void Fragment::append(const Fragment& other) {
    text += other.text;
    binds.insert(binds.end(), other.binds.begin(), other.binds.end());
}

Expr operator&&(Expr a, Expr b) { return connect(std::move(a), " AND ", std::move(b)); }
Expr operator||(Expr a, Expr b) { return connect(std::move(a), " OR ", std::move(b)); }
Expr operator!(Expr a) {
    Fragment f{" NOT (", {}};
    f.append(a.fragment());
    f.append(")");
    return Expr::raw(std::move(f));
}

Expr eq(Col c, Value v) { return compare(c, " = ", std::move(v)); }
Expr ne(Col c, Value v) { return compare(c, " != ", std::move(v)); }
Expr lt(Col c, Value v) { return compare(c, " < ", std::move(v)); }
Expr le(Col c, Value v) { return compare(c, " <= ", std::move(v)); }
Expr ge(Col c, Value v) { return compare(c, " >= ", std::move(v)); }
Expr gt(Col c, Value v) { return compare(c, " > ", std::move(v)); }
Expr eq(Col a, Col b) { return compare(a, " = ", b); }
Expr ne(Col a, Col b) { return compare(a, " != ", b); }
Expr is_null(Col c) { return Expr::raw({cat({"(", c.qualified(), " IS NULL)"}), {}}); }
Expr is_not_null(Col c) { return Expr::raw({cat({"(", c.qualified(), " IS NOT NULL)"}), {}}); }

Expr in(Col c, std::vector<Value> values) {
    if (values.empty()) return Expr::raw({"(1=0)", {}});
    Fragment f{cat({"(", c.qualified(), " IN (", placeholders(values.size()), "))"}), std::move(values)};
    return Expr::raw(std::move(f));
}

Expr in_spellings(Col c, std::string_view id) {
    auto s = utils::ids::spellings(id);
    return in(c, {Value(std::move(s[0])), Value(std::move(s[1])), Value(std::move(s[2]))});
}

Expr in(Col c, const Select& sub) {
    Fragment f{cat({"(", c.qualified(), " IN ("}), {}};
    f.append(sub.fragment());
    f.append("))");
    return Expr::raw(std::move(f));
}

Expr exists(const Select& sub) {
    Fragment f{"EXISTS (", {}};
    f.append(sub.fragment());
    f.append(")");
    return Expr::raw(std::move(f));
}

Expr all_of(std::vector<Expr> parts) {
    Expr acc = std::move(parts.at(0));
    for (std::size_t i = 1; i < parts.size(); ++i) acc = std::move(acc) && std::move(parts[i]);
    return acc;
}

Item count_star() { return Item(Fragment{"COUNT(*)", {}}); }
Item max_of(Col c) { return Item(Fragment{"max(" + c.qualified() + ")", {}}); }
Item exists_item(const Select& sub) { return Item(exists(sub).fragment()); }

Fragment Select::fragment() const {
    Fragment f{"SELECT ", {}};
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (i) f.append(", ");
        f.append(items_[i].f);
    }
    if (table_) f.append(" FROM " + quote(*table_));
    if (where_) {
        f.append(" WHERE ");
        f.append(where_->fragment());
    }
    if (group_) f.append(" GROUP BY " + group_->qualified());
    if (!order_.empty()) {
        f.append(" ORDER BY ");
        for (std::size_t i = 0; i < order_.size(); ++i) {
            if (i) f.append(", ");
            f.append(order_[i].col.qualified() + (order_[i].descending ? " DESC" : " ASC"));
        }
    }
    if (limit_) {
        f.append(" LIMIT ?");
        f.binds.emplace_back(*limit_);
    }
    return f;
}

Query Select::query() const {
    Fragment f = fragment();
    return {std::move(f.text), std::move(f.binds)};
}

Assign set(std::string_view column, Value v) {
    Fragment f{quote(column) + " = ?", {}};
    f.binds.push_back(std::move(v));
    return {std::move(f)};
}

std::optional<Assign> set_if(std::string_view column, std::optional<Value> v) {
    if (!v) return std::nullopt;
    return set(column, std::move(*v));
}

Assign set_excluded(std::string_view column) { return {{quote(column) + " = excluded." + quote(column), {}}}; }

Assign set_increment(Col c, Value amount) {
    Fragment f{c.bare() + " = (" + c.qualified() + " + ?)", {}};
    f.binds.push_back(std::move(amount));
    return {std::move(f)};
}

Insert& Insert::on_conflict(std::vector<std::string_view> target, std::vector<std::optional<Assign>> assignments) {
    conflict_target_ = std::move(target);
    conflict_set_.clear();
    for (auto& a : assignments)
        if (a) conflict_set_.push_back(std::move(*a));
    return *this;
}

Query Insert::query() const {
    if (rows_.empty()) return {"SELECT 1 FROM " + quote(table_) + " WHERE 1=0", {}};
    Fragment f;
    switch (verb_) {
        case Verb::Insert: f.append("INSERT"); break;
        case Verb::InsertOrIgnore: f.append("INSERT OR IGNORE"); break;
        case Verb::Replace: f.append("REPLACE"); break;
    }
    f.append(" INTO " + quote(table_));
    const InsertRow& head = rows_.front();
    if (head.empty() && rows_.size() == 1) {
        f.append(" DEFAULT VALUES");
    } else {
        f.append(" (");
        for (std::size_t i = 0; i < head.size(); ++i) {
            if (i) f.append(", ");
            f.append(quote(head[i].column));
        }
        f.append(") VALUES ");
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            const InsertRow& row = rows_[r];
            if (row.size() != head.size())
                throw Error("every row of an insert must write the same columns as the first");
            if (r) f.append(", ");
            f.append(cat({"(", placeholders(row.size()), ")"}));
            for (std::size_t i = 0; i < row.size(); ++i) {
                if (row[i].column != head[i].column)
                    throw Error("every row of an insert must write the same columns as the first");
                f.binds.push_back(row[i].value);
            }
        }
    }
    if (conflict_target_) {
        f.append(" ON CONFLICT (");
        for (std::size_t i = 0; i < conflict_target_->size(); ++i) {
            if (i) f.append(", ");
            f.append(quote((*conflict_target_)[i]));
        }
        f.append(")");
        if (conflict_set_.empty()) {
            f.append(" DO NOTHING");
        } else {
            f.append(" DO UPDATE SET ");
            append_assignments(f, conflict_set_);
        }
    }
    return {std::move(f.text), std::move(f.binds)};
}

Update& Update::set(std::vector<std::optional<Assign>> assignments) {
    for (auto& a : assignments)
        if (a) set_.push_back(std::move(*a));
    return *this;
}

Query Update::query() const {
    if (set_.empty()) throw Error("an update needs at least one assignment");
    Fragment f{"UPDATE " + quote(table_) + " SET ", {}};
    append_assignments(f, set_);
    if (where_) {
        f.append(" WHERE ");
        f.append(where_->fragment());
    }
    return {std::move(f.text), std::move(f.binds)};
}

Query Delete::query() const {
    Fragment f{"DELETE FROM " + quote(table_), {}};
    if (where_) {
        f.append(" WHERE ");
        f.append(where_->fragment());
    }
    return {std::move(f.text), std::move(f.binds)};
}

}  // namespace client_core::sql
