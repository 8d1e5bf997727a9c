// The text view's frame (overscroll, managed height, reveals), wide-table overlays, recoloured I-beams,
// the spelling switches and picture drops.
#include "text_view_support.hpp"

#include "tessaline/render/clamped_scroll_view.hpp"
#include "tessaline/view/inverted_ibeam_cursor.hpp"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cmath>
#include <set>

namespace tessaline::test {
namespace {

QString lines(int count) {
    QString text;
    for (int i = 0; i < count; ++i) text += QStringLiteral("line %1\n").arg(i);
    return text;
}

// A view alone in a resizable scroll area.
struct Scrolled : ScrollAreaView {
    Scrolled(const QString& text, bool fits, int width = 360, int height = 300)
        : ScrollAreaView(text, fits, width, height) {
        settle();
    }
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    double visible() const { return area.viewport()->height(); }
    // The caret's rectangle at `position` in the viewport.
    QRectF inViewport(qsizetype position) const {
        const QRectF r = view->caretRect(position);
        return {view->mapTo(area.viewport(), r.topLeft()), r.size()};
    }
};

// ---- Overscroll ----

TEST(TextViewFrame, OverscrollRampsWithTheContentAndStaysWithinItsBounds) {
    const double h = 17;
    const OverscrollPolicy defaults;
    OverscrollPolicy inverted;
    inverted.minPoints = 100;
    inverted.maxPoints = 50;
    struct Case {
        const char* what;
        OverscrollPolicy policy;
        double content, visible, expected;
    };
    const Case cases[] = {
        {"short text: none", defaults, 100, 800, 0},
        {"at the start of the ramp: none", defaults, 120, 800, 0},
        {"half way: half of the space left and the target", defaults, 460, 800,
         std::floor(0.5 * (340 + 383))},
        {"full: the target less one line", defaults, 800, 800, std::floor(400 - h)},
        {"longer than the visible area: the same", defaults, 5000, 800, std::floor(400 - h)},
        {"a tall area: the maximum", defaults, 1000, 1000, 450 - h},
        {"a small area: the minimum", defaults, 60, 60, 40 - h},
        {"the minimum wins over a smaller maximum", inverted, 800, 800, 100 - h},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MarkdownTextView::bottomOverscroll(c.policy, c.content, c.visible, h), c.expected)
            << c.what;
}

TEST(TextViewFrame, AScrollingViewHasRoomBelowItsTextAFittingOneNone) {
    Scrolled s(lines(60), false);
    MarkdownTextView& v = *s.view;
    EXPECT_GT(v.activeBottomOverscroll(), 100) << "150 pt target less one line, at full strength";
    EXPECT_LE(v.activeBottomOverscroll(), 150);
    EXPECT_EQ(v.height(), int(std::ceil(v.baseContentHeight() + v.activeBottomOverscroll())));
    // Scrolled to the end, the last line stands well above the bottom edge.
    s.area.verticalScrollBar()->setValue(s.area.verticalScrollBar()->maximum());
    const QRectF last = s.inViewport(v.displayText().size());
    EXPECT_LT(last.bottom(), s.visible() - 100);

    // A taller visible area gives more room.
    const double before = v.activeBottomOverscroll();
    s.area.resize(360, 600);
    s.settle();
    EXPECT_GT(v.activeBottomOverscroll(), before);

    v.setFitsContent(true);
    s.settle();
    EXPECT_EQ(v.activeBottomOverscroll(), 0);
    EXPECT_EQ(v.height(), int(std::ceil(v.baseContentHeight()))) << "fits-content: the content alone";
}

TEST(TextViewFrame, AShortTextFillsTheVisibleAreaWithoutOverscroll) {
    Scrolled s(QStringLiteral("one line"), false);
    EXPECT_EQ(s.view->activeBottomOverscroll(), 0);
    EXPECT_EQ(s.view->height(), s.area.viewport()->height()) << "at least the visible area";
    EXPECT_EQ(s.area.verticalScrollBar()->maximum(), 0);
    // The empty line after a final line break counts.
    const double oneLine = s.view->baseContentHeight();
    s.view->setMarkdown(QStringLiteral("one line\n"));
    s.settle();
    EXPECT_GT(s.view->baseContentHeight(), oneLine + 10);
    EXPECT_GE(s.view->baseContentHeight(), s.view->caretRect(9).bottom() + 10 - 0.5)
        << "down to the caret on the empty line, with the bottom inset";
}

TEST(TextViewFrame, TheEmptyLineAfterAFinalBreakHasTheBodysSize) {
    // After a heading, a code block or a quote the caret on the last empty line is as tall as after body
    // text, and the line takes the same height.
    test::Editor body(QStringLiteral("body\n"));
    const QRectF bodyCaret = body.view->caretRect(body.text().size());
    const auto& bodyLast = body.view->textLayout().paragraphs().back();
    for (const QString& text :
         {QStringLiteral("# A title\n"), QStringLiteral("```\ncode\n```\n"), QStringLiteral("> quoted\n")}) {
        test::Editor e(text);
        const QRectF caret = e.view->caretRect(e.text().size());
        EXPECT_NEAR(caret.height(), bodyCaret.height(), 0.5) << text.toStdString();
        const auto& last = e.view->textLayout().paragraphs().back();
        EXPECT_EQ(last.range, (Range{e.text().size(), 0})) << text.toStdString();
        EXPECT_NEAR(last.height, bodyLast.height, 0.5) << text.toStdString();
        // Typing there gives the new line its own style again.
        e.view->setSelection({e.text().size(), 0});
        e.type(QStringLiteral("x"));
        EXPECT_EQ(e.text(), text + u'x');
    }
}

// ---- Measured height ----

TEST(TextViewFrame, TheHeightIsMeasuredFromTheLastParagraphsAndTheCaretAtTheEnd) {
    using Measure = MarkdownTextView::ContentMeasure;
    using Fragment = Measure::Fragment;
    const auto measure = [](std::vector<Fragment> fragments, std::optional<std::pair<double, double>> caret,
                            bool lineFeed = false, double spacing = 0) {
        Measure m;
        m.lastFragments = std::move(fragments);
        m.endCaret = caret;
        m.endsWithLineFeed = lineFeed;
        m.lastParagraphSpacing = spacing;
        m.lineHeight = 16.4;
        m.lineHeightExtraSpacing = 2;
        m.verticalInset = 10;
        return m;
    };
    struct Case {
        const char* what;
        Measure measure;
        double expected;
    };
    const Case cases[] = {
        {"nothing laid out: one line and the insets", measure({}, std::nullopt), 37},
        {"the last paragraph's bottom", measure({{80, 100.2, 100.2, 1, 20.2}}, std::pair(80.0, 100.2)), 121},
        {"a drawing 9 pt below its paragraph counts",
         measure({{80, 100, 109, 1, 20}, {40, 76, 76, 2, 36}}, std::pair(80.0, 100.0)), 129},
        {"8 pt below does not", measure({{80, 100, 108, 1, 20}}, std::pair(80.0, 100.0)), 120},
        {"the lowest of the last three, not only the last",
         measure({{80, 100, 100, 1, 20}, {10, 150, 150, 1, 140}}, std::pair(80.0, 100.0)), 170},
        // The empty line after a final line feed: its line, the extra spacing and the spacing of the
        // paragraph that feed ends: ceil(16.4) + 2 + 60 + 5, and the insets.
        {"a final line feed adds the empty line and its spacing",
         measure({{60, 78, 78, 1, 18}, {20, 55, 55, 1, 35}}, std::pair(60.0, 78.0), true, 5), 104},
        // Two lines in the last paragraph: its last line ends 30 below its top, so the caret's top
        // lies 4 below that and only 1 of the 5 points of spacing is left.
        {"spacing already below the last line is not added twice",
         measure({{20, 54, 54, 2, 30}}, std::pair(54.0, 72.0), true, 5), 94},
        {"no caret height: no empty line", measure({{20, 40, 40, 1, 20}}, std::pair(0.0, 0.0), true, 5), 60},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MarkdownTextView::measureBaseContentHeight(c.measure), c.expected) << c.what;
}

TEST(TextViewFrame, ATextEndingInALineFeedCountsTheEmptyLineAndItsParagraphsSpacing) {
    Editor e(QStringLiteral("one line\n"));
    const auto& paragraphs = e.view->textLayout().paragraphs();
    ASSERT_EQ(paragraphs.size(), 2u);
    const double spacing = paragraphs.front().style.paragraphSpacing;
    ASSERT_GT(spacing, 0);
    const double inset = viewConfiguration().markdown.textInsets.vertical;
    // Down to the caret on the empty line, its paragraph's spacing below, and the bottom inset.
    EXPECT_NEAR(e.view->baseContentHeight(), e.view->caretRect(9).bottom() + spacing + inset, 1.0);
}

// ---- Managed frame in a container ----

// The editor's own stack: a clamped scroll view whose document is a container holding the view.
struct Framed {
    ClampedScrollView scroll;
    NativeTextViewContainer* container = new NativeTextViewContainer;
    MarkdownTextView* view = new MarkdownTextView(container);

