// Table model: cells, escapes, alignments, column counts and the memo.
#include "tessaline/table_model.hpp"

#include <QStringList>

#include <gtest/gtest.h>

namespace tessaline {
namespace {

using namespace MarkdownStyler;

std::string cells(const char16_t* line) {
    QStringList out;
    for (const QString& c : tableCells(QString::fromUtf16(line))) out << u'«' + c + u'»';
    return out.join(u' ').toStdString();
}

TEST(TableModel, Cells) {
    struct Case {
        const char16_t* line;
        const char* cells;
    };
    const Case cases[] = {
        {u"| a | b |", "«a» «b»"},
        {u"a | b", "«a» «b»"},
        {u"| a \\| b |", "«a | b»"},
        {u"| a \\x |", "«a \\x»"},
        {u"| a \\\\| b |", "«a \\\\» «b»"},
        {u"| a | b \\|", "«a» «b |»"},
        {u"|", "«»"},
        {u"||", "«»"},
        {u"   ", "«»"},
        {u"| e\u0301 |", "«e\u0301»"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cells(c.line), QString::fromUtf8(c.cells).toStdString())
            << QString::fromUtf16(c.line).toStdString();
}

TEST(TableModel, Alignments) {
    EXPECT_EQ(tableAlignments(u"| :-: | --: | :-- | --- | : | |"),
              (std::vector{TableAlignment::Center, TableAlignment::Right, TableAlignment::Left,
                           TableAlignment::Left, TableAlignment::Center, TableAlignment::Left}));
}

TEST(TableModel, ParsesTables) {
    EXPECT_EQ(parseTable(u"| a |"), std::nullopt);
    const auto bare = parseTable(u"| a |\n|---|");
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->rows.empty());
    const auto wide = parseTable(u"| a | b | c |\n|---|\n| 1 | 2 | 3 | 4 |\n  \t\n| x |\r\n");
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->header, (std::vector<QString>{"a", "b", "c"}));
    EXPECT_EQ(wide->alignments,
              (std::vector{TableAlignment::Left, TableAlignment::Left, TableAlignment::Left}));
    EXPECT_EQ(wide->rows, (std::vector<std::vector<QString>>{{"1", "2", "3"}, {"x", "", ""}}));
    const auto narrow = parseTable(u"| a |\n|---|:-:|");
    EXPECT_EQ(narrow->header, (std::vector<QString>{"a", ""}));
    EXPECT_EQ(padded(std::vector<int>{1, 2, 3}, 2, 0), (std::vector<int>{1, 2}));
}

TEST(TableModel, MemoKeepsTheNewestSources) {
    const QString first = QStringLiteral("| first |\n|---|");
    const std::size_t before = parsedTableCacheMisses();
    const CachedTable a = cachedParsedTable(first);
    const CachedTable b = cachedParsedTable(first);
    EXPECT_EQ(a.signature, b.signature);
    EXPECT_EQ(parsedTableCacheMisses(), before + 1);
    for (int i = 0; i < 8192; ++i) cachedParsedTable(QStringLiteral("| %1 |\n|---|").arg(i));
    const std::size_t filled = parsedTableCacheMisses();
    cachedParsedTable(first);
    EXPECT_EQ(parsedTableCacheMisses(), filled + 1);
    EXPECT_EQ(cachedParsedTable(QStringLiteral("one line")).table, std::nullopt);
}

// Each key typed into a table asks for the parse of its whole new source: the memo keeps what fits in its
// bytes, not 8192 copies of a long table.
TEST(TableModel, MemoIsBoundedByWhatItsSourcesHold) {
    const QString first = QStringLiteral("| bytes probe |\n|---|");
    cachedParsedTable(first);
    const QString rows = QStringLiteral("| cell | cell |\n").repeated(400);
    for (int i = 0; i < 300; ++i)  // about 10 MB of table sources, far fewer than 8192 of them
        cachedParsedTable(QStringLiteral("| %1 | b |\n|---|---|\n").arg(i) + rows);
    const std::size_t filled = parsedTableCacheMisses();
    cachedParsedTable(first);
    EXPECT_EQ(parsedTableCacheMisses(), filled + 1);  // pushed out by the long sources after it
}

}  // namespace
}  // namespace tessaline
