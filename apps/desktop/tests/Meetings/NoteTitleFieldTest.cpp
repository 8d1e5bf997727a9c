// A title far longer than the field shows (a megabyte from a server, or pasted): the field holds it in full
// and reports the person's edits of the whole title, while its document lays out only a window of it. Keys
// go to the widget with the keyboard focus.
#include "Meetings/NoteTitleField.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// A title of `length` characters with no spaces, its place readable anywhere in it.
QString longTitle(qsizetype length) {
    QString text;
    text.reserve(length);
    for (qsizetype i = 0; text.size() < length; ++i) text += QString::number(i % 10);
    return text;
}

struct Field {
    QWidget window;
    NoteTitleField* field = new NoteTitleField(&window);
    std::unique_ptr<QSignalSpy> edits;

    explicit Field(const QString& title) {
        field->setText(title);
        field->setGeometry(0, 0, 640, 120);
        window.resize(640, 120);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        field->setFocus();  // focus not under test: the field's own keys, the caret where setText left it
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), field);
        edits = std::make_unique<QSignalSpy>(field, &NoteTitleField::textEdited);
    }
    QString lastEdit() const { return edits->isEmpty() ? QString() : edits->last().at(0).toString(); }
    int laidOut() const { return field->document()->characterCount(); }
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QApplication::processEvents();
    }
};

constexpr qsizetype kLong = 300'000;
constexpr int kBound = 4 * NoteTitleField::kWindow;

TEST(NoteTitleField, ALongTitleIsHeldInFullAndLaidOutOnlyAroundTheCaret) {
    const QString title = longTitle(kLong);
    Field f(title);
    EXPECT_EQ(f.field->text(), title);
    EXPECT_LT(f.laidOut(), kBound) << "the whole title went into the document";

    // A key at the start edits the whole title.
    Field::press(Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "A");
    QApplication::processEvents();
    EXPECT_EQ(f.lastEdit(), "A" + title);

    // Ctrl+End goes to the title's end, not the window's.
    Field::press(Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "Z");
    QApplication::processEvents();
    EXPECT_EQ(f.lastEdit(), "A" + title + "Z");
    EXPECT_EQ(f.field->caretPosition(), kLong + 2);
    EXPECT_LT(f.laidOut(), kBound);

    // Walking back from the end across the window's edge moves the window, the edit lands where the caret is.
    for (int i = 0; i < NoteTitleField::kWindow; ++i) Field::press(Qt::Key_Left);
    EXPECT_EQ(f.field->caretPosition(), kLong + 2 - NoteTitleField::kWindow);
    QTest::keyClicks(QApplication::focusWidget(), "M");
    QApplication::processEvents();
    QString expected = "A" + title + "Z";
    expected.insert(kLong + 2 - NoteTitleField::kWindow, QLatin1Char('M'));
    EXPECT_EQ(f.lastEdit(), expected);
    EXPECT_LT(f.laidOut(), kBound);

    // Away from the keyboard it reads from its start again.
    f.field->clearFocus();
    QApplication::processEvents();
    EXPECT_TRUE(f.field->toPlainText().startsWith(QStringLiteral("A0123")));
    EXPECT_EQ(f.field->text(), expected);
}

TEST(NoteTitleField, SelectAllTakesTheWholeTitleToCopyAndToReplace) {
    const QString title = longTitle(kLong);
    Field f(title);
    Field::press(Qt::Key_A, Qt::ControlModifier);
    Field::press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), title) << "the copy was cut to the window";
    QTest::keyClicks(QApplication::focusWidget(), "Short");
    QApplication::processEvents();
    EXPECT_EQ(f.lastEdit(), QStringLiteral("Short"));
    EXPECT_EQ(f.field->text(), QStringLiteral("Short"));
    EXPECT_EQ(f.field->lineCount(), 1);
}

TEST(NoteTitleField, TheMenusSelectAllTakesTheWholeTitleAsTheKeysDo) {
    const QString title = longTitle(kLong);
    Field f(title);
    QString chosen;
    QTimer::singleShot(100, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        // From no entry, Up goes to the menu's last one: Select All.
        QTest::keyClick(menu, Qt::Key_Up);
        if (menu->activeAction()) chosen = menu->activeAction()->text();
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // The menu key's event, sent to the widget with the keyboard.
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused);
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(10, 10),
                              focused->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(focused, &menuKey);
    QApplication::processEvents();
    ASSERT_TRUE(chosen.contains(QStringLiteral("Select All")))
        << "the menu's last entry: " << chosen.toStdString();
    Field::press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), title) << "the menu selected the document's window only";
}

TEST(NoteTitleField, ALongPasteIsStoredWholeOnOneLine) {
    Field f(QStringLiteral("Kickoff "));
    Field::press(Qt::Key_End);
    QString pasted = longTitle(kLong);
    pasted.replace(1000, 1, QLatin1Char('\n'));
    QApplication::clipboard()->setText(pasted);
    Field::press(Qt::Key_V, Qt::ControlModifier);
    QString expected = "Kickoff " + pasted;
    expected.replace(QLatin1Char('\n'), QLatin1Char(' '));
    ASSERT_EQ(f.edits->size(), 1);
    EXPECT_EQ(f.lastEdit(), expected);
    EXPECT_EQ(f.field->caretPosition(), expected.size()) << "the caret follows the pasted text";
    EXPECT_LT(f.laidOut(), kBound) << "the paste went whole into the document";
    QTest::keyClicks(QApplication::focusWidget(), "!");
    QApplication::processEvents();
    EXPECT_EQ(f.lastEdit(), expected + "!");
}

// A title set by the program is no edit of the person's, however long.
TEST(NoteTitleField, ATitleSetByTheProgramIsNotReportedAsAnEdit) {
    Field f(QStringLiteral("Standup"));
    const QString title = longTitle(kLong);
    f.field->setText(title);
    f.field->setText(title);
    QApplication::processEvents();
    EXPECT_TRUE(f.edits->isEmpty());
    EXPECT_EQ(f.field->text(), title);
    f.field->setText(QStringLiteral("Retro"));
    EXPECT_EQ(f.field->text(), QStringLiteral("Retro"));
    EXPECT_EQ(f.field->toPlainText(), QStringLiteral("Retro"));
    EXPECT_TRUE(f.edits->isEmpty());
}

}  // namespace