    Framed(const QString& text, EditorConfiguration configuration = viewConfiguration(), int width = 900,
           int height = 300) {
        container->setTextView(view);
        view->setBaseFont(QStringLiteral("DejaVu Sans"), 14);
        view->setConfiguration(configuration);
        scroll.resize(width, height);
        scroll.setWidget(container);
        scroll.show();
        view->setMarkdown(text, Range{0, 0});
        settle();
    }
    void settle() {
        QCoreApplication::processEvents();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !scroll.isLiveResizeActive(); }, 2000));
        QCoreApplication::processEvents();
    }
    void resize(int width) {
        scroll.resize(width, scroll.height());
        settle();
    }
};

TEST(TextViewManagedFrame, TheReadingColumnKeepsItsWidthAndIsCentred) {
    EditorConfiguration configuration = viewConfiguration();
    configuration.markdown.readingWidth = 400;
    const QString table = QStringLiteral("| a | b |\n| - | - |\n| 1 | 2 |");
    Framed f(lines(8) + table, configuration);
    const int column = 400 + 2 * 12;
    NativeTextViewCoordinator& c = f.view->coordinator();
    const qsizetype styled = c.styledCharacterCount();
    for (int width : {900, 800, 425, 300, 901}) {
        f.resize(width);
        const int visible = f.scroll.viewport()->width();
        EXPECT_EQ(f.container->width(), visible) << width;
        EXPECT_EQ(f.view->width(), column) << width;
        EXPECT_EQ(f.view->textLayout().width(), 400) << width;
        EXPECT_EQ(f.view->x(), int(std::floor(std::max((visible - column) / 2.0, 0.0)))) << width;
        EXPECT_EQ(f.container->columnOriginX(), f.view->x()) << width;
    }
    f.resize(900);
    EXPECT_EQ(f.view->x(), (f.scroll.viewport()->width() - column) / 2) << "centred again";
    EXPECT_EQ(c.styledCharacterCount(), styled) << "the column never changed: nothing is restyled";
    EXPECT_FALSE(f.view->hasPendingTableWidthChange());

    // A narrower reading width: the view takes the new column and stands centred again.
    EditorConfiguration narrower = configuration;
    narrower.markdown.readingWidth = 300;
    f.view->setConfiguration(narrower);
    f.settle();
    EXPECT_EQ(f.view->width(), 300 + 2 * 12);
    EXPECT_EQ(f.view->textLayout().width(), 300);
    EXPECT_EQ(f.view->x(), (f.scroll.viewport()->width() - 324) / 2);
    EXPECT_FALSE(f.view->hasPendingTableWidthChange());
}

