#include "gui_app.hpp"

#include "tessaline/render/code_block_button.hpp"
#include "tessaline/render/scrolling_header_controller.hpp"
#include "tessaline/render/text_view_container.hpp"

#include <QApplication>
#include <QDragEnterEvent>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollArea>
#include <QUrl>

#include <gtest/gtest.h>

namespace tessaline {
namespace {

[[maybe_unused]] auto* const kChromeEnvironment =
    ::testing::AddGlobalTestEnvironment(new test::GuiEnvironment);

// ---- Code block copy button ----

TEST(MarkdownDrawCopyButton, LabelPlacementAndActions) {
    QWidget overlay;
    overlay.resize(600, 400);
    int copies = 0;
    std::vector<bool> hovers;
    const CodeBlockSelection selection{3, QRectF(20, 40, 500, 120), QStringLiteral("swift"),
                                       QStringLiteral("x")};
    auto* button = new CodeBlockButton(
        selection, 8, 12, [&] { ++copies; }, [&](bool h) { hovers.push_back(h); }, &overlay);
    EXPECT_EQ(button->languageLabel(), QStringLiteral("SWIFT"));
    EXPECT_EQ(button->geometry().top(), 48);
    EXPECT_EQ(button->geometry().left() + button->width(), 520 - 12)
        << "top-right corner 12 left of the edge";

    for (std::optional<QString> language : {std::optional<QString>(), std::optional(QString())}) {
        CodeBlockButton bare({1, QRectF(0, 0, 300, 50), language, {}}, 8, 12, [] {});
        EXPECT_TRUE(bare.languageLabel().isEmpty());
        EXPECT_LT(bare.sizeHint().width(), button->sizeHint().width()) << "the symbol alone";
    }

    overlay.show();
    button->click();
    EXPECT_EQ(copies, 1);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(hovers, (std::vector<bool>{true}));
    delete button;  // removed while the pointer is on it
    EXPECT_EQ(hovers.back(), false);
}

// ---- Text view container ----

TEST(MarkdownScrollContainer, ColumnAndHeightArithmetic) {
    EXPECT_EQ(NativeTextViewContainer::columnOrigin(800, 600, 24), 76);
    EXPECT_EQ(NativeTextViewContainer::columnOrigin(500, 600, 24), 0) << "a wider reading width";
    EXPECT_EQ(NativeTextViewContainer::columnOrigin(801, 600, 24), 76) << "floored";
    struct Case {
        bool fits;
        double text, wanted;
    };
    for (const Case& c :
         {Case{false, 300, 500}, Case{false, 700, 740}, Case{true, 300, 340}, Case{true, 700, 740}}) {
        EXPECT_EQ(NativeTextViewContainer::wantedHeight(c.fits, 500, 40, c.text), c.wanted) << c.text;
    }
}

TEST(MarkdownScrollContainer, RestackPlacesTheColumnBelowTheHeader) {
    QScrollArea scroll;
    scroll.setFrameShape(QFrame::NoFrame);
    scroll.resize(800, 500);
    auto* container = new NativeTextViewContainer;
    auto* text = new QWidget;
    text->resize(800, 300);
    container->setTextView(text);
    container->resize(800, 500);
    scroll.setWidget(container);
    scroll.show();
    QApplication::processEvents();

    container->setHeaderHeight(40);
    container->setSettings({600.0, 24, false});
    EXPECT_EQ(container->columnOriginX(), 76);
    EXPECT_EQ(text->pos(), QPoint(76, 40));
    EXPECT_EQ(container->height(), 500) << "the visible area's height";
    text->resize(text->width(), 700);
    container->restack(false);
    EXPECT_EQ(container->height(), 740);

    container->setSettings({std::nullopt, 24, true});
    EXPECT_EQ(container->columnOriginX(), 0);
    EXPECT_EQ(text->width(), 800);
    text->resize(800, 300);
    container->restack(false);
    EXPECT_EQ(container->height(), 340) << "fits content: header plus text";

    container->resize(800, 340);
    const int before = container->height();
    text->resize(800, 300);
    container->setHeaderHeight(40.4);
    container->restack(false);
    EXPECT_EQ(container->height(), before) << "within half a point the frame stays";

    // A restack started inside another one does nothing.
    text->resize(800, 900);
    container->whileRestacking([&] { container->restack(false); });
    EXPECT_EQ(container->height(), before);
}

TEST(MarkdownScrollContainer, DragsReachTheTextView) {
    struct DropTarget : QWidget {
        int entered = 0;
        void dragEnterEvent(QDragEnterEvent* e) override {
            ++entered;
            e->acceptProposedAction();
        }
    };
    NativeTextViewContainer container;
    auto* text = new DropTarget;
    container.setTextView(text);
    EXPECT_FALSE(container.acceptDrops()) << "no file drops: unregistered";
    text->setAcceptDrops(true);
    container.updateDragRegistration();
    EXPECT_TRUE(container.acceptDrops());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&container, &enter);
    EXPECT_EQ(text->entered, 1);
    EXPECT_TRUE(enter.isAccepted());
}

TEST(MarkdownScrollContainer, ADragTheTextViewRefusesIsRefusedOnce) {
    // The refused copy travels up to the container, which must not hand it to the text view again.
    struct Refusing : QWidget {
        int entered = 0;
        void dragEnterEvent(QDragEnterEvent* e) override {
            ++entered;
            e->ignore();
        }
    };
    NativeTextViewContainer container;
    auto* text = new Refusing;
    text->setAcceptDrops(true);
    container.setTextView(text);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.exe"))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&container, &enter);
    EXPECT_EQ(text->entered, 1);
    EXPECT_FALSE(enter.isAccepted());
}

TEST(MarkdownScrollContainer, FilesDraggedOverTheHeaderReachTheTextView) {
    struct DropTarget : QWidget {
        int entered = 0;
        void dragEnterEvent(QDragEnterEvent* e) override {
            ++entered;
            e->acceptProposedAction();
        }
    };
    NativeTextViewContainer container;
    auto* text = new DropTarget;
    container.setTextView(text);
    auto* clip = new QWidget(&container);
    auto* title = new QLineEdit(clip);  // takes drags that carry text
    container.installHeaderDropCatcher(clip);
    auto* later = new QLineEdit(clip);  // added after the catcher
    // A file from a file manager: its address and its text.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))});
    data.setText(QStringLiteral("/tmp/a.png"));
    // Moves and drops need a drag session, which offscreen has not; entering shows the route.
    auto dragOnto = [&](QWidget* target) {
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        return enter.isAccepted();
    };
    // Without file drops the header's own controls keep their drags.
    EXPECT_TRUE(dragOnto(title));
    EXPECT_EQ(text->entered, 0);
    text->setAcceptDrops(true);
    container.updateDragRegistration();
    int expected = 0;
    for (QWidget* target : {static_cast<QWidget*>(title), static_cast<QWidget*>(later), clip}) {
        EXPECT_TRUE(dragOnto(target));
        ++expected;
        EXPECT_EQ(text->entered, expected);
    }
    container.detachHeader();
    EXPECT_TRUE(dragOnto(title));
    EXPECT_EQ(text->entered, expected) << "a detached header has no catcher: the title takes the drag";
}

// ---- Scrolling header ----

class Header : public QWidget {
  public:
    int hint = 120;
    QSize sizeHint() const override { return {200, hint}; }
    void grow(int by) {
        hint += by;
        updateGeometry();  // posts a layout request
    }
};

struct HeaderFixture {
    QWidget window;
    NativeTextViewContainer* container = new NativeTextViewContainer(&window);
    QWidget* text = new QWidget;
    Header* header = new Header;
    ScrollingHeaderController controller;
    ScrollingHeaderController::Clock::time_point now{};

