// The invitation sheet's content: the inviter's avatar over the team's badge, who invites the person to which
// team and what joining means, "Join the team" and "Not now", the last failure and the expiry date.
#pragma once

#include "Workspace/InvitationFeature.hpp"

#include <feature/date.hpp>
#include <feature/store.hpp>

#include <QWidget>

class QLabel;
class StyledButton;

class InvitationView : public QWidget {
  public:
    using Store = feature::ViewStore<InvitationFeature::State, InvitationFeature::Action>;
    explicit InvitationView(Store store, feature::Calendar calendar = feature::Calendar::current(),
                            feature::Locale locale = feature::Locale::current(), QWidget* parent = nullptr);

    // The date in the locale's abbreviated style, without a time, in the calendar's time zone.
    static QString abbreviatedDateText(feature::Date date, const feature::Calendar& calendar,
                                       const feature::Locale& locale);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void showExpiry(feature::Date expiresAt);
    Store store_;
    feature::Calendar calendar_;
    feature::Locale locale_;
    QWidget* avatars_;
    QLabel* title_;
    StyledButton* accept_;
    StyledButton* decline_;
    QLabel* error_;
    QLabel* expiry_;
};