TEST(TextViewManagedFrame, WithoutAReadingWidthTheViewTakesTheContainersWidthAndTablesFollow) {
    // The first table wraps in both widths, so it is drawn anew; the small one fits both and stays.
    const QString table =
        QStringLiteral("| a | b |\n| - | - |\n| %1 | 2 |").arg(QStringLiteral("many words ").repeated(30));
    Framed f(lines(8) + table + QStringLiteral("\n\n| c | d |\n| - | - |\n| 3 | 4 |"));
    NativeTextViewCoordinator& c = f.view->coordinator();
    const qsizetype styled = c.styledCharacterCount();
    f.resize(700);
    EXPECT_EQ(f.view->width(), f.scroll.viewport()->width());
    EXPECT_EQ(f.view->x(), 0);
    EXPECT_EQ(f.view->textLayout().width(), f.view->width() - 2 * 12);
    const qsizetype restyled = c.styledCharacterCount() - styled;
    EXPECT_GT(restyled, 0) << "the table takes the new width";
    EXPECT_LE(restyled, table.size() + 1) << "the table alone";
}

TEST(TextViewManagedFrame, TheScrollRangeIsTheHeaderTheMeasuredTextAndItsOverscroll) {
    Framed f(lines(60));
    MarkdownTextView& v = *f.view;
    QScrollBar* bar = f.scroll.verticalScrollBar();
    const auto expectRange = [&](const char* what) {
        const double text = std::max(std::ceil(v.baseContentHeight() + v.activeBottomOverscroll()), 0.0);
        EXPECT_EQ(f.scroll.contentHeight(), f.container->headerHeight() + text) << what;
        EXPECT_EQ(bar->maximum(), int(std::ceil(f.scroll.contentHeight())) - f.scroll.viewport()->height())
            << what;
        EXPECT_EQ(v.height(), int(text)) << what;
    };
    ASSERT_GT(v.activeBottomOverscroll(), 0);
    expectRange("as loaded");

    // A header above the text: the content grows by it and the text stands below it.
    f.container->setHeaderHeight(40);
    f.container->restack(false);
    f.settle();
    EXPECT_EQ(v.y(), 40);
    expectRange("with a header");

    // Typing lines at the end grows the range with the measured height.
    const int before = bar->maximum();
    v.setFocus();
    v.setSelection({v.displayText().size(), 0});
    for (int i = 0; i < 5; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    f.settle();
    EXPECT_GT(bar->maximum(), before);
    expectRange("after typing");

    // A height given from outside is not the view's: it keeps its measured one.
    const int measured = v.height();
    v.resize(v.width(), 50);
    EXPECT_EQ(v.height(), measured);

    // The offset stays inside the content; a short text pins it to the top.
    bar->setValue(bar->maximum());
    v.setMarkdown(QStringLiteral("short"));
    f.settle();
    f.scroll.clampScrollOffset();
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(v.height(), f.scroll.viewport()->height() - 40) << "at least the visible area below the header";
}

TEST(TextViewManagedFrame, AHeaderHeightChangeMovesTheTextAndItsOverscroll) {
    Framed f(lines(6), viewConfiguration(), 500, 300);
    MarkdownTextView& v = *f.view;
    const double before = v.activeBottomOverscroll();
    ASSERT_GT(before, 0);
    // Text and header now fill more of the visible height: the room below the text grows.
    f.container->setHeaderHeight(60);
    EXPECT_EQ(v.y(), 60);
    EXPECT_GT(v.activeBottomOverscroll(), before);
    EXPECT_EQ(f.scroll.contentHeight(), 60 + std::ceil(v.baseContentHeight() + v.activeBottomOverscroll()));
    f.container->setHeaderHeight(0);
    EXPECT_EQ(v.y(), 0);
    EXPECT_EQ(v.activeBottomOverscroll(), before);
}

TEST(TextViewManagedFrame, TheScrollViewShowsTheConfiguredScrollersAndKeepsTheSafeArea) {
    struct Case {
        const char* what;
        ScrollersPolicy scrollers;
        Qt::ScrollBarPolicy vertical, horizontal;
    };
    const Case cases[] = {
        {"vertical, autohiding", ScrollersPolicy::vertical(), Qt::ScrollBarAsNeeded, Qt::ScrollBarAlwaysOff},
        {"hidden", ScrollersPolicy::hidden(), Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff},
        {"both", ScrollersPolicy::both(), Qt::ScrollBarAsNeeded, Qt::ScrollBarAsNeeded},
        {"always visible", ScrollersPolicy::alwaysVisible(), Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOff},
    };
    for (const Case& c : cases) {
        EditorConfiguration configuration = viewConfiguration();
        configuration.markdown.scrollers = c.scrollers;
        configuration.markdown.safeAreaInsets = {30, 6, 8, 12};
        Framed f(lines(60), configuration, 500, 300);
        EXPECT_EQ(f.scroll.verticalScrollBarPolicy(), c.vertical) << c.what;
        EXPECT_EQ(f.scroll.horizontalScrollBarPolicy(), c.horizontal) << c.what;
        // The text starts below the top inset and beside the leading one, and the visible area ends above
        // the bottom one.
        const QPoint origin = f.view->mapTo(&f.scroll, QPoint(0, 0));
        EXPECT_EQ(origin, QPoint(6, 30)) << c.what;
        const QRect visible(f.scroll.viewport()->mapTo(&f.scroll, QPoint(0, 0)), f.scroll.viewport()->size());
        EXPECT_EQ(visible.top(), 30) << c.what;
        const int bar =
            f.scroll.horizontalScrollBar()->isVisible() ? f.scroll.horizontalScrollBar()->height() : 0;
        EXPECT_EQ(f.scroll.height() - visible.bottom() - 1 - bar, 12) << c.what;

        // Growing to the content instead: no vertical scroller, whatever the configuration asks.
        f.view->setFitsContent(true);
        EXPECT_EQ(f.scroll.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff) << c.what;
        EXPECT_EQ(f.scroll.sizeHint().height(), int(std::ceil(f.view->baseContentHeight()))) << c.what;
    }
}

// ---- Reveal ----

TEST(TextViewFrame, RevealsStandAMarginInsideTheVisibleBand) {
    Scrolled s(lines(60), true, 360, 200);
    MarkdownTextView& v = *s.view;
    QScrollBar* bar = s.area.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const QString& text = v.displayText();
    // The first line starting below the visible band.
    qsizetype below = -1;
    for (int i = 0; i < 60 && below < 0; ++i) {
        const qsizetype at = text.indexOf(QStringLiteral("line %1\n").arg(i));
        if (s.inViewport(at).top() >= s.visible()) below = at;
    }
    ASSERT_GE(below, 0);
    v.scrollRangeToVisible({below, 0});
    EXPECT_NEAR(s.inViewport(below).bottom(), s.visible() - 24, 1) << "24 pt above the bottom edge";
    const int value = bar->value();
    v.scrollRangeToVisible({below, 0});
    EXPECT_EQ(bar->value(), value) << "a second reveal of the same line does nothing";

    // Upwards: 24 pt below the top edge.
    bar->setValue(bar->maximum());
    const qsizetype upper = text.indexOf(QLatin1String("line 8\n"));
    v.scrollRangeToVisible({upper, 0});
    EXPECT_NEAR(s.inViewport(upper).top(), 24, 1);

    // Suppressed once: exactly one reveal is skipped.
    bar->setValue(0);
    v.suppressAutoRevealOnce = true;
    v.scrollRangeToVisible({text.size(), 0});
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(v.suppressAutoRevealOnce);
    v.scrollRangeToVisible({text.size(), 0});
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST(TextViewFrame, AFittingViewRevealsInThePageAroundItsScrollArea) {
    // The page scrolls; the editor's own scroll area is as tall as the text and never scrolls.
    QScrollArea page;
    page.resize(360, 200);
    page.setWidgetResizable(false);
    auto* column = new QWidget;
    column->resize(360, 3000);
    auto* inner = new QScrollArea(column);
    inner->setGeometry(0, 40, 360, 2900);
    inner->setWidgetResizable(true);
    auto* view = new MarkdownTextView;
    view->setFitsContent(true);
    view->setBaseFont(QStringLiteral("DejaVu Sans"), 14);
    view->setConfiguration(viewConfiguration());
    inner->setWidget(view);
    page.setWidget(column);
    page.show();
    view->setMarkdown(lines(60), Range{0, 0});
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    ASSERT_EQ(inner->verticalScrollBar()->maximum(), 0);
    const qsizetype last = view->displayText().indexOf(QLatin1String("line 59"));
    view->scrollRangeToVisible({last, 0});
    const QRectF caret = view->caretRect(last);
    const QPointF inPage = view->mapTo(page.viewport(), caret.bottomLeft().toPoint());
    EXPECT_NEAR(inPage.y(), page.viewport()->height() - 24, 1.5) << "24 pt above the page's bottom edge";
}

// Floating controls over the bottom of the page: the line being typed, the line a page key moves to and a
// found match stand above them, for a view that scrolls in its page and for one that scrolls itself.
TEST(TextViewFrame, RevealsKeepTheTextAboveTheBottomInset) {
    for (const bool fits : {true, false}) {
        SCOPED_TRACE(fits ? "fits its content" : "scrolls itself");
        QScrollArea page;
        page.resize(360, 240);
        page.setWidgetResizable(true);
        page.setFrameShape(QFrame::NoFrame);
        auto* content = new QWidget;
        auto* stack = new QVBoxLayout(content);
        stack->setContentsMargins(0, 0, 0, fits ? 80 : 0);
        auto* view = new MarkdownTextView;
        view->setFitsContent(fits);
        view->setBaseFont(QStringLiteral("DejaVu Sans"), 14);
        view->setConfiguration(viewConfiguration());
        stack->addWidget(view);
        page.setWidget(content);
        page.show();
        view->setMarkdown(QStringLiteral("first"), Range{5, 0});
        view->setBottomInset(60);
        QApplication::setActiveWindow(&page);
        view->setFocus();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        const auto caretInSight = [&](const std::string& after) {
            QCoreApplication::processEvents();
            const QRectF caret = view->caretRect(view->selection().location);
            const QPoint top = view->mapTo(page.viewport(), caret.topLeft().toPoint());
            const QPoint bottom = view->mapTo(page.viewport(), caret.bottomLeft().toPoint());
            EXPECT_LE(bottom.y(), page.viewport()->height() - 60) << after;
            EXPECT_GE(top.y(), 0) << after;
        };
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            caretInSight("return " + std::to_string(i));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("line %1").arg(i));
            caretInSight("line " + std::to_string(i));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        caretInSight("a last empty line");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
            caretInSight("page down " + std::to_string(i));
        }
        EXPECT_EQ(view->selection().location, view->displayText().size()) << "six pages reach the end";
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
            caretInSight("page up " + std::to_string(i));
        }
        EXPECT_EQ(view->selection().location, 0);
        const qsizetype match = view->displayText().indexOf(QLatin1String("line 17"));
        ASSERT_TRUE(view->scrollFindMatchIntoView({match, 7}));
        const QRectF found = view->caretRect(match);
        EXPECT_LE(view->mapTo(page.viewport(), found.bottomLeft().toPoint()).y(),
                  page.viewport()->height() - 60);
    }
}

