// Caret geometry, keys through the coordinator, input methods, undo and task boxes of the text view.
#include "text_view_support.hpp"

#include "tessaline/render/clamped_scroll_view.hpp"
#include "tessaline/render/markdown_ast_styler.hpp"
#include "tessaline/render/markdown_styler.hpp"
#include "tessaline/render/text_view_container.hpp"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>

#include <functional>

#include <iostream>

namespace tessaline::test {
namespace {

// ---- Caret geometry and click-to-index ----

TEST(TextViewCaret, EmptyLastLineAfterFinalBreak) {
    Editor e(QStringLiteral("first line\n"));
    const QRectF line = e.view->caretRect(0);
    const QRectF last = e.view->caretRect(e.text().size());
    EXPECT_GT(last.top(), line.top() + line.height() / 2) << "the caret sits on the empty line below";
    EXPECT_NEAR(last.left(), line.left(), 0.5) << "at the start of that line";
    EXPECT_EQ(e.view->indexAt({last.left() + 30, last.center().y()}), e.text().size());
    e.click({last.left() + 30, last.center().y()});
    EXPECT_EQ(e.selection(), (Range{e.text().size(), 0}));
}

// The line of a wrapped paragraph that holds `position`.
QTextLine lineOf(const MarkdownTextView& view, qsizetype position) {
    const auto& p = view.textLayout().paragraphs()[view.textLayout().paragraphAt(position)];
    return p.layout->lineForTextPosition(int(position - p.range.location));
}

TEST(TextViewCaret, TrailingBlanksAtASoftWrap) {
    // Blanks at the wrap hang past the column: a caret among them is drawn where the next line starts.
    const QString text =
        QStringLiteral("alpha beta gamma delta") + QString(40, u' ') + QStringLiteral("omega");
    Editor e(text, 260);
    const double right = e.view->width() - 2;
    const QTextLine first = lineOf(*e.view, 0);
    ASSERT_GT(e.view->textLayout().paragraphs()[0].layout->lineCount(), 1) << "the paragraph must wrap";
    const qsizetype nextStart = first.textStart() + first.textLength();
    const QRectF next = e.view->caretRect(nextStart);
    bool moved = false;
    for (qsizetype at = 0; at <= text.size(); ++at) {
        const QRectF r = e.view->caretRect(at);
        EXPECT_LE(r.left(), right + 0.01) << "never closer than 2 pt to the right edge, at " << at;
        const CaretOverride o = e.view->wrappedWhitespaceCaret(at, SelectionAffinity::Downstream);
        if (o.kind == CaretOverride::Kind::NextLine) {
            moved = true;
            EXPECT_EQ(o.location, nextStart);
            EXPECT_NEAR(r.top(), next.top(), 0.5) << at;
            EXPECT_NEAR(r.left(), next.left(), 0.5) << at;
        }
    }
    EXPECT_TRUE(moved) << "some blanks hang past the column";

    // A click right of the first line lands at its end, within its blanks.
    const QRectF start = e.view->caretRect(0);
    const qsizetype clicked = e.view->indexAt({right - 1, start.center().y()});
    EXPECT_GE(clicked, text.indexOf(QLatin1String("delta")) + 5);
    EXPECT_LE(clicked, nextStart);
}

TEST(TextViewCaret, BlanksEndingTheTextPutTheCaretOnALineBelowThatUpLeaves) {
    const QString text = QStringLiteral("alpha beta gamma") + QString(40, u' ');
    Editor e(text, 260);
    const CaretOverride o = e.view->wrappedWhitespaceCaret(text.size(), SelectionAffinity::Downstream);
    ASSERT_EQ(o.kind, CaretOverride::Kind::VirtualLine);
    EXPECT_FALSE(o.location) << "no text behind the line below";
    const QRectF line = e.view->caretRect(0);
    const QRectF below = e.view->caretRect(text.size());
    EXPECT_NEAR(below.top(), line.bottom(), 0.5) << "drawn on the line under the paragraph";
    EXPECT_NEAR(below.left(), line.left(), 0.5) << "at the line's start";
    e.view->setSelection({text.size(), 0});
    e.key(Qt::Key_Up);
    EXPECT_EQ(e.selection(), (Range{0, 0})) << "up goes into the paragraph's last line, at the caret's x";
    e.view->setSelection({text.size(), 0});
    e.key(Qt::Key_Down);
    EXPECT_EQ(e.selection(), (Range{text.size(), 0}));
}

TEST(TextViewCaret, NoBreakSpacesKeepTheCaretOnItsLine) {
    const QString text = QStringLiteral("alpha") + QString(60, QChar(0x00A0)) + QStringLiteral("b");
    Editor e(text, 260);
    const QRectF first = e.view->caretRect(0);
    for (qsizetype at = 1; at < text.size(); ++at) {
        EXPECT_EQ(e.view->wrappedWhitespaceCaret(at, SelectionAffinity::Downstream).kind,
                  CaretOverride::Kind::None)
            << at;
        EXPECT_LE(e.view->caretRect(at).left(), e.view->width() - 2 + 0.01) << at;
    }
    EXPECT_NEAR(e.view->caretRect(10).top(), first.top(), 0.5);
}

TEST(TextViewCaret, ArrowsMoveByGraphemeWordAndLine) {
    Editor e(QStringLiteral("e\u0301t\U0001F600 two words\nsecond line here"));
    e.key(Qt::Key_Right);
    EXPECT_EQ(e.selection().location, 2) << "a combining accent moves with its letter";
    e.key(Qt::Key_Right);
    e.key(Qt::Key_Right);
    EXPECT_EQ(e.selection().location, 5) << "a surrogate pair is one step";
    e.key(Qt::Key_Right, Qt::ControlModifier);
    e.key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(e.text().mid(e.selection().location, 5), QStringLiteral("words")) << "a word at a time";
    e.key(Qt::Key_Down);
    EXPECT_GT(e.selection().location, e.text().indexOf(u'\n')) << "down goes to the next line";
    e.key(Qt::Key_Up);
    EXPECT_EQ(e.text().mid(e.selection().location, 5), QStringLiteral("words")) << "and up keeps the x";
    e.key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(e.text().mid(e.selection().location, e.selection().length), QStringLiteral("words"));
}

TEST(TextViewCaret, SelectionByWordAndParagraph) {
    Editor e(QStringLiteral("one two three\n\nnext paragraph"));
    const QPointF two = e.characterCenter(5);
    QTest::mouseDClick(e.view, Qt::LeftButton, {}, two.toPoint());
    EXPECT_EQ(e.selection(), (Range{4, 3}));
    QTest::mousePress(e.view, Qt::LeftButton, {}, two.toPoint(), 10);
    QTest::mouseRelease(e.view, Qt::LeftButton, {}, two.toPoint());
    EXPECT_EQ(e.selection().location, 0) << "a third click takes the paragraph";
    EXPECT_GE(e.selection().length, 13);
}

// A paragraph long enough to be laid out in segments reads as one: the caret crosses the segments and a third
// click takes it whole.
TEST(TextViewCaret, ASegmentOfALongParagraphIsCrossedAndSelectedAsOne) {
    QString word;
    while (word.size() < 40 * 1024) word += QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    Editor e(QStringLiteral("before\n\n") + word + QStringLiteral("\n\nafter"));
    const auto& layout = e.view->textLayout();
    const std::size_t segment = layout.paragraphAt(8 + word.size() / 2);
    ASSERT_TRUE(layout.isContinuation(layout.placedParagraphs()[segment]));
    const qsizetype start = layout.placedParagraphs()[segment].range.location;
    e.view->setSelection({start + 1, 0});
    for (qsizetype expected : {start, start - 1}) {
        e.key(Qt::Key_Left);
        EXPECT_EQ(e.selection().location, expected) << "one character a key across the segments";
    }
    for (qsizetype expected : {start, start + 1}) {
        e.key(Qt::Key_Right);
        EXPECT_EQ(e.selection().location, expected);
    }
    e.view->setSelection({start + 1, 0});
    e.key(Qt::Key_Backspace);
    e.key(Qt::Key_Backspace);
    EXPECT_EQ(e.text().size(), 8 + word.size() - 2 + 7) << "deletes across the segments";
    EXPECT_EQ(e.selection().location, start - 1);
    e.view->scrollRangeToVisible({start, 0});
    const QPointF inside = e.view->caretRect(start).center() + QPointF(3, 0);
    QTest::mouseDClick(e.view, Qt::LeftButton, {}, inside.toPoint());
    QTest::mousePress(e.view, Qt::LeftButton, {}, inside.toPoint(), 10);
    QTest::mouseRelease(e.view, Qt::LeftButton, {}, inside.toPoint());
    EXPECT_EQ(e.selection().location, 8) << "a third click takes the whole paragraph";
    EXPECT_GT(e.selection().length, word.size() - 2);
}

// ---- Heading markers in the margin ----

TEST(TextViewCaret, MarginMarkerMovesAndDeleteBackward) {
    EditorConfiguration c = viewConfiguration();
    c.markdown.headings.markerPlacement = HeadingStyle::MarkerPlacement::LeadingMargin;
    c.markdown.textInsets.horizontal = 80;
    Editor e(QStringLiteral("para\n## Title\nend"), 420, 300, c);
    const auto marker = e.view->coordinator().headingMarginMarkerRange(5);
    ASSERT_TRUE(marker);
    e.view->setSelection({4, 0});
    e.key(Qt::Key_Right);
    EXPECT_EQ(e.selection().location, marker->end()) << "right arrow skips the marker";
    e.key(Qt::Key_Left);
    EXPECT_EQ(e.selection().location, 4) << "left arrow leaves the heading line";
    e.view->setSelection({marker->end(), 0});
    const QRectF caret = e.view->caretRect(marker->end());
    EXPECT_GE(caret.left(), 80 - 0.5) << "the caret stands at the title, the marker hangs in the margin";
    e.key(Qt::Key_Backspace);
    EXPECT_EQ(e.text(), QStringLiteral("para\nTitle\nend"));
    e.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(e.text(), QStringLiteral("para\n## Title\nend"));
}

// ---- Task boxes ----

TEST(TextViewTasks, ClickOnTheBoxTogglesItTheGapDoesNot) {
    Editor e(QStringLiteral("intro\n\n- [ ] buy milk\n- [x] done"));
    e.view->setSelection({0, 0});
    const qsizetype open = e.text().indexOf(QLatin1String("[ ]"));
    const QRectF source = e.view->caretRect(open);
    const double side = MarkdownASTStyler::taskCheckboxSide(
        MarkdownStyler::baseFontAndParagraphStyle(QStringLiteral("DejaVu Sans"), 14, {}).first);
    const double y = source.center().y();
    e.click({source.left() - 1, y});
    EXPECT_EQ(e.view->markdown(), QStringLiteral("intro\n\n- [ ] buy milk\n- [x] done"))
        << "the 2-pt gap between box and text is no box";
    e.view->setSelection({0, 0});  // the click placed the caret on the box, which shows its source
    EXPECT_TRUE(e.view->taskCheckbox({source.left() - 2 - side / 2, y}));
    e.click({source.left() - 2 - side / 2, y});
    EXPECT_EQ(e.view->markdown(), QStringLiteral("intro\n\n- [x] buy milk\n- [x] done"));
    EXPECT_EQ(e.selection(), (Range{0, 0})) << "a box click leaves the caret alone";
    e.click({source.left() - 2 - side / 2, y});
    EXPECT_EQ(e.view->markdown(), QStringLiteral("intro\n\n- [ ] buy milk\n- [x] done"));
    e.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(e.view->markdown(), QStringLiteral("intro\n\n- [x] buy milk\n- [x] done"))
        << "one undo step each";
}

// ---- Typing and input methods ----

TEST(TextViewTyping, KeysGoThroughTheCoordinator) {
    Editor e(QStringLiteral("- item"));
    e.view->setSelection({6, 0});
    e.key(Qt::Key_Return);
    EXPECT_EQ(e.text(), QStringLiteral("- item\n- ")) << "the list continues";
    e.type(QStringLiteral("next"));
    EXPECT_EQ(e.text(), QStringLiteral("- item\n- next"));
    e.key(Qt::Key_Backspace);
    EXPECT_EQ(e.text(), QStringLiteral("- item\n- nex"));
}

TEST(TextViewTyping, TypedClosersStepOverTheOnesTheirOpenersInserted) {
    Editor e{QString()};
    e.type(QStringLiteral("(a) [b] {c}"));
    EXPECT_EQ(e.view->markdown(), QStringLiteral("(a) [b] {c}"));
    EXPECT_EQ(e.selection(), (Range{11, 0}));
    e.type(QStringLiteral(" [[n]] x)"));
    EXPECT_EQ(e.view->markdown(), QStringLiteral("(a) [b] {c} [[n]] x)")) << "a stray closer is typed";
}

TEST(TextViewTyping, PreeditRestylesNothingUntilCommit) {
    Editor e(QStringLiteral("**bold** and "));
    e.view->setSelection({13, 0});
    const std::size_t before = e.view->coordinator().restyleCount();
    {
        QInputMethodEvent preedit(QStringLiteral("ka"), {});
        QApplication::sendEvent(e.view, &preedit);
    }
    EXPECT_EQ(e.text(), QStringLiteral("**bold** and ka"));
    EXPECT_EQ(e.view->buffer().markedRange(), (Range{13, 2}));
    EXPECT_EQ(e.view->coordinator().restyleCount(), before) << "a composition restyles nothing";
    {
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("\u304B"));
        QApplication::sendEvent(e.view, &commit);
    }
    EXPECT_EQ(e.text(), QStringLiteral("**bold** and \u304B"));
    EXPECT_FALSE(e.view->buffer().hasMarkedText());
    EXPECT_GT(e.view->coordinator().restyleCount(), before);
    EXPECT_EQ(e.view->inputMethodQuery(Qt::ImSurroundingText).toString(), e.text());
}

TEST(TextViewTyping, UndoRedoKeysAndMenuTitles) {
    Editor e(QStringLiteral("start "));
    e.view->setSelection({6, 0});
    QMimeData pasted;
    pasted.setText(QStringLiteral("pasted"));
    ASSERT_TRUE(e.view->pasteFrom(pasted));
    EXPECT_EQ(e.text(), QStringLiteral("start pasted"));
    std::unique_ptr<QMenu> menu(e.view->createContextMenu());
    ASSERT_TRUE(menu);
    const QStringList titles = [&] {
        QStringList out;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) out << a->text();
        return out;
    }();
    EXPECT_EQ(titles.mid(0, 6), (QStringList{"Undo Paste", "Redo", "Cut", "Copy", "Paste", "Select All"}));
    e.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(e.text(), QStringLiteral("start "));
    menu.reset(e.view->createContextMenu());
    EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral("Redo Paste"));
    e.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(e.text(), QStringLiteral("start pasted"));
}

