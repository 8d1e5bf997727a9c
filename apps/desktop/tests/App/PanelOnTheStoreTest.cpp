// The panel on the root store with its reducers and the reminder store client over the real core store in a
// temporary XDG_DATA_HOME: keys go to the focused widget, Return saves the reminder, the field that handled
// the key outlives the key, and the saved reminder comes back as the panel's row; a completed row fades with
// its circle done while the panel takes input.
#include "PanelFixture.hpp"

#include "App/AppFeature.hpp"
#include "CoreInterface.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/ReminderMarks.hpp"
#include "Reminders/ReminderStoreClient.hpp"
#include "RunTask.hpp"
#include "MenuBar/PanelViews.hpp"
#include "Shared/Identifiers.hpp"
#include "Shared/ReminderPreferencesClient.hpp"
#include "Storage/MeetingStoreClient.hpp"
#include "Sync/MeetingSyncClient.hpp"

#include <feature/clock.hpp>
#include <feature/qt/main_executor.hpp>
#include <feature/store.hpp>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using namespace panelfix;

namespace {

const QUuid kTeam = QUuid::fromString(QStringLiteral("0190a1b2-c3d4-7e5f-8a6b-7c8d9e0f1a2b"));
const QUuid kPerson = QUuid::fromString(QStringLiteral("0190a1b2-c3d4-7e5f-8a6b-0000000000ff"));

bool waitUntil(const std::function<bool()>& ready, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!ready()) {
        if (timer.elapsed() > ms) return false;
        QTest::qWait(10);
    }
    return true;
}

class PanelOnTheStore : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/pelmoset-panel-XXXXXX";
        root_ = ::mkdtemp(pattern);
        ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        provider_ = MeetingStoreClient::makeStoreProvider(&MeetingStoreClient::applicationSupportDirectory);
        const std::shared_ptr<client_core::MeetingStore> core = provider_();
        core->adopt({Identifiers::lower(kPerson), "Ana", "ana@example.org", 0, Identifiers::lower(kTeam)});
        core->replaceTeams({{Identifiers::lower(kTeam), "Personal", 0, true, true}});

        feature::DependencyValues deps = feature::DependencyValues::test();
        deps.now = [] { return panelfix::now(); };
        deps.calendar = utc();
        deps.locale = feature::Locale{"en_US"};
        deps.uuid = [] { return client_core::newId(); };
        deps.set<ReminderStoreClient>(ReminderStoreClient::live(provider_));
        MeetingSyncClient sync = MeetingSyncClient::testValue();
        sync.syncNow = [this] { ++syncs_; };
        deps.set<MeetingSyncClient>(sync);
        // The reminder clock the loaded reminders start waits on a clock that only a test moves.
        deps.clock = std::make_shared<feature::TestClock>();
        ReminderPreferencesClient preferences = ReminderPreferencesClient::testValue();
        preferences.clockCheckedAt = [] { return std::optional<feature::Date>(); };
        preferences.setClockCheckedAt = [](feature::Date) {};
        deps.set<ReminderPreferencesClient>(preferences);

        State state;
        Team personal = Team::personal(kTeam);
        state.account = rootfix::account(Person{kPerson, "Ana", "ana@example.org", 0}, {personal});
        state.teams = feature::IdentifiedArray<Team>({personal});
        state.countsDate = panelfix::now();
        deps_ = deps;
        state_ = state;
    }
    // The store from the state so far, and the panel on it.
    void open(bool reduceMotion = false) {
        store_ = std::make_unique<feature::Store<AppFeature>>(
            state_, AppFeature{}, feature::StoreOptions{&executor_, nullptr, deps_});
        PanelEnvironment env = environment();
        env.reduceMotion = [reduceMotion] { return reduceMotion; };
        view_ = std::make_unique<MenuBarPanelView>(RootMenuBar::panel(store_->view()), [] {}, env);
        view_->resize(view_->sizeHint());
        view_->show();
        view_->activateWindow();
    }
    // The panel and the store go, the store's effects ended first.
    void close() {
        view_.reset();
        if (store_) {
            store_->core().cancelAll();
            waitUntil([&] { return store_->runningEffects() == 0; });
        }
        store_.reset();
    }
    void TearDown() override {
        close();
        provider_ = {};
        ::unsetenv("XDG_DATA_HOME");
        fs::remove_all(root_);
    }

    std::vector<Reminder> stored() { return runTask(ReminderStoreClient::live(provider_).reminders()); }
    // Two reminders due today in the personal team, written to the store when `saved`.
    std::vector<Reminder> dueToday(bool saved) {
        std::vector<Reminder> made;
        for (const char* title : {"Send the invoice", "Water the plants"}) {
            Reminder r;
            r.id = *Identifiers::parse(client_core::newId());
            r.teamID = kTeam;
            r.title = title;
            r.dueDate = DateComponents::ymd(2026, 12, 17);
            made.push_back(saved ? runTask(ReminderStoreClient::live(provider_).save(r)) : r);
        }
        return made;
    }

    fs::path root_;
    StoreProvider provider_;
    feature::qt::MainExecutor executor_{QCoreApplication::instance()};
    feature::DependencyValues deps_ = feature::DependencyValues::test();
    State state_;
    std::unique_ptr<feature::Store<AppFeature>> store_;
    std::unique_ptr<MenuBarPanelView> view_;
    int syncs_ = 0;
};