// ---- Find ----

TEST(TextViewFind, TheCurrentMatchLandsAFifthBelowTheTopAndClearingKeepsTheView) {
    Scrolled s(lines(120), true, 360, 200);
    EditorConfiguration c = viewConfiguration();
    c.bus.findQuery = QStringLiteral("test.frame.find.query");
    c.bus.findClearHighlights = QStringLiteral("test.frame.find.clear");
    s.view->setConfiguration(c);
    s.settle();
    QScrollBar* bar = s.area.verticalScrollBar();
    const QString& text = s.view->displayText();
    const auto find = [&](const QString& query) {
        EditorBus::shared().post(*c.bus.findQuery, {{QStringLiteral("query"), query}});
        s.settle();
    };
    // Below the visible band: its line comes to stand a fifth of the visible height below the top.
    const qsizetype far = text.indexOf(QLatin1String("line 90\n"));
    find(QStringLiteral("line 90"));
    EXPECT_NEAR(s.inViewport(far).top(), 0.2 * s.visible(), 1.5);
    // Already visible: the view stays.
    const int value = bar->value();
    find(QStringLiteral("line 92"));
    EXPECT_EQ(bar->value(), value);
    // Above the band: the same placement from the other side.
    const qsizetype near = text.indexOf(QLatin1String("line 30\n"));
    find(QStringLiteral("line 30"));
    EXPECT_NEAR(s.inViewport(near).top(), 0.2 * s.visible(), 1.5);

    // Clearing the paint keeps the first visible line where it was.
    bar->setValue(bar->maximum() / 2 + 7);
    s.settle();
    find(QStringLiteral("line"));
    const int before = bar->value();
    EditorBus::shared().post(*c.bus.findClearHighlights);
    s.settle();
    EXPECT_EQ(bar->value(), before);
    const AttributeStore& store = s.view->buffer().attributes();
    bool painted = false;
    store.forEachRun({0, store.length()}, [&](Range, std::uint32_t, const TextAttributes& a) {
        painted |= a.count(AttributeKey::FindHighlight) > 0;
    });
    EXPECT_FALSE(painted);
}