// ---- Restyle scopes ----

// What each event styles, in characters: a width change the tables it draws anew alone, undo its paragraphs,
// a palette change the text once.
// In the editor's clamped scroll view the live resize is the scroll view's: tables wait for its end (or
// follow every width with rendersTablesDuringLiveResize), and the offset from before it comes back.
TEST(TextViewRestyleScopes, AClampedScrollViewsLiveResizeDefersTablesAndKeepsTheOffset) {
    QString text;
    for (int i = 0; i < 60; ++i) text += QStringLiteral("Paragraph %1 with *some* words in it.\n\n").arg(i);
    // The table wraps in these columns, so each width draws it anew; the small one fits them all.
    const QString table =
        QStringLiteral("| a | b |\n| - | - |\n| %1 | 2 |").arg(QStringLiteral("many words ").repeated(30));
    text += table + QStringLiteral("\n\n| c | d |\n| - | - |\n| 3 | 4 |\n\nlast line");
    for (bool during : {false, true}) {
        ClampedScrollView scroll;
        scroll.resize(420, 300);
        auto* container = new NativeTextViewContainer;
        auto* view = new MarkdownTextView(container);
        container->setTextView(view);
        EditorConfiguration configuration = viewConfiguration();
        configuration.markdown.rendersTablesDuringLiveResize = during;
        view->setBaseFont(QStringLiteral("DejaVu Sans"), 14);
        view->setConfiguration(configuration);
        scroll.setWidget(container);
        scroll.show();
        view->setMarkdown(text, Range{0, 0});  // the view sizes itself in its container
        QCoreApplication::processEvents();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !scroll.isLiveResizeActive(); }, 2000));
        ASSERT_GT(scroll.verticalScrollBar()->maximum(), 400);
        scroll.verticalScrollBar()->setValue(200);
        NativeTextViewCoordinator& c = view->coordinator();
        const qsizetype before = c.styledCharacterCount();
        for (int w : {410, 400, 390}) {
            scroll.resize(w, 300);
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(scroll.isLiveResizeActive());
        scroll.verticalScrollBar()->setValue(50);  // the text reflowed under a fixed offset meanwhile
        const qsizetype during3 = c.styledCharacterCount() - before;
        if (during)
            EXPECT_GE(during3, 3 * table.size()) << "every width restyles the table";
        else
            EXPECT_EQ(during3, 0) << "nothing while the edge is dragged";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !scroll.isLiveResizeActive(); }, 2000));
        QCoreApplication::processEvents();
        const qsizetype after = c.styledCharacterCount() - before - during3;
        if (during) {
            EXPECT_EQ(after, 0);
        } else {
            EXPECT_GT(after, 0);
            EXPECT_LE(after, table.size() + 1) << "the table once, when the resize ends";
        }
        EXPECT_FALSE(view->hasPendingTableWidthChange());
        EXPECT_EQ(scroll.verticalScrollBar()->value(), 200) << "the offset from before the resize";
    }
}

