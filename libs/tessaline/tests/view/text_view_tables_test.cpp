// Table pictures as the person sees them: one far below the screen is drawn when scrolled to, and tables
// follow a column that narrows or widens, each drawn as a view opened at that width draws it.
#include "text_view_support.hpp"

#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>

#include <functional>
#include <optional>

namespace tessaline::test {
namespace {

// A view that grows with its text in a scroll area, as a note's page holds it.
struct NotePage : ScrollAreaView {
    NotePage(const QString& text, int width, Qt::ScrollBarPolicy bar = Qt::ScrollBarAsNeeded)
        : ScrollAreaView(text, true, width, 300, bar) {
        settle();
    }
    // Turns the event loop until the whole text is laid out and pending width changes are applied.
    void settle() {
        QElapsedTimer waited;
        waited.start();
        while ((view->textLayout().hasPending() || view->hasPendingTableWidthChange()) &&
               waited.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    void focus() {
        area.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
        view->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), view);
    }
    QImage shown() const { return area.viewport()->grab().toImage(); }
};

void press(int key, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused);
    QTest::keyClick(focused, Qt::Key(key), modifiers);
}

// The outline of the one table in `image`: its top edge is the longest run of pixels other than the
// background (rules and header tint, no gaps), and its left rule runs down from that run's start.
std::optional<QRect> paintedTable(const QImage& image) {
    const QRgb background = image.pixel(0, 0);
    QRect best;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width();) {
            int end = x;
            while (end < image.width() && image.pixel(end, y) != background) ++end;
            if (end - x > best.width()) best = QRect(x, y, end - x, 1);
            x = end + 1;
        }
    }
    if (best.width() < 40) return std::nullopt;
    int bottom = best.top();
    while (bottom + 1 < image.height() && image.pixel(best.left(), bottom + 1) != background) ++bottom;
    best.setBottom(bottom);
    return best;
}

QString table(const QString& firstCell) {
    return QStringLiteral("| a | b |\n| - | - |\n| %1 | 2 |\n").arg(firstCell);
}

// Narrower than any column below.
const QString kSmallTable = table(QStringLiteral("one"));
// About 330 points: fits a column of 560, not one of 300.
const QString kMiddleTable = table(QStringLiteral("one two three four five six seven eight"));
// Wraps in any of the columns below, so it takes the column's whole width.
const QString kWrappingTable = table(QStringLiteral("many words ").repeated(30).trimmed());

QSize sizeOf(const std::optional<QRect>& r) {
    return r ? r->size() : QSize();
}

