// Texts that share a line: names give way from the widest, what must stay whole keeps its width, a note
// beside a button keeps at least half the row, and a wrapped title breaks a word longer than its line.
#include "Design/BesideOrBelow.hpp"
#include "Design/Elision.hpp"
#include "Design/GiveWayRow.hpp"
#include "Design/TextWidth.hpp"
#include "Design/ThemeLabel.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QPushButton>
#include <QTextBoundaryFinder>

namespace {

TEST(GiveWay, NamesGiveWayFromTheWidestAndWholeItemsKeepTheirWidth) {
    // Each item as {least, whole}; a least as wide as the whole is an item that cannot shrink.
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> items;
        int width;
        std::vector<int> given;
    };
    const Case cases[] = {
        {"all fit", {{90, 90}, {20, 60}, {20, 40}}, 220, {90, 60, 40}},
        {"the longer name gives way first", {{90, 90}, {20, 200}, {20, 50}}, 220, {90, 60, 50}},
        {"both names give way evenly", {{90, 90}, {20, 200}, {20, 120}}, 220, {90, 55, 55}},
        {"the shortest stays whole longest", {{20, 40}, {20, 300}, {20, 100}}, 200, {40, 70, 70}},
        {"no room: each name at its least", {{90, 90}, {20, 200}, {20, 120}}, 100, {90, 20, 20}},
        {"a hidden item takes nothing", {{90, 90}, {0, 0}, {20, 200}}, 150, {90, 0, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QSize> least;
        QList<QSize> whole;
        for (const auto& [l, w] : c.items) {
            least << (w ? QSize(l, 10) : QSize());
            whole << (w ? QSize(w, 10) : QSize());
        }
        const QList<int> given = GiveWayRow::widths(least, whole, c.width, 10);
        EXPECT_EQ(std::vector<int>(given.begin(), given.end()), c.given);
    }
}

ThemeLabel* nameLabel(const QString& text) {
    auto* label = new ThemeLabel(text, QFont(), Theme::ink);
    label->setElided(true);
    return label;
}

TEST(GiveWay, ARowOfLabelsStaysInsideItsPlaceWithTheDueWhole) {
    QWidget row;
    auto* line = new GiveWayRow(8, &row);
    auto* due = new ThemeLabel(QStringLiteral("Tomorrow, 10:00"), QFont(), Theme::ink);
    ThemeLabel* list = nameLabel(QStringLiteral("Wochenendeinkäufe und Erledigungen für die ganze Familie"));
    ThemeLabel* team = nameLabel(QStringLiteral("Personal"));
    line->addWidget(due);
    line->addWidget(list);
    line->addWidget(team);
    const int width = 320;
    row.resize(width, 20);
    row.show();
    QApplication::processEvents();
    EXPECT_LE(team->geometry().right(), width - 1);
    EXPECT_EQ(due->width(), due->sizeHint().width());
    EXPECT_EQ(team->width(), team->sizeHint().width());
    EXPECT_LT(list->width(), list->sizeHint().width());
    EXPECT_EQ(list->property(Elision::kProperty).toString(), list->text());
    EXPECT_TRUE(team->property(Elision::kProperty).toString().isEmpty());
    // Its least width leaves the names their ellipses: the row asks no more of its parent.
    EXPECT_LT(line->minimumSize().width(), width);
}

TEST(GiveWay, ANoteBesideAButtonKeepsHalfTheRowOrTakesTheButtonUnder) {
    const QString note =
        QStringLiteral("Whoever opens the link joins as a member. A new link turns off the current one.");
    for (const int width : {600, 260}) {
        SCOPED_TRACE(width);
        QWidget row;
        auto* text = new ThemeLabel(note, QFont(), Theme::ink);
        text->setWordWrap(true);
        auto* button = new QPushButton(QStringLiteral("Einen neuen Link erstellen"));
        auto* layout = new BesideOrBelow(text, button, 8);
        row.setLayout(layout);
        row.resize(width, layout->heightForWidth(width));
        row.show();
        QApplication::processEvents();
        EXPECT_GE(2 * text->width(), width);
        EXPECT_LE(button->geometry().right(), width - 1);
        EXPECT_GE(text->height(), text->heightForWidth(text->width()));
        EXPECT_FALSE(text->geometry().intersects(button->geometry()));
        if (2 * (width - button->sizeHint().width() - 8) < width)
            EXPECT_GE(button->y(), text->geometry().bottom());
        else
            EXPECT_EQ(button->y() + button->height() / 2, row.height() / 2);
    }
}

TEST(GiveWay, AWrappedTitleBreaksAWordLongerThanItsLine) {
    ThemeLabel title(QStringLiteral("Donaudampfschifffahrtsgesellschaftskapitänsmützenabzeichenhersteller"),
                     QFont(), Theme::ink);
    title.setBreaksLongWords(true);
    const int line = QFontMetrics(title.font()).lineSpacing();
    const int word = TextWidth::of(title.font(), title.text());
    EXPECT_LT(title.minimumSizeHint().width(), word / 4);
    EXPECT_GE(title.heightForWidth(word / 3), 3 * line);
    EXPECT_LE(title.heightForWidth(word + 4), line + 1);
}

TEST(GiveWay, ABoundedTextIsCutBetweenCharactersAsRead) {
    // A letter with many marks over it is one character as read: a cut keeps it whole or leaves it out.
    QString stacked = QStringLiteral("ab");
    for (int i = 0; i < 300; ++i) stacked += QChar(0x0301);
    const QString text =
        QStringLiteral("Note ") + stacked + QStringLiteral(" end") + QString(400, QLatin1Char('x'));
    const QString bounded = Elision::bounded(text, 40);
    ASSERT_TRUE(bounded.endsWith(QChar(0x2026)));
    const QString kept = bounded.chopped(1);
    ASSERT_TRUE(text.startsWith(kept));
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(kept.size());
    EXPECT_TRUE(graphemes.isAtBoundary());
    EXPECT_FALSE(kept.isEmpty());
}

}  // namespace
