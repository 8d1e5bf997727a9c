// A hostile pointer over every view: each state of the gallery's catalogue stands in a window of its own on
// an X server of this program's own under openbox, a view over the root's state on a root store that reduces
// what it sends. The pointer moves over every control in turn (X pointer warps, so enter and leave come from
// the X server), the wheel turns down and up over every scroll area (X button events from xdotool), Tab walks
// the focus through the view, and the pointer hovers again while a sync and a minute tick change the store.
// Then the long lists: the home, folder, search and team pages with 3,000 notes, shown under a resting
// pointer, wheeled, their scroll bar dragged, with store changes arriving while they scroll. After every step
// no render may have begun inside another and no window or hand-placed panel may be smaller than its laid-out
// content; the sanitizers of the ci tree end the program on any fault of memory or behaviour.
// And the keyboard after clicks: each control of each state over the root store is clicked (what a click
// opens in a window of its own, a menu, a popover, a dialog, is closed again), after which the keyboard stays
// in the view on a shown widget; in the root window, on states of every page, after every click and every
// page change (by a click, a key or the store) the keyboard is in the page shown, or in the field clicked, or
// in the sidebar only when the person went there (Tab, or a click on it). And typed keys: on states of every
// page of the root window, after a click on each control, a page change and a sync's render by the store, and
// the session ending while the person types (signed out, with the notice of why), "qz" and a Space typed as X
// key events press no button, send nothing to the store unless a field has the caret, and a click on a note's
// tab leaves nothing in its title; they never answer the notice.
#include "Gallery.hpp"
#include "ReducingRootStore.hpp"
#include "WindowManager.hpp"

#include "Design/AccessibilityID.hpp"
#include "Design/FocusRing.hpp"
#include "Design/Fonts.hpp"
#include "Design/TabOrder.hpp"
#include "Design/TypingFocus.hpp"
#include "Meetings/MeetingSections.hpp"
#include "Window/RootView.hpp"

#include <feature/issues.hpp>
#include <feature/qt/view_binding.hpp>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QElapsedTimer>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QScrollBar>
#include <QSet>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

constexpr int kSettle = 8;  // ms for the X server's events to come back after a move
constexpr std::size_t kControls =
    48;  // per state: enough to cross every part of a view, few enough to be quick
constexpr int kTabs = 24;

// The X server and window manager of this program, started before the QApplication.
struct OwnDisplay {
    QProcess server;
    QProcess windowManager;

    bool start() {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) return false;
        server.start(QStringLiteral("Xvfb"),
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                      QStringLiteral("0"), QStringLiteral("1600x1200x24"), QStringLiteral("-nolisten"),
                      QStringLiteral("tcp"), QStringLiteral("-noreset")});
        QByteArray number;
        QElapsedTimer waited;
        waited.start();
        while (!number.endsWith('\n') && server.state() != QProcess::NotRunning &&
               waited.elapsed() < 20'000) {
            server.waitForReadyRead(200);
            number += server.readAllStandardOutput();
        }
        if (!number.endsWith('\n')) return false;
        qputenv("DISPLAY", ":" + number.trimmed());
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }
    // After the QApplication: the window manager gives windows the keyboard as a desktop does.
    void startWindowManager() {
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (openbox.isEmpty()) return;
        windowManager.start(openbox, {QStringLiteral("--sm-disable")});
        windowManager.waitForStarted();
        if (!road::awaitWindowManager(QProcessEnvironment::systemEnvironment()))
            ADD_FAILURE() << "openbox did not take the display";
        // openbox names itself before its start is over, and a window mapped meanwhile may never be shown (the
        // first state, under load); nothing on the display tells when the start ends.
        QTest::qWait(400);  // fixed wait: the rest of the window manager's start
    }
    void stop() {
        for (QProcess* p : {&windowManager, &server}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            p->waitForFinished(5000);
        }
    }
};

bool onOwnDisplay = false;

// Runs xdotool with these arguments while the event loop turns, so its X events arrive as they are made;
// `during` runs between turns.
void xdotool(const QStringList& arguments, const std::function<void()>& during = {}) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForStarted(5000)) {
        ADD_FAILURE() << "xdotool did not start";
        return;
    }
    QElapsedTimer timer;
    timer.start();
    while (tool.state() != QProcess::NotRunning && timer.elapsed() < 30'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (during) during();
        tool.waitForFinished(2);
    }
    QTest::qWait(kSettle);
}

void moveTo(QPoint global) {
    QCursor::setPos(global);
    QTest::qWait(kSettle);
}

