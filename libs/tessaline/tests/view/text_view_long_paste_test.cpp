// A long paste styles the blocks around the caret at once and the rest in slices while the event loop
// turns: the note it ends with, its look, the keys typed meanwhile and its undo are those of a paste styled
// in one piece.
#include "text_view_support.hpp"

#include <QElapsedTimer>
#include <QMimeData>
#include <QThreadPool>

#include <limits>

namespace tessaline::test {
namespace {

// Pictures are made afresh by each view: the same picture is the same bytes at the same size.
bool sameValue(const AttributeValue& a, const AttributeValue& b) {
    const auto* pa = std::get_if<Picture>(&a);
    const auto* pb = std::get_if<Picture>(&b);
    if (!pa || !pb) return a == b;
    if (!*pa || !*pb) return !*pa && !*pb;
    return (*pa)->encoded == (*pb)->encoded && (*pa)->width == (*pb)->width && (*pa)->height == (*pb)->height;
}

// Where two views' looks first differ, or nothing when they are the same.
std::optional<qsizetype> firstDifference(MarkdownTextView& a, MarkdownTextView& b) {
    const qsizetype n = a.buffer().length();
    if (b.buffer().length() != n) return 0;
    const auto runsA = a.buffer().attributes().runs({0, n});
    const auto runsB = b.buffer().attributes().runs({0, n});
    for (std::size_t i = 0; i < std::min(runsA.size(), runsB.size()); ++i) {
        const AttributeRun &x = runsA[i], &y = runsB[i];
        const bool same = x.range == y.range && x.attributes.size() == y.attributes.size() &&
                          std::equal(x.attributes.begin(), x.attributes.end(), y.attributes.begin(),
                                     [](const auto& p, const auto& q) {
                                         return p.first == q.first && sameValue(p.second, q.second);
                                     });
        if (!same) return std::min(x.range.location, y.range.location);
    }
    if (runsA.size() != runsB.size()) return n;
    return std::nullopt;
}

// Turns the event loop until nothing waits to be styled or laid out.
void settle(MarkdownTextView& view) {
    QElapsedTimer waited;
    waited.start();
    while ((view.coordinator().hasDeferredStyling() || view.textLayout().hasPending()) &&
           waited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Pastes and waits for a conversion on the thread pool to go in. Only posted events are delivered, no
// timers: the slices that style the rest of the paste have not run when it returns.
void pasteAndWait(MarkdownTextView& view, const QMimeData& data) {
    const QString before = view.displayText();
    ASSERT_TRUE(view.pasteFrom(data));
    QElapsedTimer waited;
    waited.start();
    while (view.displayText() == before && waited.elapsed() < 120000) {
        QThreadPool::globalInstance()->waitForDone(100);
        QCoreApplication::sendPostedEvents();
    }
}

// Keys go to whatever has the keyboard focus.
void type(const QString& text) {
    for (const QChar c : text) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, c.toLatin1());
    }
}

QString repeatedUntil(qsizetype units, const std::function<QString(int)>& piece) {
    QString out;
    for (int i = 0; out.size() < units; ++i) out += piece(i);
    return out;
}

constexpr qsizetype kPasted = 48 * 1024;

QString plainBlocks(qsizetype units) {
    return repeatedUntil(units, [](int i) {
        return QStringLiteral(
                   "## Part %1\n\nPoint %1 of the meeting, **agreed** with *care* and `code_%1`, see "
                   "https://example.com/%1 and [the plan](https://example.com/plan/%1).\n\n"
                   "> quoted %1\n\n```\nfenced %1\n```\n\n")
            .arg(i);
    });
}

struct Paste {
    const char* name;
    std::function<void(QMimeData&)> fill;
    bool slices;  // more than one block: the start of the paste waits for a slice
};

const std::vector<Paste>& pastes() {
    static const std::vector<Paste> all = {
        {"plain text of many blocks", [](QMimeData& d) { d.setText(plainBlocks(kPasted)); }, true},
        {"rich HTML converted in the background",
         [](QMimeData& d) {
             d.setHtml(
                 QStringLiteral("<html><body>") +
                 repeatedUntil(
                     kPasted * 2,
                     [](int i) {
                         return QStringLiteral(
                                    "<h2>Section %1</h2><p style=\"margin:0\">The team met on <b>Tuesday</b> "
                                    "to review <i>item %1</i> and <a href=\"https://example.com/%1\">the "
                                    "plan</a>.</p><ul><li>first %1</li><li>second</li></ul><table><tr><th>a"
                                    "</th><th>b</th></tr><tr><td>%1</td><td>two</td></tr></table>\n")
                             .arg(i);
                     }) +
                 QStringLiteral("</body></html>"));
         },
         true},
        {"tables",
         [](QMimeData& d) {
             d.setText(repeatedUntil(kPasted, [](int i) {
                 return QStringLiteral(
                            "| name | value %1 |\n|---|---|\n| a | %1 |\n| b | **two** |\n\nText %1.\n\n")
                     .arg(i);
             }));
         },
         true},
        {"ordered lists numbered across blank lines",
         [](QMimeData& d) {
             d.setText(repeatedUntil(kPasted, [](int i) {
                 return i % 7 == 6 ? QStringLiteral("Paragraph %1 between lists.\n\n").arg(i)
                                   : QStringLiteral("1. item %1\n1. next\n\n").arg(i);
             }));
         },
         true},
        {"one paragraph of unclosed links",
         [](QMimeData& d) {
             d.setText(repeatedUntil(kPasted, [](int i) {
                 return QStringLiteral("<a href=\"https://example.com/%1\" ").arg(i);
             }));
         },
         false},
        {"one huge paragraph of words",
         [](QMimeData& d) {
             d.setText(repeatedUntil(kPasted, [](int i) { return QStringLiteral("word%1 [name ").arg(i); }));
         },
         false},
    };
    return all;
}

const QString kNote = QStringLiteral("# Notes\n\nBefore the paste.\n\nAfter the paste.\n");
constexpr qsizetype kPasteAt = 28;  // at the start of "After the paste."

// The view under test defers all but a small stretch; its peer styles every change in one piece.
struct Pair {
    Editor sliced{kNote};
    Editor whole{kNote};
    Pair() {
        sliced.view->coordinator().deferredStylingUnits = 8 * 1024;
        whole.view->coordinator().deferredStylingUnits = std::numeric_limits<qsizetype>::max();
    }
};

TEST(TextViewLongPaste, TheSlicedPasteEndsAsThePasteStyledInOnePiece) {
    for (const Paste& paste : pastes()) {
        SCOPED_TRACE(paste.name);
        Pair p;
        QMimeData data;
        paste.fill(data);
        for (Editor* e : {&p.sliced, &p.whole}) {
            e->view->setSelection({kPasteAt, 0});
            pasteAndWait(*e->view, data);
        }
        ASSERT_GT(p.sliced.text().size(), kNote.size() + 32 * 1024);
        // One paragraph is styled whole, however long; the note's other paragraphs may still wait.
        EXPECT_EQ(p.sliced.view->coordinator().awaitsStyling({kPasteAt, 1}), paste.slices);
        EXPECT_FALSE(p.whole.view->coordinator().hasDeferredStyling());
        if (paste.slices) {
            // Only the text around the caret is styled yet, the start of the paste is not.
            const auto waiting = p.sliced.view->coordinator().deferredStyling();
            ASSERT_FALSE(waiting.empty());
            EXPECT_LE(waiting.front().location, kPasteAt + 200);
            EXPECT_LT(waiting.back().end(), p.sliced.selection().location);
        }
        settle(*p.sliced.view);
        settle(*p.whole.view);
        EXPECT_FALSE(p.sliced.view->coordinator().hasDeferredStyling());
        EXPECT_EQ(p.sliced.view->markdown(), p.whole.view->markdown());
        EXPECT_EQ(p.sliced.selection(), p.whole.selection());
        const auto differs = firstDifference(*p.sliced.view, *p.whole.view);
        EXPECT_FALSE(differs) << "the looks differ from " << *differs << ": "
                              << p.sliced.text().mid(*differs, 60).toStdString();
        EXPECT_EQ(p.sliced.view->buffer().undoStack()->count(), 1);
    }
}

// Keys typed while the slices run go where the caret is, also into text still waiting for its styling;
// undo takes the paste back in one step and redo brings it again, styled as before.
TEST(TextViewLongPaste, KeysTypedMidSliceLandWhereTypedAndUndoTakesThePasteInOneStep) {
    Pair p;
    QMimeData data;
    data.setText(plainBlocks(4 * kPasted));  // long enough to outlast the keys' slices
    for (Editor* e : {&p.sliced, &p.whole}) {
        e->view->setSelection({kPasteAt, 0});
        ASSERT_TRUE(e->view->pasteFrom(data));
    }
    ASSERT_TRUE(p.sliced.view->coordinator().hasDeferredStyling());
    const qsizetype end = p.sliced.selection().location;
    const QString pasted = p.sliced.text().mid(kPasteAt, end - kPasteAt);
    ASSERT_TRUE(pasted.startsWith(QLatin1String("## Part 0\n\n")));
    ASSERT_EQ(p.whole.selection(), (Range{end, 0}));
    // A word at the end of the paste, one slice between keys; then one into the start of the paste, which
    // has not been styled yet.
    const qsizetype inside = kPasteAt + 5;  // "## Pa|rt 0"
    for (Editor* e : {&p.sliced, &p.whole}) {
        e->window->activateWindow();
        e->view->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), e->view);
        for (const QChar c : QStringLiteral("done")) {
            type(QString(c));
            QCoreApplication::processEvents();
        }
        if (e == &p.sliced) {
            ASSERT_TRUE(e->view->coordinator().hasDeferredStyling()) << "typed while the slices run";
            ASSERT_TRUE(e->view->coordinator().awaitsStyling({inside, 1}));
        }
        e->view->setSelection({inside, 0});
        type(QStringLiteral("QZ"));
        QCoreApplication::processEvents();
    }
    QString expected = kNote;
    expected.insert(kPasteAt, pasted + QStringLiteral("done"));
    expected.insert(inside, QStringLiteral("QZ"));
    settle(*p.sliced.view);
    settle(*p.whole.view);
    EXPECT_EQ(p.sliced.view->markdown(), expected);
    EXPECT_EQ(p.whole.view->markdown(), expected);
    const auto differs = firstDifference(*p.sliced.view, *p.whole.view);
    EXPECT_FALSE(differs) << "the looks differ from " << *differs;

