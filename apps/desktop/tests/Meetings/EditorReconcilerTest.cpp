// The editor wrapper over the real text view: which applies end early and which rebuild the text, the
// once-only requests, and a switch from one document to another and back restoring offset and selection.
#include "Meetings/MarkdownEditorWidget.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace {

using End = EditorReconciler::End;

// The host's side: the text the editor writes, and the props of each render.
struct Host {
    QString text = QStringLiteral("hello");
    std::optional<tessaline::DirectiveCompletionRequest> directive;
    std::optional<tessaline::InlineReplacementRequest> inlineRequest;
    QString documentId = QStringLiteral("A");
    double fontSize = 14;
    EditorProps::HeightBehavior height = EditorProps::HeightBehavior::fitsContent;
    std::vector<std::pair<QString, double>> persisted;

    EditorProps props() {
        EditorProps p;
        p.text = {[this] { return text; }, [this](QString t) { text = std::move(t); }};
        p.pendingDirectiveCompletion = {[this] { return directive; },
                                        [this](auto r) { directive = std::move(r); }};
        p.pendingInlineReplacement = {[this] { return inlineRequest; },
                                      [this](auto r) { inlineRequest = std::move(r); }};
        p.fontName = QStringLiteral("DejaVu Sans");
        p.fontSize = fontSize;
        p.documentId = documentId;
        p.heightBehavior = height;
        p.onPersistScrollOffset = [this](const QString& id, double y) { persisted.emplace_back(id, y); };
        return p;
    }
};

struct Shown {
    Host host;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    MarkdownEditorWidget* editor = nullptr;

    explicit Shown(Host h = {}) : host(std::move(h)) {
        editor = new MarkdownEditorWidget(host.props(), window.get());
        editor->resize(400, 200);
        window->resize(400, 200);
        window->show();
        QCoreApplication::processEvents();
    }
    End apply() { return editor->apply(host.props()); }
    tessaline::MarkdownTextView& view() const { return *editor->textView(); }
};

TEST(EditorReconciler, rebuildsOnlyForANewDocumentTextOrFont) {
    struct Case {
        const char* name;
        std::function<void(Host&)> change;
        End end;
        int rebuilds;
    };
    const Case cases[] = {
        {"unchanged render", [](Host&) {}, End::unchanged, 0},
        {"text from elsewhere", [](Host& h) { h.text = QStringLiteral("changed"); }, End::complete, 1},
        {"font size", [](Host& h) { h.fontSize = 16; }, End::complete, 1},
        {"another document", [](Host& h) { h.documentId = QStringLiteral("B"); }, End::complete, 1},
        {"height behaviour only", [](Host& h) { h.height = EditorProps::HeightBehavior::scrolls; },
         End::unchanged, 0},
    };
    for (const Case& c : cases) {
        Shown shown;
        const int before = shown.editor->rebuilds();
        c.change(shown.host);
        EXPECT_EQ(shown.apply(), c.end) << c.name;
        EXPECT_EQ(shown.editor->rebuilds() - before, c.rebuilds) << c.name;
        // The same props again stop early.
        EXPECT_EQ(shown.apply(), End::unchanged) << c.name;
    }
}

TEST(EditorReconciler, theEchoOfATypedEditStopsEarly) {
    Shown shown;
    shown.view().setFocus();
    shown.view().setSelection({5, 0});
    QTest::keyClicks(&shown.view(), QStringLiteral("!"));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.host.text, QStringLiteral("hello!"));
    const int before = shown.editor->rebuilds();
    EXPECT_EQ(shown.apply(), End::unchanged);
    EXPECT_EQ(shown.editor->rebuilds(), before);
    EXPECT_EQ(shown.view().selection(), (tessaline::Range{6, 0}));
}

