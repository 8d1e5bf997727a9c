// tessaline-gallery --out DIR: saves the live preview of each fixture note as
// DIR/<note>.<caret>.<light|dark>.png, offscreen, in the application's editor configuration; <caret> is
// "inside" (on the note's construct) or "outside" (no caret).
#include "Design/Appearance.hpp"
#include "Editor/MarkdownEditor.hpp"
#include "tessaline/markdown_token.hpp"
#include "tessaline/render/clamped_scroll_view.hpp"
#include "tessaline/render/code_block_button.hpp"
#include "tessaline/render/markdown_render_view.hpp"
#include "tessaline/view/markdown_text_view.hpp"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <cstdio>

namespace {

using namespace tessaline;

struct Fixture {
    const char* name;
    QString text;
    qsizetype caretInside;
};

// The application's own editor configuration, its colours resolved in the scheme asked for.
MarkdownEditorConfiguration appConfiguration(bool dark) {
    Appearance::setOverride(dark ? ColorScheme::dark : ColorScheme::light);
    return MarkdownEditor::editorConfiguration(MarkdownEditor::defaultMargin()).markdown;
}

QPalette appearance(bool dark) {
    QPalette p;
    const QColor base = dark ? QColor(30, 30, 32) : QColor(255, 255, 255);
    const QColor ink = dark ? QColor(235, 235, 240) : QColor(28, 28, 30);
    for (auto role : {QPalette::Window, QPalette::Base}) p.setColor(role, base);
    for (auto role : {QPalette::WindowText, QPalette::Text}) p.setColor(role, ink);
    p.setColor(QPalette::Highlight, dark ? QColor(60, 90, 150) : QColor(180, 210, 255));
    p.setColor(QPalette::Link, dark ? QColor(100, 160, 255) : QColor(0, 100, 220));
    return p;
}

// Pictures made here, by name: "chart" a wide bar chart, "photo" a small square; other names have none.
class GalleryPictures : public EmbeddedImageProvider {
  public:
    QString fingerprint() const override { return QStringLiteral("gallery"); }
    std::optional<QImage> image(const EmbeddedImageRequest& request) const override {
        const bool chart = request.name == u"chart.png";
        if (!chart && request.name != u"photo") return std::nullopt;
        QImage image(chart ? QSize(900, 300) : QSize(160, 160), QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(236, 242, 250));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        if (chart) {
            const int bars[] = {120, 200, 90, 240, 170, 260};
            for (int i = 0; i < 6; ++i)
                p.fillRect(QRect(60 + i * 140, 280 - bars[i], 90, bars[i]), QColor(70, 120, 200));
        } else {
            p.setBrush(QColor(230, 150, 60));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QRect(30, 30, 100, 100));
        }
        return image;
    }
};

