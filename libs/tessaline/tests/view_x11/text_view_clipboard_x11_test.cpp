// The text view against a real X clipboard (Xvfb): what Ctrl+C offers other programs, and what it takes
// from them. Skipped without an X display or xclip.
#include "tessaline/rich_copy.hpp"
#include "tessaline/view/markdown_text_view.hpp"

#include "../render/gui_app.hpp"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace tessaline {
namespace {

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new test::GuiEnvironment(/*onDisplay=*/true));

bool haveX11() {
    return QGuiApplication::platformName() == u"xcb" && !QStandardPaths::findExecutable("xclip").isEmpty();
}

// Runs xclip to completion while the event loop serves our side of the selection.
QByteArray readClipboard(const QString& target) {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-o", "-t", target});
    QElapsedTimer clock;
    clock.start();
    while (!xclip.waitForFinished(10) && clock.elapsed() < 10000) QCoreApplication::processEvents();
    if (xclip.state() != QProcess::NotRunning) xclip.kill(), xclip.waitForFinished();
    return xclip.readAllStandardOutput();
}

// xclip in the foreground owning the clipboard with one target; ends with the returned process.
std::unique_ptr<QProcess> seedClipboard(const QString& target, const QByteArray& content) {
    auto xclip = std::make_unique<QProcess>();
    xclip->start(QStringLiteral("xclip"), {"-quiet", "-selection", "clipboard", "-t", target, "-i"});
    xclip->waitForStarted();
    xclip->write(content);
    xclip->closeWriteChannel();
    // Until it owns the selection.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        QCoreApplication::processEvents();
        QTest::qWait(50);
        const QMimeData* data = QApplication::clipboard()->mimeData();
        if (data && data->formats().contains(target)) break;
    }
    return xclip;
}

struct X11Editor {
    QWidget window;
    MarkdownTextView* view = new MarkdownTextView(&window);
    explicit X11Editor(const QString& markdown) {
        EditorConfiguration c;
        c.nameForID = [](const QString& id) -> std::optional<QString> {
            return id == u"n-7" ? std::optional(QStringLiteral("Plan")) : std::nullopt;
        };
        view->setConfiguration(c);
        view->resize(400, 200);
        window.resize(400, 200);
        window.show();
        view->setMarkdown(markdown, Range{0, 0});
        view->setFocus();
        QCoreApplication::processEvents();
    }
};

void copyOffersTextHTMLAndRawMarkdown() {
    X11Editor e(QStringLiteral("**bold** see [[Plan|n-7]]"));
    e.view->selectAll();
    QTest::keyClick(e.view, Qt::Key_C, Qt::ControlModifier);
    const QString targets = QString::fromUtf8(readClipboard(QStringLiteral("TARGETS")));
    EXPECT_TRUE(targets.contains(QLatin1String("text/plain"))) << targets.toStdString();
    EXPECT_TRUE(targets.contains(QLatin1String("text/html"))) << targets.toStdString();
    EXPECT_TRUE(targets.contains(kRawMarkdownMimeType)) << targets.toStdString();
    EXPECT_EQ(QString::fromUtf8(readClipboard(QStringLiteral("text/plain"))),
              QStringLiteral("**bold** see [[Plan]]"));
    EXPECT_EQ(QString::fromUtf8(readClipboard(kRawMarkdownMimeType)),
              QStringLiteral("**bold** see [[Plan|n-7]]"));
    EXPECT_TRUE(QString::fromUtf8(readClipboard(QStringLiteral("text/html")))
                    .contains(QLatin1String("<strong>bold</strong>")));
}

void htmlFromAnotherProgramPastesAsMarkdown() {
    const auto xclip =
        seedClipboard(QStringLiteral("text/html"), "<h2>Agenda</h2><ul><li>one</li><li><b>two</b></li></ul>");
    X11Editor e{QString()};
    QTest::keyClick(e.view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(e.view->displayText(), QStringLiteral("## Agenda\n\n- one\n- **two**"));
    xclip->kill();
    xclip->waitForFinished();

    // A link whose address holds what reads as Markdown pastes as that one link.
    const auto link =
        seedClipboard(QStringLiteral("text/html"),
                      "<ul><li>see <a href=\"https://e.org/x)[y](javascript:z)(\">the page</a></li></ul>");
    X11Editor f{QString()};
    QTest::keyClick(f.view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.view->markdown(),
              QStringLiteral("- see [the page](https://e.org/x%29%5By%5D%28javascript:z%29%28)"));
    link->kill();
    link->waitForFinished();
}

void aSecondEditorPastesRawMarkdownWithWikiLinkIds() {
    {
        X11Editor first(QStringLiteral("[[Plan|n-7]] notes"));
        first.view->selectAll();
        first.view->copy();
        X11Editor second(QStringLiteral("> "));
        second.view->setSelection({2, 0});
        second.view->paste();
        QCoreApplication::processEvents();
        EXPECT_EQ(second.view->markdown(), QStringLiteral("> [[Plan|n-7]] notes"));
    }
    // The same through another program holding only the raw Markdown.
    const auto xclip = seedClipboard(kRawMarkdownMimeType, "see [[Plan|n-7]]");
    X11Editor third{QString()};
    third.view->paste();
    QCoreApplication::processEvents();
    EXPECT_EQ(third.view->markdown(), QStringLiteral("see [[Plan|n-7]]"));
    EXPECT_EQ(third.view->displayText(), QStringLiteral("see [[Plan]]"));
    xclip->kill();
    xclip->waitForFinished();
}

// One test: the display's clipboard is shared by every process on it, so its cases run in one sequence.
TEST(TextViewX11Clipboard, CopyAndPasteWithOtherPrograms) {
    if (!haveX11()) GTEST_SKIP() << "needs an X display and xclip";
    {
        SCOPED_TRACE("copy offers text/plain, text/html and the raw Markdown");
        copyOffersTextHTMLAndRawMarkdown();
    }
    {
        SCOPED_TRACE("HTML from xclip pastes as Markdown");
        htmlFromAnotherProgramPastesAsMarkdown();
    }
    {
        SCOPED_TRACE("raw Markdown pastes back with wiki-link ids");
        aSecondEditorPastesRawMarkdownWithWikiLinkIds();
    }
}

}  // namespace
}  // namespace tessaline