bool isControl(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QComboBox*>(w) ||
           w->focusPolicy() != Qt::NoFocus || w->testAttribute(Qt::WA_Hover) || w->hasMouseTracking() ||
           (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")));
}

// The visible controls whose middle is inside the window, top to bottom and left to right.
std::vector<QPointer<QWidget>> controlsOf(QWidget* window, std::size_t budget = kControls) {
    std::vector<QWidget*> found;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisible() && isControl(w) && window->rect().contains(w->mapTo(window, w->rect().center())))
            found.push_back(w);
    std::sort(found.begin(), found.end(), [window](QWidget* a, QWidget* b) {
        const QPoint pa = a->mapTo(window, QPoint(0, 0));
        const QPoint pb = b->mapTo(window, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    // Spread over the view when there are more than the budget.
    std::vector<QPointer<QWidget>> out;
    const std::size_t step = std::max<std::size_t>(1, (found.size() + budget - 1) / budget);
    for (std::size_t i = 0; i < found.size(); i += step) out.emplace_back(found[i]);
    return out;
}

QString describe(const QWidget* w) {
    QString out;
    for (const QWidget* p = w; p; p = p->parentWidget())
        out += QStringLiteral("%1%2 \"%3\"")
                   .arg(p == w ? QString() : QStringLiteral(" in "), QString::fromLatin1(typeid(*p).name()),
                        p->objectName());
    return out;
}

// Whether a person sees where the keyboard is while `w` has it: the ring stands around it, or it marks its
// own place. A container that only scrolls shows nothing and is no place for Tab to stop.
bool showsTheKeyboard(const QWidget* w) {
    return FocusRing::rings(w) || FocusRing::marksItsOwnPlace(w);
}

// A window (or the view a stage stands in for one), or the content it places by hand, less tall than what the
// content's layout needs at least: the panel that measured its content before the content was shown. Widths
// are the views' own choice (a panel of fixed width may squeeze a line).
std::vector<QString> tooSmall(const QWidget* view) {
    std::vector<const QWidget*> windows;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible()) windows.push_back(top);
    if (view && view->isVisible()) windows.push_back(view);
    std::vector<QString> out;
    const auto check = [&](const QWidget* w) {
        if (!w->isVisible() || !w->layout()) return;
        const int needed = w->layout()->totalMinimumSize().height();
        if (w->height() + 1 >= needed) return;
        out.push_back(QStringLiteral("%1 is %2 high, its content needs %3")
                          .arg(describe(w))
                          .arg(w->height())
                          .arg(needed));
    };
    for (const QWidget* window : windows) {
        // The view's own size is the catalogue's choice for its picture.
        if (window != view) check(window);
        if (window->layout()) continue;
        for (QObject* child : window->children())
            if (auto* placed = qobject_cast<QWidget*>(child); placed && !placed->isWindow()) check(placed);
    }
    return out;
}

// What a test gives the root store: a fixed clock at the pictures' now, their calendar and locale, fresh ids.
void sweepDependencies(feature::DependencyValues& d) {
    const MeetingSections::Environment environment = gallery::pageEnvironment();
    d.now = environment.now;
    d.calendar = environment.calendar;
    d.locale = environment.locale;
    d.uuid = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); };
}

// The sync's tick (a note arrives at the top of the lists, moving every row under the pointer) and the
// minute's (the day's counts move on).
void syncTick(AppFeature::State& s) {
    if (s.meetings.empty()) return;
    Meeting arrived = *s.meetings.begin();
    arrived.id = QUuid::createUuid();
    arrived.title = "Arrived with the sync";
    arrived.startedAt = feature::Date{gallery::pageEnvironment().now().seconds - 30};
    std::vector<Meeting> all{arrived};
    for (const Meeting& m : s.meetings) all.push_back(m);
    s.meetings = feature::IdentifiedArray<Meeting>(std::move(all));
}

void minuteTick(AppFeature::State& s) {
    s.countsDate = feature::Date{s.countsDate.seconds + 60};
}

// A root view on a store of the root's reducer over `state` with `selection`, on screen at the sweeps' size,
// after `then` and a settle.
struct ShownRoot {
    ShownRoot(const char* what, AppFeature::State state, SidebarItem selection,
              const std::optional<AppFeature::Action>& then = {})
        : name(QStringLiteral("root window, %1").arg(QString::fromLatin1(what))),
          store(withSelection(std::move(state), std::move(selection)), sweepDependencies),
          view(std::make_unique<RootView>(store.store())) {
        view->setWindowTitle(name);
        view->resize(1100, 760);
        view->show();
        shown = QTest::qWaitForWindowExposed(view.get(), 5000);
        if (!shown) return;
        if (then) store.store().send(*then);
        store.settle(300);
    }

    static AppFeature::State withSelection(AppFeature::State state, SidebarItem selection) {
        state.sidebarSelection = std::move(selection);
        return state;
    }

    QString name;
    viewfix::ReducingRootStore store;
    std::unique_ptr<RootView> view;
    bool shown = false;
};


// ---- the keyboard after clicks

constexpr std::size_t kClicks = 16;  // per gallery state, spread over its controls
constexpr int kClose = 30;           // ms between looks for a window a click opened

bool inside(const QWidget* area, const QWidget* w) {
    return area && w && (area == w || area->isAncestorOf(w));
}

