// The meeting page over a real store of the meeting feature: what the page shows comes from the reducer,
// moved by the actions the page sends. The banner, the error lines and the action bar come and go with
// their motions, which under reduced motion only fade, and no motion keeps a click from a view that is
// coming; the title wraps to two lines; the conflict banner says who edited the note.
#include "Design/AccessibilityID.hpp"
#include "Design/Motion.hpp"
#include "Design/PasteboardClient.hpp"
#include "Keyboard.hpp"
#include "Meetings/MeetingNotesView.hpp"
#include "Meetings/NoteTitleField.hpp"
#include "Storage/MeetingStoreClient.hpp"
#include "Sync/MeetingSyncClient.hpp"

#include <feature/clock.hpp>
#include <feature/dependencies.hpp>
#include <feature/qt/main_executor.hpp>
#include <feature/store.hpp>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QTest>

#include <memory>

namespace {

using Feature = MeetingFeature;
using State = Feature::State;
using client_core::EnhancedNote;
using client_core::EnhancedState;

template <class T>
feature::Task<T> value(T v) {
    co_return v;
}

Meeting meeting() {
    Meeting m;
    m.id = QUuid("{6f9619ff-8b86-d011-b42d-00c04fc964ff}");
    m.title = "Standup";
    m.notes = "hello";
    m.startedAt = feature::Date{1'800'000'000};
    m.duration = 600;
    m.recordedBy = Meeting::Recorder{QUuid("{00000000-0000-0000-0000-0000000000b2}"), "Bo", 0x2E7D66};
    return m;
}

// The page on a store of the meeting feature: its clients answer the opening (no transcript lines, a
// written AI note), and copying goes to `copied`.
struct LivePage {
    std::shared_ptr<QString> copied = std::make_shared<QString>();
    // Each write of the note's text: "title|notes".
    std::shared_ptr<std::vector<std::string>> written = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<feature::TestClock> clock = std::make_shared<feature::TestClock>();
    feature::qt::MainExecutor executor{QCoreApplication::instance()};
    feature::Store<Feature> store;
    std::unique_ptr<MeetingNotesView> view;

    explicit LivePage(bool reduce, Meeting shown = meeting(), bool cutShort = false)
        : store(opened(std::move(shown), cutShort),
                feature::StoreOptions{&executor, nullptr, dependencies(copied, written, clock)}) {
        MeetingNotesView::Environment environment;
        environment.locale = feature::Locale{"en_US"};
        environment.now = [] { return feature::Date{1'800'000'900}; };
        environment.reducesMotion = [reduce] { return reduce; };
        view = std::make_unique<MeetingNotesView>(store.view(), environment);
        view->resize(900, 700);
        view->show();
        awaitOpening();
    }
    void awaitOpening() {
        // The opening's answers arrive on the event loop.
        EXPECT_TRUE(QTest::qWaitFor([this] { return store.state().enhanced.has_value(); }, 2000));
        QApplication::processEvents();
    }

    // A typed edit's save waits on the clock: it runs out here, so no effect outlives the page.
    ~LivePage() {
        clock->advance(std::chrono::seconds(5));
        EXPECT_TRUE(QTest::qWaitFor([this] { return store.runningEffects() == 0; }, 2000))
            << "an effect outlived the page";
    }

    static State opened(Meeting shown, bool cutShort) {
        State state(std::move(shown));
        state.recordingCutShort = cutShort;
        return state;
    }

    static feature::DependencyValues dependencies(std::shared_ptr<QString> copied,
                                                  std::shared_ptr<std::vector<std::string>> written,
                                                  std::shared_ptr<feature::TestClock> clock) {
        feature::DependencyValues d = feature::DependencyValues::test();
        d.clock = std::move(clock);
        d.now = [] { return feature::Date{1'800'000'900}; };
        MeetingStoreClient storeClient = MeetingStoreClient::testValue();
        storeClient.transcript = [](QUuid) { return value(std::vector<TranscriptEntry>{}); };
        storeClient.updateNotes = [written](QUuid, std::string title, std::string notes, feature::Date,
                                            std::int64_t) -> feature::Task<void> {
            written->push_back(title + "|" + notes);
            co_return;
        };
        storeClient.enhancedNote = [](QUuid) {
            EnhancedNote note;
            note.state = EnhancedState::Ready;
            note.body = "# Standup\n\nShip it.";
            return value(std::optional<EnhancedNote>(note));
        };
        d.set<MeetingStoreClient>(storeClient);
        MeetingSyncClient sync = MeetingSyncClient::testValue();
        sync.watch = [](QUuid) {};
        sync.unwatch = [](QUuid) {};
        sync.resumptions = [](QUuid) { return value(std::vector<ResumptionMarker>{}); };
        sync.loadTranscript = [](QUuid) -> feature::Task<void> { co_return; };
        d.set<MeetingSyncClient>(sync);
        PasteboardClient pasteboard;
        pasteboard.copy = [copied](const QString& text) { *copied = text; };
        d.set<PasteboardClient>(pasteboard);
        return d;
    }

    template <class W = QWidget>
    W* find(AccessibilityID id) const {
        return view->findChild<W*>(Accessibility::text(id));
    }
    // Sends an action and lets the page's layouts settle (a column passes its new height up a level per
    // turn of the event loop).
    void send(Feature::Action action) {
        store.send(std::move(action));
        for (int i = 0; i < 4; ++i) QApplication::processEvents();
    }
};

QString shownText(QWidget* banner) {
    QStringList texts;
    for (auto* label : banner->findChildren<QLabel*>())
        if (!label->text().isEmpty()) texts << label->text();
    return texts.join('\n');
}

qreal opacity(QWidget* widget) {
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    return fade ? fade->opacity() : 1.0;
}

TEST(MeetingPageMotion, TheConflictBannerSaysWhoEditedComesFromTheTopAndTakesClicksAtOnce) {
    struct Case {
        std::optional<std::string> editor;
        QString text;
    };
    const Case cases[] = {
        {std::string("Ana"),
         "Ana edited this note while you were writing. This is the version that was saved."},
        {std::nullopt,
         "Someone else edited this note while you were writing. This is the version that was saved."},
    };
    for (const bool reduce : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((reduce ? "reduced motion, " : "full motion, ") + c.text.left(12).toStdString());
            LivePage page(reduce);
            ASSERT_EQ(page.find(AccessibilityID::noteConflictBanner), nullptr);
            page.send(Feature::NoteEditing{NoteEditingFeature::Conflicted{c.editor, false}});

            auto* banner = page.find(AccessibilityID::noteConflictBanner);
            ASSERT_NE(banner, nullptr);
            EXPECT_EQ(shownText(banner), c.text);
            auto* slot = banner->parentWidget();
            const int full = banner->height();
            ASSERT_GT(full, 0);
            if (reduce) {
                EXPECT_EQ(slot->height(), full) << "no opening: the banner only fades";
                EXPECT_EQ(banner->y(), 0);
            } else {
                EXPECT_LT(slot->height(), full) << "the place opens";
                EXPECT_LT(banner->y(), 0) << "the banner comes down from the top edge";
            }
            EXPECT_LT(opacity(banner), 1.0) << "it fades in";
            if (c.editor) {
                auto* editedBy = page.find<QLabel>(AccessibilityID::noteEditedBy);
                EXPECT_TRUE(editedBy->isVisible());
                EXPECT_EQ(editedBy->text(), "Edited by Ana");
                EXPECT_LT(opacity(editedBy), 1.0) << "the chip fades in";
            }

            // Coming, it already takes the click of its dismiss control.
            auto* dismiss = page.find<QAbstractButton>(AccessibilityID::noteConflictDismiss);
            ASSERT_NE(dismiss, nullptr);
            QTest::mouseClick(dismiss, Qt::LeftButton);
            EXPECT_FALSE(page.store.state().conflict.has_value());
            // Going, it keeps its text and lets clicks through until it is gone.
            EXPECT_EQ(page.find(AccessibilityID::noteConflictBanner), banner);
            EXPECT_TRUE(banner->testAttribute(Qt::WA_TransparentForMouseEvents));
            ASSERT_TRUE(QTest::qWaitFor([&] { return !slot->isVisible(); }, 3000));
        }
    }
}

TEST(MeetingPageMotion, TheErrorLinesOpenInPlaceAndTheSettledPageHasNoEffectLeft) {
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduced motion" : "full motion");
        LivePage page(reduce);
        auto* line = page.find<QLabel>(AccessibilityID::noteDeleteError);
        ASSERT_FALSE(line->isVisible());
        page.send(Feature::DeleteFailed{Feature::DeleteProblem::refused});
        EXPECT_TRUE(line->isVisible());
        EXPECT_EQ(line->text(), "Only whoever recorded it or a team owner can delete this note.");
        ASSERT_TRUE(QTest::qWaitFor([&] { return line->graphicsEffect() == nullptr; }, 3000));
        EXPECT_EQ(line->y(), 0);
        EXPECT_EQ(line->parentWidget()->height(), line->height());
    }
}

// A recording that its run's end cut short says so under the title, in the error lines' place; another
// page has no such line.
TEST(MeetingPageMotion, ARecordingCutShortSaysSoUnderTheTitle) {
    for (const bool cutShort : {false, true}) {
        SCOPED_TRACE(cutShort ? "cut short" : "ended by its stop");
        LivePage page(true, meeting(), cutShort);
        auto* line = page.find<QLabel>(AccessibilityID::noteCutShort);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->isVisible(), cutShort);
        if (!cutShort) continue;
        EXPECT_EQ(line->text(),
                  "The recording stopped when pelmoset quit unexpectedly. The note keeps what "
                  "was recorded until then.");
        EXPECT_GT(line->mapTo(page.view.get(), QPoint()).y(),
                  page.find(AccessibilityID::noteTitle)->mapTo(page.view.get(), QPoint()).y());
    }
}

TEST(MeetingPageMotion, TheActionBarGoesDownAndComesUpOrOnlyFadesAndTakesClicksAsItComes) {
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduced motion" : "full motion");
        LivePage page(reduce);
        page.send(Feature::TabSelected{Feature::Tab::notes});
        auto* copy = page.find<QAbstractButton>(AccessibilityID::noteCopy);
        ASSERT_NE(copy, nullptr);
        QWidget* bar = copy->parentWidget();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return bar->isVisible() && bar->graphicsEffect() == nullptr; }, 3000));
        const int rest = bar->y();