TEST(TextViewRestyleScopes, EachEventStylesOnlyWhatItChanges) {
    QString text;
    for (int i = 0; i < 40; ++i) text += QStringLiteral("Paragraph %1 with *some* words in it.\n\n").arg(i);
    // The table wraps in these columns, so each width draws it anew; the small one fits them all.
    const QString table =
        QStringLiteral("| a | b |\n| - | - |\n| %1 | 2 |").arg(QStringLiteral("many words ").repeated(30));
    text += table + QStringLiteral("\n\n| c | d |\n| - | - |\n| 3 | 4 |\n\nlast line");
    EditorConfiguration configuration = viewConfiguration();
    configuration.markdown.rendersTablesDuringLiveResize = false;
    Editor e(text, 420, 300, configuration);
    NativeTextViewCoordinator& c = e.view->coordinator();
    auto styledBy = [&](const std::function<void()>& event) {
        const qsizetype before = c.styledCharacterCount();
        event();
        return c.styledCharacterCount() - before;
    };

    // A live resize: nothing while the width keeps changing, the tables once when it settles.
    EXPECT_EQ(styledBy([&] {
                  for (int w : {410, 400, 390}) {
                      e.view->resize(w, 300);
                      QCoreApplication::processEvents();
                  }
              }),
              0);
    EXPECT_TRUE(e.view->hasPendingTableWidthChange());
    const qsizetype settled =
        styledBy([&] {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !e.view->hasPendingTableWidthChange(); }, 2000));
        });
    EXPECT_GT(settled, 0);
    EXPECT_LE(settled, table.size() + 1) << "the table's paragraph with its line break";

    // Undo of a one-word edit restyles a few paragraphs, not the note.
    e.view->setSelection({12, 0});
    const qsizetype typed = styledBy([&] { e.type(QStringLiteral("word")); });
    const qsizetype undone = styledBy([&] { e.key(Qt::Key_Z, Qt::ControlModifier); });
    EXPECT_EQ(e.view->markdown(), text);
    EXPECT_GT(undone, 0);
    EXPECT_LT(undone, text.size() / 8) << "typed: " << typed;

    // A palette change: one pass over the text.
    const std::size_t passes = c.restyleCount();
    const qsizetype styled = styledBy([&] {
        QPalette dark = e.view->palette();
        dark.setColor(QPalette::Base, Qt::black);
        dark.setColor(QPalette::Text, Qt::white);
        e.view->setPalette(dark);
        QCoreApplication::processEvents();
    });
    EXPECT_EQ(c.restyleCount(), passes + 1);
    EXPECT_EQ(styled, e.text().size());
}

