// Keys in a long note through the shown view: while it is still laid out in slices, and at its end.
#include "text_view_support.hpp"

#include <QScrollBar>

namespace tessaline::test {
namespace {

// Sections with a heading, a sentence and a small table each: about 400 KB, laid out in slices.
QString longNote() {
    QString text;
    for (int i = 0; text.size() < 400 * 1024; ++i)
        text += QStringLiteral(
                    "## Section %1\n\nThe team met to review item %1 of the plan.\n\n"
                    "| Owner | Task |\n|---|---|\n| Ana | Send recap %1 |\n\n")
                    .arg(i);
    return text;
}

// The page's window active and its view with the keyboard.
void giveKeyboard(ScrollAreaView& page) {
    page.area.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&page.area));
    page.view->setFocus();
}

QWidget* focused() {
    QWidget* w = QApplication::focusWidget();
    EXPECT_NE(w, nullptr) << "something has the keyboard";
    return w;
}

// Each key lands at the caret, the caret stays on screen on its line, and the note ends as it began once
// the keys are taken back; the slices go on between the keys.
TEST(TextViewLongNote, KeysWhileTheNoteOpensLandAtTheCaret) {
    const QString text = longNote();
    ScrollAreaView page(QString(), true, 600, 400);
    const qsizetype at = text.indexOf(QStringLiteral("item 3000 ")) + 5;
    page.view->setMarkdown(text, Range{at, 0});
    giveKeyboard(page);
    QCoreApplication::processEvents();
    page.view->scrollRangeToVisible({at, 0});
    QCoreApplication::processEvents();
    ASSERT_TRUE(page.view->textLayout().hasPending()) << "the note is laid out in slices";
    ASSERT_EQ(page.view->displayText(), text) << "no text is shown other than it is stored here";

    const QString typed = QStringLiteral("and more");
    int whilePending = 0;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        QWidget* target = focused();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, typed[i].toLatin1());
        whilePending += page.view->textLayout().hasPending() ? 1 : 0;
        QTest::qWait(20);  // a typist's pause: slices run
        const qsizetype caret = at + i + 1;
        ASSERT_EQ(page.view->selection(), (Range{caret, 0}));
        const QRectF rect = page.view->caretRect(caret);
        EXPECT_TRUE(page.view->visibleRegion().boundingRect().contains(rect.center().toPoint()))
            << "the caret is on screen after key " << i;
        EXPECT_EQ(page.view->indexAt({rect.left() + 0.5, rect.center().y()}), caret) << i;
    }
    EXPECT_GT(whilePending, 0) << "the keys met a note not yet laid out";
    EXPECT_EQ(page.view->displayText().mid(at, typed.size()), typed);
    for (qsizetype i = 0; i < typed.size(); ++i) QTest::keyClick(focused(), Qt::Key_Backspace);
    EXPECT_EQ(page.view->markdown(), text);
}

