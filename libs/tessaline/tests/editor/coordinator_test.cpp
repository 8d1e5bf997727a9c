// The coordinator's lifecycle: bus requests, appearance, document loads, inline replacement, link names,
// caret context and Writing Tools' pure rules.
#include "editor_session.hpp"

namespace tessaline {
namespace {

using test::Session;

EditorConfiguration busConfiguration() {
    EditorConfiguration c = test::defaultConfiguration();
    c.bus.applyBoldRequest = QStringLiteral("test.bold");
    c.bus.applyHeadingRequest = QStringLiteral("test.heading");
    c.bus.applyLinkRequest = QStringLiteral("test.link");
    c.appearanceDidChangeNotification = QStringLiteral("test.appearance");
    return c;
}

TEST(EditorCoordinator, BoldRequestReachesEveryEditorOnce) {
    Session a(busConfiguration()), b(busConfiguration());
    a.coordinator.apply(busConfiguration());  // applying twice keeps one observer per name
    a.load(QStringLiteral("one wo|rd"));
    b.load(QStringLiteral("«two»"));
    EditorBus::shared().post(QStringLiteral("test.bold"));
    EXPECT_EQ(a.state(), QStringLiteral("one **wo|rd**"));
    EXPECT_EQ(b.state(), QStringLiteral("**«two»**"));
}

TEST(EditorCoordinator, HeadingRequestNeedsAnIntegerLevel) {
    Session s(busConfiguration());
    s.load(QStringLiteral("Ti|tle"));
    EditorBus::shared().post(QStringLiteral("test.heading"),
                             {{QStringLiteral("level"), QStringLiteral("2")}});
    EXPECT_EQ(s.buffer.text(), QStringLiteral("Title"));
    EditorBus::shared().post(QStringLiteral("test.heading"), {{QStringLiteral("level"), 2}});
    EXPECT_EQ(s.buffer.text(), QStringLiteral("## Title"));
}

TEST(EditorCoordinator, LinkRequestReadsTheURL) {
    Session s(busConfiguration());
    s.load(QStringLiteral("«word»"));
    EditorBus::shared().post(QStringLiteral("test.link"),
                             {{QStringLiteral("url"), QStringLiteral("notes.md")}});
    EXPECT_EQ(s.state(), QStringLiteral("[word](notes.md)|"));
}

TEST(EditorCoordinator, DroppedNamesAreNoLongerObserved) {
    Session s(busConfiguration());
    s.coordinator.apply(test::defaultConfiguration());
    s.load(QStringLiteral("wo|rd"));
    EditorBus::shared().post(QStringLiteral("test.bold"));
    EXPECT_EQ(s.buffer.text(), QStringLiteral("word"));
}

TEST(EditorCoordinator, AppearanceRestylesOnlyItsOwnOrEveryEditor) {
    Session s(busConfiguration());
    s.load(QStringLiteral("# Title|"));
    TextBuffer other;
    auto count = s.coordinator.restyleCount();
    EditorBus::shared().post(QStringLiteral("test.appearance"), {}, &other);
    EXPECT_EQ(s.coordinator.restyleCount(), count);
    EditorBus::shared().post(QStringLiteral("test.appearance"));
    EXPECT_EQ(s.coordinator.restyleCount(), count + 1);
}

TEST(EditorCoordinator, LoadShowsWikiLinksByNameAndKeepsTheStoredForm) {
    EditorConfiguration c = test::defaultConfiguration();
    c.nameForID = [](const QString& id) -> std::optional<QString> {
        return id == u"n1" ? std::optional<QString>(QStringLiteral("Plan")) : std::nullopt;
    };
    Session s(c);
    const QString stored = QStringLiteral("see [[Old|n1]]");
    s.coordinator.rebuildDocument(stored, false, std::nullopt);
    EXPECT_EQ(s.buffer.text(), QStringLiteral("see [[Plan]]"));
    EXPECT_EQ(s.coordinator.lastSyncedText(), stored);
    const auto generation = s.coordinator.parseGeneration();
    s.coordinator.rebuildDocument(stored, false, std::nullopt);  // the same text: no new string
    EXPECT_EQ(s.coordinator.parseGeneration(), generation);
}

TEST(EditorCoordinator, RawSourceLoadIsPlainText) {
    EditorConfiguration c = test::defaultConfiguration();
    c.rawSourceMode = true;
    Session s(c);
    s.coordinator.rebuildDocument(QStringLiteral("# **x**"), false, std::nullopt);
    const auto runs = s.buffer.attributes().runs({0, s.buffer.length()});
    EXPECT_EQ(runs.size(), 1u);
}

TEST(EditorCoordinator, InlineReplacementIsOneNamedStep) {
    for (const bool embed : {false, true}) {
        Session s;
        s.load(QStringLiteral("see [[Pl|]] x"));
        InlineReplacementRequest request;
        request.id = QUuid::createUuid();
        request.selection.displayRange = {4, 6};
        request.storageFragment = embed ? QStringLiteral("![[Plan|n9]]") : QStringLiteral("[[Plan|n9]]");
        request.isImageEmbedMode = embed;
        s.coordinator.applyInlineReplacement(request);
        const QString shown = embed ? QStringLiteral("![[Plan]]") : QStringLiteral("[[Plan]]");
        EXPECT_EQ(s.buffer.text(), QStringLiteral("see ") + shown + QStringLiteral(" x"));
        EXPECT_EQ(s.buffer.selection(), (Range{4 + shown.size(), 0}));
        EXPECT_EQ(s.buffer.undoStack()->undoText(),
                  embed ? QStringLiteral("Insert Image Embed") : QStringLiteral("Insert Link"));
        // The name carried the id into the stored form.
        EXPECT_EQ(s.coordinator.lastComputedStorage(),
                  QStringLiteral("see ") + request.storageFragment + QStringLiteral(" x"));
    }
}

TEST(EditorCoordinator, OutOfRangeInlineReplacementChangesNothing) {
    Session s;
    s.load(QStringLiteral("ab|"));
    InlineReplacementRequest request;
    request.selection.displayRange = {1, 9};
    request.storageFragment = QStringLiteral("[[X]]");
    s.coordinator.applyInlineReplacement(request);
    EXPECT_EQ(s.buffer.text(), QStringLiteral("ab"));
}

TEST(EditorCoordinator, LeavingARenamedLinkUpdatesItsName) {
    EditorConfiguration c = test::defaultConfiguration();
    QString current = QStringLiteral("Plan");
    c.nameForID = [&current](const QString& id) -> std::optional<QString> {
        if (id == u"n1") return current;
        return std::nullopt;
    };
    Session s(c);
    s.coordinator.rebuildDocument(QStringLiteral("see [[Plan|n1]] after"), false, Range{7, 0});
    s.buffer.setSelection({7, 0});
    current = QStringLiteral("Roadmap");
    s.coordinator.setCurrentInput(InputKind::KeyDown);
    s.buffer.setSelection({15, 0});  // past the link
    EXPECT_EQ(s.buffer.text(), QStringLiteral("see [[Roadmap]] after"));
    EXPECT_EQ(s.buffer.selection().location, 18);
    EXPECT_EQ(s.buffer.undoStack()->undoText(), QStringLiteral("Update Link Name"));
    current = QStringLiteral("Bad]Name");
    s.buffer.setSelection({7, 0});
    s.buffer.setSelection({18, 0});
    EXPECT_EQ(s.buffer.text(), QStringLiteral("see [[Roadmap]] after"));
}

TEST(EditorCoordinator, ImageEmbedAloneOnItsLineIsActiveAnywhereOnIt) {
    Session s;
    s.load(QStringLiteral("top\n![[pic]]|"));
    const auto parsed = s.coordinator.parsedDocument(s.buffer.text(), std::nullopt);
    EXPECT_TRUE(s.coordinator.imageEmbedAtCaret(s.buffer.length(), *parsed));
    EXPECT_TRUE(s.coordinator.imageEmbedAtCaret(4, *parsed));
    EXPECT_FALSE(s.coordinator.imageEmbedAtCaret(1, *parsed));
}

TEST(EditorCoordinator, WikiLinkContextNeverInsideCode) {
    Session s;
    s.load(QStringLiteral("[[a]] `[[b]]`|"));
    const auto parsed = s.coordinator.parsedDocument(s.buffer.text(), std::nullopt);
    EXPECT_TRUE(s.coordinator.inlineTokenContext(2, *parsed));
    EXPECT_FALSE(s.coordinator.inlineTokenContext(5, *parsed));  // right after "]]"
    EXPECT_FALSE(s.coordinator.inlineTokenContext(9, *parsed));
}

TEST(EditorCoordinator, LinkLikeRangesNeedAnOverlap) {
    Session s;
    s.load(QStringLiteral("[a](u) b|"));
    EXPECT_TRUE(s.coordinator.rangeTouchesLinkLikeToken({1, 1}));
    EXPECT_FALSE(s.coordinator.rangeTouchesLinkLikeToken({6, 2}));
}

TEST(EditorCoordinator, InlinePreviewKeysGoToTheHostFirst) {
    Session s;
    std::vector<InlinePreviewKey> keys;
    bool accept = true;
    s.coordinator.onInlinePreviewKey = [&](InlinePreviewKey k) {
        keys.push_back(k);
        return accept;
    };
    s.load(QStringLiteral("- a|"));
    s.coordinator.isWikiLinkActive = true;
    EXPECT_TRUE(s.command(QStringLiteral("insertNewline")));
    EXPECT_EQ(s.buffer.text(), QStringLiteral("- a"));
    accept = false;
    EXPECT_FALSE(s.command(QStringLiteral("insertNewline")));
    EXPECT_EQ(s.buffer.text(), QStringLiteral("- a\n- "));
    EXPECT_EQ(keys, (std::vector<InlinePreviewKey>{InlinePreviewKey::Confirm, InlinePreviewKey::Confirm}));
}

TEST(EditorCoordinator, WritingToolsRules) {
    Session s;
    s.load(QStringLiteral("# Head **bold** [l](u) and `c`|"));
    const auto parsed = s.coordinator.parsedDocument(s.buffer.text(), std::nullopt);
    EXPECT_EQ(writingToolsIgnoredRanges(parsed->tokens(), {0, s.buffer.length()}),
              (std::vector<Range>{{16, 6}, {27, 3}}));
    EXPECT_TRUE(writingToolsIgnoredRanges(parsed->tokens(), {0, 16}).empty());
    EXPECT_EQ(detectWritingToolsMode(std::nullopt, 1), WTMode::Rewrite);
    EXPECT_EQ(detectWritingToolsMode(Range{0, 100}, 59), WTMode::Proofread);
    EXPECT_EQ(detectWritingToolsMode(Range{0, 100}, 60), WTMode::Rewrite);
    EXPECT_EQ(detectWritingToolsMode(Range{0, 10}, 9), WTMode::Proofread);
    EXPECT_EQ(detectWritingToolsMode(Range{0, 10}, 10), WTMode::Rewrite);
}

}  // namespace
}  // namespace tessaline