        // The transcript of someone else's note has nothing to copy or resume: the bar goes.
        page.send(Feature::TabSelected{Feature::Tab::transcript});
        EXPECT_TRUE(bar->isVisible()) << "it goes, not vanishes";
        EXPECT_TRUE(bar->testAttribute(Qt::WA_TransparentForMouseEvents));
        QTest::qWait(40);  // well inside the shortest (0.15 s) motion
        EXPECT_LT(opacity(bar), 1.0);
        if (reduce)
            EXPECT_EQ(bar->y(), rest) << "it only fades";
        else
            EXPECT_GT(bar->y(), rest) << "it goes down";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !bar->isVisible(); }, 3000));

        // Back on the Note tab it comes, and a click on Copy as it comes copies the note.
        page.send(Feature::TabSelected{Feature::Tab::notes});
        EXPECT_TRUE(bar->isVisible());
        EXPECT_FALSE(bar->testAttribute(Qt::WA_TransparentForMouseEvents));
        if (reduce)
            EXPECT_EQ(bar->y(), rest);
        else
            EXPECT_GT(bar->y(), rest) << "it comes up from below";
        QTest::mouseClick(copy, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(*page.copied, "# Standup\n\nShip it.");
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar->graphicsEffect() == nullptr; }, 3000));
        EXPECT_EQ(bar->y(), rest);
    }
}

