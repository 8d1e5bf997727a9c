// The Qt side, offscreen: effects hop from a worker thread back to the GUI thread, and a bound widget renders
// again only when a field its render read has changed, and renders never nest.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "feature/qt/main_executor.hpp"
#include "feature/qt/view_binding.hpp"
#include "feature/store.hpp"
#include "gtest_issues.hpp"

namespace {

QApplication& app() {
    static int argc = 1;
    static char name[] = "feature_qt_tests";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    return application;
}

template <class Pred>
bool processUntil(Pred done, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Loads on the worker pool and answers with the thread it ran on.
struct Loader {
    struct State {
        QThread* loadedOn = nullptr;
        QThread* deliveredOn = nullptr;
        int clicks = 0;
        int hidden = 0;
        FEATURE_FIELDS(State, loadedOn, deliveredOn, clicks, hidden)
    };
    struct Load {};
    struct Loaded {
        QThread* on;
    };
    struct Click {};
    struct Hide {};
    struct Touch {};
    using Action = std::variant<Load, Loaded, Click, Hide, Touch>;

    feature::Effect<Action> reduce(State& s, const Action& a) {
        using E = feature::Effect<Action>;
        if (std::holds_alternative<Load>(a)) {
            return E::run([](feature::Send<Action> send) -> feature::Task<void> {
                QThread* on = co_await feature::blocking([] { return QThread::currentThread(); });
                send(Loaded{on});
            });
        }
        if (auto* l = std::get_if<Loaded>(&a)) {
            s.loadedOn = l->on;
            s.deliveredOn = QThread::currentThread();
        }
        if (std::holds_alternative<Click>(a)) ++s.clicks;
        if (std::holds_alternative<Hide>(a)) ++s.hidden;
        if (std::holds_alternative<Touch>(a)) s.clicks = s.clicks;  // an equal write
        return E::none();
    }
};

TEST(MainExecutor, EffectHopsFromAWorkerThreadBackToTheGuiThread) {
    app();
    feature::qt::MainExecutor main(&app());
    feature::WorkerPool pool(2);
    feature::Store<Loader> store(Loader::State{}, {&main, &pool, feature::DependencyValues::test()});
    store.send(Loader::Load{});
    ASSERT_TRUE(processUntil([&] { return store.state().deliveredOn != nullptr; }));
    EXPECT_NE(store.state().loadedOn, app().thread());
    EXPECT_EQ(store.state().deliveredOn, app().thread());
    EXPECT_FALSE(main.runsHere() && QThread::currentThread() != app().thread());
}

TEST(MainExecutor, JobsPostedFromOtherThreadsRunOnTheGuiThreadInOrder) {
    app();
    feature::qt::MainExecutor main(&app());
    std::vector<int> order;
    std::atomic<bool> offMain{false};
    std::thread producer([&] {
        offMain = !main.runsHere();
        for (int i = 0; i < 100; ++i) {
            main.post([&, i] {
                EXPECT_EQ(QThread::currentThread(), app().thread());
                order.push_back(i);
            });
        }
    });
    producer.join();
    ASSERT_TRUE(processUntil([&] { return order.size() == 100; }));
    EXPECT_TRUE(offMain);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
}

TEST(ViewBinding, RendersAgainOnlyWhenAFieldItReadChanged) {
    app();
    feature::qt::MainExecutor main(&app());
    feature::Store<Loader> store(Loader::State{}, {&main, &main, feature::DependencyValues::test()});
    auto* label = new QLabel;
    label->setObjectName("clicks");
    auto* binding = feature::qt::bind(label, store.view(), [label](feature::qt::Reader<Loader::State>& read) {
        label->setText(QString::number(read(&Loader::State::clicks)));
    });
    EXPECT_EQ(binding->renders(), 1u);
    store.send(Loader::Click{});
    EXPECT_EQ(label->text(), "1");
    EXPECT_EQ(binding->renders(), 2u);
    store.send(Loader::Hide{});   // a field the render did not read
    store.send(Loader::Touch{});  // an equal write
    EXPECT_EQ(binding->renders(), 2u);
    delete label;  // the binding goes with its widget
    store.send(Loader::Click{});
}

// A child whose hiding sends, as a hovered row does when it is hidden and gets a Leave event.
class Reporting : public QWidget {
  public:
    std::function<void()> hidden;

  protected:
    void hideEvent(QHideEvent*) override {
        if (hidden) hidden();
    }
};

// Renders that cause a send: the list's render hides a row whose hide event sends, and both views read what
// that send changes. Each render returns before the next begins, the send is shown in one more round, and
// nothing counts as nested.
TEST(ViewBinding, ASendFromARenderIsShownAfterTheRenderReturns) {
    app();
    feature::qt::MainExecutor main(&app());
    feature::Store<Loader> store(Loader::State{}, {&main, &main, feature::DependencyValues::test()});
    QWidget window;
    auto* list = new QWidget(&window);
    auto* row = new Reporting;
    row->setParent(list);
    auto* count = new QLabel(&window);
    const feature::ViewStore<Loader::State, Loader::Action> view = store.view();
    row->hidden = [view] { view.send(Loader::Hide{}); };
    window.show();
    std::vector<std::string> trace;
    int depth = 0;
    int deepest = 0;
    const std::size_t nestedBefore = feature::qt::ViewBinding::nestedRenders();
    feature::qt::bind(list, store.view(), [&](feature::qt::Reader<Loader::State>& read) {
        deepest = std::max(deepest, ++depth);
        trace.push_back("list " + std::to_string(read(&Loader::State::clicks)) + "/" +
                        std::to_string(read(&Loader::State::hidden)));
        if (read(&Loader::State::clicks) > 0) row->hide();
        trace.push_back("list done");
        --depth;
    });
    feature::qt::bind(count, store.view(), [&](feature::qt::Reader<Loader::State>& read) {
        deepest = std::max(deepest, ++depth);
        trace.push_back("count " + std::to_string(read(&Loader::State::hidden)));
        --depth;
    });
    trace.clear();
    store.send(Loader::Click{});
    // The count read only what the hide changed: it renders once, in the second round.
    EXPECT_EQ(trace, (std::vector<std::string>{"list 1/0", "list done", "list 1/1", "list done", "count 1"}));
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(store.state().hidden, 1);
    EXPECT_EQ(feature::qt::ViewBinding::nestedRenders(), nestedBefore);
}

// The count itself: a render that a notification starts inside another render (here the first render of a
// view whose send reaches a store that is idle) counts as nested.
TEST(ViewBinding, CountsARenderThatANotificationStartsInsideAnotherRender) {
    app();
    feature::qt::MainExecutor main(&app());
    feature::Store<Loader> store(Loader::State{}, {&main, &main, feature::DependencyValues::test()});
    QLabel watcher;
    feature::qt::bind(&watcher, store.view(), [&](feature::qt::Reader<Loader::State>& read) {
        watcher.setText(QString::number(read(&Loader::State::clicks)));
    });
    const std::size_t nestedBefore = feature::qt::ViewBinding::nestedRenders();
    QLabel sender;
    const feature::ViewStore<Loader::State, Loader::Action> view = store.view();
    feature::qt::bind(&sender, view, [&](feature::qt::Reader<Loader::State>& read) {
        if (read(&Loader::State::clicks) == 0) view.send(Loader::Click{});
    });
    EXPECT_EQ(watcher.text(), "1");
    EXPECT_EQ(feature::qt::ViewBinding::nestedRenders(), nestedBefore + 1);
}

}  // namespace