namespace tessaline {
namespace {

EditorConfiguration directiveConfiguration() {
    EditorConfiguration c = test::defaultConfiguration();
    c.directives = {std::make_shared<FontDirective>(), std::make_shared<ColorDirective>()};
    c.markdown.directives = DirectiveRegistry(c.directives, {});
    return c;
}

TEST(EditorCoordinator, DirectiveCompletionOpensOnKeysAndClosesOnClick) {
    test::Session s(directiveConfiguration());
    std::vector<bool> reports;  // true: a context, false: closed
    std::vector<QRectF> rects;
    s.coordinator.onDirectiveCompletion = [&](const auto& c) { reports.push_back(c.has_value()); };
    s.coordinator.onCaretRectChange = [&](const QRectF& r) { rects.push_back(r); };
    s.load(QStringLiteral("x |"));
    s.typeText(QStringLiteral("@fo"));
    test::Session::drain();
    ASSERT_FALSE(reports.empty());
    EXPECT_TRUE(reports.back());
    EXPECT_FALSE(rects.empty());
    s.coordinator.setCurrentInput(InputKind::MouseUp);
    s.buffer.setSelection({0, 0});
    test::Session::drain();
    EXPECT_FALSE(reports.back());
    EXPECT_FALSE(s.coordinator.isDirectiveCompletionActive);
}

TEST(EditorCoordinator, DirectiveRequestIsOneStepAndAppliedOnce) {
    test::Session s(directiveConfiguration());
    s.load(QStringLiteral("x @fo|"));
    DirectiveCompletionRequest request{QUuid::createUuid(), QString(), {2, 3}, QStringLiteral("@font()"), 6};
    s.coordinator.insertDirectiveCompletion(request);
    EXPECT_EQ(s.state(), QStringLiteral("x @font(|)"));
    EXPECT_EQ(s.buffer.undoStack()->undoText(), QStringLiteral("Insert Directive"));
    s.buffer.undo();
    EXPECT_EQ(s.buffer.text(), QStringLiteral("x @fo"));
    DirectiveCompletionRequest beyond{QUuid::createUuid(), QString(), {2, 30}, QStringLiteral("@font"), {}};
    s.coordinator.insertDirectiveCompletion(beyond);
    EXPECT_EQ(s.buffer.text(), QStringLiteral("x @fo"));
    EXPECT_EQ(s.coordinator.lastAppliedDirectiveCompletionID, beyond.id);
}

TEST(EditorCoordinator, ContextMenuLosesOnlyTheFirstFontItem) {
    test::Session s;
    QMenu menu;
    menu.addAction(QStringLiteral("Cut"));
    menu.addAction(QStringLiteral("Font"));
    menu.addAction(QStringLiteral("Font"));
    std::optional<Range> asked;
    s.coordinator.onBuildContextMenu = [&](QMenu* m, Range r) {
        asked = r;
        return m;
    };
    EXPECT_EQ(s.coordinator.contextMenu(&menu), &menu);
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[1]->text(), QStringLiteral("Font"));
    EXPECT_TRUE(asked);
}

}  // namespace
}  // namespace tessaline