    // Undo: the two keys, the word (one step of typing), then the paste in one step.
    for (Editor* e : {&p.sliced, &p.whole}) {
        QUndoStack* stack = e->view->buffer().undoStack();
        while (stack->canUndo() && stack->undoText() != u"Paste") e->view->buffer().undo();
        ASSERT_EQ(stack->undoText(), QStringLiteral("Paste"));
        e->view->buffer().undo();
        EXPECT_EQ(e->view->markdown(), kNote);
        EXPECT_FALSE(stack->canUndo()) << "the paste was one step";
    }
    EXPECT_FALSE(p.sliced.view->coordinator().hasDeferredStyling())
        << "nothing of the paste is left to style";
    // Redo brings the paste back, styled in slices again, to the same look.
    for (Editor* e : {&p.sliced, &p.whole}) e->view->buffer().redo();
    EXPECT_TRUE(p.sliced.view->coordinator().hasDeferredStyling());
    settle(*p.sliced.view);
    settle(*p.whole.view);
    QString redone = kNote;
    redone.insert(kPasteAt, pasted);
    EXPECT_EQ(p.sliced.view->markdown(), redone);
    const auto afterRedo = firstDifference(*p.sliced.view, *p.whole.view);
    EXPECT_FALSE(afterRedo) << "the looks differ from " << *afterRedo;
}

