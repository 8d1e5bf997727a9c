// Texts from a server of any length in one-line places: a label, an elided paint and a tooltip keep only
// what a line (or a tip) can show, with an ellipsis where the rest was left out, and show the same as for a
// text cut by hand.
#include "Design/Elision.hpp"
#include "Design/PlainText.hpp"
#include "Design/TextWidth.hpp"
#include "Design/ThemeLabel.hpp"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>

namespace {

const QString kEllipsis(QChar(0x2026));

QString repeated(const QString& piece, qsizetype length) {
    QString text;
    while (text.size() < length) text += piece;
    return text.left(length);
}

TEST(LongText, AOneLineLabelKeepsWhatALineCanShow) {
    const QString title = repeated(QStringLiteral("Quarterly planning "), 1'000'000);
    ThemeLabel label(title, QFont(), Theme::ink);
    EXPECT_LE(label.text().size(), Elision::measuredLength(ThemeLabel::kWidestLine) + 1);
    EXPECT_TRUE(label.text().endsWith(kEllipsis));
    EXPECT_TRUE(title.startsWith(label.text().chopped(1)));
    label.setText(QStringLiteral("Retro"));
    EXPECT_EQ(label.text(), QStringLiteral("Retro"));
    // A wrapped label keeps its whole text: its lines are not one.
    label.setWordWrap(true);
    label.setText(title);
    EXPECT_EQ(label.text().size(), title.size());
}

TEST(LongText, ElisionOfALongTextIsThatOfItsStart) {
    const QFont font;
    const QFontMetrics metrics(font);
    struct Case {
        const char* name;
        QString text;
        Qt::TextElideMode mode;
    };
    const QString words = repeated(QStringLiteral("agenda review \u00E7a\u00E7\u00E3o "), 1'000'000);
    // A surrogate pair at every other place: no cut falls inside one.
    const QString pairs = repeated(QStringLiteral("a\U0001F600"), 999'999);
    for (const Case& c :
         {Case{"words right", words, Qt::ElideRight}, Case{"words middle", words, Qt::ElideMiddle},
          Case{"words left", words, Qt::ElideLeft}, Case{"pairs right", pairs, Qt::ElideRight},
          Case{"pairs middle", pairs, Qt::ElideMiddle}}) {
        SCOPED_TRACE(c.name);
        for (const int width : {0, 40, 300, 2000}) {
            SCOPED_TRACE(width);
            const QString bounded = Elision::bounded(c.text, width, c.mode);
            EXPECT_LE(bounded.size(), Elision::measuredLength(width) + 1);
            for (qsizetype i = 0; i < bounded.size(); ++i) {
                if (bounded.at(i).isHighSurrogate()) {
                    ASSERT_LT(i + 1, bounded.size());
                    EXPECT_TRUE(bounded.at(i + 1).isLowSurrogate()) << i;
                }
                if (bounded.at(i).isLowSurrogate()) {
                    ASSERT_GT(i, 0);
                    EXPECT_TRUE(bounded.at(i - 1).isHighSurrogate()) << i;
                }
            }
            const QString shown = Elision::elided(metrics, c.text, width, c.mode);
            EXPECT_LE(metrics.horizontalAdvance(shown),
                      std::max(width, metrics.horizontalAdvance(kEllipsis)));
            if (width < 300) continue;
            EXPECT_TRUE(shown.contains(kEllipsis)) << shown.toStdString();
            const QString before = shown.section(kEllipsis, 0, 0);
            const QString after = shown.section(kEllipsis, 1);
            EXPECT_TRUE(c.text.startsWith(before));
            EXPECT_TRUE(c.text.endsWith(after));
            if (c.mode == Qt::ElideRight) {
                EXPECT_EQ(shown, metrics.elidedText(c.text.left(20'000), c.mode, width));
            } else if (c.mode == Qt::ElideLeft) {
                EXPECT_EQ(shown, metrics.elidedText(c.text.right(20'000), c.mode, width));
            } else {
                EXPECT_GT(before.size() + after.size(), 10);
            }
        }
    }
    // A short text is measured as it is.
    EXPECT_EQ(Elision::bounded(QStringLiteral("Retro"), 300), QStringLiteral("Retro"));
}

TEST(LongText, ATooltipAndAMeasureKeepTheirStart) {
    const QString title = repeated(QStringLiteral("<b>Budget</b> "), 1'000'000);
    const QString tip = PlainText::toolTip(title);
    EXPECT_LT(tip.size(), 4000);
    EXPECT_TRUE(tip.contains(QStringLiteral("&lt;b&gt;Budget")));
    EXPECT_TRUE(tip.contains(kEllipsis));
    const QFont font;
    EXPECT_GT(TextWidth::of(font, title), 100'000) << "more than any room";
}

}  // namespace