// Words typed into a long paragraph of plain sentences style only what they typed, at its end and in its
// middle; where the keys meet a construct, the paragraph is styled again. Either way every unit ends looking
// as in the typed note opened afresh with the same caret.
TEST(TextViewRestyleScopes, WordsTypedIntoALongParagraphStyleOnlyThemselves) {
    QString sentences;
    for (int i = 0; sentences.size() < 20000; ++i)
        sentences += QStringLiteral("we went over item %1 and agreed on the next steps ").arg(i);
    const QString text = QStringLiteral("# Notes\n\n") + sentences +
                         QStringLiteral("**bold words** and then the end of it all\n\nAfter.\n");
    struct Case {
        const char* name;
        qsizetype at;
        QString typed;
        bool alone;  // each key styles its own letter only
    };
    const Case cases[] = {
        {"words at the paragraph's end", text.indexOf(QStringLiteral("\n\nAfter.")),
         QStringLiteral("and more words"), true},
        {"words in its middle", text.indexOf(QStringLiteral("item 100 ")) + 5, QStringLiteral("then "), true},
        {"words and commas", text.indexOf(QStringLiteral("item 110 ")) + 5, QStringLiteral("a, b, c "), true},
        {"a full stop", text.indexOf(QStringLiteral("item 115 ")) + 5, QStringLiteral("x.com"), false},
        {"a star in its middle", text.indexOf(QStringLiteral("item 120 ")) + 5, QStringLiteral("*x"), false},
        {"letters against the bold", text.indexOf(QStringLiteral("**bold")), QStringLiteral("ab"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(text, 420, 300);
        e.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(e.window.get()));
        e.view->setFocus();
        e.view->setSelection({c.at, 0});
        QCoreApplication::processEvents();
        NativeTextViewCoordinator& coordinator = e.view->coordinator();
        qsizetype most = 0;
        for (QChar unit : c.typed) {
            QWidget* focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            const qsizetype before = coordinator.styledCharacterCount();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(unit));
            QApplication::sendEvent(focused, &press);
            most = std::max(most, coordinator.styledCharacterCount() - before);
        }
        QString expected = text;
        expected.insert(c.at, c.typed);
        ASSERT_EQ(e.view->markdown(), expected);
        if (c.alone)
            EXPECT_EQ(most, 1) << "a key styles its own letter";
        else
            EXPECT_GT(most, sentences.size() / 2) << "the paragraph is styled again";

        Editor fresh(expected, 420, 300);
        fresh.view->setSelection(e.view->selection());
        QCoreApplication::processEvents();
        const AttributeStore& ours = e.view->buffer().attributes();
        const AttributeStore& theirs = fresh.view->buffer().attributes();
        qsizetype unlike = -1;
        for (qsizetype i = 0; i < expected.size() && unlike < 0; ++i)
            if (!(ours.attributesAt(i) == theirs.attributesAt(i))) unlike = i;
        EXPECT_EQ(unlike, -1) << "every unit looks as in the typed note opened afresh";
    }
}

