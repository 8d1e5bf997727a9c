#include "Workspace/InvitationView.hpp"

#include "Base/Texts.hpp"
#include "Base/ZoneNotice.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/ButtonStyle.hpp"
#include "Design/StyledButton.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeLabel.hpp"
#include "Shared/DueTexts.hpp"

#include <feature/qt/view_binding.hpp>

#include <unicode/datefmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QVBoxLayout>

#include <memory>

namespace {

// The inviter's initials on their colour, ringed in the surface colour, overlapped by the team's badge.
class AvatarPair : public QWidget {
  public:
    explicit AvatarPair(QWidget* parent) : QWidget(parent) {
        setFixedSize(2 * 56 - 10 + 4, 56 + 4);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void show(const Invitation& invitation) {
        inviter_ = QString::fromStdString(initialsOf(invitation.inviterName));
        inviterColor_ = invitation.inviterColor;
        const icu::UnicodeString name = icu::UnicodeString::fromUTF8(invitation.team.name);
        std::string first;
        if (name.length() > 0) {
            icu::UnicodeString letter(name, 0, name.moveIndex32(0, 1));
            letter.toUpper().toUTF8String(first);
        }
        team_ = QString::fromStdString(first);
        teamColor_ = invitation.team.color;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ring = Theme::page.color();
        const QRectF inviter(2, 2, 56, 56);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::colorFromRGB(inviterColor_));
        painter.drawEllipse(inviter);
        painter.setPen(QPen(ring, 4));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(inviter);
        painter.setPen(Qt::white);
        painter.setFont(Theme::systemFont(20, QFont::DemiBold));
        painter.drawText(inviter, Qt::AlignCenter, inviter_);

        const QRectF badge(2 + 56 - 10, 2, 56, 56);
        QPainterPath shape;
        shape.addRoundedRect(badge, 0.27 * 56, 0.27 * 56);
        painter.fillPath(shape, Theme::colorFromRGB(teamColor_));
        QPainterPath outline;
        outline.addRoundedRect(badge, 15, 15);
        painter.setPen(QPen(ring, 4));
        painter.drawPath(outline);
        painter.setPen(Qt::white);
        painter.setFont(Theme::systemFont(static_cast<int>(0.46 * 56), QFont::DemiBold));
        painter.drawText(badge, Qt::AlignCenter, team_);
    }

  private:
    QString inviter_;
    std::uint32_t inviterColor_ = 0;
    QString team_;
    std::uint32_t teamColor_ = 0;
};

}  // namespace

QString InvitationView::abbreviatedDateText(feature::Date date, const feature::Calendar& calendar,
                                            const feature::Locale& locale) {
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, icu::Locale(locale.identifier.c_str())));
    if (!format) return {};
    format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(calendar.timeZone())));
    icu::UnicodeString out;
    format->format(date.seconds * 1000.0, out);
    std::string text;
    out.toUTF8String(text);
    return QString::fromStdString(text);
}

InvitationView::InvitationView(Store store, feature::Calendar calendar, feature::Locale locale, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), calendar_(std::move(calendar)), locale_(std::move(locale)) {
    setObjectName(QStringLiteral("InvitationView"));
    setFixedWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(20);
    avatars_ = new AvatarPair(this);
    column->addWidget(avatars_, 0, Qt::AlignHCenter);

    auto* text = new QVBoxLayout;
    text->setSpacing(8);
    auto* title = new ThemeLabel({}, Theme::headingFont(), Theme::ink, this);
    // A name of one long word breaks rather than run past the sheet's edges.
    title->setBreaksLongWords(true);
    title_ = title;
    title_->setAlignment(Qt::AlignCenter);
    title_->setObjectName(QStringLiteral("invitationTitle"));
    text->addWidget(title_);
    auto* explanation = new ThemeLabel(Texts::tr("You'll see and edit the notes in the team's folders. Your notes stay yours "
                                          "until you put them in a folder."),
                                       Theme::systemFont(13), Theme::inkSecondary, this);
    explanation->setWordWrap(true);
    explanation->setAlignment(Qt::AlignCenter);
    text->addWidget(explanation);
    column->addLayout(text);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(6);
    accept_ = new StyledButton(Texts::tr("Join the team"), ButtonStyle::filledStyle(), AccessibilityID::invitationAccept, this);
    decline_ = new StyledButton(Texts::tr("Not now"), ButtonStyle::quietStyle(Theme::inkSecondary),
                                AccessibilityID::invitationDecline, this);
    accept_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    decline_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buttons->addWidget(accept_);
    buttons->addWidget(decline_);
    column->addLayout(buttons);
    const auto accept = [this] {
        if (accept_->isEnabled()) store_.send(InvitationFeature::AcceptTapped{});
    };
    const auto decline = [this] {
        if (decline_->isEnabled()) store_.send(InvitationFeature::DeclineTapped{});
    };
    connect(accept_, &StyledButton::clicked, this, accept);
    connect(decline_, &StyledButton::clicked, this, decline);
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, accept);
    }
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, decline);

    error_ = new ThemeLabel({}, Theme::systemFont(12), Theme::danger, this);
    error_->setWordWrap(true);
    error_->setAlignment(Qt::AlignCenter);
    Accessibility::apply(error_, AccessibilityID::invitationError);
    column->addWidget(error_);
    expiry_ = new ThemeLabel({}, Theme::systemFont(11), Theme::inkSecondary, this);
    expiry_->setAlignment(Qt::AlignCenter);
    expiry_->setObjectName(QStringLiteral("invitationExpiry"));
    column->addWidget(expiry_);

    feature::qt::bind(this, store_, [this](feature::qt::Reader<InvitationFeature::State>& read) {
        const Invitation& invitation = read(&InvitationFeature::State::invitation);
        static_cast<AvatarPair*>(avatars_)->show(invitation);
        title_->setText(QString::fromStdString(
            Texts::fill("%@ invited you to the %@ team", {invitation.inviterName, invitation.team.name})));
        const bool working = read(&InvitationFeature::State::isWorking);
        accept_->setEnabled(!working);
        decline_->setEnabled(!working);
        const auto& error = read(&InvitationFeature::State::error);
        error_->setVisible(error.has_value());
        error_->setText(error ? QString::fromStdString(*error) : QString());
        expiry_->setVisible(invitation.expiresAt.has_value());
        if (invitation.expiresAt) showExpiry(*invitation.expiresAt);
    });
    // The expiry's day, read again in a new zone.
    ZoneNotice::follow(this, [this] {
        const InvitationFeature::State* state = store_.state();
        if (state && state->invitation.expiresAt) showExpiry(*state->invitation.expiresAt);
    });
}

void InvitationView::showExpiry(feature::Date expiresAt) {
    expiry_->setText(QString::fromStdString(Texts::fill(
        "Invitation valid until %@", {abbreviatedDateText(expiresAt, calendar_, locale_).toStdString()})));
}

void InvitationView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::page.color());
}
