// The account page and the sidebar's account footer offscreen: each control by its identifier and the action
// it sends, what is disabled while a call runs, the alert's dismissal rule, the footer's mark and menu.
#include "Account/AccountView.hpp"
#include "App/RootSidebar.hpp"

#include "Keyboard.hpp"
#include "MarkingTranslator.hpp"
#include "Rules.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <vector>

namespace {

using Feature = AccountFeature;
using State = Feature::State;
using Confirmation = Feature::Confirmation;

const QUuid kPerson = QUuid("{0b5e1c9a-1111-4a6e-9d8c-1f2e3d4c5b6a}");
const feature::Date kNow{1'800'000'000};

State page() {
    State s(Person{kPerson, "Ana Souza", "ana@example.com", 0xC2553A}, client_core::Session{"s", "d"}, {}, false);
    s.computers = feature::IdentifiedArray<ComputerSession>{
        ComputerSession{"THIS", "Ana's laptop", "ThinkPad X1", kNow - 5, true},
        ComputerSession{"OTHER", "Studio", "Desktop", kNow - 3 * 3600, false}};
    return s;
}

template <class S, class A>
struct Screen {
    std::shared_ptr<S> state;
    std::vector<A> sent;
    std::vector<typename feature::ViewStore<S, A>::Observer> observers;
    std::function<void(S&, const A&)> reducer;  // what the fake store does with an action

    explicit Screen(S start) : state(std::make_shared<S>(std::move(start))) {}
    feature::ViewStore<S, A> store() {
        return feature::ViewStore<S, A>(
            [s = state] { return s.get(); },
            [this](A a) {
                sent.push_back(a);
                if (reducer) change([&](S& s) { reducer(s, a); });
            },
            [this](typename feature::ViewStore<S, A>::Observer o) {
                observers.push_back(std::move(o));
                return feature::Observation{};
            });
    }
    void change(const std::function<void(S&)>& edit) {
        const S before = *state;
        edit(*state);
        for (const auto& o : std::vector(observers)) o(&before, state.get());
    }
    template <class Case>
    std::size_t count() const {
        return static_cast<std::size_t>(
            std::count_if(sent.begin(), sent.end(), [](const A& a) { return std::holds_alternative<Case>(a); }));
    }
};

template <class W = QWidget>
W* find(QWidget* in, const QString& id) {
    W* found = in->findChild<W*>(id);
    EXPECT_NE(found, nullptr) << id.toStdString();
    return found;
}

struct AccountScreen : Screen<State, Feature::Action> {
    std::unique_ptr<AccountView> view;
    explicit AccountScreen(State start = page()) : Screen(std::move(start)) {
        view = std::make_unique<AccountView>(store(), AccountView::Environment{{"en_US"}, [] { return kNow; }});
        view->resize(860, 1400);
        view->show();
    }
};

}  // namespace

TEST(AccountViews, EveryControlSendsItsAction) {
    AccountScreen screen;
    EXPECT_EQ(screen.count<Feature::OnAppear>(), 1u);
    screen.sent.clear();
    QWidget* v = screen.view.get();

    auto* name = find<QLineEdit>(v, "accountNameField");
    ASSERT_TRUE(clickInto(name));
    QTest::keyClicks(QApplication::focusWidget(), "x");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_GE(screen.sent.size(), 2u);
    EXPECT_EQ(std::get<Feature::Binding>(screen.sent[0]),
              (Feature::Binding{Feature::Binding::SetName{"Ana Souzax"}}));
    EXPECT_EQ(screen.count<Feature::NameSubmitted>(), 1u);
    screen.sent.clear();

    EXPECT_EQ(v->findChild<QWidget*>("accountDisconnect.THIS"), nullptr);  // this computer has none
    QTest::mouseClick(find<QAbstractButton>(v, "accountDisconnect.OTHER"), Qt::LeftButton);
    QTest::mouseClick(find<QAbstractButton>(v, "accountSignOut"), Qt::LeftButton);
    QTest::mouseClick(find<QAbstractButton>(v, "accountDelete"), Qt::LeftButton);
    QTest::mouseClick(find<QCheckBox>(v, "accountShowsMarker"), Qt::LeftButton);
    QTest::mouseClick(find<QCheckBox>(v, "accountAlertsOnCall"), Qt::LeftButton);
    QTest::mouseClick(find<QCheckBox>(v, "accountOpensAtLogin"), Qt::LeftButton);
    QTest::mouseClick(find<QCheckBox>(v, "accountSuggestionNotices"), Qt::LeftButton);
    auto* language = find<QComboBox>(v, "accountLanguage");
    emit language->activated(language->findData(QStringLiteral("pt-BR")));
    emit language->activated(0);
    auto* notice = find<QComboBox>(v, "accountNoticeTime");
    emit notice->activated(1);
    v->findChild<QAbstractButton*>("accountBack")->click();
    const std::vector<Feature::Action> expected = {
        Feature::DisconnectTapped{"OTHER"},     Feature::SignOutTapped{},
        Feature::DeleteTapped{},                Feature::ShowsMarkerToggled{false},
        Feature::AlertsOnCallToggled{false},    Feature::OpensAtLoginToggled{true},
        Feature::SuggestionNoticesToggled{false}, Feature::LanguageSelected{"pt-BR"},
        Feature::LanguageSelected{std::nullopt}, Feature::NoticeTimeSelected{DateComponents::hm(6, 30)},
        Feature::BackTapped{},
    };
    EXPECT_EQ(screen.sent, expected);
}

TEST(AccountViews, RowsTextsAndWhatIsDisabledWhileWorking) {
    AccountScreen screen;
    QWidget* v = screen.view.get();
    QStringList texts;
    for (QLabel* label : find(v, "accountComputerRow.THIS")->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("This computer")));
    EXPECT_TRUE(texts.contains(QStringLiteral("ThinkPad X1 · in use now")));
    texts.clear();
    for (QLabel* label : find(v, "accountComputerRow.OTHER")->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Desktop · used 3 hours ago")));

    EXPECT_FALSE(v->findChild<QLabel*>("accountError")->isVisible());
    screen.change([](State& s) {
        s.isWorking = true;
        s.error = "That didn't work. Try again.";
    });
    for (const char* id : {"accountDisconnect.OTHER", "accountSignOut", "accountDelete"}) {
        EXPECT_FALSE(find(v, id)->isEnabled()) << id;
    }
    for (const char* id : {"accountNameField", "accountLanguage", "accountShowsMarker", "accountNoticeTime"}) {
        EXPECT_TRUE(find(v, id)->isEnabled()) << id;
    }
    EXPECT_TRUE(v->findChild<QLabel*>("accountError")->isVisible());
    EXPECT_EQ(v->findChild<QLabel*>("accountError")->text(), QStringLiteral("That didn't work. Try again."));
    screen.change([](State& s) { s.computers = {}; });
    EXPECT_EQ(v->findChild<QWidget*>("accountComputerRow.OTHER"), nullptr);
}

TEST(AccountViews, SixLanguagesAndThirtyThreeTimes) {
    AccountScreen screen;
    auto* language = find<QComboBox>(screen.view.get(), "accountLanguage");
    ASSERT_EQ(language->count(), 8);  // "Same as the system", the divider, six languages
    EXPECT_EQ(language->currentIndex(), 0);
    EXPECT_EQ(language->itemText(7), QStringLiteral("Deutsch"));
    EXPECT_EQ(language->itemText(5), QStringLiteral("中文（简体）"));
    screen.change([](State& s) { s.language = "fr"; });
    EXPECT_EQ(language->currentText(), QStringLiteral("Français"));

    ASSERT_EQ(AccountView::noticeTimes().size(), 33u);
    EXPECT_EQ(AccountView::noticeTimes().front(), DateComponents::hm(6, 0));
    EXPECT_EQ(AccountView::noticeTimes().back(), DateComponents::hm(22, 0));
    auto* notice = find<QComboBox>(screen.view.get(), "accountNoticeTime");
    EXPECT_EQ(notice->currentText(), QStringLiteral("9:00\u202FAM"));
    EXPECT_EQ(notice->itemText(32), QStringLiteral("10:00\u202FPM"));
    EXPECT_EQ(AccountView::noticeTimeLabel(DateComponents::hm(22, 0), {"de_DE"}), QStringLiteral("22:00"));
    screen.change([](State& s) { s.noticeTime = DateComponents::hm(9, 15); });  // off the half hour
    EXPECT_EQ(notice->currentIndex(), -1);
}

TEST(AccountViews, TheAlertSendsDismissedOnceUnlessItsConfirmationWasTaken) {
    struct Row {
        const char* name;
        Confirmation confirmation;
        const char* button;
        bool accepts;  // the reducer takes the confirming action
        std::size_t dismissed;
    };
    const Row rows[] = {
        {"cancel a sign-out", {Confirmation::SignOut{}}, "accountAlertCancel", false, 1},
        {"confirm a sign-out", {Confirmation::SignOut{}}, "accountAlertConfirm", true, 0},
        {"a refused confirmation", {Confirmation::Delete{{"0 notes only you can see are deleted."}}},
         "accountAlertConfirm", false, 1},
        {"OK on blocked", {Confirmation::Blocked{{"Design", "Sales"}}}, "accountAlertCancel", false, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AccountScreen screen;
        screen.reducer = [accepts = row.accepts](State& s, const Feature::Action& a) {
            if (std::holds_alternative<Feature::ConfirmationDismissed>(a)) s.confirmation.reset();
            if (accepts && (std::holds_alternative<Feature::SignOutConfirmed>(a) ||
                            std::holds_alternative<Feature::DeleteConfirmed>(a)))
                s.confirmation.reset();
        };
        screen.change([&](State& s) { s.confirmation = row.confirmation; });
        QMessageBox* alert = screen.view->alert();
        ASSERT_NE(alert, nullptr);
        if (std::holds_alternative<Confirmation::Blocked>(row.confirmation.value)) {
            EXPECT_EQ(alert->informativeText(),
                      QStringLiteral("You're the only owner of the Design and Sales teams. Hand their ownership to "
                                     "someone else before deleting the account."));
        }
        screen.sent.clear();
        alert->findChild<QAbstractButton*>(row.button)->click();
        QApplication::processEvents();
        EXPECT_EQ(screen.count<Feature::ConfirmationDismissed>(), row.dismissed);
        EXPECT_EQ(screen.sent.size(), row.dismissed + (std::string(row.button) == "accountAlertConfirm" ? 1 : 0));
        EXPECT_EQ(screen.view->alert(), nullptr);
    }
    // A disconnect of a computer no longer listed names no one.
    AccountScreen screen;
    screen.change([](State& s) {
        s.confirmation = Confirmation{Confirmation::Disconnect{"GONE"}};
    });
    ASSERT_NE(screen.view->alert(), nullptr);
    EXPECT_EQ(screen.view->alert()->text(), QStringLiteral("Disconnect ?"));
}

namespace {

struct FooterScreen : Screen<AppFeature::State, AppFeature::Action> {
    std::unique_ptr<AccountFooter> footer;
    explicit FooterScreen(bool withAccount) : Screen(AppFeature::State{}) {
        if (withAccount) {
            Account account;
            account.person = Person{kPerson, "ana maria souza", "ana@example.com", 0xFF2E7D66};
            state->account = account;
            state->accountStatus = AppFeature::AccountStatus::ready;
        }
        reducer = [](AppFeature::State& s, const AppFeature::Action& a) {
            if (std::holds_alternative<AppFeature::AccountMenuToggled>(a)) s.isAccountMenuOpen = !s.isAccountMenuOpen;
            if (std::holds_alternative<AppFeature::AccountTapped>(a)) s.isAccountMenuOpen = false;
        };
        footer = std::make_unique<AccountFooter>(RootSidebar::footer(store()));
        footer->resize(240, 54);
        footer->show();
    }
};

}  // namespace

TEST(AccountViews, TheFooterShowsOnlyWithAnAccountAndMarksAnEndedSession) {
    FooterScreen none(false);
    EXPECT_FALSE(find(none.footer.get(), "accountFooter")->isVisible());
    EXPECT_EQ(none.footer->sizeHint().height(), 0);

    FooterScreen screen(true);
    ASSERT_TRUE(find(screen.footer.get(), "accountFooter")->isVisible());
    auto* avatar = dynamic_cast<AccountAvatar*>(screen.footer->findChild<QWidget*>("accountFooterAvatar"));
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->initials(), QStringLiteral("AM"));
    EXPECT_FALSE(avatar->showsSessionEnded());
    screen.change([](AppFeature::State& s) { s.accountStatus = AppFeature::AccountStatus::sessionEnded; });
    EXPECT_TRUE(avatar->showsSessionEnded());

    QTest::mouseClick(find<QAbstractButton>(screen.footer.get(), "accountFooter"), Qt::LeftButton);
    ASSERT_NE(screen.footer->menu(), nullptr);
    QWidget* menu = screen.footer->menu();
    EXPECT_EQ(find<QLabel>(menu, "accountMenuName")->text(), QStringLiteral("ana maria souza"));
    EXPECT_EQ(find<QLabel>(menu, "accountMenuEmail")->text(), QStringLiteral("ana@example.com"));
    screen.sent.clear();
    QTest::mouseClick(find<QAbstractButton>(menu, "accountMenuPermissions"), Qt::LeftButton);
    QTest::mouseClick(find<QAbstractButton>(menu, "accountMenuSignOut"), Qt::LeftButton);
    QTest::mouseClick(find<QAbstractButton>(menu, "accountMenuAccount"), Qt::LeftButton);
    ASSERT_EQ(screen.sent.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<AppFeature::PermissionsTapped>(screen.sent[0]));
    EXPECT_TRUE(std::holds_alternative<AppFeature::SignOutTapped>(screen.sent[1]));
    EXPECT_TRUE(std::holds_alternative<AppFeature::AccountTapped>(screen.sent[2]));
    QApplication::processEvents();
    EXPECT_EQ(screen.footer->menu(), nullptr);  // the root closed it: nothing more is sent
    EXPECT_EQ(screen.sent.size(), 3u);

    // Dismissed by the system while the root holds it open: one toggle.
    QTest::mouseClick(find<QAbstractButton>(screen.footer.get(), "accountFooter"), Qt::LeftButton);
    ASSERT_NE(screen.footer->menu(), nullptr);
    screen.sent.clear();
    screen.footer->menu()->close();
    QApplication::processEvents();
    EXPECT_EQ(screen.count<AppFeature::AccountMenuToggled>(), 1u);
    EXPECT_FALSE(screen.state->isAccountMenuOpen);
}

TEST(AccountViews, ThePageAndTheMenuTakeTheirTextsFromTheApplicationsTables) {
    const MarkingTranslator marks;
    AccountScreen screen;
    EXPECT_EQ(find<QAbstractButton>(screen.view.get(), "accountSignOut")->text(),
              MarkingTranslator::marked("Sign out of the account"));
    EXPECT_EQ(find<QLineEdit>(screen.view.get(), "accountNameField")->placeholderText(),
              MarkingTranslator::marked("Your name"));
    AccountMenu menu(screen.state->person, [] {}, [] {}, [] {});
    EXPECT_EQ(find<QAbstractButton>(&menu, "accountMenuSignOut")->accessibleName(), MarkingTranslator::marked("Sign out"));
}

// The computer rows and the account menu are ruled by hairlines in the theme's colour, light and dark.
TEST(AccountViews, SeparatorsAreThemedHairlines) {
    AccountScreen screen;
    QApplication::processEvents();
    EXPECT_GE(rules::expectThemedRules(screen.view.get()), 2);  // one under each computer

    FooterScreen footer(true);
    QTest::mouseClick(find<QAbstractButton>(footer.footer.get(), "accountFooter"), Qt::LeftButton);
    ASSERT_NE(footer.footer->menu(), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(rules::expectThemedRules(footer.footer->menu()), 1);
}

// A computer whose model is unknown reads as its state alone, without a separator in front.
TEST(AccountViews, AComputerWithoutAModel) {
    struct Row {
        const char* model;
        bool current;
        const char* shown;
    };
    const Row rows[] = {
        {"", true, "in use now"},
        {"", false, "used 3 hours ago"},
        {"  ", true, "in use now"},
        {"Desktop", false, "Desktop · used 3 hours ago"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shown);
        const ComputerSession computer{"C", "Studio", row.model, kNow - 3 * 3600, row.current};
        EXPECT_EQ(AccountView::computerDetail(computer, kNow, feature::Locale{"en_US"}),
                  QString::fromUtf8(row.shown));
    }
}

// A render for another part of the page leaves the computers' rows as they are, with the keyboard on a row's
// button; a change of the computers makes them again.
TEST(AccountViews, ARenderForAnotherPartKeepsTheComputersRowsAndTheKeyboard) {
    AccountScreen screen;
    QWidget* v = screen.view.get();
    ASSERT_TRUE(clickInto(find<QLineEdit>(v, "accountNameField")));
    const QString disconnect = QStringLiteral("accountDisconnect.OTHER");
    for (int i = 0;
         i < 30 && QApplication::focusWidget() && QApplication::focusWidget()->objectName() != disconnect;
         ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused && focused->objectName() == disconnect);

    screen.change([](State& s) { s.name = "Ana S."; });
    screen.change([](State& s) { s.showsMarker = !s.showsMarker; });
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), focused);

    screen.change([](State& s) { s.computers.remove("OTHER"); });
    QCoreApplication::processEvents();
    EXPECT_EQ(v->findChild<QWidget*>("accountComputerRow.OTHER"), nullptr);
}

// The computer whose button has the keyboard is disconnected: the keyboard goes to the page's next control
// that stays in place (no other row has a button here), not to a field elsewhere.
TEST(AccountViews, TheKeyboardOnARowThatGoesStaysOnThePage) {
    AccountScreen screen;
    QWidget* v = screen.view.get();
    ASSERT_TRUE(clickInto(find<QLineEdit>(v, "accountNameField")));
    const QString disconnect = QStringLiteral("accountDisconnect.OTHER");
    for (int i = 0;
         i < 30 && QApplication::focusWidget() && QApplication::focusWidget()->objectName() != disconnect;
         ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(QApplication::focusWidget() && QApplication::focusWidget()->objectName() == disconnect);

    screen.change([](State& s) { s.computers.remove("OTHER"); });
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000));
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("accountSignOut"));
}