// While a click runs, a window it opens (a menu, a popover, a dialog, in a loop of its own or not) is closed
// again once seen, so the click returns and the window it was made in is checked.
class Closer {
  public:
    Closer() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible()) before_.insert(top);
        timer_.setInterval(kClose);
        QObject::connect(&timer_, &QTimer::timeout, [this] { closeNew(); });
        timer_.start();
    }
    void closeNew() {
        for (int round = 0; round < 6; ++round) {
            QWidget* open = QApplication::activePopupWidget();
            if (!open) open = QApplication::activeModalWidget();
            if (open && before_.contains(open)) open = nullptr;
            if (!open)
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->isVisible() && !before_.contains(top) && top->windowType() != Qt::ToolTip) {
                        open = top;
                        break;
                    }
            if (!open) return;
            if (auto* dialog = qobject_cast<QDialog*>(open)) {
                dialog->reject();
            } else {
                open->close();
            }
            QCoreApplication::processEvents();
        }
    }

  private:
    QSet<QWidget*> before_;
    QTimer timer_;
};

// A left click where `w` is shown, through the window system's input: the widget standing there takes it,
// and the focus follows Qt's rules for a click.
void clickWhere(QWidget* window, QWidget* w) {
    Closer closer;
    const QPoint at = w->mapTo(window, w->rect().center());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::qWait(kSettle);
    closer.closeNew();
    QTest::qWait(1);
}

// The window gets the keyboard back after what the click opened went.
void reactivate(QWidget* window) {
    if (window->isActiveWindow()) return;
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window, 1000))
        std::fprintf(stderr, "%s: not active again\n", qPrintable(window->windowTitle()));
}

// One state in its window, and the steps of the sweep with the checks after each.
class Sweep {
  public:
    // `view` is the entry's view on its stage: it stands for a window of its own.
    Sweep(QString name, QWidget* window, viewfix::ReducingRootStore* store, QWidget* view = nullptr)
        : name_(std::move(name)), window_(window), view_(view), store_(store) {}

    bool failed() const { return failed_; }

    // After a step: no render inside another, no window smaller than its content.
    void check(const char* step) {
        if (failed_) return;
        const std::size_t nested = feature::qt::ViewBinding::nestedRenders();
        if (nested != nestedSeen_) {
            ADD_FAILURE() << name_.toStdString() << ", " << step << ": " << nested - nestedSeen_
                          << " render(s) began inside another";
            nestedSeen_ = nested;
            failed_ = true;
        }
        for (const QString& fault : tooSmall(view_)) {
            ADD_FAILURE() << name_.toStdString() << ", " << step << ": " << fault.toStdString();
            failed_ = true;
        }
    }

    void overEveryControl() {
        for (const QPointer<QWidget>& w : controlsOf(window_)) {
            if (!w || !w->isVisible()) continue;
            moveTo(w->mapToGlobal(w->rect().center()));
            check("the pointer over a control");
            if (failed_) return;
        }
    }

    void wheelOverEveryScrollArea() {
        std::vector<QPointer<QAbstractScrollArea>> areas;
        for (QAbstractScrollArea* area : window_->findChildren<QAbstractScrollArea*>())
            if (area->isVisible()) areas.emplace_back(area);
        for (const QPointer<QAbstractScrollArea>& area : areas) {
            if (!area || !area->isVisible()) continue;
            moveTo(area->viewport()->mapToGlobal(area->viewport()->rect().center()));
            for (const char* button : {"5", "4"}) {
                xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("4"),
                         QStringLiteral("--delay"), QStringLiteral("15"), QString::fromLatin1(button)});
                check("the wheel over a scroll area");
                if (failed_) return;
            }
        }
    }

    void tabThrough() {
        window_->activateWindow();
        if (!QTest::qWaitForWindowActive(window_, 2000))
            std::fprintf(stderr, "%s: never active\n", qPrintable(name_));
        for (int i = 0; i < kTabs; ++i) {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : window_.data(), Qt::Key_Tab);
            QTest::qWait(1);
            check("Tab");
            if (failed_ || !window_) return;
            const QWidget* now = QApplication::focusWidget();
            if (now && window_->isAncestorOf(now) && !showsTheKeyboard(now)) {
                ADD_FAILURE() << name_.toStdString() << ", Tab: the keyboard rests on "
                              << describe(now).toStdString() << ", which shows no mark";
                failed_ = true;
                return;
            }
        }
    }

    // Each control clicked once (spread over the view): where the keyboard was in the view, it stays in the
    // view, on a shown widget, while the view has a place for it.
    void clickEveryControl() {
        reactivate(window_);
        for (const QPointer<QWidget>& w : controlsOf(window_, kClicks)) {
            if (!w || !w->isVisible() || !window_) continue;
            const QString what = describe(w);
            const bool held = inside(window_, QApplication::focusWidget());
            clickWhere(window_, w);
            if (!window_) return;
            check("a click");
            if (failed_) return;
            reactivate(window_);
            const QWidget* now = QApplication::focusWidget();
            QString fault;
            // Nowhere, while the view still has a place for it.
            if (held && !now && !TabOrder::chain(window_).isEmpty())
                fault = QStringLiteral("the keyboard went nowhere");
            if (now && inside(window_, now) && !now->isVisible())
                fault = QStringLiteral("the keyboard is on the hidden ") + describe(now);
            if (held && now && !inside(window_, now))
                fault = QStringLiteral("the keyboard left the view for ") + describe(now);
            if (fault.isEmpty()) continue;
            ADD_FAILURE() << name_.toStdString() << ", a click on " << what.toStdString() << ": "
                          << fault.toStdString();
            failed_ = true;
            return;
        }
    }

    // Over a few controls, each time while the store changes under the pointer.
    void hoverWhileTheStoreChanges() {
        if (!store_) return;
        int tick = 0;
        std::vector<QPointer<QWidget>> controls = controlsOf(window_);
        if (controls.size() > 8) controls.resize(8);
        for (const QPointer<QWidget>& w : controls) {
            if (!w || !w->isVisible()) continue;
            QCursor::setPos(w->mapToGlobal(w->rect().center()));
            store_->change(tick++ % 2 == 0 ? syncTick : minuteTick);
            QTest::qWait(kSettle);
            check("a store change under the pointer");
            if (failed_) return;
        }
    }

  private:
    QString name_;
    QPointer<QWidget> window_;
    QPointer<QWidget> view_;
    viewfix::ReducingRootStore* store_;
    std::size_t nestedSeen_ = feature::qt::ViewBinding::nestedRenders();
    bool failed_ = false;
};

