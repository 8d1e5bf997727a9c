// The editor wrapper over the real text view: which applies end early and which rebuild the text, the
// once-only requests, and a switch from one document to another and back restoring offset and selection.
#include "Editor/MarkdownEditorWidget.hpp"
#include "Keyboard.hpp"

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
    tessaline::EditorConfiguration configuration;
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
        p.configuration = configuration;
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
    ASSERT_TRUE(clickInto(&shown.view()));
    shown.view().setSelection({5, 0});
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("!"));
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

// The host's link names: which exist, and a fingerprint it changes when they do.
class Names : public tessaline::WikiLinkResolver {
  public:
    Names(QString version, bool exists) : version_(std::move(version)), exists_(exists) {}
    std::optional<tessaline::WikiLinkResolution> resolve(const QString& name,
                                                         tessaline::Range) const override {
        return tessaline::WikiLinkResolution{name, exists_};
    }
    QString fingerprint() const override { return version_; }

  private:
    QString version_;
    bool exists_;
};

TEST(EditorReconciler, newServicesRestyleTheTextOnceWhenTheirFingerprintChanges) {
    Host host;
    host.text = QStringLiteral("see [[Plan]] here");
    host.configuration.markdown.services.wikiLinks = std::make_shared<Names>(QStringLiteral("1"), false);
    Shown shown(std::move(host));
    tessaline::NativeTextViewCoordinator& c = shown.view().coordinator();
    const qsizetype name = shown.view().displayText().indexOf(QStringLiteral("Plan"));
    ASSERT_GT(name, 0);
    const auto linked = [&] {
        return shown.view().buffer().attributes().attributesAt(name).count(tessaline::AttributeKey::Link) > 0;
    };
    ASSERT_FALSE(linked());
    struct Case {
        const char* what;
        QString version;
        bool exists;
        std::size_t restyles;
        bool linked;
    };
    const Case cases[] = {
        {"a new resolver with the same fingerprint: nothing", QStringLiteral("1"), true, 0, false},
        {"a new fingerprint: one restyle, the new answers show", QStringLiteral("2"), true, 1, true},
        {"the same again: nothing", QStringLiteral("2"), true, 0, true},
        {"back to an older one: one restyle", QStringLiteral("1"), false, 1, false},
    };
    for (const Case& k : cases) {
        shown.host.configuration.markdown.services.wikiLinks = std::make_shared<Names>(k.version, k.exists);
        const std::size_t restyles = c.restyleCount();
        const qsizetype styled = c.styledCharacterCount();
        const int rebuilds = shown.editor->rebuilds();
        EXPECT_EQ(shown.apply(), End::unchanged) << k.what;
        EXPECT_EQ(c.restyleCount() - restyles, k.restyles) << k.what;
        EXPECT_EQ(c.styledCharacterCount() - styled, k.restyles ? shown.view().displayText().size() : 0)
            << k.what << ": the whole text, once";
        EXPECT_EQ(shown.editor->rebuilds(), rebuilds) << k.what << ": the text is not loaded again";
        EXPECT_EQ(linked(), k.linked) << k.what;
    }
}

TEST(EditorReconciler, theScrollAreaAndTheTextViewTakeTheConfiguredScrollersSafeAreaAndSpelling) {
    struct Case {
        const char* what;
        tessaline::ScrollersPolicy scrollers;
        Qt::ScrollBarPolicy vertical;
        bool spelling;
    };
    const Case cases[] = {
        {"always visible", tessaline::ScrollersPolicy::alwaysVisible(), Qt::ScrollBarAlwaysOn, true},
        {"autohiding", tessaline::ScrollersPolicy::vertical(), Qt::ScrollBarAsNeeded, false},
        {"hidden", tessaline::ScrollersPolicy::hidden(), Qt::ScrollBarAlwaysOff, true},
    };
    for (const Case& k : cases) {
        Host host;
        host.height = EditorProps::HeightBehavior::scrolls;
        host.configuration.markdown.scrollers = k.scrollers;
        host.configuration.markdown.safeAreaInsets = {24, 10, 0, 0};
        host.configuration.markdown.spellChecking.continuousSpellChecking = k.spelling;
        Shown shown(std::move(host));
        auto* scroll = shown.editor->findChild<QScrollArea*>();
        ASSERT_TRUE(scroll);
        EXPECT_EQ(scroll->verticalScrollBarPolicy(), k.vertical) << k.what;
        EXPECT_EQ(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff) << k.what;
        EXPECT_EQ(shown.view().mapTo(scroll, QPoint(0, 0)), QPoint(10, 24))
            << k.what << ": inside the safe area";
        EXPECT_EQ(shown.view().spellingServices().continuousSpellChecking, k.spelling) << k.what;

        // The user's own switch outlives later renders of the same configuration.
        shown.view().toggleContinuousSpellChecking();
        shown.host.text = QStringLiteral("changed");
        EXPECT_EQ(shown.apply(), End::complete) << k.what;
        EXPECT_EQ(shown.view().spellingServices().continuousSpellChecking, !k.spelling) << k.what;

        // Growing with the content never shows a vertical scroller.
        shown.host.height = EditorProps::HeightBehavior::fitsContent;
        shown.apply();
        EXPECT_EQ(scroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff) << k.what;
    }
}

}  // namespace
