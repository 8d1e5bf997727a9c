// Copy, paste and drop sources of the text view: formats offered, the order of sources, files that must
// not be read, and the folder received drops go to.
#include "text_view_support.hpp"

#include "tessaline/rich_copy.hpp"
#include "tessaline/view/paste_sources.hpp"

#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace tessaline::test {
namespace {

EditorConfiguration wikiConfiguration() {
    EditorConfiguration c = viewConfiguration();
    c.nameForID = [](const QString& id) -> std::optional<QString> {
        return id == u"n-1" ? std::optional(QStringLiteral("Plan")) : std::nullopt;
    };
    return c;
}

TEST(TextViewPaste, CopyOffersTextRawMarkdownAndHTML) {
    Editor e(QStringLiteral("# Notes\n\n**bold** and [[Plan|n-1]] here"), 420, 300, wikiConfiguration());
    e.view->selectAll();
    const auto data = e.view->mimeDataFor(e.view->selection());
    EXPECT_EQ(data->text(), QStringLiteral("# Notes\n\n**bold** and [[Plan]] here"));
    EXPECT_EQ(QString::fromUtf8(data->data(kRawMarkdownMimeType)),
              QStringLiteral("# Notes\n\n**bold** and [[Plan|n-1]] here"))
        << "the raw Markdown keeps the link's id";
    EXPECT_TRUE(data->html().contains(QLatin1String("<strong>bold</strong>")));
}

TEST(TextViewPaste, RawMarkdownPastesBackWithWikiLinkIds) {
    Editor from(QStringLiteral("[[Plan|n-1]] first"), 420, 300, wikiConfiguration());
    from.view->selectAll();
    const auto data = from.view->mimeDataFor(from.view->selection());
    Editor to(QStringLiteral("start "), 420, 300, wikiConfiguration());
    to.view->setSelection({6, 0});
    ASSERT_TRUE(to.view->pasteFrom(*data));
    QCoreApplication::processEvents();
    EXPECT_EQ(to.text(), QStringLiteral("start [[Plan]] first"));
    EXPECT_EQ(to.view->markdown(), QStringLiteral("start [[Plan|n-1]] first"));
    EXPECT_EQ(to.view->buffer().undoStack()->undoText(), QStringLiteral("Paste"));
}

TEST(TextViewPaste, SourcesInOrder) {
    struct Case {
        const char* name;
        std::function<void(QMimeData&)> fill;
        const char* expected;
    } cases[] = {
        {"structured HTML becomes Markdown",
         [](QMimeData& d) {
             d.setHtml(QStringLiteral("<ul><li>one</li><li>two</li></ul>"));
             d.setText(QStringLiteral("one two"));
         },
         "- one\n- two"},
        {"HTML of one paragraph pastes its plain text",
         [](QMimeData& d) {
             d.setHtml(QStringLiteral("<p>a <b>bold</b> word</p>"));
             d.setText(QStringLiteral("a bold word"));
         },
         "a bold word"},
        {"HTML alone of one paragraph pastes the text it shows",
         [](QMimeData& d) {
             d.setHtml(
                 QStringLiteral("<p>Click <a href=\"https://example.org/x\">there</a> <b>bold</b></p>"));
         },
         "Click there bold"},
        {"HTML alone loses a picture and the blank beside it",
         [](QMimeData& d) { d.setHtml(QStringLiteral("<p>see <img src=\"x.png\"> here&nbsp;now</p>")); },
         "see here now"},
        {"converted HTML loses a picture and the blank beside it",
         [](QMimeData& d) {
             d.setHtml(QStringLiteral("<ul><li>see <img src=\"x.png\"> here</li></ul>"));
             d.setText(QStringLiteral("see  here"));
         },
         "- see here"},
        {"typographic bullets and blank lines are normalised",
         [](QMimeData& d) { d.setText(QStringLiteral("\u2022 first\n\n\n\n\n  \u25E6 second")); },
         "- first\n\n  - second"},
        {"a table row gets its line break", [](QMimeData& d) { d.setText(QStringLiteral("| a | b |")); },
         "| a | b |\n"},
    };
    for (const Case& c : cases) {
        Editor e{QString()};
        QMimeData data;
        c.fill(data);
        EXPECT_TRUE(e.view->pasteFrom(data)) << c.name;
        EXPECT_EQ(e.text(), QString::fromUtf8(c.expected)) << c.name;
    }
}

// Large HTML converts off the main thread: nothing goes in during the paste command itself, and the result
// goes in once, as one undoable paste at the selection.
TEST(TextViewPaste, LargeHTMLConvertsInTheBackgroundAndGoesInOnce) {
    // Mostly markup, as word processors write it: large to convert, small to style.
    const QString style = QStringLiteral("font-family:Geist;margin:0 0 8px;color:#333;").repeated(20);
    QString html;
    for (int i = 0; html.size() < 96 * 1024; ++i)
        html += QStringLiteral(
                    "<p style=\"%2\">para <b>%1</b> <a href=\"javascript:x()\">link</a></p><ul><li "
                    "style=\"%2\">item</li></ul>")
                    .arg(i)
                    .arg(style);
    Editor e(QStringLiteral("before after"));
    e.view->setSelection({7, 0});
    QMimeData data;
    data.setHtml(html);
    data.setText(QStringLiteral("plain"));
    ASSERT_TRUE(e.view->pasteFrom(data));
    EXPECT_EQ(e.text(), QStringLiteral("before after")) << "nothing goes in before the conversion ends";
    QElapsedTimer waited;
    waited.start();
    while (e.text() == u"before after" && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const QString text = e.text();
    EXPECT_TRUE(text.startsWith(QLatin1String("before para **0** link\n\n- item\n\npara **1** link")))
        << text.left(80).toStdString();
    EXPECT_TRUE(text.endsWith(QLatin1String("- itemafter"))) << text.right(40).toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("javascript")));
    EXPECT_EQ(e.view->buffer().undoStack()->count(), 1);
    EXPECT_EQ(e.view->buffer().undoStack()->undoText(), QStringLiteral("Paste"));
}