namespace tessaline {
namespace {

TEST(EditorCoordinator, FocusReportsCoalesceToTheLast) {
    test::Session s;
    bool value = false;
    std::vector<bool> writes;
    s.coordinator.isFocused = NativeTextViewCoordinator::FocusBinding{[&] { return value; },
                                                                      [&](bool v) {
                                                                          value = v;
                                                                          writes.push_back(v);
                                                                      }};
    s.coordinator.reportFocus(true);
    s.coordinator.reportFocus(false);
    test::Session::drain();
    EXPECT_TRUE(writes.empty());  // the last report equals the binding: nothing to write
    s.coordinator.reportFocus(false);
    s.coordinator.reportFocus(true);
    test::Session::drain();
    EXPECT_EQ(writes, (std::vector<bool>{true}));
}

TEST(EditorCoordinator, ScrollRestoreExpiresOnlyPastItsDeadline) {
    test::Session s;
    s.coordinator.scheduleScrollRestore(QStringLiteral("n"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    s.coordinator.expireScrollRestoreIfNeeded(now);
    EXPECT_EQ(s.coordinator.pendingScrollRestoreDocumentId, QStringLiteral("n"));
    s.coordinator.pendingScrollRestoreDeadline = now;
    s.coordinator.expireScrollRestoreIfNeeded(now.addSecs(1));
    EXPECT_FALSE(s.coordinator.pendingScrollRestoreDocumentId);
}

TEST(EditorCoordinator, CapturedSpellingChoiceComesBackOutsideCode) {
    test::Session s;
    s.load(QStringLiteral("|a `code` b"));
    EditorView::SpellingServices choice;
    choice.grammarChecking = false;
    s.coordinator.captureSpellingPreferences(choice);
    s.buffer.setSelection({4, 0});
    s.buffer.setSelection({10, 0});
    ASSERT_FALSE(s.view.spelling.empty());
    EXPECT_FALSE(s.view.spelling.back().grammarChecking);
    EXPECT_TRUE(s.view.spelling.back().continuousSpellChecking);
}

}  // namespace
}  // namespace tessaline
