#include "tessaline/table_model.hpp"

#include "tessaline/text_units.hpp"

#include <QHash>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>

namespace tessaline::MarkdownStyler {

namespace {

// The user-perceived characters of a text, each as a view.
std::vector<QStringView> graphemes(QStringView text) {
    std::vector<QStringView> out;
    if (text.isEmpty()) return out;
    // ASCII without a CR (the one ASCII unit that pairs) is a user-perceived character per unit.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80 && c != u'\r'; })) {
        out.reserve(std::size_t(text.size()));
        for (qsizetype i = 0; i < text.size(); ++i) out.push_back(text.mid(i, 1));
        return out;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype start = 0;
    for (qsizetype b = finder.toNextBoundary(); b != -1; b = finder.toNextBoundary()) {
        out.push_back(text.mid(start, b - start));
        start = b;
    }
    return out;
}

bool isLineBreakChar(char16_t u) {
    return isLineTerminator(u) || u == 0x0B || u == 0x0C;
}

}  // namespace

std::vector<QString> tableCells(QStringView line) {
    std::vector<QStringView> chars = graphemes(trimmedHorizontal(line));
    std::size_t begin = 0, end = chars.size();
    if (begin < end && chars[begin] == u"|") ++begin;
    if (begin < end && chars[end - 1] == u"|" && !(end - 1 > begin && chars[end - 2] == u"\\")) --end;
    std::vector<QString> cells;
    QString cell;
    bool escape = false;
    for (std::size_t i = begin; i < end; ++i) {
        const QStringView c = chars[i];
        if (escape) {
            if (c != u"|") cell += u'\\';
            cell += c;
            escape = false;
        } else if (c == u"\\") {
            if (i + 1 == end)
                cell += c;
            else
                escape = true;
        } else if (c == u"|") {
            cells.push_back(trimmedHorizontal(cell).toString());
            cell.clear();
        } else {
            cell += c;
        }
    }
    cells.push_back(trimmedHorizontal(cell).toString());
    return cells;
}

std::vector<TableAlignment> tableAlignments(QStringView line) {
    std::vector<TableAlignment> out;
    for (const QString& cell : tableCells(line)) {
        const QStringView c = trimmedHorizontal(cell);
        const bool starts = c.startsWith(u':'), ends = c.endsWith(u':');
        out.push_back(starts && ends ? TableAlignment::Center
                      : ends         ? TableAlignment::Right
                                     : TableAlignment::Left);
    }
    return out;
}

std::optional<ParsedTable> parseTable(QStringView source) {
    std::vector<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= source.size(); ++i) {
        if (i == source.size() || isLineBreakChar(source[i].unicode())) {
            const QStringView piece = source.mid(start, i - start);
            if (!trimmedHorizontal(piece).isEmpty()) lines.push_back(piece);
            start = i + 1;
        }
    }
    if (lines.size() < 2) return std::nullopt;
    ParsedTable table;
    table.header = tableCells(lines[0]);
    table.alignments = tableAlignments(lines[1]);
    const std::size_t columns = std::max(table.header.size(), table.alignments.size());
    table.header = padded(std::move(table.header), columns, QString());
    table.alignments = padded(std::move(table.alignments), columns, TableAlignment::Left);
    for (std::size_t i = 2; i < lines.size(); ++i)
        table.rows.push_back(padded(tableCells(lines[i]), columns, QString()));
    return table;
}

namespace {

struct TableMemo {
    std::mutex lock;
    QHash<QString, CachedTable> map;
    std::deque<QString> order;
    std::size_t bytes = 0;  // what the entries hold: their sources and cells
    std::atomic<std::size_t> misses{0};
};

TableMemo& memo() {
    static TableMemo m;
    return m;
}

constexpr std::size_t kTableMemoLimit = 8192;
// Besides the count, the entries hold at most this much: each key typed into a table makes an entry holding
// its whole source, so a count alone lets a long table fill memory.
constexpr std::size_t kTableMemoBytes = 2 * 1024 * 1024;

std::size_t entryBytes(const QString& source, const CachedTable& cached) {
    std::size_t cells = 0;
    if (cached.table) {
        for (const QString& cell : cached.table->header) cells += 32 + std::size_t(cell.size()) * sizeof(QChar);
        for (const auto& row : cached.table->rows)
            for (const QString& cell : row) cells += 32 + std::size_t(cell.size()) * sizeof(QChar);
    }
    return 64 + std::size_t(source.size()) * sizeof(QChar) + cells;
}

}  // namespace

std::size_t parsedTableCacheMisses() {
    return memo().misses.load();
}

CachedTable cachedParsedTable(const QString& source) {
    TableMemo& m = memo();
    {
        std::lock_guard guard(m.lock);
        auto it = m.map.constFind(source);
        if (it != m.map.constEnd()) return *it;
    }
    CachedTable fresh{parseTable(source), std::int64_t(qHash(QStringLiteral("table-overlay-v1") + source,
                                                             QHashSeed::globalSeed()))};
    m.misses.fetch_add(1);
    std::lock_guard guard(m.lock);
    auto it = m.map.constFind(source);
    if (it != m.map.constEnd()) return *it;
    const std::size_t bytes = entryBytes(source, fresh);
    if (bytes > kTableMemoBytes / 8) return fresh;  // a table this long would crowd out the rest
    m.map.insert(source, fresh);
    m.order.push_back(source);
    m.bytes += bytes;
    while (m.order.size() > kTableMemoLimit || m.bytes > kTableMemoBytes) {
        const auto oldest = m.map.constFind(m.order.front());
        m.bytes -= entryBytes(oldest.key(), oldest.value());
        m.map.erase(oldest);
        m.order.pop_front();
    }
    return fresh;
}

}  // namespace tessaline::MarkdownStyler