// Rich HTML is parsed on the pool with its conversion, for the note and the selection of the paste's
// moment. When they still stand the paste goes in as parsed there; a key typed before the paste lands goes in
// first and the paste after it, parsed here. Either way the editor holds the parse of the note it shows.
TEST(TextViewPaste, RichHTMLParsedOnThePoolGoesInAsTheNoteParsedHere) {
    QString html = QStringLiteral("<html><body>");
    for (int i = 0; html.size() < 128 * 1024; ++i)
        html +=
            QStringLiteral(
                "<h2>Section %1</h2><p>The team met on <b>Tuesday</b> about <a "
                "href=\"https://example.com/%1\">the plan</a>.</p><ol><li>first %1</li><li>second</li></ol>"
                "<pre><code>code %1</code></pre><table><tr><th>a</th><th>b</th></tr><tr><td>%1</td><td>two"
                "</td></tr></table>\n")
                .arg(i);
    html += QStringLiteral("</body></html>");
    const QString note = QStringLiteral("# Notes\n\nBefore the paste.\n\nAfter the paste.\n");
    const qsizetype pasteAt = note.indexOf(QLatin1String("After"));
    for (const bool keyFirst : {false, true}) {
        SCOPED_TRACE(keyFirst ? "a key before the paste lands" : "nothing before the paste lands");
        Editor e(note);
        e.window->activateWindow();
        e.view->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), e.view);
        e.view->setSelection({pasteAt, 0});
        QMimeData data;
        data.setHtml(html);
        ASSERT_TRUE(e.view->pasteFrom(data));
        // Keys reach the view at once; the conversion's end waits for the event loop.
        if (keyFirst) e.type(QStringLiteral("k"));
        const QString before = e.text();
        QElapsedTimer waited;
        waited.start();
        while (e.text() == before && waited.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const QString& text = e.text();
        const qsizetype at = pasteAt + (keyFirst ? 1 : 0);
        EXPECT_EQ(text.left(at), note.left(pasteAt) + (keyFirst ? QStringLiteral("k") : QString()));
        EXPECT_TRUE(text.mid(at).startsWith(QLatin1String("## Section 0"))) << text.mid(at, 40).toStdString();
        EXPECT_TRUE(text.endsWith(note.mid(pasteAt)));
        NativeTextViewCoordinator& c = e.view->coordinator();
        const auto held = c.parsedDocument(text, std::nullopt)->parse();
        DocumentParseState fresh;
        const auto parsed = fresh.apply(text, std::nullopt, c.extensionRegistry());
        EXPECT_TRUE(held->blocks() == parsed->blocks());
        EXPECT_TRUE(held->tokens() == parsed->tokens());
        EXPECT_EQ(e.view->buffer().undoStack()->count(), keyFirst ? 2 : 1);
    }
}

