#include "MenuBar/NoticeStackView.hpp"
#include "MenuBar/NoticesFeatureRules.hpp"

#include <feature/clock.hpp>
#include <feature/dependencies.hpp>
#include <feature/qt/main_executor.hpp>
#include <feature/store.hpp>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <map>
#include <vector>

namespace {

using Feature = NoticesFeature;

QUuid uuid(int n) {
    return QUuid(QStringLiteral("0a1b2c3d-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}
BarNotice make(BarNotice::Kind kind) {
    return BarNotice{Notices::noticeId(kind), std::move(kind)};
}

feature::Calendar utc() {
    return feature::Calendar();  // en_US, UTC
}

// The panel's content over a stack, with the host's snooze and the known meetings.
struct Panel {
    std::vector<Feature::Action> sent;
    std::vector<std::string> snoozed;
    std::map<QUuid, NoticeMeeting> meetings;
    NoticeStackView view{[this](Feature::Action a) { sent.push_back(std::move(a)); },
                         [this](const std::string& id) { snoozed.push_back(id); },
                         [this](const QUuid& id) -> std::optional<NoticeMeeting> {
                             auto it = meetings.find(id);
                             return it == meetings.end() ? std::nullopt : std::optional(it->second);
                         },
                         utc(), feature::Locale{"en_US"}};

    void show(std::vector<BarNotice> notices) {
        Feature::State state;
        state.stack = Feature::Notices(std::move(notices));
        view.render(state);
    }
    QWidget* card() { return view.findChild<QWidget*>(QStringLiteral("noticeFront")); }
    QString text(const char* name) {
        auto* label = card() ? card()->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
        return label ? label->text() : QStringLiteral("<none>");
    }
    QString eyebrow() {
        for (auto* label : card()->findChildren<QLabel*>())
            if (label->objectName().isEmpty() && !label->text().isEmpty())
                return label->text().replace(QChar(0x202F), QLatin1Char(' '));  // ICU's narrow space before AM
        return {};
    }
    std::vector<QString> actions() {
        std::vector<QString> out;
        for (auto* button : card()->findChildren<QAbstractButton*>())
            if (button->objectName() == QLatin1String("noticeAction") || button->accessibleName() == "Snooze")
                out.push_back(button->text());
        return out;
    }
    QAbstractButton* button(const char* id) {
        return view.findChild<QAbstractButton*>(QString::fromLatin1(id));
    }
    QWidget* footer() { return view.findChild<QWidget*>(QStringLiteral("noticeFooter")); }
};

TEST(NoticeStackViews, EachKindsEyebrowHeadlineDetailAndButtons) {
    struct Row {
        BarNotice notice;
        QString eyebrow;
        QString headline;
        QString detail;
        std::vector<QString> actions;
    };
    const Row rows[] = {
        {make(BarNotice::CallStarted{"Zoom", 812}), "CALL", "Call on Zoom. Record the meeting?", "<none>", {"Record"}},
        {make(BarNotice::Reminder{uuid(1), "Call Ana", "", feature::Date{9.5 * 3600}}), "REMINDER · 9:30 AM",
         "Call Ana", "", {"Complete", "Snooze"}},
        {make(BarNotice::Stopped{StopReason::callEnded, uuid(9)}), "RECORDING STOPPED",
         "We stopped recording because the call ended.", "<none>", {"Open note"}},
        {make(BarNotice::Suggestions{uuid(2), 3, "Weekly"}), "SUGGESTIONS", "3 suggestions for you", "From Weekly.",
         {"Review"}},
        {make(BarNotice::SuggestionsFromMeetings{7, 3}), "SUGGESTIONS", "7 suggestions for you",
         "From 3 meetings.", {"Review"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.notice.id);
        Panel panel;
        panel.show({row.notice});
        ASSERT_TRUE(panel.card());
        EXPECT_EQ(panel.eyebrow(), row.eyebrow);
        EXPECT_EQ(panel.text("noticeHeadline"), row.headline);
        EXPECT_EQ(panel.text("noticeDetail"), row.detail);
        EXPECT_EQ(panel.actions(), row.actions);
        EXPECT_FALSE(panel.footer());
    }
}

TEST(NoticeStackViews, ButtonsSendTheirAnswersAndSnoozeGoesToTheHost) {
    Panel panel;
    const BarNotice reminder = make(BarNotice::Reminder{uuid(1), "Call Ana", "Today", feature::Date{0}});
    panel.show({reminder});
    QAbstractButton* snooze = nullptr;
    for (auto* b : panel.card()->findChildren<QAbstractButton*>())
        if (b->accessibleName() == "Snooze") snooze = b;
    ASSERT_TRUE(snooze);
    QTest::mouseClick(snooze, Qt::LeftButton);
    EXPECT_EQ(panel.snoozed, std::vector<std::string>{reminder.id});
    EXPECT_TRUE(panel.sent.empty());
    QTest::mouseClick(panel.button("noticeAction"), Qt::LeftButton);
    QTest::mouseClick(panel.button("noticeClose"), Qt::LeftButton);
    QAbstractButton* message = nullptr;
    for (auto* b : panel.card()->findChildren<QAbstractButton*>())
        if (b->accessibleName() == "Call Ana") message = b;
    ASSERT_TRUE(message);
    QTest::mouseClick(message, Qt::LeftButton);
    EXPECT_EQ(panel.sent, (std::vector<Feature::Action>{Feature::Answered{reminder.id, Feature::Answer::complete()},
                                                        Feature::CloseTapped{reminder.id},
                                                        Feature::Answered{reminder.id, Feature::Answer::open()}}));
}

TEST(NoticeStackViews, TheFooterCountsAndNamesTheNoticesBehind) {
    Panel panel;
    const BarNotice a = make(BarNotice::Reminder{uuid(1), "A", "", feature::Date{0}});
    const BarNotice b = make(BarNotice::CallStarted{"Meet", 4});
    const BarNotice c = make(BarNotice::Reminder{uuid(3), "C", "", feature::Date{0}});
    const BarNotice d = make(BarNotice::Suggestions{uuid(4), 2, "Weekly"});
    panel.show({a, b, c, d});
    EXPECT_EQ(panel.text("noticeHeadline"), "Call on Meet. Record the meeting?");
    ASSERT_TRUE(panel.footer());
    EXPECT_EQ(panel.footer()->findChild<QWidget*>("noticeCount")->accessibleName(), "+3");
    EXPECT_EQ(panel.footer()->findChild<QLabel*>("noticeBehind")->text(), "Reminder and Suggestions");
    QTest::mouseClick(panel.button("noticeSeeAll"), Qt::LeftButton);
    EXPECT_EQ(panel.sent, std::vector<Feature::Action>{Feature::SeeAllTapped{}});

    panel.show({a, c});
    EXPECT_EQ(panel.text("noticeHeadline"), "A");
    EXPECT_EQ(panel.footer()->findChild<QWidget*>("noticeCount")->accessibleName(), "+1");
    EXPECT_EQ(panel.footer()->findChild<QLabel*>("noticeBehind")->text(), "Reminder");
    panel.show({});
    EXPECT_FALSE(panel.card());
    EXPECT_FALSE(panel.footer());
}

TEST(NoticeStackViews, TheStoppedMeetingLine) {
    struct Row {
        std::optional<NoticeMeeting> meeting;
        QString detail;
    };
    const Row rows[] = {
        {NoticeMeeting{"Weekly", 89}, "Weekly · 1m"},
        {NoticeMeeting{"Weekly", 90}, "Weekly · 2m"},
        {NoticeMeeting{"Weekly", 0}, "Weekly · 1m"},
        {NoticeMeeting{"Weekly", 3900}, "Weekly · 1h 5m"},
        {NoticeMeeting{"", 20}, "New note · 1m"},
        {std::nullopt, "<none>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.detail.toStdString());
        Panel panel;
        if (row.meeting) panel.meetings[uuid(5)] = *row.meeting;
        panel.show({make(BarNotice::Stopped{StopReason::silence, uuid(5)})});
        EXPECT_EQ(panel.text("noticeHeadline"), "We stopped recording after 15 minutes without sound.");
        EXPECT_EQ(panel.text("noticeDetail"), row.detail);
    }
}

// The panel over a store of the notices feature: its reducer answers the card's buttons, and every change
// of the state is rendered, as the panel host does.
struct LivePanel {
    feature::qt::MainExecutor executor{QCoreApplication::instance()};
    feature::Store<Feature> store;
    NoticeStackView view;
    feature::Observation watching;

    explicit LivePanel(bool reduce)
        : store(Feature::State{}, feature::StoreOptions{&executor, nullptr, dependencies()}),
          view([this](Feature::Action a) { store.send(std::move(a)); }, {}, {}, utc(),
               feature::Locale{"en_US"}, reduce) {
        watching =
            store.observe([this](const Feature::State&, const Feature::State& after) { view.render(after); });
        view.render(store.state());
        view.show();
    }
    static feature::DependencyValues dependencies() {
        feature::DependencyValues d = feature::DependencyValues::test();
        d.clock = std::make_shared<feature::TestClock>();
        d.now = [] { return feature::Date{0}; };
        return d;
    }
    void post(BarNotice notice) {
        store.send(Feature::Posted{std::move(notice)});
        QApplication::processEvents();
    }
    QWidget* find(const QString& name) const { return view.findChild<QWidget*>(name); }
};

TEST(NoticeStackViews, AClosedCardFadesWhereItStoodWhileTheNextFadesIn) {
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduced motion" : "full motion");
        LivePanel panel(reduce);
        const BarNotice first = make(BarNotice::Reminder{uuid(1), "Call Ana", "", feature::Date{0}});
        const BarNotice second = make(BarNotice::Reminder{uuid(2), "Pay the rent", "", feature::Date{60}});
        panel.post(first);
        panel.post(second);
        QWidget* before = panel.find("noticeFront");
        ASSERT_NE(before, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return before->graphicsEffect() == nullptr; }, 3000));

        QTest::mouseClick(static_cast<QAbstractButton*>(panel.find("noticeClose")), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(panel.store.state().stack.size(), 1u);
        // The closed card goes by fading, taking no clicks and no longer found as the front card.
        EXPECT_EQ(before->objectName(), "leaving.noticeFront");
        EXPECT_TRUE(before->isVisible());
        EXPECT_TRUE(before->testAttribute(Qt::WA_TransparentForMouseEvents));
        auto* fading = qobject_cast<QGraphicsOpacityEffect*>(before->graphicsEffect());
        ASSERT_NE(fading, nullptr);
        // The next card is in front at once, fading in, and takes clicks.
        QWidget* next = panel.find("noticeFront");
        ASSERT_NE(next, nullptr);
        ASSERT_NE(next, before);
        EXPECT_NE(qobject_cast<QGraphicsOpacityEffect*>(next->graphicsEffect()), nullptr);
        EXPECT_EQ(next->findChild<QLabel*>("noticeHeadline")->text(), "Pay the rent");
        QTest::qWait(60);
        EXPECT_LT(fading->opacity(), 1.0);
        QPointer<QWidget> gone(before);
        EXPECT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }, 3000)) << "retired once it has faded";
        EXPECT_EQ(next->graphicsEffect(), nullptr);
    }
}

TEST(NoticeStackViews, TheHeadlineIsCutAtTwoLinesTheDetailAtOneAndTheMessageDimsWhilePressed) {
    LivePanel panel(false);
    const QString title =
        "Send the quarterly budget with every line item, the hiring plan and the office move to Ana before "
        "the "
        "board meets on Thursday morning";
    const QString body =
        "Today, 9:30 AM · Personal · and a long note that would never fit on one line of the card";
    panel.post(make(BarNotice::Reminder{uuid(3), title.toStdString(), body.toStdString(), feature::Date{0}}));
    auto* headline = panel.view.findChild<QLabel*>("noticeHeadline");
    auto* detail = panel.view.findChild<QLabel*>("noticeDetail");
    ASSERT_TRUE(headline && detail);
    EXPECT_EQ(headline->text(), title) << "the whole text stays the label's";
    EXPECT_EQ(headline->height(), 2 * headline->fontMetrics().lineSpacing()) << "DBGH";
    EXPECT_EQ(detail->height(), detail->fontMetrics().lineSpacing());

    // A short headline takes one line.
    LivePanel other(false);
    other.post(make(BarNotice::Reminder{uuid(4), "Call Ana", "", feature::Date{0}}));
    auto* shortHeadline = other.view.findChild<QLabel*>("noticeHeadline");
    EXPECT_EQ(shortHeadline->height(), shortHeadline->fontMetrics().lineSpacing());

    // Pressed, the message's lines dim; let go outside, they come back and nothing is answered.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return panel.find("noticeFront")->graphicsEffect() == nullptr; }, 3000));
    QAbstractButton* message = nullptr;
    for (auto* b : panel.find("noticeFront")->findChildren<QAbstractButton*>())
        if (b->accessibleName() == title) message = b;
    ASSERT_NE(message, nullptr);
    const QImage rest = headline->grab().toImage();
    QTest::mousePress(message, Qt::LeftButton);
    const QImage pressed = headline->grab().toImage();
    EXPECT_NE(pressed, rest);
    QTest::mouseRelease(message, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_EQ(headline->grab().toImage(), rest);
    EXPECT_EQ(panel.store.state().stack.size(), 1u);
}

}  // namespace

// The footer's list of what is behind wraps to two lines at most, rather than being clipped at one.
TEST(NoticeStackViews, TheFooterTakesTheTwoLinesItNeeds) {
    LivePanel stacked(true);
    stacked.post(make(BarNotice::Reminder{uuid(3), "Call the bank", "", feature::Date{0}}));
    stacked.post(make(BarNotice::Stopped{StopReason::silence, uuid(5)}));
    stacked.post(make(BarNotice::SuggestionsFromMeetings{7, 3}));
    stacked.post(make(BarNotice::CallStarted{"Zoom", 812}));
    QWidget* footer = stacked.view.findChild<QWidget*>(QStringLiteral("noticeFooter"));
    ASSERT_NE(footer, nullptr);
    auto* behind = footer->findChild<QLabel*>("noticeBehind");
    ASSERT_NE(behind, nullptr);
    ASSERT_GT(QFontMetricsF(behind->font()).horizontalAdvance(behind->text()), behind->width())
        << behind->text().toStdString();
    EXPECT_EQ(behind->height(), 2 * behind->fontMetrics().lineSpacing()) << behind->text().toStdString();
    // The notices' waits on the test clock end with the panel.
    stacked.store.core().cancelAll();
    QCoreApplication::processEvents();
}