TEST(TextViewFrame, ScrollingMovesTheEditedWikiLinksPopoverRect) {
    Scrolled s(lines(60) + QStringLiteral("see [[Pla]] x\n") + lines(40), true, 360, 200);
    std::vector<QRectF> reported;
    s.view->coordinator().onCaretRectChange = [&](const QRectF& r) { reported.push_back(r); };
    const qsizetype inside = s.view->displayText().indexOf(QLatin1String("]]"));
    s.view->setSelection({inside, 0});
    s.view->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("n"));
    s.settle();
    ASSERT_TRUE(s.view->coordinator().isWikiLinkActive);
    QScrollBar* bar = s.area.verticalScrollBar();
    reported.clear();
    bar->setValue(bar->value() - 10);
    s.settle();
    ASSERT_EQ(reported.size(), 1u) << "a scroll reports the rectangle again";
    const QRectF before = reported.back();
    EXPECT_GT(before.top(), 0);
    EXPECT_LT(before.bottom(), s.visible()) << "in the visible area's coordinates";
    bar->setValue(bar->value() - 30);
    s.settle();
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_NEAR(reported.back().top(), before.top() + 30, 1) << "the rectangle moved with the text";
}

// ---- Wide tables ----

QString wideTable() {
    QString header = QStringLiteral("|"), rule = QStringLiteral("|"), row = QStringLiteral("|");
    for (int i = 0; i < 12; ++i) {
        header += QStringLiteral(" column%1 |").arg(i);
        rule += QStringLiteral("---|");
        row += QStringLiteral(" value%1value |").arg(i);
    }
    return header + u'\n' + rule + u'\n' + row + u'\n';
}

TEST(TextViewWideTables, AnOverlayScrollsTheTableSidewaysUnderAnArrowAndKeepsItsOffset) {
    const QString text = QStringLiteral("intro\n\n") + wideTable() + QStringLiteral("\nafter");
    Editor e(text);
    QCoreApplication::processEvents();
    const auto& overlays = e.view->wideTableOverlays().overlays();
    ASSERT_EQ(overlays.size(), 1u) << "the table is wider than the column";
    WideTableOverlay* overlay = overlays.begin()->second;
    EXPECT_EQ(overlay->parentWidget(), e.view);
    EXPECT_TRUE(overlay->isVisible());
    const qsizetype table = text.indexOf(u'|');
    EXPECT_GE(overlay->geometry().top(), int(e.view->caretRect(table).top()) - 1) << "over the table";
    EXPECT_LT(overlay->geometry().top(), int(e.view->caretRect(text.indexOf(QLatin1String("after"))).top()));
    ASSERT_GT(overlay->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(overlay->horizontalScrollBar()->cursor().shape(), Qt::ArrowCursor);

    overlay->scrollTo(40);
    const std::int64_t id = overlays.begin()->first;
    e.view->setSelection({e.text().size(), 0});
    e.type(QStringLiteral(" more"));
    QCoreApplication::processEvents();
    ASSERT_EQ(e.view->wideTableOverlays().overlays().count(id), 1u);
    EXPECT_EQ(e.view->wideTableOverlays().overlays().at(id)->horizontalOffset(), 40)
        << "an edit elsewhere keeps the offset";
}

// ---- Pointer cursors ----

TEST(TextViewCursors, RecolouredIBeamsTakeTheSpanInkAndHaloAndAreMadeOncePerPair) {
    const QColor ink(200, 0, 0), halo(255, 240, 0);
    const QImage image = InvertedIBeamCursor::recolored(InvertedIBeamCursor::baseImage(), ink, halo);
    std::set<std::pair<bool, bool>> seen;
    ASSERT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = row[x];
            const int alpha = qAlpha(px);
            if (alpha == 0) continue;
            // Premultiplied: each pixel is the ink or the halo scaled by its own alpha.
            const double a = alpha / 255.0;
            const auto near = [](int value, double expected) { return std::abs(value - int(expected)) <= 1; };
            const bool isInk = near(qRed(px), a * 200) && near(qGreen(px), 0) && near(qBlue(px), 0);
            const bool isHalo = near(qRed(px), a * 255) && near(qGreen(px), a * 240) && near(qBlue(px), 0);
            EXPECT_TRUE(isInk || isHalo) << x << "," << y;
            seen.insert({isInk, isHalo});
        }
    }
    EXPECT_EQ(seen.size(), 2u) << "both colours appear";

    EXPECT_EQ(InvertedIBeamCursor::colorKey(QColor(Qt::red)), QStringLiteral("1,0,0,1"));
    EXPECT_EQ(InvertedIBeamCursor::colorKey(QColor::fromHsv(0, 255, 255)), QStringLiteral("1,0,0,1"))
        << "the same colour in another space shares a key";
    const int before = InvertedIBeamCursor::cachedCount();
    const auto first = InvertedIBeamCursor::cursor(ink, halo);
    const auto again = InvertedIBeamCursor::cursor(ink, halo);
    ASSERT_TRUE(first && again);
    EXPECT_EQ(InvertedIBeamCursor::cachedCount(), before + 1);
    EXPECT_EQ(first->pixmap().cacheKey(), again->pixmap().cacheKey());
    EXPECT_FALSE(InvertedIBeamCursor::cursor(QColor(), halo));
}