TEST(TextViewRestyleScopes, ABaseFontChangeKeepsTheUndoHistory) {
    Editor e(QStringLiteral("one two"));
    e.view->setSelection({7, 0});
    e.type(QStringLiteral(" three"));
    e.view->setBaseFont(QStringLiteral("DejaVu Serif"), 17);
    EXPECT_EQ(e.view->selection(), (Range{13, 0}));
    e.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(e.text(), QStringLiteral("one two"));
}

// ---- Fits-content ----

TEST(TextViewFrame, FitsContentInsideAScrollAreaAndReveals) {
    QScrollArea area;
    area.resize(360, 200);
    area.setWidgetResizable(true);
    auto* view = new MarkdownTextView;
    view->setFitsContent(true);
    view->setConfiguration(viewConfiguration());
    area.setWidget(view);
    area.show();
    QString text;
    for (int i = 0; i < 60; ++i) text += QStringLiteral("line %1\n").arg(i);
    view->setMarkdown(text, Range{0, 0});
    QCoreApplication::processEvents();
    EXPECT_EQ(view->height(), view->heightForWidth(view->width()));
    EXPECT_GT(view->height(), 60 * 14) << "the view is as tall as its content";
    EXPECT_GT(area.verticalScrollBar()->maximum(), 0);
    view->setFocus();
    view->setSelection({text.size(), 0});
    QTest::keyClick(view, Qt::Key_Left);
    QCoreApplication::processEvents();
    const QRect caret = view->caretRect(view->selection().location).toAlignedRect();
    const QPoint inViewport = view->mapTo(area.viewport(), caret.center());
    EXPECT_TRUE(area.viewport()->rect().contains(inViewport)) << "the caret is revealed in the scroll area";
    // The height follows edits.
    const int before = view->height();
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_GT(view->height(), before);
}

