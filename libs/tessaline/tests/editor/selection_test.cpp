// Selection handling: what a caret move restyles and announces, spelling at the caret, and the caret rules
// of heading markers in the leading margin.
#include "editor_session.hpp"

namespace tessaline {
namespace {

using test::Session;

EditorConfiguration busConfiguration() {
    EditorConfiguration c = test::defaultConfiguration();
    c.bus.selectionBoldDidChange = QStringLiteral("test.selection.bold");
    return c;
}

TEST(EditorSelection, CaretIntoBoldShowsMarkersAndPostsBold) {
    Session s(busConfiguration());
    s.load(QStringLiteral("plain |words\n\n**strong** end"));
    std::vector<bool> posted;
    QObject context;
    EditorBus::shared().subscribe(QStringLiteral("test.selection.bold"), &context,
                                  [&](const EditorNotification& n) {
                                      posted.push_back(n.userInfo.value(QStringLiteral("isBold")).toBool());
                                  });
    const auto before = s.coordinator.restyleCount();
    s.buffer.setSelection({16, 0});
    EXPECT_GT(s.coordinator.restyleCount(), before);
    const auto& scope = s.coordinator.lastRestyleScope();
    EXPECT_TRUE(
        std::any_of(scope.begin(), scope.end(), [](Range r) { return r.location <= 14 && r.end() >= 24; }));
    s.buffer.setSelection({2, 0});
    EXPECT_EQ(posted, (std::vector<bool>{true, false}));
}

TEST(EditorSelection, DragRestylesOnlyAfterRelease) {
    Session s;
    s.load(QStringLiteral("|one **two**\n\nthree *four*\n\nfive"));
    const auto before = s.coordinator.restyleCount();
    s.coordinator.setCurrentInput(InputKind::MouseDragged);
    for (qsizetype at = 1; at < 25; ++at) s.buffer.setSelection({0, at});
    EXPECT_EQ(s.coordinator.restyleCount(), before);
    s.coordinator.setCurrentInput(InputKind::MouseUp);
    s.buffer.setSelection({0, 25});
    EXPECT_GT(s.coordinator.restyleCount(), before);
}

TEST(EditorSelection, SpellingOffInsideCodeAndBackOutside) {
    Session s;
    s.load(QStringLiteral("|say `code` and [link](x) end"));
    s.view.spelling.clear();
    s.buffer.setSelection({7, 0});
    ASSERT_EQ(s.view.spelling.size(), 1u);
    EXPECT_FALSE(s.view.spelling.back().continuousSpellChecking);
    s.buffer.setSelection({8, 0});  // still inside: nothing sent
    EXPECT_EQ(s.view.spelling.size(), 1u);
    s.buffer.setSelection({1, 0});
    ASSERT_EQ(s.view.spelling.size(), 2u);
    EXPECT_TRUE(s.view.spelling.back().continuousSpellChecking);
    EXPECT_FALSE(s.view.spelling.back().automaticDashSubstitution);
    s.buffer.setSelection({25, 0});  // right after the link's ")" is outside it
    EXPECT_EQ(s.view.spelling.size(), 2u);
}

TEST(EditorSelection, ClickIntoFormulaSelectsItsSource) {
    Session s;
    s.load(QStringLiteral("|text $x^2$ more"));
    s.coordinator.setCurrentInput(InputKind::MouseUp);
    s.buffer.setSelection({7, 0});
    EXPECT_EQ(s.buffer.selection(), (Range{6, 3}));
}

TEST(EditorSelection, TypingInWikiLinkPublishesItsState) {
    Session s;
    std::optional<InlineSelectionState> state;
    s.coordinator.onInlineSelectionChange = [&](const auto& st) { state = st; };
    s.load(QStringLiteral("see [[Pla|]] x"));
    s.typeText(QStringLiteral("n"));
    Session::drain();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->kind, InlineSelectionState::Kind::WikiLink);
    EXPECT_EQ(state->selection.placeholder, QStringLiteral("[[Plan]]"));
    EXPECT_TRUE(s.coordinator.isWikiLinkActive);
    s.coordinator.setCurrentInput(InputKind::MouseUp);
    s.buffer.setSelection({1, 0});
    Session::drain();
    EXPECT_FALSE(state);
}

TEST(EditorSelection, TheInlineCaretRectFollowsTheEditedConstruct) {
    Session s;
    std::vector<QRectF> reported;
    s.coordinator.onCaretRectChange = [&](const QRectF& r) { reported.push_back(r); };
    s.load(QStringLiteral("see [[Pla|]] x"));
    s.typeText(QStringLiteral("n"));
    Session::drain();
    reported.clear();
    // A scroll while the wiki link is edited: its whole span "[[Plan]]", on the next turn.
    s.coordinator.reportInlineCaretRect();
    EXPECT_TRUE(reported.empty());
    Session::drain();
    EXPECT_EQ(reported, (std::vector<QRectF>{QRectF(7.0 * 4, 0, 7.0 * 8, 14)}));
    // Out of it: nothing is edited, nothing is reported, and the rectangle is the selection's.
    s.coordinator.setCurrentInput(InputKind::MouseUp);
    s.buffer.setSelection({1, 0});
    Session::drain();
    reported.clear();
    s.coordinator.reportInlineCaretRect();
    Session::drain();
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(s.coordinator.inlineCaretRect(), QRectF(7.0, 0, 0, 14));
}

// ---- Heading markers in the leading margin ----

EditorConfiguration marginConfiguration() {
    EditorConfiguration c = test::defaultConfiguration();
    c.markdown.headings.markerPlacement = HeadingStyle::MarkerPlacement::LeadingMargin;
    c.markdown.textInsets.horizontal = 80;
    return c;
}

struct MarginFixture {
    Session s{marginConfiguration()};
    Range marker;
    explicit MarginFixture(const QString& text = QStringLiteral("para\n## Title\nend")) {
        s.load(text + u'|');
        const qsizetype hash = s.buffer.text().indexOf(QLatin1String("##"));
        const auto m = s.coordinator.headingMarginMarkerRange(hash);
        if (m) marker = *m;
    }
};

TEST(EditorSelection, MarginMarkerRules) {
    {
        MarginFixture f;
        ASSERT_GT(f.marker.length, 0) << "the styling pass put no margin marker";
        f.s.coordinator.setCurrentInput(InputKind::MouseDown);
        f.s.buffer.setSelection({f.marker.location, 0});
        EXPECT_EQ(f.s.buffer.selection().location, f.marker.end())
            << "a click on the marker lands before the title";
    }
    {
        MarginFixture f;
        f.s.buffer.setSelection({4, 0});
        f.s.command(QStringLiteral("moveRight"));
        EXPECT_EQ(f.s.buffer.selection().location, f.marker.end()) << "right arrow skips the marker";
        f.s.command(QStringLiteral("moveLeft"));
        EXPECT_EQ(f.s.buffer.selection().location, 4) << "left arrow leaves the heading line";
    }
    {
        MarginFixture f;
        f.s.buffer.setSelection({f.marker.end(), 0});
        EXPECT_TRUE(f.s.command(QStringLiteral("deleteBackward")));
        EXPECT_EQ(f.s.buffer.text(), QStringLiteral("para\n") +
                                         QStringLiteral("## Title").mid(f.marker.length) +
                                         QStringLiteral("\nend"));
        EXPECT_EQ(f.s.buffer.selection().location, 5);
        f.s.buffer.undo();
        EXPECT_EQ(f.s.buffer.text(), QStringLiteral("para\n## Title\nend"));
    }
    {
        MarginFixture f;
        f.s.buffer.setSelection({f.marker.end(), 0});
        EXPECT_TRUE(f.s.command(QStringLiteral("insertNewline")));
        EXPECT_EQ(f.s.buffer.text(), QStringLiteral("para\n\n## Title\nend"));
        EXPECT_EQ(f.s.buffer.selection().location, f.marker.end() + 1);
    }
    {
        MarginFixture f(QStringLiteral("## Title\nend"));
        f.s.buffer.setSelection({f.marker.end(), 0});
        f.s.command(QStringLiteral("moveLeft"));
        EXPECT_EQ(f.s.buffer.selection().location, f.marker.end()) << "on the first line the caret stays";
    }
    {
        MarginFixture f;
        f.s.buffer.setSelection({4, 3});  // a selection across the marker is left alone
        EXPECT_EQ(f.s.buffer.selection(), (Range{4, 3}));
    }
}

TEST(EditorSelection, InlineMarkersTakeTheCaret) {
    Session s;
    s.load(QStringLiteral("para\n## Title|"));
    s.coordinator.setCurrentInput(InputKind::MouseDown);
    s.buffer.setSelection({6, 0});
    EXPECT_EQ(s.buffer.selection().location, 6);
    EXPECT_FALSE(s.coordinator.doCommand(QStringLiteral("deleteBackward")));
}

}  // namespace
}  // namespace tessaline