class PointerSweep : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!onOwnDisplay) GTEST_SKIP() << "needs Xvfb, openbox and xdotool (scripts/setup)";
    }
};

TEST_F(PointerSweep, EveryStateOfTheGallery) {
    const std::vector<gallery::Entry> entries = gallery::catalogue();
    ASSERT_FALSE(entries.empty());
    int swept = 0;
    int overTheStore = 0;
    int failedStates = 0;
    for (const gallery::Entry& entry : entries) {
        const QString name = QStringLiteral("%1/%2.%3").arg(entry.area, entry.name, entry.state);
        std::unique_ptr<viewfix::ReducingRootStore> store;
        QWidget* view = nullptr;
        if (entry.root) {
            store = std::make_unique<viewfix::ReducingRootStore>(entry.root(), sweepDependencies);
            view = entry.over(store->store());
            ++overTheStore;
        } else {
            view = entry.make();
        }
        auto stage = std::make_unique<gallery::Stage>(view, entry.backdrop);
        stage->setWindowTitle(name);
        stage->adjustSize();
        stage->show();
        if (!QTest::qWaitForWindowExposed(stage.get(), 5000)) {
            ADD_FAILURE() << name.toStdString() << " was never shown";
            continue;
        }
        QTest::qWait(kSettle);
        Sweep sweep(name, stage.get(), store.get(), view);
        sweep.check("shown");
        sweep.overEveryControl();
        sweep.wheelOverEveryScrollArea();
        sweep.tabThrough();
        sweep.hoverWhileTheStoreChanges();
        // A picture of no root state holds still closures that do nothing, or none: only views over the
        // store act on a click.
        if (store) sweep.clickEveryControl();
        if (sweep.failed()) ++failedStates;
        stage.reset();
        QTest::qWait(1);
        ++swept;
    }
    std::printf("swept %d states, %d of them over a root store; %d failed\n", swept, overTheStore, failedStates);
    EXPECT_GT(overTheStore, 0);
}

// ---- the long lists

constexpr int kNotes = 3000;

// The pictures' account with 3,000 more notes, every tenth day one, in Acme's Design folder, half an hour
// apart; their titles read "Planning #n".
AppFeature::State manyNotes() {
    AppFeature::State s = gallery::workspace();
    const Folder& design = *s.folders.begin();
    const double now = gallery::pageEnvironment().now().seconds;
    std::vector<Meeting> all(s.meetings.begin(), s.meetings.end());
    for (int i = 1; i <= kNotes; ++i) {
        Meeting m;
        m.id = QUuid::createUuid();
        m.title = "Planning #" + std::to_string(i);
        m.teamID = design.teamID;
        m.folderID = design.id;
        m.startedAt = feature::Date{now - 3600 - i * 1800.0};
        all.push_back(m);
    }
    s.meetings = feature::IdentifiedArray<Meeting>(std::move(all));
    s.hoveredMeetingID.reset();
    return s;
}

QScrollBar* shownScrollBar(QWidget* window) {
    QScrollBar* best = nullptr;
    for (QScrollBar* bar : window->findChildren<QScrollBar*>())
        if (bar->isVisible() && bar->orientation() == Qt::Vertical && bar->maximum() > 0 &&
            (!best || bar->maximum() > best->maximum()))
            best = bar;
    return best;
}