// Tab stays in the note for its lists; Ctrl+Tab moves the keyboard on to the next control and
// Ctrl+Shift+Tab back to the one before, typing nothing, so the keyboard is never held in the note.
TEST(TextViewFocus, TabStaysInTheNoteAndCtrlTabMovesTheKeyboardOn) {
    QWidget window;
    auto* before = new QLineEdit(&window);
    auto* view = new MarkdownTextView(&window);
    auto* after = new QLineEdit(&window);
    view->move(0, 40);
    view->resize(400, 200);
    after->move(0, 260);
    view->setConfiguration(viewConfiguration());
    window.show();
    QApplication::setActiveWindow(&window);
    view->setMarkdown(QStringLiteral("- Plan"), Range{6, 0});
    view->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(view->hasFocus());
    const QString text = view->displayText();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), view) << "Tab left the note";
    EXPECT_NE(view->displayText(), text) << "Tab did not indent the item";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(view->displayText(), text) << "Shift+Tab did not take the indent back";

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), after) << "Ctrl+Tab kept the keyboard in the note";
    EXPECT_EQ(view->displayText(), text) << "Ctrl+Tab typed into the note";
    view->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before) << "Ctrl+Shift+Tab kept the keyboard in the note";
    EXPECT_EQ(view->displayText(), text);
}

}  // namespace
}  // namespace tessaline::test