TEST(MeetingPageMotion, APaneThatTakesThePlaceOfAnotherFadesInEvenUnderReducedMotion) {
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduced motion" : "full motion");
        LivePage page(reduce);
        page.send(Feature::TabSelected{Feature::Tab::notes});
        QTest::qWait(10);
        page.send(Feature::TabSelected{Feature::Tab::myNotes});
        QWidget* notes = page.find(AccessibilityID::noteNotes);
        ASSERT_NE(notes, nullptr);
        QWidget* pane = notes;
        while (pane->parentWidget() && !pane->graphicsEffect()) pane = pane->parentWidget();
        ASSERT_NE(pane->graphicsEffect(), nullptr) << "the pane fades in";
        EXPECT_TRUE(QTest::qWaitFor([&] { return pane->graphicsEffect() == nullptr; }, 3000));
    }
    for (const Motion::Timing& reduced : {Motion::page(true), Motion::chip(true), Motion::bar(true)}) {
        EXPECT_EQ(reduced.milliseconds, 150);
        EXPECT_EQ(reduced.curve.type(), QEasingCurve::InOutQuad);
    }
    // The bar's curve through (0.2, 0) and (0, 1): slow to start, then most of the way at once.
    const QEasingCurve bar = Motion::bar(false).curve;
    EXPECT_EQ(Motion::bar(false).milliseconds, 350);
    EXPECT_LT(bar.valueForProgress(0.1), 0.5);
    EXPECT_GT(bar.valueForProgress(0.5), 0.8);
}

