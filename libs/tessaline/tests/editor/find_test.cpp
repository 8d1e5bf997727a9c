// Find and replace over the bus: matching, paint, scrolling, replacements as undo steps.
#include "editor_session.hpp"

namespace tessaline {
namespace {

using test::Session;

EditorConfiguration findConfiguration() {
    EditorConfiguration c = test::defaultConfiguration();
    c.bus.findQuery = QStringLiteral("test.find.query");
    c.bus.findResults = QStringLiteral("test.find.results");
    c.bus.replaceCurrent = QStringLiteral("test.find.replace");
    c.bus.replaceAll = QStringLiteral("test.find.replaceAll");
    c.bus.findClearHighlights = QStringLiteral("test.find.clear");
    return c;
}

struct FindSession {
    Session s{findConfiguration()};
    std::vector<qsizetype> counts;
    QObject context;
    explicit FindSession(const QString& text) {
        s.load(text);
        EditorBus::shared().subscribe(QStringLiteral("test.find.results"), &context, [this](const auto& n) {
            counts.push_back(n.userInfo.value(QStringLiteral("count")).toLongLong());
        });
    }
    void post(const QString& name, const QVariantMap& info = {}) { EditorBus::shared().post(name, info); }
    std::vector<Range> painted() const {
        std::vector<Range> out;
        s.buffer.attributes().forEachRun({0, s.buffer.length()},
                                         [&](Range r, std::uint32_t, const TextAttributes& a) {
                                             if (a.count(AttributeKey::FindHighlight)) out.push_back(r);
                                         });
        return out;
    }
};

TEST(EditorFind, MatchesIgnoreCaseAndAccentsAndNeverOverlap) {
    using C = NativeTextViewCoordinator;
    EXPECT_EQ(C::findMatches(QStringLiteral("aa"), QStringLiteral("aaaa")),
              (std::vector<Range>{{0, 2}, {2, 2}}));
    EXPECT_EQ(C::findMatches(QStringLiteral("cafe"), QStringLiteral("Un CAFÉ, un café")),
              (std::vector<Range>{{3, 4}, {12, 4}}));
    EXPECT_TRUE(C::findMatches(QString(), QStringLiteral("abc")).empty());
    // UTF-16 offsets past characters outside the Basic Multilingual Plane.
    EXPECT_EQ(C::findMatches(QStringLiteral("x"), QStringLiteral("\U0001F600x")),
              (std::vector<Range>{{2, 1}}));
}

TEST(EditorFind, QueryPaintsScrollsAndCounts) {
    FindSession f(QStringLiteral("one two one two one|"));
    f.post(QStringLiteral("test.find.query"),
           {{QStringLiteral("query"), QStringLiteral("one")}, {QStringLiteral("currentIndex"), 7}});
    EXPECT_EQ(f.counts, (std::vector<qsizetype>{3}));
    EXPECT_EQ(f.painted(), (std::vector<Range>{{0, 3}, {8, 3}, {16, 3}}));
    ASSERT_FALSE(f.s.view.scrolledTo.empty());
    EXPECT_EQ(f.s.view.scrolledTo.back(), (Range{16, 3}));  // 7 of 3: the last is current
    f.post(QStringLiteral("test.find.query"),
           {{QStringLiteral("query"), QStringLiteral("one")}, {QStringLiteral("currentIndex"), -4}});
    EXPECT_EQ(f.s.view.scrolledTo.back(), (Range{0, 3}));
    f.post(QStringLiteral("test.find.query"), {{QStringLiteral("query"), QString()}});
    EXPECT_TRUE(f.painted().empty());
    EXPECT_EQ(f.counts.back(), 0);
}

TEST(EditorFind, RequestsWithMissingKeysOrOffScreenAreIgnored) {
    FindSession f(QStringLiteral("one|"));
    f.post(QStringLiteral("test.find.query"), {{QStringLiteral("query"), 5}});
    f.s.view.inWindow = false;
    f.post(QStringLiteral("test.find.query"), {{QStringLiteral("query"), QStringLiteral("one")}});
    EXPECT_TRUE(f.counts.empty());
}

TEST(EditorFind, ReplaceCurrentKeepsTheIndex) {
    FindSession f(QStringLiteral("a1 a2 a3|"));
    f.post(QStringLiteral("test.find.replace"), {{QStringLiteral("query"), QStringLiteral("a")},
                                                 {QStringLiteral("replacement"), QStringLiteral("b")},
                                                 {QStringLiteral("currentIndex"), 1}});
    EXPECT_EQ(f.s.buffer.text(), QStringLiteral("a1 b2 a3"));
    EXPECT_EQ(f.counts, (std::vector<qsizetype>{2}));
    EXPECT_EQ(f.s.view.scrolledTo.back(), (Range{6, 1}));  // the one that was third is current
    EXPECT_EQ(f.s.buffer.undoStack()->undoText(), QStringLiteral("Replace"));
}

TEST(EditorFind, ReplaceAllIsOneUndoStep) {
    FindSession f(QStringLiteral("a b a b a|"));
    f.post(QStringLiteral("test.find.replaceAll"), {{QStringLiteral("query"), QStringLiteral("a")},
                                                    {QStringLiteral("replacement"), QStringLiteral("aa")}});
    EXPECT_EQ(f.s.buffer.text(), QStringLiteral("aa b aa b aa"));
    EXPECT_EQ(f.counts, (std::vector<qsizetype>{6}));
    EXPECT_EQ(f.s.buffer.undoStack()->count(), 1);
    EXPECT_EQ(f.s.buffer.undoStack()->undoText(), QStringLiteral("Replace All"));
    f.s.buffer.undo();
    EXPECT_EQ(f.s.buffer.text(), QStringLiteral("a b a b a"));
}

TEST(EditorFind, ReplaceAllWithNothingDeletesInOneStep) {
    FindSession f(QStringLiteral("xaxbx|"));
    f.post(QStringLiteral("test.find.replaceAll"),
           {{QStringLiteral("query"), QStringLiteral("x")}, {QStringLiteral("replacement"), QString()}});
    EXPECT_EQ(f.s.buffer.text(), QStringLiteral("ab"));
    f.s.buffer.undo();
    EXPECT_EQ(f.s.buffer.text(), QStringLiteral("xaxbx"));
}

TEST(EditorFind, ReadOnlyEditorDoesNotReplace) {
    FindSession f(QStringLiteral("a a|"));
    f.s.buffer.setEditable(false);
    f.post(QStringLiteral("test.find.replaceAll"), {{QStringLiteral("query"), QStringLiteral("a")},
                                                    {QStringLiteral("replacement"), QStringLiteral("b")}});
    EXPECT_EQ(f.s.buffer.text(), QStringLiteral("a a"));
    EXPECT_TRUE(f.counts.empty());
}

TEST(EditorFind, ClearingGivesBackTheStyledBackground) {
    FindSession f(QStringLiteral("|see ==marked== text"));
    const auto before = test::units(f.s.buffer.attributes());
    f.post(QStringLiteral("test.find.query"), {{QStringLiteral("query"), QStringLiteral("marked")}});
    EXPECT_NE(test::units(f.s.buffer.attributes()), before);
    f.post(QStringLiteral("test.find.clear"));
    EXPECT_EQ(test::units(f.s.buffer.attributes()), before);
}

}  // namespace
}  // namespace tessaline