namespace tessaline::test {
namespace {

// In a long note only the blocks in sight are reported and measured: the others stay unlaid-out until the
// note is scrolled to them, and then they are reported.
TEST(TextViewCodeBlocks, ALongNoteReportsAndLaysOutOnlyTheBlocksInSight) {
    QString text;
    for (int i = 0; text.size() < 200 * 1024; ++i)
        text += QStringLiteral("Point %1 of the meeting.\n\n```sh\nrun %1\n```\n\n").arg(i);
    ScrollAreaView page(QString(), true, 500, 300);
    std::vector<CodeBlockSelection> last;
    page.view->onCodeBlockSelectionChange = [&](const std::vector<CodeBlockSelection>& s) { last = s; };
    page.view->setMarkdown(text, Range{0, 0});
    QCoreApplication::processEvents();
    ASSERT_TRUE(page.view->textLayout().hasPending()) << "the long note is laid out in slices";
    page.view->setSelection({1, 0});
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.front().code, QStringLiteral("run 0\n"));
    EXPECT_LT(last.size(), 20u) << "only the blocks in sight";
    const auto& layout = page.view->textLayout();
    const qsizetype far = text.lastIndexOf(QStringLiteral("```sh"));
    EXPECT_TRUE(layout.placedParagraphs()[layout.paragraphAt(far)].pending)
        << "a block far below is not laid out for the report";
    page.area.verticalScrollBar()->setValue(page.area.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    ASSERT_FALSE(last.empty()) << "scrolled to the end, its blocks are reported";
    EXPECT_EQ(last.back().code, text.mid(far + 6, text.indexOf(u'\n', far + 6) - far - 5));
}

TEST(TextViewCodeBlocks, ReportsBlocksInViewExceptTheOneBeingEdited) {
    const QString text = QStringLiteral("intro\n\n```sh\nmake\n```\n\nmiddle\n\n```\nplain\n```\n");
    Editor e(text);
    std::vector<CodeBlockSelection> last;
    e.view->onCodeBlockSelectionChange = [&](const std::vector<CodeBlockSelection>& s) { last = s; };
    e.view->setSelection({1, 0});
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[0].language, QStringLiteral("sh"));
    EXPECT_EQ(last[0].code, QStringLiteral("make\n"));
    EXPECT_EQ(last[1].language, std::nullopt);
    EXPECT_NEAR(last[0].rect.left(), e.view->textOrigin().x(), 0.5);
    EXPECT_LT(last[0].rect.bottom(), last[1].rect.top());
    e.view->setSelection({text.indexOf(QLatin1String("make")), 0});
    ASSERT_EQ(last.size(), 1u) << "the block being edited has no button";
    EXPECT_EQ(last[0].code, QStringLiteral("plain\n"));
    e.view->setMarkdown(QStringLiteral("no code"));
    EXPECT_TRUE(last.empty());
}

}  // namespace
}  // namespace tessaline::test