TEST(MeetingPageMotion, TheTitleWrapsToTwoLinesAndTypingReachesTheStore) {
    LivePage page(false);
    auto* title = page.find<NoteTitleField>(AccessibilityID::noteTitle);
    ASSERT_NE(title, nullptr);
    const int oneLine = title->height();
    EXPECT_EQ(title->lineCount(), 1);

    // The person clicks the title and types into the field that has the keyboard.
    ASSERT_TRUE(clickInto(title));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), " with the whole design team about the launch plan");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(page.store.state().meeting.title, "Standup with the whole design team about the launch plan");
    EXPECT_EQ(title->lineCount(), 2);
    EXPECT_GT(title->height(), oneLine * 3 / 2) << "a second line";
    // Return adds no line break: it goes on in the note shown, here the AI note.
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget()->objectName(),
              Accessibility::text(AccessibilityID::noteEnhancedEditor));

    // Longer still, it stays two lines high.
    ASSERT_TRUE(clickInto(title));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    const int twoLines = title->height();
    QTest::keyClicks(QApplication::focusWidget(),
                     ", the budget, the hiring and everything else we talked about");
    QApplication::processEvents();
    EXPECT_GT(title->lineCount(), 2);
    EXPECT_EQ(title->height(), twoLines);
    EXPECT_EQ(QApplication::focusWidget(), title) << "the field keeps the keyboard through its echoes";
    EXPECT_EQ(QString::fromStdString(page.store.state().meeting.title), title->text());
}

// A title typed away to nothing keeps the field empty while the store gets "New note", once, a second after
// the last key.
TEST(MeetingPageMotion, ATitleClearedByTheKeyboardIsStoredAsNewNote) {
    LivePage page(false);
    auto* title = page.find<NoteTitleField>(AccessibilityID::noteTitle);
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(clickInto(title));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    for (int i = 0; i < 7; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QApplication::processEvents();
    EXPECT_EQ(page.store.state().meeting.title, "");
    EXPECT_TRUE(page.store.state().hasPendingEdit);
    EXPECT_TRUE(page.written->empty());

    page.clock->advance(std::chrono::seconds(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !page.store.state().hasPendingEdit; }, 2000));
    EXPECT_EQ(*page.written, (std::vector<std::string>{"New note|hello"}));
    EXPECT_EQ(title->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), title);
}

}  // namespace