TEST(TextViewCursors, AColouredSpanShowsItsInkedIBeamOnlyWhenAskedFor) {
    EditorConfiguration c = viewConfiguration();
    c.cursorFollowsSpanInk = true;
    Editor e(QStringLiteral("plain words and marked words"), 420, 300, c);
    const qsizetype marked = e.text().indexOf(QLatin1String("marked"));
    // A span with its own ink on a background, as a highlighter colours it.
    e.view->buffer().attributes().addAttributes({{AttributeKey::ForegroundColor, Color::rgb(180, 20, 20)},
                                                 {AttributeKey::BackgroundColor, Color::rgb(250, 240, 120)}},
                                                {marked, 6});
    // Ink equal to the body text keeps the plain I-beam.
    e.view->buffer().attributes().addAttributes({{AttributeKey::ForegroundColor, c.markdown.theme.bodyText},
                                                 {AttributeKey::BackgroundColor, Color::rgb(250, 240, 120)}},
                                                {0, 5});
    QTest::mouseMove(e.view, e.characterCenter(marked + 2).toPoint());
    EXPECT_EQ(e.view->cursor().shape(), Qt::BitmapCursor);
    QTest::mouseMove(e.view, e.characterCenter(2).toPoint());
    EXPECT_EQ(e.view->cursor().shape(), Qt::IBeamCursor);

    c.cursorFollowsSpanInk = false;
    e.view->coordinator().apply(c);
    QTest::mouseMove(e.view, e.characterCenter(marked + 3).toPoint());
    EXPECT_EQ(e.view->cursor().shape(), Qt::IBeamCursor);
}

// ---- Spelling switches ----

QAction* menuAction(QMenu* menu, const char* name) {
    return menu->findChild<QAction*>(QLatin1String(name));
}

TEST(TextViewSpelling, SwitchesReportToTheHostAndTheMarksFollow) {
    Editor e(QStringLiteral("a mispeled word"));
    std::vector<EditorView::SpellingServices> reported;
    e.view->coordinator().onSpellCheckingPolicyChanged = [&](const auto& s) { reported.push_back(s); };
    e.view->setSelection({0, 1});  // no blinking caret in the pictures
    e.view->checkSpellingNow();
    ASSERT_FALSE(e.view->misspellings().empty());
    const QImage marked = e.view->grab().toImage();

    std::unique_ptr<QMenu> menu(e.view->createContextMenu());
    QAction* check = menuAction(menu.get(), "MarkdownTextView.checkSpelling");
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->isCheckable());
    EXPECT_TRUE(check->isChecked());
    check->trigger();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_FALSE(reported.back().continuousSpellChecking);
    EXPECT_TRUE(reported.back().grammarChecking) << "the other switches are reported as they are";
    EXPECT_FALSE(e.view->spellingServices().continuousSpellChecking);
    EXPECT_NE(e.view->grab().toImage(), marked) << "no underlines while spelling is off";

    menu.reset(e.view->createContextMenu());
    EXPECT_FALSE(menuAction(menu.get(), "MarkdownTextView.checkSpelling")->isChecked());
    menuAction(menu.get(), "MarkdownTextView.checkGrammar")->trigger();
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_FALSE(reported.back().grammarChecking);
    EXPECT_FALSE(reported.back().continuousSpellChecking);
    menuAction(menu.get(), "MarkdownTextView.correctSpelling")->trigger();
    menuAction(menu.get(), "MarkdownTextView.smartQuotes")->trigger();
    ASSERT_EQ(reported.size(), 4u);
    EXPECT_FALSE(reported.back().automaticSpellingCorrection);
    EXPECT_FALSE(reported.back().automaticQuoteSubstitution);

    e.view->toggleContinuousSpellChecking();
    e.view->checkSpellingNow();
    EXPECT_EQ(e.view->grab().toImage(), marked) << "the marks are back";
}

// ---- Picture and file drops ----

struct DropHost {
    EditorFileDropAction action = EditorFileDropAction::Insert;
    std::vector<QList<QUrl>> asked, inserted, handedOff;