TEST(EditorReconciler, requestsApplyOnceToTheirDocumentAndClearOnlyThemselves) {
    struct Case {
        const char* name;
        QString documentId;
        int appliesBeforeClear;
        QString text;
    };
    const Case cases[] = {
        {"own document, applied once", QStringLiteral("A"), 2, QStringLiteral("hello world")},
        {"another document, never applied", QStringLiteral("B"), 1, QStringLiteral("hello")},
    };
    for (const Case& c : cases) {
        Shown shown;
        const tessaline::DirectiveCompletionRequest request{
            QUuid::createUuid(), c.documentId, {5, 0}, QStringLiteral(" world"), std::nullopt};
        shown.host.directive = request;
        for (int i = 0; i < c.appliesBeforeClear; ++i) EXPECT_EQ(shown.apply(), End::request) << c.name;
        QCoreApplication::processEvents();
        EXPECT_EQ(shown.view().markdown(), c.text) << c.name;
        EXPECT_FALSE(shown.host.directive) << c.name;
    }

    // A newer request set before the first one was cleared survives and is applied next.
    Shown shown;
    shown.host.directive = tessaline::DirectiveCompletionRequest{
        QUuid::createUuid(), QStringLiteral("A"), {0, 0}, QStringLiteral("1"), std::nullopt};
    EXPECT_EQ(shown.apply(), End::request);
    const tessaline::DirectiveCompletionRequest second{
        QUuid::createUuid(), QStringLiteral("A"), {0, 0}, QStringLiteral("2"), std::nullopt};
    shown.host.directive = second;
    QCoreApplication::processEvents();
    ASSERT_TRUE(shown.host.directive);
    EXPECT_EQ(shown.host.directive->id, second.id);
    EXPECT_EQ(shown.apply(), End::request);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.view().markdown(), QStringLiteral("21hello"));
    EXPECT_FALSE(shown.host.directive);
}

TEST(EditorReconciler, leavingADocumentAndComingBackRestoresItsOffsetAndSelection) {
    Host host;
    host.height = EditorProps::HeightBehavior::scrolls;
    QString longText;
    for (int i = 0; i < 80; ++i) longText += QStringLiteral("Line %1 of the first document\n\n").arg(i);
    host.text = longText;
    Shown shown(std::move(host));
    QCoreApplication::processEvents();
    auto* scroll = shown.editor->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 300);
    scroll->verticalScrollBar()->setValue(300);
    shown.view().setSelection({12, 4});

    shown.host.documentId = QStringLiteral("B");
    shown.host.text = QStringLiteral("short");
    EXPECT_EQ(shown.apply(), End::complete);
    ASSERT_EQ(shown.host.persisted.size(), 1u);
    EXPECT_EQ(shown.host.persisted[0], (std::pair<QString, double>{QStringLiteral("A"), 300}));
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
    QCoreApplication::processEvents();

    shown.host.documentId = QStringLiteral("A");
    shown.host.text = longText;
    EXPECT_EQ(shown.apply(), End::complete);
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 300);
    EXPECT_EQ(shown.view().selection(), (tessaline::Range{12, 4}));
    EXPECT_FALSE(shown.editor->session().pendingScrollRestoreDocumentId);
}

TEST(EditorReconciler, theLastEditorOfAParkingKeyParksItsStackForTheNext) {
    const QString key = QStringLiteral("reconciler-test-key");
    Host host;
    auto props = [&] {
        EditorProps p = host.props();
        p.parkingKey = key;
        return p;
    };
    auto first = std::make_unique<MarkdownEditorWidget>(props());
    auto second = std::make_unique<MarkdownEditorWidget>(props());
    EXPECT_EQ(MarkdownEditorWidget::parkingUseCount(key), 2);
    tessaline::MarkdownTextView* kept = second->textView();
    first.reset();
    EXPECT_FALSE(MarkdownEditorWidget::isParked(key));
    second.reset();
    EXPECT_TRUE(MarkdownEditorWidget::isParked(key));
    EXPECT_EQ(MarkdownEditorWidget::parkingUseCount(key), 0);
    int ready = 0;
    EditorProps again = props();
    again.onTextViewReady = [&](tessaline::MarkdownTextView&) { ++ready; };
    MarkdownEditorWidget third(again);
    EXPECT_EQ(third.textView(), kept);
    EXPECT_EQ(ready, 1);
    EXPECT_FALSE(MarkdownEditorWidget::isParked(key));
    EXPECT_EQ(MarkdownEditorWidget::parkingUseCount(key), 1);
}

}  // namespace