// A view that grows with its text in a scroll area, as a note's page holds it.
struct ScrolledView : ScrollAreaView {
    explicit ScrolledView(const QString& text) : ScrollAreaView(text, true, 360, 300) {
        QCoreApplication::processEvents();
    }
    // Turns the event loop until the whole text is laid out and the scroll range follows it.
    void settle() {
        QElapsedTimer waited;
        waited.start();
        while (view->textLayout().hasPending() && waited.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    QRectF caretInViewport() const {
        const QRectF r = view->caretRect(view->selection().location);
        return {view->mapTo(area.viewport(), r.topLeft().toPoint()), r.size()};
    }
};

// A paste far longer than a screen is on screen at once and laid out while the event loop turns; the caret
// after it stays in sight as the text above gets its real height, and the view ends as tall as a view that
// loaded the same note.
TEST(TextViewPaste, ALongPasteShowsAtOnceAndItsCaretStaysInSightAsTheRestIsLaidOut) {
    QString pasted;
    for (int i = 0; pasted.size() < 200 * 1024; ++i)
        pasted += i % 4 ? QStringLiteral("Point %1 of the meeting.\n\n").arg(i)
                        : QStringLiteral(
                              "A longer paragraph %1 whose words wrap over two or three lines of the "
                              "narrow column here.\n\n")
                              .arg(i);
    ScrolledView s(QStringLiteral("Notes\n\n"));
    s.view->setSelection({7, 0});
    QMimeData data;
    data.setText(pasted);
    ASSERT_TRUE(s.view->pasteFrom(data));
    const QString shown = s.view->displayText();
    const QString last = pasted.trimmed().section(u'\n', -1);
    ASSERT_TRUE(shown.startsWith(QStringLiteral("Notes\n\nA longer paragraph 0 ")))
        << shown.left(40).toStdString();
    ASSERT_TRUE(shown.contains(last)) << last.toStdString();
    EXPECT_TRUE(s.view->textLayout().hasPending()) << "what is off screen waits";
    const double visible = s.area.viewport()->height();
    QElapsedTimer waited;
    waited.start();
    int turns = 0;
    for (bool more = true; more && waited.elapsed() < 120000; ++turns) {
        more = s.view->textLayout().hasPending();
        const QRectF caret = s.caretInViewport();
        ASSERT_GE(caret.top(), 0) << "the caret stays in sight, turn " << turns;
        ASSERT_LE(caret.bottom(), visible) << "the caret stays in sight, turn " << turns;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ASSERT_FALSE(s.view->textLayout().hasPending());
    EXPECT_GT(turns, 2) << "laid out over several turns of the event loop";
    ScrolledView loaded(s.view->markdown());
    loaded.settle();
    EXPECT_EQ(s.view->height(), loaded.view->height());
    EXPECT_EQ(s.area.verticalScrollBar()->maximum(), loaded.area.verticalScrollBar()->maximum());
}

TEST(TextViewPaste, BlankTextFallsThroughToNothing) {
    Editor e(QStringLiteral("kept"));
    QMimeData data;
    data.setText(QStringLiteral("  \n\n \n"));
    EXPECT_FALSE(e.view->pasteFrom(data));
    EXPECT_EQ(e.text(), QStringLiteral("kept"));
}

TEST(TextViewPaste, ThePasteItemFollowsWhatTheClipboardOffers) {
    Editor e(QStringLiteral("kept"));
    const auto pasteEnabled = [&] {
        std::unique_ptr<QMenu> menu(e.view->createContextMenu());
        for (QAction* a : menu->actions())
            if (a->text() == u"Paste") return a->isEnabled();
        ADD_FAILURE() << "no Paste item";
        return false;
    };
    QApplication::clipboard()->clear();
    EXPECT_FALSE(pasteEnabled()) << "nothing on the clipboard";

    QTemporaryDir dir;
    const QString markdown = dir.filePath(QStringLiteral("notes.md"));
    {
        QFile f(markdown);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("# Notes\n");
    }
    auto* files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(markdown)});
    QApplication::clipboard()->setMimeData(files);
    EXPECT_TRUE(pasteEnabled()) << "only a Markdown file";

    auto* picture = new QMimeData;
    picture->setUrls({QUrl::fromLocalFile(dir.filePath(QStringLiteral("photo.jpg")))});
    QApplication::clipboard()->setMimeData(picture);
    EXPECT_FALSE(pasteEnabled()) << "a file that is not text";

    auto* text = new QMimeData;
    text->setText(QStringLiteral("words"));
    QApplication::clipboard()->setMimeData(text);
    EXPECT_TRUE(pasteEnabled());
    e.view->setEditable(false);
    EXPECT_FALSE(pasteEnabled()) << "read-only";
    QApplication::clipboard()->clear();
}

TEST(TextViewPaste, FilesAreReadOnlyWhenRegularAndSmall) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("pipe.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = dir.filePath(QStringLiteral("huge.md"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(9 * 1024 * 1024, 'a'));
    }
    const QString small = dir.filePath(QStringLiteral("notes.MD"));
    {
        QFile f(small);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("# From a file\n");
    }
    const QString other = dir.filePath(QStringLiteral("picture.png"));
    QFile(other).open(QIODevice::WriteOnly);

    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(textFileContents({QUrl::fromLocalFile(fifo)})) << "a FIFO is never opened for reading";
    EXPECT_FALSE(textFileContents({QUrl::fromLocalFile(huge)})) << "a 9 MB file is too big";
    EXPECT_FALSE(textFileContents({QUrl::fromLocalFile(other)}));
    EXPECT_EQ(textFileContents({QUrl::fromLocalFile(fifo), QUrl::fromLocalFile(small)}),
              QStringLiteral("# From a file\n"));

