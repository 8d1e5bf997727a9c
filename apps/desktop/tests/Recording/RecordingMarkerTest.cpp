// The marker's placement rules everywhere; its window under a real X server (the tests named
// RecordingMarkerOnX11 run in a child of this binary on the X11 platform, and skip without a DISPLAY).
#include "Recording/RecordingMarker.hpp"

#include "RecordingViewFixture.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>

#include <vector>

namespace {

using Feature = RecordingFeature;
using State = Feature::State;
using Action = Feature::Action;

// A visible area 1000 points high below a 40-point panel.
const QRect kVisible(0, 40, 1920, 1000);

RecordingPreferencesClient storing(std::optional<double> y) {
    RecordingPreferencesClient preferences = RecordingPreferencesClient::testValue();
    preferences.markerY = [y] { return y; };
    return preferences;
}

// The marker's actions land in the held state as the feature would put them.
void applyMarker(State& state, const Action& action) {
    if (const auto* hovered = std::get_if<Feature::MarkerHovered>(&action))
        state.isMarkerExpanded = hovered->hovered;
    if (const auto* placed = std::get_if<Feature::MarkerPlaced>(&action)) state.markerY = placed->y;
    if (const auto* moved = std::get_if<Feature::MarkerMoved>(&action)) state.markerY = moved->y;
}

TEST(RecordingMarker, ClampKeepsSevenPointsAboveAndBelow) {
    struct Row {
        double y, height, clamped;
    };
    const std::vector<Row> rows = {
        {0.0, 1000, 0.007},  {1.0, 1000, 0.951},  {0.3, 1000, 0.3},
        {-4.0, 1000, 0.007}, {0.5, 50, 7.0 / 50},  // lower than 56: high equals low
    };
    for (const Row& row : rows)
        EXPECT_NEAR(MarkerPanelController::clampY(row.y, row.height), row.clamped, 1e-12);
}

TEST(RecordingMarker, RibbonStandsAtTheRightEdgeAndKeepsItsCentreLine) {
    MarkerPanelController controller(storing(std::nullopt), [] { return std::optional<QRect>(kVisible); });
    // Without a store: the collapsed defaults.
    EXPECT_EQ(controller.ribbonFrame(), QRectF(1920 - 104, 40 + 300, 104, 42));
    MarkerPanelController none(storing(std::nullopt), [] { return std::optional<QRect>(); });
    EXPECT_EQ(none.ribbonFrame(), std::nullopt);
}

TEST(RecordingMarker, ItsDefaultAccessibilityActionOpensTheRecording) {
    HeldRecording held;
    MarkerPanelController controller(storing(std::nullopt), [] { return std::optional<QRect>(kVisible); });
    MarkerView view(held.store(), controller, nullptr);
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::Button);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Open the recording"));
    QAccessibleActionInterface* actions = element->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    held.sent.clear();
    actions->doAction(QAccessibleActionInterface::pressAction());
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_EQ(held.sent, std::vector<Action>{Feature::OpenTapped{}});
}

// ---- Under X11

bool onX11() {
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

TEST(RecordingMarker, RunsItsWindowTestsOnX11) {
    if (onX11()) GTEST_SKIP() << "already the X11 child";
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "no DISPLAY (source scripts/test-services)";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=RecordingMarkerOnX11.*")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 5 tests"))) << output.toStdString();
}

struct Shown {
    HeldRecording held;
    MarkerPanelController controller;
    explicit Shown(std::optional<double> stored, const std::function<void(State&)>& setup = {})
        : controller(storing(stored), [] { return std::optional<QRect>(kVisible); }) {
        held.apply = applyMarker;
        if (setup) setup(*held.state);
        controller.show(held.store());
        QApplication::processEvents();
    }
    ~Shown() { controller.hide(); }
    MarkerView* view() const { return controller.panel()->findChild<MarkerView*>("marker"); }