QRect handleOf(QScrollBar* bar) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
}

TEST_F(PointerSweep, LongListsUnderTheWheelTheScrollBarAndTheStore) {
    const AppFeature::State full = manyNotes();
    const Folder design = *full.folders.begin();
    struct Page {
        const char* name;
        SidebarItem selection;
        std::string query;
    };
    const Page pages[] = {{"home", SidebarItem::home(), ""},
                          {"folder", SidebarItem::folder(design.id), ""},
                          {"search", SidebarItem::search(), "Planning"},
                          {"team", SidebarItem::team(design.teamID), ""}};
    for (const Page& page : pages) {
        const QString name = QStringLiteral("long %1 page").arg(QString::fromLatin1(page.name));
        // Launch: the window stands with the pointer resting where the list comes, then the account and its
        // notes arrive.
        AppFeature::State loading;
        loading.sidebarSelection = page.selection;
        viewfix::ReducingRootStore store(loading, sweepDependencies);
        auto window = std::make_unique<RootView>(store.store());
        window->setWindowTitle(name);
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000));
        moveTo(window->mapToGlobal(QPoint(650, 420)));
        Sweep sweep(name, window.get(), &store);
        store.change([&](AppFeature::State& s) {
            s = full;
            s.sidebarSelection = page.selection;
            s.searchQuery = page.query;
        });
        QTest::qWait(50);
        sweep.check("the list shown under the pointer");
        const auto shownRows = [&] {
            std::size_t n = 0;
            // MeetingSections has no meta-object of its own: findChildren would answer every widget.
            for (QWidget* w : window->findChildren<QWidget*>())
                if (auto* list = dynamic_cast<MeetingSections*>(w); list && list->isVisible())
                    n += list->madeRows().size();
            return n;
        };
        EXPECT_GT(shownRows(), 0u) << name.toStdString() << ": no row shown";
        QScrollBar* bar = shownScrollBar(window.get());
        ASSERT_NE(bar, nullptr) << name.toStdString() << ": no scroll bar over 3,000 notes";
        QPointer<QScrollBar> held(bar);

        // The wheel over a hovered row, down and up, as a person scrolls.
        moveTo(window->mapToGlobal(QPoint(650, 420)));
        xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("30"),
                 QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("5")});
        sweep.check("the wheel down over the list");
        ASSERT_TRUE(held);
        EXPECT_GT(held->value(), 0) << name.toStdString() << ": the wheel did not scroll";
        EXPECT_GT(shownRows(), 0u) << name.toStdString() << ": the list went blank under the wheel";
        // Store changes while the wheel turns.
        int tick = 0;
        xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("20"),
                 QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("4")},
                [&] {
                    if (++tick % 8 == 0) store.change(tick % 16 == 0 ? syncTick : minuteTick);
                });
        sweep.check("the wheel up while the store changes");

        // The scroll bar's handle dragged down a long way and back part of it, the pointer then over the
        // list.
        ASSERT_TRUE(held);
        const QRect handle = handleOf(held);
        const QPoint grab = held->mapToGlobal(handle.center());
        const int down = std::max(60, held->height() / 2);
        QStringList drag{QStringLiteral("mousemove"), QString::number(grab.x()), QString::number(grab.y()),
                         QStringLiteral("mousedown"), QStringLiteral("1")};
        for (int step = 1; step <= 8; ++step)
            drag << QStringLiteral("mousemove") << QString::number(grab.x())
                 << QString::number(grab.y() + down * step / 8) << QStringLiteral("sleep")
                 << QStringLiteral("0.02");
        drag << QStringLiteral("mousemove") << QString::number(grab.x())
             << QString::number(grab.y() + down / 3) << QStringLiteral("mouseup") << QStringLiteral("1");
        const int before = held->value();
        xdotool(drag);
        sweep.check("the scroll bar dragged");
        ASSERT_TRUE(held);
        EXPECT_NE(held->value(), before) << name.toStdString() << ": the drag did not move the list";
        moveTo(window->mapToGlobal(QPoint(650, 300)));
        xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("10"),
                 QStringLiteral("--delay"), QStringLiteral("15"), QStringLiteral("5")});
        sweep.check("the wheel after the drag");
        EXPECT_GT(shownRows(), 0u) << name.toStdString() << ": the list went blank after the drag";
    }
}


// ---- the root window: the keyboard in the page shown

// The root window on one state: each control clicked once, the page's before the sidebar's; after each
// click the keyboard is in the page shown, in the field clicked, or in the sidebar when the click was there;
// after a page change, in the new page. Then the page changes by the keyboard (Tab into the sidebar, Space)
// and by the store.
class RootSweep {
  public:
    RootSweep(QString name, RootView* view, viewfix::ReducingRootStore* store)
        : name_(std::move(name)), view_(view), store_(store) {}

