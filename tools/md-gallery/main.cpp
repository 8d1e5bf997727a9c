// tessaline-gallery --out DIR: saves the live preview of each fixture note as
// DIR/<note>.<caret>.<light|dark>.png, offscreen, in the application's editor configuration; <caret> is
// "inside" (on the note's construct) or "outside" (no caret).
#include "tessaline/render/markdown_render_view.hpp"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QImage>

#include <cstdio>

namespace {

using namespace tessaline;

struct Fixture {
    const char* name;
    QString text;
    qsizetype caretInside;
};

// The application's configuration of the editor: 14-point body, 16-point semibold headings with their
// markers in the margin, two bullet glyphs, roomier paragraphs.
MarkdownEditorConfiguration appConfiguration() {
    MarkdownEditorConfiguration c;
    c.lists.indentPerLevel = 18;
    c.lists.extraLineHeight = 3;
    c.lists.bulletGlyphs = {QStringLiteral("\u2022"), QStringLiteral("\u25e6")};
    c.headings.fontMultipliers.assign(6, 8.0 / 7.0);
    c.headings.topSpacingEm.assign(6, 0.625);
    c.headings.markerPlacement = HeadingStyle::MarkerPlacement::LeadingMargin;
    c.headings.marginMarkerGap = 8;
    c.paragraph.spacingFactor = 0.35;
    c.paragraph.lineHeightExtraSpacing = 3;
    c.textInsets.horizontal = 32;
    c.textInsets.vertical = 12;
    c.extensions = {std::make_shared<StrikethroughExtension>(), std::make_shared<HighlightExtension>()};
    return c;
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
    };
    int saved = 0;
    for (const Fixture& f : fixtures) {
        for (bool dark : {false, true}) {
            for (bool inside : {true, false}) {
                MarkdownRenderView view;
                view.setPalette(appearance(dark));
                view.setConfiguration(appConfiguration());
                view.setFont(QString(), 14);
                view.setMarkdown(f.text);
                view.setCaret(inside ? f.caretInside : -1);
                view.resize(560, view.heightForWidth(560));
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
    std::printf("saved %d pictures in %s\n", saved, qPrintable(out));
    return 0;
}