    EditorFileDrop hooks() {
        return {[this](const QList<QUrl>& urls, Qt::KeyboardModifiers) {
                    asked.push_back(urls);
                    return action;
                },
                [this](const QList<QUrl>& urls) -> std::optional<QString> {
                    inserted.push_back(urls);
                    return QStringLiteral("![](%1)").arg(urls.front().fileName());
                },
                [this](const QList<QUrl>& urls) { handedOff.push_back(urls); }};
    }
};

bool drop(MarkdownTextView* view, QPointF at, QMimeData& data) {
    QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    static_cast<QObject*>(view)->event(&event);  // no drag session offscreen
    return event.isAccepted();
}

std::unique_ptr<QMimeData> webPicture() {
    auto data = std::make_unique<QMimeData>();
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(Qt::red);
    data->setImageData(image);
    data->setUrls({QUrl(QStringLiteral("https://example.com/pics/cat.jpg"))});
    return data;
}

TEST(TextViewDrop, APictureFromAWebPageLandsAsAFileInTheDropFolder) {
    Editor e(QStringLiteral("first second"));
    DropHost host;
    e.view->fileDrop = host.hooks();
    auto data = webPicture();
    ASSERT_TRUE(drop(e.view, e.view->caretRect(6).center(), *data));
    ASSERT_FALSE(host.asked.empty());
    for (const QList<QUrl>& urls : host.asked)
        EXPECT_EQ(urls.front().fileName(), QStringLiteral("cat.png")) << "the planned file";
    ASSERT_EQ(host.inserted.size(), 1u);
    const QFileInfo received(host.inserted.front().front().toLocalFile());
    EXPECT_TRUE(received.isFile());
    EXPECT_EQ(received.fileName(), QStringLiteral("cat.png"));
    EXPECT_TRUE(received.absolutePath().startsWith(e.view->dropFolder() + QStringLiteral("/TessalineDrop-")));
    EXPECT_EQ(QImage(received.filePath()).size(), QSize(4, 3));
    EXPECT_EQ(e.text(), QStringLiteral("first \n![](cat.png)\nsecond")) << "a block of its own";
    EXPECT_EQ(e.view->buffer().undoStack()->undoText(), QStringLiteral("Drop"));

    // A second picture of the same name gets its own folder.
    auto other = webPicture();
    ASSERT_TRUE(drop(e.view, e.view->caretRect(0).center(), *other));
    ASSERT_EQ(host.inserted.size(), 2u);
    EXPECT_NE(host.inserted[0].front(), host.inserted[1].front());
}

TEST(TextViewDrop, HandOffRefuseAndPicturesOfRichText) {
    Editor e(QStringLiteral("text"));
    DropHost host;
    e.view->fileDrop = host.hooks();
    host.action = EditorFileDropAction::HandOff;
    auto data = webPicture();
    EXPECT_TRUE(drop(e.view, e.view->caretRect(0).center(), *data));
    ASSERT_EQ(host.handedOff.size(), 1u);
    EXPECT_TRUE(QFileInfo(host.handedOff.front().front().toLocalFile()).isFile()) << "received first";
    EXPECT_TRUE(host.inserted.empty());
    EXPECT_EQ(e.text(), QStringLiteral("text"));

    host.action = EditorFileDropAction::Refuse;
    auto refused = webPicture();
    EXPECT_FALSE(drop(e.view, e.view->caretRect(0).center(), *refused));
    EXPECT_EQ(host.handedOff.size(), 1u);

    host.asked.clear();
    host.action = EditorFileDropAction::Insert;
    auto rich = webPicture();
    rich->setData(QStringLiteral("text/rtf"), "{\\rtf1 cat}");
    EXPECT_FALSE(drop(e.view, e.view->caretRect(0).center(), *rich)) << "left to the text: there is none";
    EXPECT_TRUE(host.asked.empty()) << "a picture of rich text is no file";
    EXPECT_EQ(e.text(), QStringLiteral("text"));
}

TEST(TextViewDrop, InsertedFilesSnapBeforeOrAfterARenderedBlock) {
    const QString text = QStringLiteral("intro\n\n") + wideTable() + QStringLiteral("\nafter");
    Editor e(text);
    QCoreApplication::processEvents();
    const qsizetype start = text.indexOf(u'|');
    const qsizetype end = start + wideTable().size() - 1;  // before the table's final line break
    ASSERT_EQ(e.view->wideTableOverlays().overlays().size(), 1u);
    const QRect block = e.view->wideTableOverlays().overlays().begin()->second->geometry();

    const DropTarget upper = e.view->dropTarget(QPointF(block.center().x(), block.top() + 3));
    EXPECT_EQ(upper.location, start);
    ASSERT_TRUE(upper.caret);
    const DropTarget lower = e.view->dropTarget(QPointF(block.center().x(), block.bottom() - 3));
    EXPECT_EQ(lower.location, end);
    ASSERT_TRUE(lower.caret);
    EXPECT_NEAR(upper.caret->height(), lower.caret->height(), 0.01) << "one base line tall";
    EXPECT_NEAR(upper.caret->top(), block.top(), 1) << "at the picture's top edge";
    EXPECT_NEAR(lower.caret->bottom(), block.bottom() + 1, 1) << "at its bottom edge";

    const DropTarget plain = e.view->dropTarget(e.characterCenter(2));
    EXPECT_FALSE(plain.caret);

    DropHost host;
    e.view->fileDrop = host.hooks();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("notes.md"));
    QFile(file).open(QIODevice::WriteOnly);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(file)});
    ASSERT_TRUE(drop(e.view, QPointF(block.center().x(), block.bottom() - 3), files));
    EXPECT_TRUE(e.text().contains(QStringLiteral("|\n![](notes.md)\n")))
        << "after the table, on a line of its own: " << e.text().toStdString();
}