// The editor itself in its main states: DIR/editor-<state>.<light|dark>.png.
int saveEditorPictures(const QString& out) {
    struct State {
        const char* name;
        QString text;
        Range selection;
        QString find;
        bool spelling = false;
        bool pictures = false;
        int resizedWidth = 0;      // the width the view is resized to after it was shown at 560
        bool spellingOff = false;  // the configuration switches continuous spell checking off
    };
    QString table =
        QStringLiteral("| Owner | Task | Due | Status | Notes | Follow-up |\n|---|---|---|---|---|---|\n");
    table += QStringLiteral("| Ana | Send the recap to everyone | Monday | open | after the call | Bo |\n");
    table += QStringLiteral("| Bo | Book the big room | Tuesday | done | with the screen | Ana |\n");
    const QString meeting = QStringLiteral(
        "## Decisions\n\nShip the beta on Monday; the beta notes go out first.\n\n```sh\nmake beta\n"
        "./deploy --channel beta\n```\n\nThen tell the beta testers.\n");
    const QString images = QStringLiteral(
        "## Images\n\n![Bar chart](chart.png)\n\nA sentence with ![chart](chart.png) stays source.\n\n"
        "![[photo|80]]\n\n![Missing](nowhere.png)\n");
    const QString lists = QStringLiteral(
        "- First level: an item long enough to wrap onto the next line of the column\n"
        "\t- Second level: this one wraps as well, and its wrapped line starts under its text\n"
        "\t\t- Third level: the deepest item, with words enough to wrap here too\n"
        "\t\t- Third level, short\n- Back at the first level\n");
    // A paragraph long enough to be held in two segments: the second goes on as a wrapped line would.
    QString longParagraph = QStringLiteral("## Pasted\n\n");
    for (int i = 0; longParagraph.size() < 17 * 1024; ++i)
        longParagraph += QStringLiteral("sentence %1 of a very long pasted paragraph, ").arg(i);
    longParagraph += QStringLiteral("\n\nAfter it.\n");
    const std::vector<State> states{
        {"long-paragraph", longParagraph, {0, 0}, {}},
        {"images", images, {qsizetype(images.size()), 0}, {}, false, true},
        {"images-active", images, {images.indexOf(QLatin1String("Bar")) + 2, 0}, {}, false, true},
        {"images-fallback", images, {qsizetype(images.size()), 0}, {}, false, false},
        {"nested-lists", lists, {qsizetype(lists.size()), 0}, {}},
        // A level-one marker fits the 32-point margin and hangs there; "##" would not and stays inline.
        {"heading-caret", QString(meeting).remove(0, 1), {4, 0}, {}},
        // The caret on the empty line after a final heading and after a final code block: body height.
        {"caret-after-heading", QStringLiteral("Notes\n\n# Decisions\n"), {19, 0}, {}},
        {"caret-after-code", QStringLiteral("Run:\n\n```sh\nmake beta\n```\n"), {26, 0}, {}},
        {"tasks",
         QStringLiteral("## Action items\n\n- [ ] Send the recap\n- [x] Book the room\n- [ ] Call Bo\n"),
         {0, 0},
         {}},
        {"selection-across-code",
         meeting,
         {meeting.indexOf(u';'), meeting.indexOf(QLatin1String("Then")) - meeting.indexOf(u';') + 4},
         {}},
        {"placeholder", QString(), {0, 0}, {}},
        {"find-matches", meeting, {0, 0}, QStringLiteral("beta")},
        {"wide-table",
         QStringLiteral("## Owners\n\n") + table + QStringLiteral("\nThe table scrolls sideways.\n"),
         {0, 0},
         {}},
        {"resized-table",
         QStringLiteral("## Owners\n\n") + table + QStringLiteral("\nThe window was made narrower.\n"),
         {0, 0},
         {},
         false,
         false,
         420},
        {"spelling",
         QStringLiteral(
             "We agred on the releese date.\n\nThe `mispeled` code and [a lnk](https://example.com) "
             "are left alone.\n"),
         {0, 0},
         {},
         true},
        // Every kind of link looks the same, with no spelling marks in it.
        {"links",
         QStringLiteral("See https://exampel.org/docz and mail ana@exampel.org, or read [the plann]"
                        "(https://exampel.org/plan) and www.exampel.org today.\n"),
         {0, 0},
         {},
         true},
        {"spelling-off",
         QStringLiteral("We agred on the releese date.\n\nNo marks while spelling is off.\n"),
         {0, 0},
         {},
         true,
         false,
         0,
         true},
    };
    int saved = 0;
    for (const State& s : states) {
        for (bool dark : {false, true}) {
            MarkdownTextView view;
            view.setPalette(appearance(dark));
            EditorConfiguration configuration;
            configuration.markdown = appConfiguration(dark);
            if (s.pictures) configuration.markdown.services.images = std::make_shared<GalleryPictures>();
            if (s.spellingOff) configuration.markdown.spellChecking.continuousSpellChecking = false;
            view.setConfiguration(configuration);
            view.setBaseFont(QString(), 14);
            view.setFitsContent(true);
            view.setPlaceholder(QStringLiteral("Write your notes here"));
            view.setMarkdown(s.text, s.selection);
            view.show();
            view.resize(560, 200);
            view.activateWindow();
            view.setFocus();
            QCoreApplication::processEvents();
            view.resize(560, std::max(view.heightForWidth(560), 120));
            if (s.resizedWidth > 0) {
                view.resize(s.resizedWidth, std::max(view.heightForWidth(s.resizedWidth), 120));
                // The tables take the width once the resize settles.
                while (view.hasPendingTableWidthChange())
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                view.resize(s.resizedWidth, std::max(view.heightForWidth(s.resizedWidth), 120));
            }
            if (s.spelling) view.checkSpellingNow();
            if (!s.find.isEmpty()) {
                const auto matches = NativeTextViewCoordinator::findMatches(s.find, view.displayText());
                view.coordinator().showFindMatches(matches, 0);
            }
            QCoreApplication::processEvents();
            const QString file = QStringLiteral("%1/editor-%2.%3.png")
                                     .arg(out, QString::fromLatin1(s.name),
                                          dark ? QStringLiteral("dark") : QStringLiteral("light"));
            if (!view.grab().toImage().save(file)) {
                std::fprintf(stderr, "tessaline-gallery: cannot write %s\n", qPrintable(file));
                return -1;
            }
            ++saved;
        }
    }
    return saved;
}