TEST_F(PanelOnTheStore, ReturnSavesTheTypedReminderAndTheFieldOutlivesItsKey) {
    open();
    view_->findChild<QAbstractButton*>("menuBarAdd")->click();
    ASSERT_TRUE(waitUntil([] {
        return QApplication::focusWidget() && QApplication::focusWidget()->objectName() == "menuBarComposer";
    })) << "the composer never took the focus";
    QWidget* field = QApplication::focusWidget();
    QTest::keyClicks(field, "Pay rent");
    EXPECT_EQ(store_->state().menuBar.composer->title, "Pay rent");

    // The key's handling ends inside the field: deleting it before then is the crash this guards.
    QPointer<QWidget> held(field);
    bool inKey = true;
    bool destroyedInKey = false;
    QObject::connect(field, &QObject::destroyed, [&] { destroyedInKey = inKey; });
    QTest::keyClick(field, Qt::Key_Return);
    inKey = false;
    EXPECT_FALSE(destroyedInKey);
    EXPECT_FALSE(store_->state().menuBar.composer);
    EXPECT_TRUE(held.isNull() || !held->isVisible());

    ASSERT_TRUE(waitUntil([&] { return syncs_ == 1; })) << "the write never finished";
    const std::vector<Reminder> saved = stored();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].title, "Pay rent");
    EXPECT_EQ(saved[0].teamID, kTeam);
    EXPECT_EQ(saved[0].dueDate, DateComponents::ymd(2026, 12, 17));
    ASSERT_TRUE(waitUntil([&] {
        return view_->findChild<QWidget*>("menuBarRow." + Accessibility::uuidText(saved[0].id)) != nullptr;
    })) << "the saved reminder is not in the panel";
    // The retired field goes once the loop turns.
    EXPECT_TRUE(waitUntil([&] { return held.isNull(); }));

    // A second reminder through the same road: the composer is made again and saves again.
    view_->findChild<QAbstractButton*>("menuBarAdd")->click();
    ASSERT_TRUE(waitUntil([] {
        return QApplication::focusWidget() && QApplication::focusWidget()->objectName() == "menuBarComposer";
    }));
    QTest::keyClicks(QApplication::focusWidget(), "Call the bank");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return syncs_ == 2; }));
    EXPECT_EQ(stored().size(), 2u);
}