// Typing blocks far above a wide table moves it without restyling it; a drop on it still snaps to where it
// now lies.
TEST(TextViewDrop, SnapsToARenderedBlockMovedByTypingAboveIt) {
    Editor e(QStringLiteral("intro\n\nsecond\n\nthird\n\nfourth\n\n") + wideTable() +
             QStringLiteral("\nafter"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("top"));
    for (int i = 0; i < 2; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("new"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_TRUE(e.text().startsWith(QStringLiteral("top\n\nnew\nintro"))) << e.text().toStdString();
    const qsizetype start = e.text().indexOf(u'|');
    ASSERT_EQ(e.view->wideTableOverlays().overlays().size(), 1u);
    const QRect block = e.view->wideTableOverlays().overlays().begin()->second->geometry();
    const DropTarget upper = e.view->dropTarget(QPointF(block.center().x(), block.top() + 3));
    EXPECT_EQ(upper.location, start);
    EXPECT_TRUE(upper.caret);
    const DropTarget lower = e.view->dropTarget(QPointF(block.center().x(), block.bottom() - 3));
    EXPECT_EQ(lower.location, start + wideTable().size() - 1);
}

// A list nested a thousand levels deep, as a server's note may come: every item's text starts inside the
// column and its lines keep half of it, however deep the item; shallow items keep their full indent.
TEST(TextViewFrame, DeepNestingKeepsTheTextInTheColumn) {
    QString text;
    for (int level = 0; level < 1000; ++level)
        text += QString(2 * level, u' ') +
                QStringLiteral("- item %1 with words enough to wrap a line\n").arg(level);
    ScrollAreaView page(text, true, 700, 500);
    while (page.view->textLayout().hasPending() || page.view->coordinator().hasDeferredStyling())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const MarkdownLayout& layout = page.view->textLayout();
    const double width = layout.width();
    ASSERT_GT(width, 300);
    int outside = 0;
    for (int level = 0; level < 1000; ++level) {
        const qsizetype item = text.indexOf(QStringLiteral("- item %1 ").arg(level));
        const qsizetype words = text.indexOf(QStringLiteral("words"), item);
        const qsizetype end = text.indexOf(u'\n', item);
        for (qsizetype at : {words, end}) {
            const QRectF caret = layout.caretRect(at);
            if (caret.left() < 0 || caret.left() > width) ++outside;
        }
    }
    EXPECT_EQ(outside, 0) << "of 2000 places in the items, past the column's right edge";
    // The first levels are indented as they always were: one step further each.
    const auto wordsLeft = [&](int level) {
        const qsizetype item = text.indexOf(QStringLiteral("- item %1 ").arg(level));
        return layout.caretRect(text.indexOf(QStringLiteral("words"), item)).left();
    };
    EXPECT_LT(wordsLeft(1), wordsLeft(2));
    EXPECT_LT(wordsLeft(2), wordsLeft(3));
}

// A click anywhere in a deep item's indentation, nested by tabs or by spaces, puts the caret at the start
// of its text, and the words then typed (to whatever has the keyboard) join the item's text: between tabs
// drawn a fraction of a pixel wide they would end the item.
TEST(TextViewFrame, AClickInADeepItemsIndentationTypesIntoItsText) {
    struct Case {
        const char* name;
        QString unit;  // one level of nesting
    };
    for (const Case& c : {Case{"tabs", QStringLiteral("\t")}, Case{"spaces", QStringLiteral("  ")}}) {
        SCOPED_TRACE(c.name);
        QString text;
        for (int level = 0; level < 300; ++level)
            text += c.unit.repeated(level) + QStringLiteral("- level %1\n").arg(level);
        const qsizetype item = text.indexOf(QStringLiteral("- level 250\n"));
        const qsizetype words = item + 2;
        const qsizetype lineStart = text.lastIndexOf(u'\n', item) + 1;
        ScrollAreaView page(text, true, 700, 500);
        page.area.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page.area));
        while (page.view->textLayout().hasPending() || page.view->coordinator().hasDeferredStyling())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QString expected = text;
        // The line's left edge, a quarter, half and nine tenths of the way to the item's text.
        for (double f : {0.0, 0.25, 0.5, 0.9}) {
            SCOPED_TRACE(f);
            while (page.view->textLayout().hasPending() || page.view->coordinator().hasDeferredStyling())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            page.view->scrollRangeToVisible({words, 0});
            QCoreApplication::processEvents();
            const QRectF line = page.view->caretRect(words);
            const double left = page.view->caretRect(lineStart).left();
            ASSERT_GT(line.left() - left, 8) << "the indentation is wide enough to aim into";
            const QPointF at(left + 1 + f * (line.left() - left - 2), line.center().y());
            QTest::mouseClick(page.view, Qt::LeftButton, {}, at.toPoint());
            ASSERT_EQ(page.view->selection(), (Range{words, 0})) << "the caret is at the start of the text";
            QWidget* keyboard = QApplication::focusWidget();
            ASSERT_NE(keyboard, nullptr);
            const QString word = QStringLiteral("w%1 ").arg(int(f * 100));
            QTest::keyClicks(keyboard, word);
            expected.insert(words, word);
            EXPECT_EQ(page.view->markdown(), expected) << "the words are in the item's text";
        }
        // The caret taken into the indentation by keys: typed words still go to the item's text, and a
        // blank typed there still nests the item one step further.
        page.view->setSelection({lineStart + 3, 0});
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("k"));
        expected.insert(words, u'k');
        EXPECT_EQ(page.view->markdown(), expected);
        page.view->setSelection({lineStart, 0});
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" "));
        expected.insert(lineStart, u' ');
        EXPECT_EQ(page.view->markdown(), expected) << "a blank in the indentation stays there";
    }
}

}  // namespace
}  // namespace tessaline::test