// The editor in its own scroll view with a header and a reading column, at two window widths:
// DIR/editor-reading-column.<width>.<light|dark>.png.
int saveFramedPictures(const QString& out) {
    const QString text = QStringLiteral(
        "## Decisions\n\nShip the beta on Monday; the beta notes go out first, and the column keeps its "
        "width however wide the window is.\n\n| Owner | Task | Due |\n|---|---|---|\n| Ana | Recap | Mon |\n"
        "| Bo | Room | Tue |\n\n- First item\n- Second item\n");
    int saved = 0;
    for (int width : {760, 520}) {
        for (bool dark : {false, true}) {
            ClampedScrollView scroll;
            scroll.setPalette(appearance(dark));
            auto* container = new NativeTextViewContainer;
            container->setAutoFillBackground(true);
            auto* header = new QLabel(QStringLiteral("Weekly sync · Monday"), container);
            header->setTextFormat(Qt::PlainText);
            header->setContentsMargins(16, 0, 0, 0);
            header->resize(width, 40);
            container->setHeaderClip(header);
            container->setHeaderHeight(40);
            auto* view = new MarkdownTextView(container);
            view->setPalette(appearance(dark));
            container->setTextView(view);
            EditorConfiguration configuration;
            configuration.markdown = appConfiguration(dark);
            configuration.markdown.readingWidth = 420;
            configuration.markdown.safeAreaInsets = {12, 0, 0, 0};
            configuration.markdown.scrollers = ScrollersPolicy::vertical();
            view->setConfiguration(configuration);
            view->setBaseFont(QString(), 14);
            scroll.setWidget(container);
            scroll.resize(width, 360);
            scroll.show();
            view->setMarkdown(text, Range{0, 0});
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 40);
            while (scroll.isLiveResizeActive()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::processEvents();
            const QString file = QStringLiteral("%1/editor-reading-column.%2.%3.png")
                                     .arg(out)
                                     .arg(width)
                                     .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
            if (!scroll.grab().toImage().save(file)) {
                std::fprintf(stderr, "tessaline-gallery: cannot write %s\n", qPrintable(file));
                return -1;
            }
            ++saved;
        }
    }
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("out"), QStringLiteral("Where the pictures go."), QStringLiteral("dir")});
    parser.process(app);
    const QString out = parser.value(QStringLiteral("out"));
    if (out.isEmpty() || !QDir().mkpath(out)) {
        std::fprintf(stderr, "tessaline-gallery: --out DIR is required and must be writable\n");
        return 2;
    }
    const std::vector<Fixture> fixtures{
        {"headings",
         QStringLiteral("# Weekly sync\n\nNotes from the *weekly* sync.\n\n## Decisions\n\n### Follow-ups\n"),
         3},
        {"tasks",
         QStringLiteral(
             "## Action items\n\n- [ ] Send the recap\n- [x] Book the room\n- Plain item\n  - nested item\n\n"
             "1. first\n1. second\n1. third\n"),
         22},
        {"quotes",
         QStringLiteral(
             "> The launch moves to **March**.\n> > Unless the audit slips.\n\n---\n\nAfter the break.\n"),
         5},
        {"code",
         QStringLiteral(
             "Run this:\n\n```sh\nmake release && ./deploy --dry-run\n```\n\nInline `code` too.\n"),
         14},
        {"table",
         QStringLiteral(
             "| Owner | Task | Due | Status | Notes |\n|---|---|---|---|---|\n| Ana | Recap | Mon | open | "
             "a rather long note that makes the table wide |\n| Bo | Room | Tue | done | — |\n"),
         3},
        {"wide-table",
         QStringLiteral(
             "Quarterly plan:\n\n| Team | Owner | January | February | March | April | Budget | Risk |\n"
             "|---|---|---|---|---|---|--:|:-:|\n"
             "| Platform | Ana Lindqvist | discovery | prototype | pilot | general release | 120 000 | low "
             "|\n"
             "| Mobile | Bo Chen | hiring | onboarding | `beta` | **launch** | 80 000 | medium |\n\n"
             "The table scrolls sideways.\n"),
         20},
    };
    int saved = 0;
    for (const Fixture& f : fixtures) {
        for (bool dark : {false, true}) {
            for (bool inside : {true, false}) {
                MarkdownRenderView view;
                view.setPalette(appearance(dark));
                view.setConfiguration(appConfiguration(dark));
                view.setFont(QString(), 14);
                view.setMarkdown(f.text);
                view.setCaret(inside ? f.caretInside : -1);
                view.setAttribute(Qt::WA_DontShowOnScreen);
                view.show();            // resizes take effect at once
                view.resize(560, 200);  // styled for its width first: tables fit the column
                QCoreApplication::sendPostedEvents();
                view.resize(560, view.heightForWidth(560));
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();  // the deferred wide-table pass
                // Code blocks the caret is not in carry the host's copy button.
                const auto tokens = MarkdownToken::tokens(f.text, ExtensionRegistry::empty());
                for (std::size_t t = 0; t < tokens.size(); ++t) {
                    const MarkdownToken& token = tokens[t];
                    if (token.kind.tag != MarkdownTokenKind::Tag::CodeBlock ||
                        (inside && token.range.contains(f.caretInside)))
                        continue;
                    QRectF block;
                    for (const QRectF& r : view.textLayout().runRects(token.range)) block = block.united(r);
                    const TextInsets insets = appConfiguration(dark).textInsets;
                    const QRectF rect(insets.horizontal, block.top() + insets.vertical,
                                      view.textLayout().width(), block.height());
                    auto* button = new CodeBlockButton(
                        {int(t), rect, token.codeBlockLanguage(f.text), QString()}, 8, 12, [] {}, {}, &view);
                    button->show();
                }
                const QString file = QStringLiteral("%1/%2.%3.%4.png")
                                         .arg(out, QString::fromLatin1(f.name),
                                              inside ? QStringLiteral("inside") : QStringLiteral("outside"),
                                              dark ? QStringLiteral("dark") : QStringLiteral("light"));
                if (!view.grab().toImage().save(file)) {
                    std::fprintf(stderr, "tessaline-gallery: cannot write %s\n", qPrintable(file));
                    return 1;
                }
                ++saved;
            }
        }
    }
    const int editorPictures = saveEditorPictures(out);
    if (editorPictures < 0) return 1;
    saved += editorPictures;
    const int framedPictures = saveFramedPictures(out);
    if (framedPictures < 0) return 1;
    saved += framedPictures;
    std::printf("saved %d pictures in %s\n", saved, qPrintable(out));
    return 0;
}