// A paragraph longer than the stretch a change styles at once is styled in slices too, from the caret out;
// a key typed while they run goes in at the caret, and the note ends with the look of the paste styled in
// one piece.
TEST(TextViewLongPaste, ALongParagraphIsStyledInSlicesFromTheCaretOut) {
    for (const Paste& paste : pastes()) {
        if (paste.slices) continue;  // the rows of one paragraph
        SCOPED_TRACE(paste.name);
        Pair p;
        p.sliced.view->coordinator().longParagraphUnits = 16 * 1024;
        QMimeData data;
        paste.fill(data);
        const NativeTextViewCoordinator& sliced = p.sliced.view->coordinator();
        for (Editor* e : {&p.sliced, &p.whole}) {
            e->window->activateWindow();
            e->view->setFocus();
            QCoreApplication::processEvents();
            ASSERT_EQ(QApplication::focusWidget(), e->view);
            e->view->setSelection({kPasteAt, 0});
            ASSERT_TRUE(e->view->pasteFrom(data));
            if (e == &p.sliced) {
                // Around the caret the paragraph is styled, its start waits.
                const qsizetype end = e->selection().location;
                ASSERT_GT(end - kPasteAt, 32 * 1024);
                EXPECT_FALSE(sliced.awaitsStyling({end - 1, 1}));
                EXPECT_TRUE(sliced.awaitsStyling({kPasteAt, 1}));
            }
            // The key comes before any slice: the runs made for the paste no longer hold after it, and
            // the paragraph's styling starts over around the caret.
            type(QStringLiteral("x"));
            if (e == &p.sliced) {
                EXPECT_TRUE(sliced.hasDeferredStyling());
                EXPECT_TRUE(sliced.awaitsStyling({kPasteAt, 1}));
            }
        }
        const qsizetype end = p.sliced.selection().location - 1;
        const QString pasted = p.sliced.text().mid(kPasteAt, end - kPasteAt);
        settle(*p.sliced.view);
        settle(*p.whole.view);
        QString expected = kNote;
        expected.insert(kPasteAt, pasted + u'x');
        EXPECT_EQ(p.sliced.view->markdown(), expected);
        EXPECT_EQ(p.whole.view->markdown(), expected);
        const auto differs = firstDifference(*p.sliced.view, *p.whole.view);
        EXPECT_FALSE(differs) << "the looks differ from " << *differs << ": "
                              << p.sliced.text().mid(*differs, 60).toStdString();
        EXPECT_EQ(p.sliced.view->buffer().undoStack()->count(), 2) << "the paste and the key";
    }
}

// A paste overtakes a conversion still running: only the newest paste goes in.
TEST(TextViewLongPaste, TheNewestPasteWins) {
    Editor e(kNote);
    e.view->setSelection({kPasteAt, 0});
    QMimeData html;
    pastes()[1].fill(html);
    QMimeData plain;
    plain.setText(QStringLiteral("second"));
    ASSERT_TRUE(e.view->pasteFrom(html));
    ASSERT_TRUE(e.view->pasteFrom(plain));
    QThreadPool::globalInstance()->waitForDone();
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    QString expected = kNote;
    expected.insert(kPasteAt, QStringLiteral("second"));
    EXPECT_EQ(e.view->markdown(), expected);
    EXPECT_EQ(e.view->buffer().undoStack()->count(), 1);
}

}  // namespace
}  // namespace tessaline::test