    bool failed() const { return failed_; }

    void clicks() {
        reactivate(view_);
        expectInPage("shown", nullptr);
        std::vector<QPointer<QWidget>> controls = controlsOf(view_, 64);
        std::stable_partition(controls.begin(), controls.end(), [this](const QPointer<QWidget>& w) {
            return !inside(view_->sidebar(), w);
        });
        for (const QPointer<QWidget>& w : controls) {
            if (failed_ || !view_) return;
            if (!w || !w->isVisible()) continue;
            const QString what = QStringLiteral("a click on ") + describe(w);
            QWidget* pageBefore = view_->shownPage();
            const bool onSidebar = inside(view_->sidebar(), w);
            QPointer<QWidget> clicked = w;
            clickWhere(view_, w);
            settle();
            expectAfter(what, pageBefore, clicked, onSidebar);
        }
    }

    // Tab until the keyboard is on a sidebar row, then Space on it: a row that shows another page puts the
    // keyboard in that page.
    void keys() {
        reactivate(view_);
        for (int i = 0; i < 60 && !failed_; ++i) {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : view_.data(), Qt::Key_Tab);
            QTest::qWait(1);
            focus = QApplication::focusWidget();
            if (!focus || !inside(view_->sidebar(), focus) || !qobject_cast<QAbstractButton*>(focus)) continue;
            QWidget* pageBefore = view_->shownPage();
            const QString what = QStringLiteral("Space on ") + describe(focus);
            QTest::keyClick(focus, Qt::Key_Space);
            settle();
            if (view_->shownPage() != pageBefore) expectAfter(what, pageBefore, nullptr, false);
            reactivate(view_);
        }
    }

    void storeChanges(const std::vector<SidebarItem>& selections) {
        for (const SidebarItem& selection : selections) {
            if (failed_) return;
            reactivate(view_);
            QWidget* pageBefore = view_->shownPage();
            store_->change([&](AppFeature::State& s) { s.sidebarSelection = selection; });
            settle();
            expectAfter(QStringLiteral("the store's page change"), pageBefore, nullptr, false);
        }
    }

  private:
    void settle() {
        for (int turn = 0; turn < 4; ++turn) QTest::qWait(2);
    }

    void expectAfter(const QString& step, QWidget* pageBefore, const QPointer<QWidget>& clicked,
                     bool onSidebar) {
        if (!view_) return;
        reactivate(view_);
        QWidget* page = view_->shownPage();
        const QWidget* now = QApplication::focusWidget();
        QString fault;
        if (!now) {
            fault = QStringLiteral("the keyboard is nowhere");
        } else if (!now->isVisible()) {
            fault = QStringLiteral("the keyboard is on the hidden ") + describe(now);
        } else if (!inside(view_, now)) {
            fault = QStringLiteral("the keyboard left the window for ") + describe(now);
        } else if (page != pageBefore && !inside(page, now)) {
            fault = QStringLiteral("the page changed and the keyboard stayed on ") + describe(now);
        } else if (!inside(page, now) && !inside(clicked.data(), now) &&
                   !(onSidebar && inside(view_->sidebar(), now))) {
            fault = QStringLiteral("the keyboard is outside the page, on ") + describe(now);
        }
        if (fault.isEmpty()) return;
        ADD_FAILURE() << name_.toStdString() << ", " << step.toStdString() << ": " << fault.toStdString();
        failed_ = true;
    }

    void expectInPage(const char* step, QWidget* pageBefore) {
        expectAfter(QString::fromLatin1(step), pageBefore, nullptr, false);
    }

    QString name_;
    QPointer<RootView> view_;
    viewfix::ReducingRootStore* store_;
    bool failed_ = false;
};