// At the end of the note, laid out whole and edited in the middle: the caret goes there, at the place a
// fresh view of the edited note gives it, a click there lands there, and a line up goes to the line above.
TEST(TextViewLongNote, TheEndOfALongNoteIsReachedAndHit) {
    QString text = longNote() + QStringLiteral("the last line");
    ScrollAreaView page(QString(), true, 600, 400);
    const qsizetype middle = text.indexOf(QStringLiteral("item 2000 ")) + 5;
    page.view->setMarkdown(text, Range{middle, 0});
    giveKeyboard(page);
    while (page.view->textLayout().hasPending()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Words that wrap the sentence onto more lines, then a break: everything below moves down.
    const QString typed =
        QStringLiteral("and a good many more words, enough to wrap this sentence twice over ");
    QTest::keyClicks(focused(), typed);
    QTest::keyClick(focused(), Qt::Key_Return);
    QCoreApplication::processEvents();
    text = page.view->markdown();
    ASSERT_EQ(text.mid(middle, typed.size()), typed);
    QTest::keyClick(focused(), Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    const qsizetype end = text.size();
    ASSERT_EQ(page.view->selection(), (Range{end, 0}));
    const QRectF caret = page.view->caretRect(end);
    EXPECT_TRUE(page.view->visibleRegion().boundingRect().contains(caret.center().toPoint()));
    {
        ScrollAreaView fresh(QString(), true, 600, 400);
        fresh.view->setMarkdown(text, Range{end, 0});
        while (fresh.view->textLayout().hasPending())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_EQ(fresh.view->caretRect(end), caret) << "where a fresh view of the note puts it";
    }
    giveKeyboard(page);
    const qsizetype lastLine = text.lastIndexOf(QStringLiteral("the last line"));
    const QRectF start = page.view->caretRect(lastLine);
    EXPECT_DOUBLE_EQ(start.top(), caret.top()) << "the end is on the last line";
    EXPECT_EQ(page.view->indexAt({start.left() + 0.5, start.center().y()}), lastLine);
    EXPECT_EQ(page.view->indexAt({caret.right() + 40, caret.center().y()}), end);

    // Up by a line: onto the table row above, the caret higher by at least a line.
    QTest::keyClick(focused(), Qt::Key_Up);
    QCoreApplication::processEvents();
    const qsizetype up = page.view->selection().location;
    EXPECT_LT(up, lastLine);
    EXPECT_GT(up, text.lastIndexOf(QStringLiteral("| Ana |")));
    EXPECT_LT(page.view->caretRect(up).top(), caret.top() - caret.height() / 2);
}

// A note past the length that is parsed on a worker (about 1.3 MB here): the same sections, the stored
// form the whole note from the first moment on.
QString veryLongNote() {
    QString text;
    for (int i = 0; text.size() < 1300 * 1024; ++i)
        text += QStringLiteral(
                    "## Section %1\n\nThe team met to review **item %1** of the plan.\n\n"
                    "- [ ] open point %1\n\n```\ncode %1\n```\n\n")
                    .arg(i);
    return text;
}

void settle(ScrollAreaView& page) {
    auto& c = page.view->coordinator();
    while (c.isLoadingSlices() || c.awaitsBackgroundParse() || c.hasDeferredStyling() ||
           page.view->textLayout().hasPending() || page.view->holdsInput())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Handed over in slices and parsed on a worker, the note ends as a note loaded whole does: the same text,
// the same look of every unit, the selection it was opened with; the host reads the whole note throughout.
TEST(TextViewLongNote, ANoteOpenedInSlicesEndsAsOneOpenedWhole) {
    const QString text = veryLongNote();
    const qsizetype at = text.indexOf(QStringLiteral("item 11000*")) + 2;
    ASSERT_GT(at, text.size() * 3 / 4);
    ScrollAreaView whole(QString(), true, 600, 400);
    whole.view->coordinator().backgroundParseUnits = text.size();
    whole.view->setMarkdown(text, Range{at, 0});
    settle(whole);

    ScrollAreaView page(QString(), true, 600, 400);
    page.view->setMarkdown(text, Range{at, 0});
    EXPECT_EQ(page.view->markdown(), text);
    int turns = 0;
    while (page.view->coordinator().isLoadingSlices()) {
        EXPECT_EQ(page.view->markdown(), text) << "the stored form is the whole note";
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ++turns;
    }
    EXPECT_GT(turns, 0) << "the note came in slices";
    settle(page);
    ASSERT_EQ(page.view->displayText(), text);
    EXPECT_EQ(page.view->selection(), (Range{at, 0}));
    const AttributeStore& ours = page.view->buffer().attributes();
    const AttributeStore& theirs = whole.view->buffer().attributes();
    qsizetype unlike = -1;
    for (qsizetype i = 0; i < text.size() && unlike < 0; i += 61)
        if (!(ours.attributesAt(i) == theirs.attributesAt(i))) unlike = i;
    EXPECT_EQ(unlike, -1) << "every unit looks as in the note loaded whole";
    EXPECT_EQ(page.view->caretRect(at), whole.view->caretRect(at));
}

// Keys typed from the first moment a note parsed on a worker is shown: letters land at the caret at once,
// before the parse is in, the stored form holding them; a key that needs the parse (a backspace) waits for
// it and the letters after it wait behind it, in order. Once all is in the note is the typed text exactly,
// every unit looks as in a note opened so, and undo takes the typing back to the note as it was opened.
TEST(TextViewLongNote, KeysTypedBeforeTheParseIsInLandAtOnce) {
    const QString text = veryLongNote();
    const qsizetype at = text.indexOf(QStringLiteral("item 11000*")) + 4;
    struct Case {
        const char* name;
        std::vector<std::pair<int, QString>> keys;  // key and its text
        QString expected;                           // what the keys put at the caret
        int atOnce;                                 // the keys that land as they are typed
    };
    const auto letters = [](const QString& s) {
        std::vector<std::pair<int, QString>> out;
        for (QChar c : s) out.push_back({c == u' ' ? int(Qt::Key_Space) : int(Qt::Key_A), QString(c)});
        return out;
    };
    auto withBackspace = letters(QStringLiteral("nox"));
    withBackspace.push_back({Qt::Key_Backspace, QString()});
    for (const auto& key : letters(QStringLiteral("te"))) withBackspace.push_back(key);
    const Case cases[] = {
        {"letters and blanks", letters(QStringLiteral("new words ")), QStringLiteral("new words "), 10},
        {"letters, a backspace and letters", withBackspace, QStringLiteral("note"), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollAreaView page(QString(), true, 600, 400);
        giveKeyboard(page);
        page.view->setMarkdown(text, Range{at, 0});
        ASSERT_TRUE(page.view->coordinator().awaitsBackgroundParse());
        int beforeParse = 0;
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            QKeyEvent press(QEvent::KeyPress, c.keys[i].first, Qt::NoModifier, c.keys[i].second);
            QApplication::sendEvent(focused(), &press);
            if (int(i) >= c.atOnce) continue;
            QString typed;
            for (std::size_t k = 0; k <= i; ++k) typed += c.keys[k].second;
            EXPECT_EQ(page.view->displayText().mid(at, typed.size()), typed) << "key " << i;
            EXPECT_EQ(page.view->selection(), (Range{at + typed.size(), 0})) << "key " << i;
            EXPECT_EQ(page.view->markdown().mid(at, typed.size()), typed) << "stored, key " << i;
            beforeParse += page.view->coordinator().awaitsBackgroundParse() ? 1 : 0;
        }
        EXPECT_GT(beforeParse, 0) << "letters landed before the parse was in";
        settle(page);
        QString expected = text;
        expected.insert(at, c.expected);
        ASSERT_EQ(page.view->markdown(), expected);
        ASSERT_EQ(page.view->displayText(), expected);
        EXPECT_EQ(page.view->selection(), (Range{at + c.expected.size(), 0}));

        ScrollAreaView whole(QString(), true, 600, 400);
        whole.view->coordinator().backgroundParseUnits = expected.size();
        whole.view->setMarkdown(expected, Range{at + c.expected.size(), 0});
        settle(whole);
        const AttributeStore& ours = page.view->buffer().attributes();
        const AttributeStore& theirs = whole.view->buffer().attributes();
        qsizetype unlike = -1;
        for (qsizetype i = 0; i < expected.size() && unlike < 0; i += 61)
            if (!(ours.attributesAt(i) == theirs.attributesAt(i))) unlike = i;
        for (qsizetype i = at - 200; i < at + 200 && unlike < 0; ++i)
            if (!(ours.attributesAt(i) == theirs.attributesAt(i))) unlike = i;
        EXPECT_EQ(unlike, -1) << "every unit looks as in the typed note opened whole";

        giveKeyboard(page);
        for (std::size_t i = 0; i < c.keys.size() && page.view->markdown() != text; ++i) {
            QKeyEvent undo(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QString());
            QApplication::sendEvent(focused(), &undo);
            settle(page);
        }
        EXPECT_TRUE(page.view->markdown() == text) << "undo takes the typing back";
    }
}

// A host that follows the code blocks in view (for their copy buttons) makes neither the open of a note
// parsed on a worker nor the first letter typed into it wait for the rest of the note or its parse; it
// hears of the blocks in view once the parse is in.
TEST(TextViewLongNote, AHostFollowingCodeBlocksDoesNotMakeTheOpenWait) {
    const QString text = veryLongNote();
    const qsizetype at = text.indexOf(QStringLiteral("code 3\n")) + 4;
    ScrollAreaView page(QString(), true, 600, 400);
    std::vector<CodeBlockSelection> reported;
    int reports = 0;
    page.view->onCodeBlockSelectionChange = [&](const std::vector<CodeBlockSelection>& blocks) {
        reported = blocks;
        ++reports;
    };
    giveKeyboard(page);
    page.view->setMarkdown(text, Range{at, 0});
    EXPECT_TRUE(page.view->coordinator().isLoadingSlices()) << "the open took the whole note in";
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(focused(), &press);
    EXPECT_EQ(page.view->displayText().mid(at, 1), QStringLiteral("a"));
    EXPECT_TRUE(page.view->coordinator().awaitsBackgroundParse()) << "the key waited for the parse";
    const int beforeParse = reports;
    settle(page);
    EXPECT_GT(reports, beforeParse) << "the blocks are reported once the parse is in";
    ASSERT_FALSE(reported.empty());
    for (const CodeBlockSelection& b : reported) {
        EXPECT_TRUE(b.code.startsWith(QStringLiteral("code "))) << b.code.toStdString();
        EXPECT_FALSE(b.code.startsWith(QStringLiteral("codea"))) << "the block being edited has no button";
    }
}

// A key typed while the note comes in lands where the caret is, once, with the rest of the note after it;
// and the person's click before the load ends wins over the selection the note was opened with.
TEST(TextViewLongNote, KeysAndClicksWhileANoteComesInAreKept) {
    const QString text = veryLongNote();
    ScrollAreaView page(QString(), true, 600, 400);
    page.view->setMarkdown(text, Range{text.size() - 3, 0});
    giveKeyboard(page);
    ASSERT_TRUE(page.view->coordinator().isLoadingSlices());
    const QRectF first = page.view->caretRect(3);
    QTest::mouseClick(page.view, Qt::LeftButton, {}, first.center().toPoint());
    QTest::keyClicks(focused(), QStringLiteral("xy"));
    settle(page);
    EXPECT_EQ(page.view->markdown(), text.left(3) + QStringLiteral("xy") + text.mid(3));
    EXPECT_EQ(page.view->selection(), (Range{5, 0}));
    EXPECT_TRUE(page.view->buffer().isEditable());
}

// Clicks and keys while the note comes in wait for it, in the order they came, each landing where the
// person put it: a click on a line, keys there, a click further down, keys there. The keys do not take
// the rest of the note in at once.
TEST(TextViewLongNote, InputWhileANoteComesInLandsInOrderWhereItWasPut) {
    const QString text = veryLongNote();
    ScrollAreaView page(QString(), true, 600, 400);
    page.view->setMarkdown(text, Range{0, 0});
    giveKeyboard(page);
    ASSERT_TRUE(page.view->coordinator().isLoadingSlices());
    const qsizetype first = text.indexOf(QStringLiteral("item 1*")) + 5;
    const qsizetype second = text.indexOf(QStringLiteral("open point 3")) + 5;
    QTest::mouseClick(page.view, Qt::LeftButton, {}, page.view->caretRect(first).center().toPoint());
    QTest::keyClicks(focused(), QStringLiteral("ab"));
    QTest::mouseClick(page.view, Qt::LeftButton, {}, page.view->caretRect(second).center().toPoint());
    QTest::keyClicks(focused(), QStringLiteral("cd"));
    EXPECT_TRUE(page.view->coordinator().isLoadingSlices()) << "the keys did not take the rest in at once";
    settle(page);
    QString expected = text;
    expected.insert(second, QStringLiteral("cd"));
    expected.insert(first, QStringLiteral("ab"));
    EXPECT_EQ(page.view->markdown(), expected);
    EXPECT_EQ(page.view->selection(), (Range{second + 4, 0}));
}

// Letters typed while a note still comes in slices, from several moments of the load and with the caret
// in the text already in or still to come: each burst of letters lands at once without taking the rest of
// the note in, and once all is in the note, what the host was written, the selection and each undo step
// are those of the same letters typed into the note opened whole.
TEST(TextViewLongNote, LettersTypedIntoASlicedLoadEndAsTypedIntoTheWholeNote) {
    const QString text = veryLongNote();
    struct Case {
        const char* name;
        qsizetype caret;
        int turnsBefore;    // turns of the event loop between the first frame and the first letter
        bool restToCome;    // slices are still to come once the caret is in
        bool scrolled = false;  // the page scrolled to its top and its middle after the first letters
        int undoAfter = -1;     // an undo after this burst of letters
    };
    const qsizetype early = text.indexOf(QStringLiteral("item 12*")) + 4;
    const qsizetype late = text.indexOf(QStringLiteral("item 6000*")) + 4;
    const qsizetype far = text.indexOf(QStringLiteral("item 10500*")) + 4;
    const Case cases[] = {
        {"in the first slice, at once", early, 0, true},
        {"in the first slice, after a slice", early, 1, true},
        {"past what is in, at once", late, 0, true},
        {"past what is in, after two slices", late, 2, true},
        {"at the very end, at once", text.size(), 0, false},
        {"far past what is in, at once", far, 0, true},
        {"far past what is in, then scrolled", far, 0, true, true},
        {"far past what is in, then undone", far, 0, true, false, 1},
    };
    const QStringList bursts = {QStringLiteral("new "), QStringLiteral("words"), QStringLiteral(" typed")};
    const auto type = [](const QString& letters) {
        for (QChar c : letters) {
            QKeyEvent press(QEvent::KeyPress, c == u' ' ? int(Qt::Key_Space) : int(Qt::Key_A),
                            Qt::NoModifier, QString(c));
            QApplication::sendEvent(focused(), &press);
        }
    };
    const auto undoSteps = [](ScrollAreaView& page, const QString& until) {
        QStringList steps;
        for (int i = 0; i < 20 && page.view->markdown() != until; ++i) {
            QKeyEvent undo(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QString());
            QApplication::sendEvent(focused(), &undo);
            settle(page);
            steps << page.view->markdown();
        }
        return steps;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reference: the note opened whole, the same letters typed at the same caret.
        ScrollAreaView whole(QString(), true, 600, 400);
        giveKeyboard(whole);
        whole.view->coordinator().backgroundParseUnits = text.size();
        whole.view->setMarkdown(text, Range{c.caret, 0});
        settle(whole);
        for (int k = 0; k < bursts.size(); ++k) {
            type(bursts[k]);
            if (k == c.undoAfter) {
                QKeyEvent undo(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QString());
                QApplication::sendEvent(focused(), &undo);
            }
            QCoreApplication::processEvents();
        }
        settle(whole);

        ScrollAreaView page(QString(), true, 600, 400);
        giveKeyboard(page);
        page.view->coordinator().loadSliceUnits = 128 * 1024;  // about ten slices
        QStringList written;
        page.view->coordinator().onTextBindingWrite = [&](const QString& t) { written << t; };
        page.view->setMarkdown(text, Range{c.caret, 0});
        page.area.viewport()->repaint();
        for (int i = 0; i < c.turnsBefore; ++i) QCoreApplication::processEvents();
        ASSERT_TRUE(page.view->coordinator().isLoadingSlices());
        int landedWhileLoading = 0;
        QString typed;
        const qsizetype lines = text.count(u'\n');
        for (int k = 0; k < bursts.size(); ++k) {
            const bool loading = page.view->coordinator().isLoadingSlices();
            type(bursts[k]);
            typed += bursts[k];
            // Until an undo, which waits for the note to be in, the letters are at the caret at once.
            if (c.undoAfter < 0 || k <= c.undoAfter) {
                EXPECT_EQ(page.view->displayText().mid(c.caret, typed.size()), typed);
                EXPECT_EQ(page.view->selection(), (Range{c.caret + typed.size(), 0}));
            }
            if (loading && page.view->coordinator().isLoadingSlices()) ++landedWhileLoading;
            if (k == 0 && c.caret == far) {
                EXPECT_LT(page.view->textLayout().paragraphCount(), std::size_t(lines / 4))
                    << "the text up to the caret came in without a paragraph made for each of its lines";
            }
            if (k == c.undoAfter) {
                QKeyEvent undo(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QString());
                QApplication::sendEvent(focused(), &undo);
            }
            if (k == 0 && c.scrolled) {
                QScrollBar* bar = page.area.verticalScrollBar();
                for (int value : {bar->minimum(), bar->maximum() / 2, bar->maximum() / 3}) {
                    bar->setValue(value);
                    page.area.viewport()->repaint();
                    EXPECT_GT(page.view->textLayout().textRangeIn(value, value + 300).length, 0);
                }
            }
            QCoreApplication::processEvents();  // a slice between the bursts
        }
        if (c.restToCome) {
            EXPECT_GT(landedWhileLoading, 0) << "letters landed while the rest of the note was still to come";
        }
        settle(page);
        QCoreApplication::processEvents();  // the write to the host
        ASSERT_EQ(page.view->displayText(), whole.view->displayText());
        EXPECT_EQ(page.view->markdown(), whole.view->markdown());
        ASSERT_FALSE(written.isEmpty()) << "the host was written the typed note";
        EXPECT_EQ(written.back(), whole.view->markdown());
        EXPECT_EQ(page.view->selection(), whole.view->selection());
        EXPECT_TRUE(page.view->buffer().isEditable());
        giveKeyboard(page);
        const QStringList ours = undoSteps(page, text);
        giveKeyboard(whole);
        const QStringList theirs = undoSteps(whole, text);
        EXPECT_EQ(ours.size(), theirs.size()) << "as many undo steps";
        EXPECT_TRUE(ours == theirs) << "each undo step leaves the same note";
        EXPECT_EQ(page.view->markdown(), text);
    }
}

// A note of 1 MB with no spaces (one word, or nested quote and list markers with no blank after them):
// a click anywhere in it puts the caret on the character under the pointer, on the clicked line.
TEST(TextViewLongNote, ClicksIntoANoteWithoutSpacesPutTheCaretUnderThePointer) {
    const QString word = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    const QString nested = QStringLiteral(">>>>>>>>-*-*1.>>[[((deep_nesting**text**\n");
    for (const QString& piece : {word, nested}) {
        QString text;
        while (text.size() < 1024 * 1024) text += piece;
        ScrollAreaView page(QString(), true, 600, 400);
        page.view->setMarkdown(text, Range{0, 0});
        giveKeyboard(page);
        settle(page);
        QScrollBar* bar = page.area.verticalScrollBar();
        for (const double share : {0.0, 0.3, 0.6, 1.0}) {
            bar->setValue(int(bar->maximum() * share));
            QCoreApplication::processEvents();
            const QRect visible = page.view->visibleRegion().boundingRect();
            const QPoint at(visible.left() + 200, visible.top() + 150);
            const qsizetype under = page.view->indexAt(at);
            QTest::mouseClick(page.view, Qt::LeftButton, {}, at);
            settle(page);
            const Range sel = page.view->selection();
            EXPECT_EQ(sel.length, 0) << share;
            EXPECT_LE(std::abs(sel.location - under), 1) << "the character under the pointer at " << share;
            const QRectF caret = page.view->caretRect(sel.location);
            EXPECT_LE(caret.top(), at.y()) << share;
            EXPECT_GE(caret.bottom(), at.y()) << "on the clicked line at " << share;
        }
        EXPECT_EQ(page.view->markdown(), text);
    }
}

}  // namespace
}  // namespace tessaline::test