    Editor e(QStringLiteral("kept"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(fifo), QUrl::fromLocalFile(huge)});
    EXPECT_FALSE(e.view->pasteFrom(data));
    EXPECT_EQ(e.text(), QStringLiteral("kept"));
    EXPECT_LT(clock.elapsed(), 5000) << "nothing blocked";
}

TEST(TextViewPaste, HTMLStructureRules) {
    EXPECT_TRUE(htmlHasStructure(QStringLiteral("<UL><li>x")));
    EXPECT_TRUE(htmlHasStructure(QStringLiteral("<p>a</p><p>b <em>c</em></p>")));
    EXPECT_FALSE(htmlHasStructure(QStringLiteral("<p>a <strong>b</strong></p>")));
    EXPECT_FALSE(htmlHasStructure(QStringLiteral("<pre")));
    EXPECT_FALSE(htmlHasStructure(QStringLiteral("<header>not hr</header>")));
}

TEST(TextViewDrop, ReceivedFilesGoToAPrivateFolderRemovedWithTheView) {
    QString folder;
    {
        Editor e{QString()};
        folder = e.view->dropFolder();
        ASSERT_FALSE(folder.isEmpty());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(QLatin1String("TessalineDrop-")));
        EXPECT_EQ(e.view->dropFolder(), folder) << "one folder per view";
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
}

}  // namespace
}  // namespace tessaline::test

namespace tessaline::test {
namespace {

TEST(TextViewDrop, TextDropsInsertAtThePointFilesNeedTheHost) {
    Editor e(QStringLiteral("first second"));
    const QPointF at = e.view->caretRect(6).center();
    {
        QMimeData data;
        data.setText(QStringLiteral("dropped"));
        QDropEvent drop(e.view->caretRect(6).center() - QPointF(0.5, 0), Qt::CopyAction, &data,
                        Qt::LeftButton, {});
        static_cast<QObject*>(e.view)->event(&drop);  // no drag session offscreen
        EXPECT_TRUE(drop.isAccepted());
    }
    EXPECT_EQ(e.text(), QStringLiteral("first droppedsecond"));
    EXPECT_EQ(e.view->buffer().undoStack()->undoText(), QStringLiteral("Drop"));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.md"));
    QFile(file).open(QIODevice::WriteOnly);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(file)});
    {
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &files, Qt::LeftButton, {});
        static_cast<QObject*>(e.view)->event(&enter);
        EXPECT_FALSE(enter.isAccepted()) << "no file drops without the host's hook";
    }
    std::vector<QList<QUrl>> handedOff;
    e.view->fileDrop =
        EditorFileDrop{[](const QList<QUrl>&, Qt::KeyboardModifiers) { return EditorFileDropAction::Insert; },
                       [](const QList<QUrl>& urls) -> std::optional<QString> {
                           return QStringLiteral("[[%1]]").arg(urls.front().fileName());
                       },
                       [&](const QList<QUrl>& urls) { handedOff.push_back(urls); }};
    e.view->setSelection({0, 0});
    {
        QDropEvent drop(e.view->caretRect(0).center(), Qt::CopyAction, &files, Qt::LeftButton, {});
        static_cast<QObject*>(e.view)->event(&drop);  // no drag session offscreen
    }
    EXPECT_EQ(e.text(), QStringLiteral("[[a.md]]\nfirst droppedsecond")) << "a block of its own";
    EXPECT_TRUE(handedOff.empty());
}

}  // namespace
}  // namespace tessaline::test
