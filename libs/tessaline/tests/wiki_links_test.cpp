// Wiki links: storage and display forms, the metadata map and the incremental update.
#include "tessaline/wiki_links.hpp"

#include <gtest/gtest.h>

namespace tessaline {
namespace {

using W = WikiLinkService;

TEST(WikiLinks, StorageToDisplay) {
    struct Case {
        const char16_t* storage;
        const char16_t* display;
        W::RangeKey key;
        std::optional<QString> id;
        Range storageRange;
    };
    const Case cases[] = {
        {u"See [[Alpha|q5]].", u"See [[Alpha]].", {4, 9}, QStringLiteral("q5"), {4, 12}},
        {u"![[pic|a1]]", u"![[pic]]", {0, 8}, QStringLiteral("a1"), {0, 11}},
        {u"[[Alpha]]", u"[[Alpha]]", {0, 9}, std::nullopt, {0, 9}},
        {u"[[a|b|c]]", u"[[a]]", {0, 5}, QStringLiteral("b|c"), {0, 9}},
    };
    for (const auto& c : cases) {
        const auto [display, map] = W::makeDisplayState(QString::fromUtf16(c.storage));
        EXPECT_EQ(display, QString::fromUtf16(c.display));
        ASSERT_EQ(map.size(), 1);
        ASSERT_TRUE(map.contains(c.key)) << display.toStdString();
        EXPECT_EQ(map[c.key].id, c.id);
        EXPECT_EQ(map[c.key].storageRange, c.storageRange);
    }
}

TEST(WikiLinks, NameLookup) {
    QStringList asked;
    auto lookup = [&](const QString& answer) {
        return [&, answer](const QString& id) -> std::optional<QString> {
            asked << id;
            return answer;
        };
    };
    EXPECT_EQ(W::makeDisplayState(QStringLiteral("[[Alpha|q5]]"), lookup(QStringLiteral("Beta"))).first,
              QStringLiteral("[[Beta]]"));
    EXPECT_EQ(W::makeDisplayState(QStringLiteral("[[Alpha|q5]]"), lookup(QString())).first,
              QStringLiteral("[[Alpha]]"));
    EXPECT_EQ(W::makeDisplayState(QStringLiteral("[[Alpha|q5]]"), lookup(QStringLiteral("B]"))).first,
              QStringLiteral("[[Alpha]]"));
    asked.clear();
    W::makeDisplayState(QStringLiteral("[[a|b|c]]"), lookup(QStringLiteral("x")));
    EXPECT_EQ(asked, QStringList{QStringLiteral("b")});
}

TEST(WikiLinks, DisplayToStorage) {
    W::Metadata existing;
    existing.insert(W::RangeKey(4, 9), {QStringLiteral("q5"), {4, 12}});
    EXPECT_EQ(W::makeStorageState(QStringLiteral("See [[Alpha]]."), existing).first,
              QStringLiteral("See [[Alpha|q5]]."));
    const auto plain = W::makeStorageState(QStringLiteral("no links"), existing);
    EXPECT_EQ(plain.first, QStringLiteral("no links"));
    EXPECT_TRUE(plain.second.isEmpty());
    EXPECT_EQ(W::makeStorageState(QStringLiteral("[[x]y]]"), {}).second.size(), 0);
    EXPECT_EQ(W::makeStorageState(QStringLiteral("[[x\n]]"), {}).second.size(), 0);
    // The identifier the displayed name carries wins over the map.
    const auto attr = [](qsizetype i) -> std::optional<QString> {
        return i == 7 ? std::optional<QString>(QStringLiteral("zz")) : std::nullopt;
    };
    EXPECT_EQ(W::makeStorageState(QStringLiteral("See ![[Alpha]]"), {}, attr).first,
              QStringLiteral("See ![[Alpha|zz]]"));
}

TEST(WikiLinks, IncrementalUpdate) {
    const auto [display1, map1] = W::makeDisplayState(QStringLiteral("ab [[Alpha|q5]]"));
    EXPECT_EQ(W::updatedStorageState(QStringLiteral("abX [[Alpha]]"), {2, 1}, 1,
                                     QStringLiteral("ab [[Alpha|q5]]"), map1),
              std::nullopt);
    const auto [display2, map2] = W::makeDisplayState(QStringLiteral("abcdef [[Alpha|q5]]"));
    const auto updated = W::updatedStorageState(QStringLiteral("aXbcdef [[Alpha]]"), {1, 1}, 1,
                                                QStringLiteral("abcdef [[Alpha|q5]]"), map2);
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->first, QStringLiteral("aXbcdef [[Alpha|q5]]"));
    ASSERT_TRUE(updated->second.contains(W::RangeKey(8, 9)));
    EXPECT_EQ(updated->second[W::RangeKey(8, 9)].storageRange, (Range{8, 12}));
    EXPECT_EQ(W::updatedStorageState(QStringLiteral("x"), {0, 1}, std::numeric_limits<qsizetype>::min(),
                                     QString(), {}),
              std::nullopt);
    EXPECT_EQ(W::updatedStorageState(QString(5000, u'x'), {0, 5000}, 5000, QString(), {}), std::nullopt);
}

TEST(WikiLinks, InsertingAChosenLink) {
    const auto [display, id] = W::displayFragmentAndID(QStringLiteral("[[Alpha|q5]]"));
    EXPECT_EQ(display, QStringLiteral("[[Alpha]]"));
    EXPECT_EQ(id, QStringLiteral("q5"));
    EXPECT_EQ(W::caretRangeAfterReplacing({10, 0}, QStringLiteral("[[Alpha|q5]]")), (Range{19, 0}));
    EXPECT_EQ(W::resolveIdentifier(QVariant(QStringLiteral("raw")), {}, 0), QStringLiteral("raw"));
    EXPECT_EQ(W::resolveIdentifier(QVariant(3), {}, 0), std::nullopt);
}

}  // namespace
}  // namespace tessaline