TEST_F(PointerSweep, TheKeyboardStaysInTheShownPageAfterEveryClickAndPageChange) {
    const AppFeature::State base = gallery::workspace();
    ASSERT_FALSE(base.meetings.empty());
    const Folder folder = *base.folders.begin();
    const QUuid meeting = base.meetings.begin()->id;
    const QUuid team = folder.teamID;
    struct Root {
        const char* name;
        SidebarItem selection;
        std::optional<AppFeature::Action> then;
    };
    const Root roots[] = {
        {"home", SidebarItem::home(), std::nullopt},
        {"search", SidebarItem::search(), std::nullopt},
        {"today", SidebarItem::remindersOf(ReminderList::of(ReminderList::Kind::today)), std::nullopt},
        {"all reminders", SidebarItem::remindersOf(ReminderList::of(ReminderList::Kind::all)), std::nullopt},
        {"suggestions", SidebarItem::remindersOf(ReminderList::of(ReminderList::Kind::suggestions)),
         std::nullopt},
        {"folder", SidebarItem::folder(folder.id), std::nullopt},
        {"team", SidebarItem::team(team), std::nullopt},
        {"a meeting's page", SidebarItem::home(), AppFeature::Action(AppFeature::MeetingTapped{meeting})},
        {"the account page", SidebarItem::home(), AppFeature::Action(AppFeature::AccountTapped{})},
        {"a new reminder", SidebarItem::remindersOf(ReminderList::of(ReminderList::Kind::all)),
         AppFeature::Action(AppFeature::NewReminderTapped{})},
    };
    const std::vector<SidebarItem> changes = {
        SidebarItem::search(), SidebarItem::remindersOf(ReminderList::of(ReminderList::Kind::today)),
        SidebarItem::folder(folder.id), SidebarItem::home()};
    int failedRoots = 0;
    for (const Root& root : roots) {
        ShownRoot shown(root.name, base, root.selection, root.then);
        ASSERT_TRUE(shown.shown) << shown.name.toStdString();
        const QString& name = shown.name;
        viewfix::ReducingRootStore& store = shown.store;
        std::unique_ptr<RootView>& view = shown.view;
        RootSweep sweep(name, view.get(), &store);
        sweep.clicks();
        if (!sweep.failed()) sweep.keys();
        if (!sweep.failed()) sweep.storeChanges(changes);
        if (sweep.failed()) ++failedRoots;
        view.reset();
        QTest::qWait(1);
    }
    std::printf("root window: %d of %zu states failed\n", failedRoots, std::size(roots));
}

// ---- typed keys: only the field with the caret takes them

// "qz" and a Space typed as X key events wherever the keyboard is: in a field they are its text; anywhere
// else they change nothing in the store and press no button.
class TypedKeys {
  public:
    TypedKeys(QString name, RootView* view, viewfix::ReducingRootStore* store)
        : name_(std::move(name)), view_(view), store_(store) {}

    int cases() const { return cases_; }
    int faults() const { return faults_; }

    // After an arrival: the keys typed, and what they reached.
    void type(const QString& arrival) {
        if (!view_) return;
        reactivate(view_);
        ++cases_;
        QWidget* focus = QApplication::focusWidget();
        const bool typing = TypingFocus::typesText(focus);
        const QString where = focus ? describe(focus) : QStringLiteral("nowhere");
        int pressed = 0;
        QStringList pressedNames;
        std::vector<QMetaObject::Connection> watching;
        for (QWidget* top : QApplication::topLevelWidgets())
            for (QAbstractButton* button : top->findChildren<QAbstractButton*>())
                watching.push_back(QObject::connect(button, &QAbstractButton::clicked, [&, button] {
                    ++pressed;
                    pressedNames << button->objectName();
                }));
        const std::size_t sentBefore = store_->sent.size();
        xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("6"), QStringLiteral("qz ")});
        for (int turn = 0; turn < 3; ++turn) QTest::qWait(2);
        for (const QMetaObject::Connection& c : watching) QObject::disconnect(c);
        QString fault;
        if (pressed > 0)
            fault = QStringLiteral("the keys pressed %1 (the keyboard was on %2)")
                        .arg(pressedNames.join(QStringLiteral(", ")), where);
        else if (!typing && store_->sent.size() != sentBefore)
            fault =
                QStringLiteral("the keys sent %1 action(s), the first of kind %2, with the keyboard on %3")
                    .arg(store_->sent.size() - sentBefore)
                    .arg(store_->sent[sentBefore].index())
                    .arg(where);
        if (fault.isEmpty()) return;
        ++faults_;
        ADD_FAILURE() << name_.toStdString() << ", " << arrival.toStdString() << ": " << fault.toStdString();
    }

    // Each control clicked, then the keys. A click on one of a page's tabs puts the keyboard in the tab's
    // pane, whatever had it.
    void afterEveryClick() {
        std::vector<QPointer<QWidget>> controls = controlsOf(view_, 40);
        std::stable_partition(controls.begin(), controls.end(),
                              [this](const QPointer<QWidget>& w) { return !inside(view_->sidebar(), w); });
        const QStringList tabs{Accessibility::text(AccessibilityID::noteTabNotes),
                               Accessibility::text(AccessibilityID::noteTabMyNotes),
                               Accessibility::text(AccessibilityID::noteTabTranscript)};
        for (const QPointer<QWidget>& w : controls) {
            if (!view_ || faults_ > 2) return;
            if (!w || !w->isVisible()) continue;
            const QString what = QStringLiteral("a click on ") + describe(w);
            const bool tab = tabs.contains(w->objectName());
            QWidget* page = view_->shownPage();
            clickWhere(view_, w);
            for (int turn = 0; turn < 4; ++turn) QTest::qWait(2);
            if (tab && page == view_->shownPage()) {
                reactivate(view_);
                const QWidget* focus = QApplication::focusWidget();
                if (TypingFocus::typesText(focus) &&
                    focus->objectName() == Accessibility::text(AccessibilityID::noteTitle)) {
                    ++faults_;
                    ADD_FAILURE() << name_.toStdString() << ", " << what.toStdString()
                                  << ": the keyboard stayed in the title";
                }
            }
            type(what);
        }
    }

  private:
    QString name_;
    QPointer<RootView> view_;
    viewfix::ReducingRootStore* store_;
    int cases_ = 0;
    int faults_ = 0;
};

