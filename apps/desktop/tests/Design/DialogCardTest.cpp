// Alerts and sheets on the window's card: the window is dimmed exactly while one shows over it, however the
// card goes (closed by its button, by Escape, or deleted while shown), and a card has no frame of its own.
#include "Design/AlertBox.hpp"
#include "Design/SheetDialog.hpp"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTextLayout>

#include <functional>
#include <string>
#include <vector>

namespace {

// The visible widgets dimming `window`, if any.
int scrims(QWidget& window) {
    int shown = 0;
    for (QWidget* w : window.findChildren<QWidget*>(QStringLiteral("dialogScrim")))
        if (w->isVisible() && w->geometry() == window.rect()) ++shown;
    return shown;
}

}  // namespace

TEST(DialogCard, TheWindowIsDimmedExactlyWhileACardShows) {
    struct Way {
        const char* name;
        std::function<QDialog*(QWidget*)> open;
        std::function<void(QDialog*)> close;
    };
    const auto alert = [](QWidget* window) {
        auto* box = new AlertBox(window);
        box->setTexts(QStringLiteral("Delete this note?"), QStringLiteral("It's deleted with the audio."));
        box->addConfirm(QStringLiteral("Delete note"), true);
        box->addCancel(QStringLiteral("Cancel"));
        return static_cast<QDialog*>(box);
    };
    const auto sheet = [](QWidget* window) {
        return static_cast<QDialog*>(new SheetDialog(new QLabel(QStringLiteral("Name the folder")), window));
    };
    const std::vector<Way> ways = {
        {"alert, Cancel", alert,
         [](QDialog* d) { QTest::mouseClick(static_cast<AlertBox*>(d)->cancelButton(), Qt::LeftButton); }},
        {"alert, Escape", alert, [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"alert, deleted while shown", alert, [](QDialog* d) { delete d; }},
        {"sheet, Escape", sheet, [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"sheet, deleted while shown", sheet, [](QDialog* d) { delete d; }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        QWidget window;
        window.resize(860, 560);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QPointer<QDialog> card = way.open(&window);
        EXPECT_EQ(scrims(window), 0);
        card->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(card));
        EXPECT_TRUE(card->windowFlags() & Qt::FramelessWindowHint) << "a frame of the window manager's";
        EXPECT_EQ(card->windowModality(), Qt::WindowModal);
        EXPECT_EQ(scrims(window), 1) << "the window is not dimmed";
        // Resized under the card, the window stays dimmed to its edges.
        window.resize(1000, 700);
        EXPECT_EQ(scrims(window), 1);
        way.close(card);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(scrims(window), 0) << "the window stays dimmed after the card went";
        delete card.data();
    }
}

// What an alert names comes as long as it is: a path, a title of one word or of a megabyte. The box keeps
// the texts it was given; what it shows breaks a word longer than its line and keeps to a few lines.
TEST(DialogCard, AnAlertShowsALongNameWithinItsCard) {
    const QString word = QStringLiteral("Kundenzufriedenheitsbefragungsauswertungsbesprechung");
    const struct {
        const char* what;
        QString named;
    } rows[] = {{"a word longer than the line", word}, {"a title of a megabyte", QString(1 << 20, QLatin1Char('w'))}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QWidget window;
        window.resize(860, 560);
        window.show();
        AlertBox box(&window);
        const QString message = QStringLiteral("“%1” isn't being saved.").arg(row.named);
        box.setTexts(row.named, message);
        box.addCancel(QStringLiteral("OK"));
        box.show();
        QApplication::processEvents();
        EXPECT_EQ(box.text(), row.named);
        EXPECT_EQ(box.informativeText(), message);
        EXPECT_LT(box.height(), 1000);
        int shownTexts = 0;
        for (const QLabel* label : box.findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty()) continue;
            ++shownTexts;
            const QRect inside = QRect(label->mapTo(&box, QPoint(0, 0)), label->size());
            EXPECT_TRUE(box.rect().contains(inside)) << label->text().left(40).toStdString();
            // Every line of it within the label: no line is wider than the label's room.
            QTextLayout layout(label->text(), label->font());
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            int lines = 0;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(label->contentsRect().width());
                ++lines;
            }
            layout.endLayout();
            EXPECT_LE(lines * label->fontMetrics().lineSpacing(), label->height() + 2)
                << label->text().left(40).toStdString();
        }
        EXPECT_EQ(shownTexts, 2);
    }
}
