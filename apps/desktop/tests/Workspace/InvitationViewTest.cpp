// The invitation sheet's content offscreen: its texts, the two buttons and keys, the error and expiry lines.
#include "Workspace/InvitationView.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QShortcut>
#include <QTest>

#include <memory>
#include <vector>

namespace {

using Feature = InvitationFeature;

struct Sheet {
    std::shared_ptr<Feature::State> state;
    std::vector<Feature::Action> sent;
    std::vector<InvitationView::Store::Observer> observers;
    std::unique_ptr<InvitationView> view;

    explicit Sheet(Feature::State start) : state(std::make_shared<Feature::State>(std::move(start))) {
        view = std::make_unique<InvitationView>(
            InvitationView::Store([s = state] { return s.get(); }, [this](Feature::Action a) { sent.push_back(a); },
                                  [this](InvitationView::Store::Observer o) {
                                      observers.push_back(std::move(o));
                                      return feature::Observation{};
                                  }),
            feature::Calendar(), feature::Locale{"en_US"});
        view->show();
    }
    void change(const std::function<void(Feature::State&)>& edit) {
        const Feature::State before = *state;
        edit(*state);
        for (const auto& o : observers) o(&before, state.get());
    }
    QWidget* find(const char* id) const { return view->findChild<QWidget*>(QString::fromLatin1(id)); }
};

Feature::State state(std::optional<feature::Date> expires) {
    Invitation i;
    i.id = QUuid("{0b5e1c9a-2222-4a6e-9d8c-1f2e3d4c5b6a}");
    i.team.name = "Design";
    i.inviterName = "Bia";
    i.source = Invitation::Source::token("t");
    i.expiresAt = expires;
    return Feature::State(i, client_core::Session{"s", "d"});
}

}  // namespace

TEST(InvitationView, TextsButtonsAndTheErrorAndExpiryLines) {
    Sheet sheet(state(feature::Date{1'797'500'400}));  // 2026-12-17 UTC
    EXPECT_EQ(static_cast<QLabel*>(sheet.find("invitationTitle"))->text(),
              QStringLiteral("Bia invited you to the Design team"));
    EXPECT_FALSE(sheet.find("invitationError")->isVisible());
    EXPECT_EQ(static_cast<QLabel*>(sheet.find("invitationExpiry"))->text(),
              QStringLiteral("Invitation valid until Dec 17, 2026"));
    QTest::mouseClick(static_cast<QAbstractButton*>(sheet.find("invitationAccept")), Qt::LeftButton);
    QTest::mouseClick(static_cast<QAbstractButton*>(sheet.find("invitationDecline")), Qt::LeftButton);
    // The offscreen platform has no active window for key presses: the sheet's shortcuts are fired directly.
    for (QKeySequence key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Escape)}) {
        for (QShortcut* shortcut : sheet.view->findChildren<QShortcut*>()) {
            if (shortcut->key() == key) emit shortcut->activated();
        }
    }
    EXPECT_EQ(sheet.sent, (std::vector<Feature::Action>{Feature::AcceptTapped{}, Feature::DeclineTapped{},
                                                         Feature::AcceptTapped{}, Feature::DeclineTapped{}}));

    sheet.sent.clear();
    sheet.change([](Feature::State& s) {
        s.isWorking = true;
        s.error = "That didn't work. Try again.";
    });
    EXPECT_FALSE(sheet.find("invitationAccept")->isEnabled());
    EXPECT_FALSE(sheet.find("invitationDecline")->isEnabled());
    QTest::keyClick(sheet.view.get(), Qt::Key_Return);
    QTest::keyClick(sheet.view.get(), Qt::Key_Escape);
    EXPECT_TRUE(sheet.sent.empty());
    EXPECT_TRUE(sheet.find("invitationError")->isVisible());

    Sheet open(state(std::nullopt));
    EXPECT_FALSE(open.find("invitationExpiry")->isVisible());
}