namespace tessaline::test {
namespace {

TEST(TextViewCursors, PointerShapesOverBoxesLinksAndExcludedAreas) {
    Editor e(QStringLiteral("intro\n\n- [ ] task\n\n[site](https://example.com)"));
    e.view->setSelection({0, 0});
    const qsizetype box = e.text().indexOf(QLatin1String("[ ]"));
    const QRectF source = e.view->caretRect(box);
    QTest::mouseMove(e.view, QPoint(int(source.left() - 8), int(source.center().y())));
    EXPECT_EQ(e.view->cursor().shape(), Qt::ArrowCursor) << "over a task box";
    QTest::mouseMove(e.view, e.characterCenter(2).toPoint());
    EXPECT_EQ(e.view->cursor().shape(), Qt::IBeamCursor);
    e.view->isCursorExcluded = [](QPointF) { return true; };
    QTest::mouseMove(e.view, e.characterCenter(3).toPoint());
    EXPECT_EQ(e.view->cursor().shape(), Qt::ArrowCursor) << "the host's area";
    e.view->isCursorExcluded = nullptr;
    e.view->setEditable(false);
    QTest::mouseMove(e.view, e.characterCenter(e.text().indexOf(QLatin1String("site")) + 1).toPoint());
    EXPECT_EQ(e.view->cursor().shape(), Qt::PointingHandCursor) << "a link in a read-only editor";
    QTest::mouseMove(e.view, e.characterCenter(1).toPoint());
    EXPECT_EQ(e.view->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
}  // namespace tessaline::test

namespace tessaline::test {
namespace {

TEST(TextViewMouse, DragSelectsAndTheReleaseRestyles) {
    Editor e(QStringLiteral("plain start\n\n**bold** end"));
    const qsizetype bold = e.text().indexOf(QLatin1String("bold"));
    QTest::mousePress(e.view, Qt::LeftButton, {}, e.characterCenter(1).toPoint());
    QTest::mouseMove(e.view, e.characterCenter(bold + 1).toPoint());
    const std::size_t during = e.view->coordinator().restyleCount();
    EXPECT_LE(e.selection().location, 2) << "from where the press was";
    EXPECT_GE(e.selection().end(), bold);
    QTest::mouseRelease(e.view, Qt::LeftButton, {}, e.characterCenter(bold + 1).toPoint());
    EXPECT_GT(e.view->coordinator().restyleCount(), during) << "the release restyles what the drag touched";
}

}  // namespace
}  // namespace tessaline::test

namespace tessaline::test {
namespace {

TEST(TextViewFocus, ReportsChangesOnlyAndAppliesRequestsWhenShown) {
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* view = new MarkdownTextView(&window);
    view->move(0, 40);
    std::vector<bool> reports;
    view->onFocusChange = [&](bool f) { reports.push_back(f); };
    view->requestFocus(true);
    EXPECT_TRUE(reports.empty()) << "not shown yet";
    window.show();
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->hasFocus());
    other->setFocus();
    view->setFocus();
    QCoreApplication::processEvents();
    window.hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, (std::vector<bool>{true, false, true, false}))
        << "hiding the window withdraws focus once";
}

// A note shown beside the control that has the keyboard keeps its markers hidden, wherever its caret sits;
// they show around the caret while the keyboard is in the note, and stay while another window is in front.
TEST(TextViewFocus, MarkersShowAroundTheCaretOnlyWhileTheViewHasTheKeyboard) {
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* view = new MarkdownTextView(&window);
    view->move(0, 40);
    view->resize(400, 200);
    view->setConfiguration(viewConfiguration());
    window.show();
    QApplication::setActiveWindow(&window);
    other->setFocus();
    view->setMarkdown(QStringLiteral("## Title\n\nbody"), Range{0, 0});
    QCoreApplication::processEvents();
    // A hidden heading marker is kerned to no width; a shown one is not.
    auto markerHidden = [&] {
        return view->coordinator().buffer().attributes().attributesAt(0).count(AttributeKey::Kern) > 0;
    };
    EXPECT_TRUE(markerHidden()) << "loaded with the caret at the marker, the keyboard elsewhere";
    view->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(view->hasFocus());
    EXPECT_FALSE(markerHidden()) << "the keyboard came: the marker shows";
    QApplication::setActiveWindow(nullptr);
    QCoreApplication::processEvents();
    EXPECT_FALSE(markerHidden()) << "another window in front changes nothing";
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
    other->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_TRUE(markerHidden()) << "the keyboard went to another control";
}

}  // namespace
}  // namespace tessaline::test