    HeaderFixture(bool shown = true) {
        window.resize(600, 800);
        container->setTextView(text);
        text->resize(600, 300);
        container->resize(600, 800);
        controller.setClock([this] { return now; });
        if (shown) window.show();
        controller.install(header, true, container, 44);
    }
};

TEST(MarkdownScrollHeader, CollapsingAnimatesAndTheColumnFollows) {
    HeaderFixture f;
    EXPECT_EQ(f.controller.currentHeight(), 120);
    EXPECT_TRUE(f.controller.constantActive);
    EXPECT_EQ(f.container->headerHeight(), 120);
    EXPECT_EQ(f.text->y(), 120);

    f.controller.setExpanded(false, f.container, 44);
    QVariantAnimation* a = f.controller.animation();
    EXPECT_EQ(a->state(), QAbstractAnimation::Running);
    EXPECT_EQ(a->duration(), 320);
    EXPECT_EQ(a->startValue().toDouble(), 120);
    EXPECT_EQ(a->endValue().toDouble(), 44);
    a->setCurrentTime(160);
    EXPECT_NEAR(f.controller.constant, 82, 1);
    EXPECT_EQ(f.container->headerHeight(), f.controller.clipView->height())
        << "the column follows each frame";
    EXPECT_EQ(f.text->y(), f.controller.clipView->height());
    EXPECT_TRUE(f.controller.animating());
    a->setCurrentTime(320);
    EXPECT_FALSE(f.controller.animating());
    EXPECT_EQ(f.container->headerHeight(), 44);

    // Collapsed, a new collapsed height takes effect at once; a negative one is 0.
    f.controller.setExpanded(false, f.container, 30);
    EXPECT_EQ(f.container->headerHeight(), 30);
    f.controller.setExpanded(false, f.container, -5);
    EXPECT_EQ(f.container->headerHeight(), 0);

    // Expanding goes to the larger of the header's height and the collapsed height.
    f.controller.setExpanded(true, f.container, 200);
    EXPECT_EQ(a->endValue().toDouble(), 200);
}

TEST(MarkdownScrollHeader, SupersededAnimationsAndInstantChanges) {
    HeaderFixture f;
    f.controller.setExpanded(false, f.container, 44);
    f.controller.animation()->setCurrentTime(320);
    f.controller.setExpanded(true, f.container, 44);
    const int expansion = f.controller.animationToken;
    f.controller.animation()->setCurrentTime(160);
    f.controller.setExpanded(false, f.container, 44);  // collapse while the expansion runs
    f.controller.animationDidFinish(expansion, f.container);
    EXPECT_TRUE(f.controller.animating()) << "the expansion's completion is ignored";
    f.controller.animation()->setCurrentTime(320);
    EXPECT_FALSE(f.controller.animating());

    const int before = f.controller.animationToken;
    f.controller.animateHeight(44.3, f.container);
    EXPECT_EQ(f.controller.animationToken, before + 1);
    EXPECT_FALSE(f.controller.animating()) << "within half a point: done at once";
    EXPECT_NE(f.controller.animation()->state(), QAbstractAnimation::Running);
}

TEST(MarkdownScrollHeader, GrowingHeaderAnimatesOrSnaps) {
    HeaderFixture f;
    f.header->grow(30);
    QApplication::sendPostedEvents(f.header, QEvent::LayoutRequest);
    f.controller.hostFrameDidChange(f.container);
    EXPECT_EQ(f.controller.animation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(f.controller.animation()->endValue().toDouble(), 150);
    f.controller.animation()->setCurrentTime(320);

    // Within 0.2 s of a document switch it snaps.
    f.controller.snapForDocumentSwitch();
    f.now += std::chrono::milliseconds(100);
    const int token = f.controller.animationToken;
    f.header->grow(10);
    f.controller.hostFrameDidChange(f.container);
    EXPECT_EQ(f.controller.animationToken, token + 2);
    EXPECT_EQ(f.controller.constant, 160);
    EXPECT_EQ(f.container->headerHeight(), 160);

    // Later it animates again; without a window it snaps.
    f.now += std::chrono::milliseconds(200);
    f.header->grow(10);
    f.controller.hostFrameDidChange(f.container);
    EXPECT_EQ(f.controller.animation()->state(), QAbstractAnimation::Running);
    f.controller.animation()->setCurrentTime(320);
    f.window.hide();
    f.header->grow(10);
    f.controller.hostFrameDidChange(f.container);
    EXPECT_EQ(f.controller.constant, 180);
}

}  // namespace
}  // namespace tessaline