    void mouse(QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
        MarkerView* v = view();
        const QPointF local = v->mapFromGlobal(global);
        QMouseEvent event(type, local, local, global,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(v, &event);
    }
};

TEST(RecordingMarkerOnX11, GeometryOnAVisibleAreaOfThousandPoints) {
    if (!onX11()) GTEST_SKIP() << "needs the X11 platform";
    Shown shown(std::nullopt);
    QWidget* panel = shown.controller.panel();
    ASSERT_TRUE(panel && panel->isVisible());
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(shown.held.sentOf<Feature::MarkerPlaced>().at(0).y, 0.3);
    // Collapsed: the ribbon 300 below the area's top, the panel 12 larger left, above and below.
    EXPECT_EQ(shown.controller.ribbonFrame(), QRectF(1920 - 104, 340, 104, 42));
    // The window manager's answer to the map can report the frame's corner first; the place comes after.
    const QRect placed(1920 - 116, 328, 116, 66);
    QTest::qWaitFor([&] { return panel->geometry() == placed; }, 2000);
    EXPECT_EQ(panel->geometry(), placed);
    // Expanded: wider and higher around the same centre line.
    shown.held.change([](State& s) { s.isMarkerExpanded = true; });
    EXPECT_EQ(shown.controller.ribbonFrame(), QRectF(1920 - 292, 333, 292, 56));
    EXPECT_EQ(shown.controller.ribbonFrame()->center().y(), 40 + 321);
    EXPECT_TRUE(shown.controller.panel()->findChild<QAbstractButton*>("markerStop")->isVisibleTo(panel));
    // The same recording again while shown changes nothing.
    shown.held.sent.clear();
    shown.controller.show(shown.held.store());
    EXPECT_TRUE(shown.held.sent.empty());
}

TEST(RecordingMarkerOnX11, StoredExtremesAreClampedWhenShown) {
    if (!onX11()) GTEST_SKIP() << "needs the X11 platform";
    const std::vector<std::pair<double, double>> rows = {{0.0, 0.007}, {1.0, 0.951}};
    for (const auto& [stored, shownAt] : rows) {
        SCOPED_TRACE(stored);
        Shown shown(stored, [](State& s) { s.isMarkerExpanded = true; });
        // An expanded state is collapsed first.
        ASSERT_GE(shown.held.sent.size(), 2u);
        EXPECT_EQ(shown.held.sent[0], Action(Feature::MarkerHovered{false}));
        EXPECT_NEAR(shown.held.sentOf<Feature::MarkerPlaced>().at(0).y, shownAt, 1e-12);
        EXPECT_TRUE(shown.held.sentOf<Feature::MarkerMoved>().empty());
    }
}

TEST(RecordingMarkerOnX11, APressThatMovesUnderThreePointsOpens) {
    if (!onX11()) GTEST_SKIP() << "needs the X11 platform";
    Shown shown(std::nullopt);
    shown.held.sent.clear();
    const QPointF start = shown.controller.ribbonFrame()->center();
    shown.mouse(QEvent::MouseButtonPress, start, Qt::LeftButton);
    shown.mouse(QEvent::MouseMove, start + QPointF(2, 2), Qt::LeftButton);
    shown.mouse(QEvent::MouseButtonRelease, start + QPointF(2, 2), Qt::NoButton);
    EXPECT_EQ(shown.held.sentOf<Feature::OpenTapped>().size(), 1u);
    EXPECT_TRUE(shown.held.sentOf<Feature::MarkerPlaced>().empty());
    EXPECT_TRUE(shown.held.sentOf<Feature::MarkerMoved>().empty());
}

TEST(RecordingMarkerOnX11, DraggingUpAHundredPointsFromPointThreeStoresPointTwo) {
    if (!onX11()) GTEST_SKIP() << "needs the X11 platform";
    Shown shown(0.3);
    shown.held.sent.clear();
    const QPointF start = shown.controller.ribbonFrame()->center();
    shown.mouse(QEvent::MouseButtonPress, start, Qt::LeftButton);
    for (int step = 10; step <= 100; step += 10)
        shown.mouse(QEvent::MouseMove, start - QPointF(0, step), Qt::LeftButton);
    shown.mouse(QEvent::MouseButtonRelease, start - QPointF(0, 100), Qt::NoButton);
    const auto moved = shown.held.sentOf<Feature::MarkerMoved>();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_NEAR(moved[0].y, 0.2, 1e-9);
    EXPECT_NEAR(shown.held.state->markerY.value_or(-1), 0.2, 1e-9);
    EXPECT_TRUE(shown.held.sentOf<Feature::OpenTapped>().empty());
    // The pointer rests on the ribbon, so it is expanded; its centre line followed the pointer point for
    // point, and the panel stands 12 points around it.
    EXPECT_TRUE(shown.held.state->isMarkerExpanded);
    EXPECT_EQ(shown.controller.ribbonFrame()->center().y(), start.y() - 100);
    EXPECT_EQ(shown.controller.panel()->geometry().top(), 40 + 200 + 21 - 56 / 2 - 12);
}

// Wherever the pointer comes onto the collapsed ribbon (its notch, the badge, the time, the last point), the
// widened ribbon's stop button stands elsewhere: a hover is never a click on it.
TEST(RecordingMarkerOnX11, TheStopButtonNeverLandsUnderThePointerThatWidenedIt) {
    if (!onX11()) GTEST_SKIP() << "needs the X11 platform";
    Shown shown(std::nullopt);
    const QRectF collapsed = *shown.controller.ribbonFrame();
    const std::vector<qreal> fromLeft = {14, 34, 60, collapsed.width() - 20, collapsed.width() - 2};
    for (const qreal x : fromLeft) {
        SCOPED_TRACE(x);
        const QPointF pointer(collapsed.left() + x, collapsed.center().y());
        shown.mouse(QEvent::MouseMove, pointer, Qt::NoButton);
        ASSERT_TRUE(shown.held.state->isMarkerExpanded);
        // The widening animates; its end is what the pointer meets.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return shown.controller.panel()->geometry().width() == int(MarkerPanelController::kExpandedWidth +
                                                                       MarkerPanelController::kMargin);
        }, 2000));
        auto* stop = shown.controller.panel()->findChild<QAbstractButton*>("markerStop");
        ASSERT_TRUE(stop && stop->isVisibleTo(shown.controller.panel()));
        const QRect button(stop->mapToGlobal(QPoint(0, 0)), stop->size());
        EXPECT_FALSE(button.contains(pointer.toPoint())) << "the stop button came under the pointer at "
                                                         << button.x() << "," << button.y();
        EXPECT_TRUE(shown.controller.ribbonFrame()->contains(QRectF(button))) << "the stop button left the ribbon";
        // The pointer leaves: collapsed again for the next row.
        shown.mouse(QEvent::MouseMove, QPointF(100, 100), Qt::NoButton);
        ASSERT_FALSE(shown.held.state->isMarkerExpanded);
        QTest::qWait(450);
    }
}

}  // namespace