// Pasted at the top of an empty note, a long text puts its table many screens down; moving the caret to the
// end scrolls there, and the table shows as a short note at the same width shows it.
TEST(TextViewTables, ATableFarBelowIsDrawnOnceScrolledTo) {
    for (const QString& shownTable : {kSmallTable, kWrappingTable}) {
        SCOPED_TRACE(shownTable.left(40).toStdString());
        QString pasted;
        for (int i = 0; i < 600; ++i) pasted += QStringLiteral("Point %1 of the meeting.\n\n").arg(i);
        pasted += shownTable + QStringLiteral("\nlast line");
        NotePage page(QString(), 600);
        page.focus();
        auto data = std::make_unique<QMimeData>();
        data->setText(pasted);
        QApplication::clipboard()->setMimeData(data.release());
        press(Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(page.view->markdown(), pasted);
        const qsizetype at = pasted.indexOf(shownTable);
        ASSERT_GT(page.view->caretRect(at).top(), 20 * page.area.viewport()->height()) << "far below";
        ASSERT_TRUE(page.area.verticalScrollBar()->isVisible()) << "the scroll bar narrowed the column";
        press(Qt::Key_Home, Qt::ControlModifier);
        QCoreApplication::processEvents();
        press(Qt::Key_End, Qt::ControlModifier);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        const auto far = paintedTable(page.shown());
        ASSERT_TRUE(far) << "the table is drawn where it was scrolled to";

        NotePage reference(QStringLiteral("Before\n\n") + shownTable + QStringLiteral("\nlast line"), 600,
                           Qt::ScrollBarAlwaysOn);
        ASSERT_EQ(reference.view->textColumnWidth(), page.view->textColumnWidth());
        EXPECT_EQ(sizeOf(far), sizeOf(paintedTable(reference.shown())));
        page.settle();
        EXPECT_EQ(sizeOf(paintedTable(page.shown())), sizeOf(far)) << "and stays so once all is laid out";
    }
}

// A column that narrows or widens redraws each table that the new width changes, and only those keep
// their old picture: every table shows as a view opened at the new width shows it.
TEST(TextViewTables, TablesFollowAColumnThatNarrowsOrWidens) {
    struct Case {
        const char* name;
        QString table;
        int from, to;
        bool changes;
    };
    const Case cases[] = {
        {"a small table keeps its size when the column narrows", kSmallTable, 600, 340, false},
        {"a table the narrower column no longer holds is fitted to it", kMiddleTable, 600, 340, true},
        {"a fitted table widens again with its column", kMiddleTable, 340, 600, true},
        {"a wrapping table narrows with its column", kWrappingTable, 600, 340, true},
        {"a wrapping table widens with its column", kWrappingTable, 340, 600, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QStringLiteral("Before\n\n") + c.table + QStringLiteral("\nafter");
        NotePage page(text, c.from);
        const auto before = paintedTable(page.shown());
        ASSERT_TRUE(before);
        page.area.resize(c.to, page.area.height());
        page.settle();
        const auto after = paintedTable(page.shown());
        ASSERT_TRUE(after);
        NotePage opened(text, c.to);
        ASSERT_EQ(opened.view->textColumnWidth(), page.view->textColumnWidth());
        EXPECT_EQ(sizeOf(after), sizeOf(paintedTable(opened.shown())));
        EXPECT_EQ(sizeOf(after) != sizeOf(before), c.changes)
            << "before " << before->width() << " after " << after->width();
        if (c.changes) {
            EXPECT_LE(after->width(), *page.view->textColumnWidth() + 1) << "no wider than the column";
        }
    }
}

// Wide tables keep their sideways scrollers through edits the view reports, each pass searching only what
// changed: after every step the overlays stand where a view opened on the same text puts them.
TEST(TextViewTables, WideTableScrollersFollowEditsAsAFreshViewPlacesThem) {
    const QString wide = QStringLiteral(
        "| a | b | c |\n|---|---|---|\n| Incomprehensibilities | Antidisestablishment | "
        "Floccinaucinihilipilification |\n");
    const QString text = QStringLiteral("Intro\n\n") + wide + QStringLiteral("\nmiddle\n\n") + wide +
                         QStringLiteral("\nend\n");
    NotePage page(text, 300);
    page.focus();
    auto placed = [](const MarkdownTextView& view) {
        std::vector<std::pair<qsizetype, QRect>> out;
        for (const auto& [id, overlay] : view.wideTableOverlays().overlays())
            out.emplace_back(overlay->anchorTextLocation(), overlay->geometry());
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return out;
    };
    ASSERT_EQ(placed(*page.view).size(), 2u);
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"lines typed above both tables",
         [&] {
             page.view->setSelection({5, 0});
             press(Qt::Key_Return);
             press(Qt::Key_Return);
             QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("more words"));
         }},
        {"a line typed between them",
         [&] {
             page.view->setSelection({page.view->displayText().indexOf(QStringLiteral("middle")) + 6, 0});
             QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" and more"));
         }},
        {"the first table deleted",
         [&] {
             const qsizetype at = page.view->displayText().indexOf(wide);
             page.view->setSelection({at, wide.size()});
             press(Qt::Key_Backspace);
         }},
        {"a wide table pasted at the end",
         [&] {
             page.view->setSelection({page.view->displayText().size(), 0});
             auto data = std::make_unique<QMimeData>();
             data->setText(QStringLiteral("\n") + wide);
             QApplication::clipboard()->setMimeData(data.release());
             press(Qt::Key_V, Qt::ControlModifier);
         }},
        {"a table made narrow by an edit in its cell",
         [&] {
             const QString row = QStringLiteral(
                 "Incomprehensibilities | Antidisestablishment | Floccinaucinihilipilification");
             page.view->setSelection({page.view->displayText().indexOf(row), row.size()});
             QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x | y | z"));
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        page.focus();
        step.act();
        page.view->setSelection({0, 0});  // the caret out of every table, so each shows as a picture
        page.settle();
        NotePage opened(page.view->markdown(), 300);
        opened.view->setSelection({0, 0});
        opened.settle();
        EXPECT_EQ(placed(*page.view), placed(*opened.view));
    }
    EXPECT_EQ(placed(*page.view).size(), 1u) << "the pasted table scrolls, the narrowed one fits";
}

}  // namespace
}  // namespace tessaline::test