// Every page of the root window, arrived at by a click on each of its controls, by the store's page change
// and by the changes the application makes on its own (the session ended while the person types: signed
// out, with the notice of why), and the keys typed after each.
TEST_F(PointerSweep, TypedKeysReachOnlyTheFieldWithTheCaret) {
    const AppFeature::State base = gallery::workspace();
    ASSERT_FALSE(base.meetings.empty());
    const Folder folder = *base.folders.begin();
    const QUuid meeting = base.meetings.begin()->id;
    struct Root {
        const char* name;
        SidebarItem selection;
        std::optional<AppFeature::Action> then;
    };
    const Root roots[] = {
        {"home", SidebarItem::home(), std::nullopt},
        {"search", SidebarItem::search(), std::nullopt},
        {"today", SidebarItem::remindersOf(ReminderList::of(ReminderList::Kind::today)), std::nullopt},
        {"suggestions", SidebarItem::remindersOf(ReminderList::of(ReminderList::Kind::suggestions)),
         std::nullopt},
        {"team", SidebarItem::team(folder.teamID), std::nullopt},
        {"a meeting's page", SidebarItem::home(), AppFeature::Action(AppFeature::MeetingTapped{meeting})},
        {"the account page", SidebarItem::home(), AppFeature::Action(AppFeature::AccountTapped{})},
    };
    using Notice = AppFeature::EndNotice;
    const std::pair<const char*, Notice> ends[] = {
        {"the session ended", Notice::of(Notice::Kind::disconnected)},
        {"the account deleted", Notice::of(Notice::Kind::accountDeleted)},
    };
    int cases = 0;
    int faults = 0;
    for (const Root& root : roots) {
        ShownRoot shown(root.name, base, root.selection, root.then);
        ASSERT_TRUE(shown.shown) << shown.name.toStdString();
        const QString& name = shown.name;
        viewfix::ReducingRootStore& store = shown.store;
        std::unique_ptr<RootView>& view = shown.view;
        TypedKeys keys(name, view.get(), &store);
        keys.type(QStringLiteral("the page shown"));
        keys.afterEveryClick();
        store.change(syncTick);
        keys.type(QStringLiteral("a sync's render"));
        store.change([&](AppFeature::State& s) { s.sidebarSelection = SidebarItem::search(); });
        keys.type(QStringLiteral("the store's page change"));
        cases += keys.cases();
        faults += keys.faults();
    }
    // The session ends while the person types in a field: the sign-in page and the notice come on their
    // own.
    for (const auto& [what, notice] : ends) {
        ShownRoot shown(what, base, SidebarItem::search());
        ASSERT_TRUE(shown.shown) << shown.name.toStdString();
        const QString& name = shown.name;
        viewfix::ReducingRootStore& store = shown.store;
        std::unique_ptr<RootView>& view = shown.view;
        TypedKeys keys(name, view.get(), &store);
        keys.type(QStringLiteral("the search shown"));
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get(), 2000));
        store.change([&, notice = notice](AppFeature::State& s) {
            s.account.reset();
            s.signIn = SignInFeature::State{};
            s.endNotice = notice;
        });
        const std::size_t sentBefore = store.sent.size();
        for (int round = 0; round < 3; ++round) keys.type(QStringLiteral("the sign-in page and its notice"));
        // The keys never answer the notice (the road tests see it stay on screen against the server).
        for (std::size_t i = sentBefore; i < store.sent.size(); ++i)
            EXPECT_FALSE(std::holds_alternative<AppFeature::EndNoticeDismissed>(store.sent[i]))
                << name.toStdString() << ": the typed keys answered the notice";
        cases += keys.cases();
        faults += keys.faults();
    }
    std::printf("typed keys: %d arrivals, %d faults\n", cases, faults);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    OwnDisplay display;
    const bool listing = GTEST_FLAG_GET(list_tests);
    onOwnDisplay =
        !listing && display.start() && !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
    if (!onOwnDisplay) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Unanswered clients print what they were asked once each; the sweep's faults are its own checks.
    std::mutex guard;
    std::set<std::string> reported;
    feature::setIssueReporter([&guard, &reported](std::string_view message) {
        const std::lock_guard lock(guard);
        if (reported.insert(std::string(message)).second)
            std::fprintf(stderr, "issue (not a failure of the sweep): %.*s\n",
                         static_cast<int>(message.size()), message.data());
    });
    Fonts::registerBundled();
    EnglishNumerus plurals;
    QCoreApplication::installTranslator(&plurals);
    if (onOwnDisplay) display.startWindowManager();
    const int result = RUN_ALL_TESTS();
    display.stop();
    return result;
}