TEST_F(PanelOnTheStore, ACompletedRowFadesWithItsCircleDoneAndThePanelTakesInputMeanwhile) {
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduced motion" : "full motion");
        const std::vector<Reminder> seeded = dueToday(true);
        state_.reminders = feature::IdentifiedArray<Reminder>(seeded);
        open(reduce);
        const QString a = Accessibility::uuidText(seeded[0].id);
        auto* circle = view_->findChild<QAbstractButton*>("menuBarCircle." + a);
        ASSERT_TRUE(circle);
        const int writes = syncs_;
        circle->click();

        // Out of the list at once; what stays is a picture of it, done under full motion, taking no input.
        EXPECT_FALSE(view_->findChild<QWidget*>("menuBarRow." + a));
        auto* leaving = view_->findChild<ReminderCircle*>("leaving.menuBarCircle." + a);
        ASSERT_TRUE(leaving);
        EXPECT_EQ(leaving->isDone(), !reduce);
        EXPECT_TRUE(leaving->parentWidget()->testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_TRUE(view_->findChild<QWidget*>("menuBarRow." + Accessibility::uuidText(seeded[1].id)));
        // The panel answers during the fade.
        view_->findChild<QAbstractButton*>("menuBarAdd")->click();
        EXPECT_TRUE(store_->state().menuBar.composer);

        EXPECT_TRUE(waitUntil([&] { return !view_->findChild<QWidget*>("leaving.menuBarCircle." + a); }))
            << "the completed row never went";
        ASSERT_TRUE(waitUntil([&] { return syncs_ == writes + 1; }));
        const std::vector<Reminder> stored = this->stored();
        const auto completed = std::find_if(stored.begin(), stored.end(),
                                            [&](const Reminder& r) { return r.id == seeded[0].id; });
        ASSERT_NE(completed, stored.end());
        EXPECT_TRUE(completed->completedAt);
        close();
    }
}

// A row whose place in the order changes (another device made it urgent) glides to its new place: its picture
// flies over the list while the row waits unseen where it now stands and the panel takes input; under reduced
// motion nothing flies and the row fades in at its new place. Either way it ends opaque, first in the list,
// its urgency mark named for its level.
TEST_F(PanelOnTheStore, AReorderedRowGlidesToItsNewPlaceOrFadesThereUnderReducedMotion) {
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduced motion" : "full motion");
        const std::vector<Reminder> seeded = dueToday(false);
        state_.reminders = feature::IdentifiedArray<Reminder>(seeded);
        open(reduce);
        QCoreApplication::processEvents();
        auto rowOf = [&](const Reminder& r) {
            QWidget* open = view_->findChild<QWidget*>("menuBarRow." + Accessibility::uuidText(r.id));
            return open ? open->parentWidget() : nullptr;
        };
        QWidget* moved = rowOf(seeded[1]);
        ASSERT_TRUE(moved);
        const QPoint stood = moved->pos();

        std::vector<Reminder> edited = seeded;
        edited[1].urgency = Urgency::high;
        store_->send(AppFeature::RemindersLoaded{edited, {}, {}, {}, {}});
        QCoreApplication::processEvents();
        ASSERT_EQ(rowOf(seeded[1]), moved);  // the same row, in its new place
        auto* urgency = view_->findChild<QWidget*>("menuBarUrgency." + Accessibility::uuidText(seeded[1].id));
        ASSERT_TRUE(urgency);
        EXPECT_EQ(urgency->accessibleName(), QStringLiteral("High urgency"));
        EXPECT_LT(moved->pos().y(), rowOf(seeded[0])->pos().y());

        const QList<QVariantAnimation*> flights = view_->findChildren<QVariantAnimation*>("panelFlight");
        auto* hidden = dynamic_cast<QGraphicsOpacityEffect*>(moved->graphicsEffect());
        ASSERT_TRUE(hidden);
        if (reduce) {
            EXPECT_TRUE(flights.isEmpty());
            EXPECT_LT(hidden->opacity(), 1);
        } else {
            ASSERT_EQ(flights.size(), 1);
            QWidget* picture = static_cast<QWidget*>(flights[0]->parent());
            EXPECT_TRUE(picture->testAttribute(Qt::WA_TransparentForMouseEvents));
            EXPECT_EQ(hidden->opacity(), 0);
            flights[0]->pause();
            flights[0]->setCurrentTime(flights[0]->duration() / 2);
            EXPECT_LT(picture->y(), stood.y());
            EXPECT_GT(picture->y(), moved->y());
            flights[0]->resume();
        }
        // The panel answers while the row moves.
        view_->findChild<QAbstractButton*>("menuBarAdd")->click();
        EXPECT_TRUE(store_->state().menuBar.composer);

        EXPECT_TRUE(waitUntil([&] { return !moved->graphicsEffect(); }))
            << "the moved row never showed again";
        EXPECT_TRUE(view_->findChildren<QVariantAnimation*>("panelFlight").isEmpty());
        close();
    }
}

}  // namespace
