// Pipe tables: the source text of a table token to its header, column alignments and rows, all cut or padded
// to one column count; and a process-wide memo of these parses with a signature per source.
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

namespace tessaline::MarkdownStyler {

enum class TableAlignment { Left, Center, Right };

struct ParsedTable {
    std::vector<QString> header;
    std::vector<TableAlignment> alignments;
    std::vector<std::vector<QString>> rows;
    friend bool operator==(const ParsedTable&, const ParsedTable&) = default;
};

struct CachedTable {
    std::optional<ParsedTable> table;
    std::int64_t signature = 0;
};

std::optional<ParsedTable> parseTable(QStringView source);
std::vector<QString> tableCells(QStringView line);
std::vector<TableAlignment> tableAlignments(QStringView line);
CachedTable cachedParsedTable(const QString& source);
// How many sources the memo parsed afresh (for tests of its memo).
std::size_t parsedTableCacheMisses();

template <typename T>
std::vector<T> padded(std::vector<T> values, std::size_t count, const T& fill) {
    values.resize(count, fill);
    return values;
}

}  // namespace tessaline::MarkdownStyler
