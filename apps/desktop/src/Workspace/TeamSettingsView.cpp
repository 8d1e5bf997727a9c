#include "Workspace/TeamSettingsView.hpp"

#include "Base/Texts.hpp"
#include "Base/ZoneNotice.hpp"
#include "Design/BesideOrBelow.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/BackButton.hpp"
#include "Design/BackKeys.hpp"
#include "Design/ButtonStyle.hpp"
#include "Design/DestructiveBlock.hpp"
#include "Design/Elision.hpp"
#include "Design/Hairline.hpp"
#include "Design/Icons.hpp"
#include "Design/KeptKeyboard.hpp"
#include "Design/PageBar.hpp"
#include "Design/PageColumn.hpp"
#include "Design/PageField.hpp"
#include "Design/PlainText.hpp"
#include "Design/Retire.hpp"
#include "Design/StyledButton.hpp"
#include "Design/Switch.hpp"
#include "Design/TextWidth.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeLabel.hpp"
#include "Shared/DueTexts.hpp"
#include "Workspace/InvitationView.hpp"
#include "Workspace/NameColorView.hpp"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The people column beside the team's when there is room for its names; when there is not, both columns
// take the page's width, the people below.
class ColumnsFit : public QObject {
  public:
    ColumnsFit(QWidget* content, QBoxLayout* columns, QWidget* left, QWidget* right)
        : QObject(content), columns_(columns), left_(left), right_(right) {
        content->installEventFilter(this);
        place(true);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            const bool beside = static_cast<QWidget*>(watched)->width() >= kLeft + kGap + kPeople;
            if (beside != (columns_->direction() == QBoxLayout::LeftToRight)) place(beside);
        }
        return false;
    }

  private:
    static constexpr int kLeft = 300, kGap = 48, kPeople = 300;

    void place(bool beside) {
        columns_->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        columns_->setSpacing(beside ? kGap : 36);
        if (beside) {
            left_->setFixedWidth(kLeft);
        } else {
            left_->setMinimumWidth(0);
            left_->setMaximumWidth(QWIDGETSIZE_MAX);
        }
        columns_->setAlignment(left_, beside ? Qt::AlignTop : Qt::Alignment());
        columns_->setAlignment(right_, beside ? Qt::AlignTop : Qt::Alignment());
    }

    QBoxLayout* columns_;
    QWidget* left_;
    QWidget* right_;
};

using Feature = TeamSettingsFeature;
using PeopleCall = Feature::PeopleCall;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// The link's text on the field fill with a hairline outline, like the page's text fields.
class LinkField : public ThemeLabel {
  public:
    explicit LinkField(QWidget* parent) : ThemeLabel({}, Theme::systemFont(13), Theme::inkSecondary, parent) {}

  protected:
    void paintEvent(QPaintEvent* event) override {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(Theme::rule.color(), 1));
            painter.setBrush(Theme::wash.color());
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        }
        ThemeLabel::paintEvent(event);
    }
};

// A circle of the colour with the initials in white; hidden from accessibility.
class Avatar : public QWidget {
  public:
    Avatar(QString initials, std::uint32_t color, int size, QWidget* parent)
        : QWidget(parent), initials_(std::move(initials)), color_(color), size_(size) {
        setFixedSize(size, size);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::colorFromRGB(color_));
        painter.drawEllipse(QRectF(0, 0, size_, size_));
        painter.setPen(Qt::white);
        painter.setFont(Theme::systemFont(static_cast<int>(0.37 * size_), QFont::DemiBold));
        painter.drawText(rect(), Qt::AlignCenter, initials_);
    }

  private:
    QString initials_;
    std::uint32_t color_;
    int size_;
};

// The envelope of a pending row in a ringed circle the size of an avatar.
class Envelope : public QWidget {
  public:
    explicit Envelope(QWidget* parent) : QWidget(parent) { setFixedSize(30, 30); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Theme::rule.color(), 1.5));
        painter.drawEllipse(QRectF(0.75, 0.75, 28.5, 28.5));
        painter.setPen(QPen(Theme::inkSecondary.color(), 1.2));
        const QRectF body(9, 10.5, 12, 9);
        painter.drawRect(body);
        painter.drawPolyline(QPolygonF{body.topLeft(), QPointF(15, 15.5), body.topRight()});
    }
};

QWidget* column(QWidget* parent, int spacing, QVBoxLayout*& layout) {
    auto* box = new QWidget(parent);
    layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return box;
}

ThemeLabel* small(const QString& text, const Theme::ThemeColor& color, QWidget* parent) {
    auto* label = new ThemeLabel(text, Theme::systemFont(12), color, parent);
    label->setWordWrap(true);
    return label;
}

QWidget* bottomRule(QWidget* parent) {
    return new Hairline(parent);
}

// A borderless pull-down menu: its label, 6 points, then a chevron, at the trailing edge of a frame 72 points
// wide or of its content's width when that is wider.
class MenuButton : public QToolButton {
  public:
    MenuButton(const QString& label, QWidget* parent) : QToolButton(parent) {
        setText(label);
        setAutoRaise(true);
        setPopupMode(QToolButton::InstantPopup);
        setFont(Theme::systemFont(13));
        setMenu(new QMenu(this));
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override {
        return {std::max(kFrame, contentWidth()), std::max(24, QFontMetrics(font()).height() + 8)};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isEnabled() ? 1.0 : 0.4);
        const QColor ink = Theme::ink.color();
        const int label = TextWidth::of(font(), text());
        const int x = width() - contentWidth();
        painter.setPen(ink);
        painter.setFont(font());
        painter.drawText(QRect(x, 0, label, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         text());
        Icons::paint(painter, QRectF(x + label + kGap, height() / 2.0 - kChevron / 2.0, kChevron, kChevron),
                     QStringLiteral("chevron.down"), ink);
    }

  private:
    static constexpr int kFrame = 72;
    static constexpr int kGap = 6;
    static constexpr int kChevron = 8;
    int contentWidth() const { return TextWidth::of(font(), text()) + kGap + kChevron; }
};

QToolButton* menuButton(const QString& label, QWidget* parent) {
    return new MenuButton(label, parent);
}

}  // namespace

TeamSettingsView::TeamSettingsView(Store store, feature::Calendar calendar, feature::Locale locale, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), calendar_(std::move(calendar)), locale_(std::move(locale)) {
    setObjectName(QStringLiteral("TeamSettingsView"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* bar = new PageBar(this);
    BackButton* back = bar->addBack([this] { send(Feature::BackTapped{}); });
    Accessibility::apply(back, AccessibilityID::teamSettingsBack, Texts::tr("Back"));
    BackKeys::install(this, Qt::WindowShortcut, [this] { send(Feature::BackTapped{}); });
    page->addWidget(bar);

    QWidget* content = addPageColumn(page, this, {48, 28, 48, 32}, 980 - 96);
    auto* columns = new QBoxLayout(QBoxLayout::LeftToRight, content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(48);

    QVBoxLayout* left = nullptr;
    auto* leftColumn = column(content, 28, left);
    columns->addWidget(leftColumn, 0);
    QVBoxLayout* right = nullptr;
    auto* rightColumn = column(content, 14, right);
    columns->addWidget(rightColumn, 1);
    new ColumnsFit(content, columns, leftColumn, rightColumn);

    // Identity.
    QVBoxLayout* l = nullptr;
    left->addWidget(column(leftColumn, 6, l));
    l->addWidget(ThemeLabel::eyebrow(Texts::tr("Team"), Theme::inkSecondary, leftColumn));
    title_ = new ThemeLabel({}, Theme::titleFont(), Theme::ink, leftColumn);
    title_->setWordWrap(true);
    l->addWidget(title_);
    counts_ = new ThemeLabel({}, Theme::systemFont(13), Theme::inkSecondary, leftColumn);
    counts_->setObjectName(QStringLiteral("teamSettingsCounts"));
    l->addWidget(counts_);

    // Name and colour.
    left->addWidget(column(leftColumn, 10, l));
    l->addWidget(ThemeLabel::eyebrow(Texts::tr("Name and color"), Theme::inkSecondary, leftColumn));
    name_ = new PageField(leftColumn);
    name_->setPlaceholderText(Texts::tr("Team name"));
    Accessibility::apply(name_, AccessibilityID::teamSettingsName, Texts::tr("Team name"));
    connect(name_, &QLineEdit::textEdited, this,
            [this](const QString& text) { send(Feature::Binding{Feature::Binding::SetName{text.toStdString()}}); });
    connect(name_, &QLineEdit::editingFinished, this, [this] { send(Feature::NameSubmitted{}); });
    l->addWidget(name_);
    swatches_ = new SwatchPicker([this](std::uint32_t color) { send(Feature::ColorPicked{color}); }, leftColumn);
    l->addWidget(swatches_);
    memberNote_ = small(Texts::tr("Only the owner changes the name and color."), Theme::inkSecondary, leftColumn);
    l->addWidget(memberNote_);

    // The invitation link.
    linkBlock_ = column(leftColumn, 10, l);
    left->addWidget(linkBlock_);
    auto* linkHeader = new QHBoxLayout;
    linkHeader->addWidget(ThemeLabel::eyebrow(Texts::tr("Invite link"), Theme::inkSecondary, linkBlock_));
    linkHeader->addStretch();
    linkToggle_ = new Switch(linkBlock_);
    linkToggle_->setFocusPolicy(Qt::TabFocus);
    Accessibility::apply(linkToggle_, AccessibilityID::teamSettingsLinkToggle, Texts::tr("Invite link"));
    connect(linkToggle_, &QCheckBox::clicked, this, [this](bool on) { send(Feature::LinkToggled{on}); });
    linkHeader->addWidget(linkToggle_);
    l->addLayout(linkHeader);
    QVBoxLayout* linkLayout = nullptr;
    linkRows_ = column(linkBlock_, 10, linkLayout);
    l->addWidget(linkRows_);
    auto* linkRow = new QHBoxLayout;
    linkRow->setSpacing(8);
    link_ = new LinkField(linkRows_);
    Accessibility::apply(link_, AccessibilityID::teamSettingsLink);
    link_->setMinimumHeight(36);
    link_->setContentsMargins(10, 0, 10, 0);
    link_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    linkRow->addWidget(link_, 1);
    auto* copy = new StyledButton(Texts::tr("Copy"), ButtonStyle::outlinedStyle(), AccessibilityID::teamSettingsLinkCopy,
                                  linkRows_);
    connect(copy, &StyledButton::clicked, this, [this] { send(Feature::CopyLinkTapped{}); });
    linkRow->addWidget(copy);
    linkLayout->addLayout(linkRow);
    auto* hint = small(Texts::tr("Whoever opens the link joins as a member. A new link turns off the current one."),
                       Theme::inkSecondary, linkRows_);
    rotate_ = new StyledButton(Texts::tr("Generate a new link"), ButtonStyle::quietStyle(Theme::accent),
                               AccessibilityID::teamSettingsLinkRotate, linkRows_);
    connect(rotate_, &StyledButton::clicked, this, [this] { send(Feature::RotateLinkTapped{}); });
    // The note keeps at least half the row; a longer translation of the button goes under it.
    linkLayout->addLayout(new BesideOrBelow(hint, rotate_, 4));

    // Leaving and deleting.
    left->addWidget(column(leftColumn, 8, l));
    l->addWidget(bottomRule(leftColumn));
    QVBoxLayout* group = nullptr;
    auto* groupBox = column(leftColumn, 28, group);
    group->setContentsMargins(0, 12, 0, 0);
    l->addWidget(groupBox);
    QVBoxLayout* leaveLayout = nullptr;
    group->addWidget(column(groupBox, 8, leaveLayout));
    leave_ = new StyledButton(Texts::tr("Leave team"), ButtonStyle::outlinedStyle(), AccessibilityID::teamSettingsLeave,
                              groupBox);
    connect(leave_, &StyledButton::clicked, this, [this] { send(Feature::LeaveTapped{}); });
    auto* leaveRow = new QHBoxLayout;
    leaveRow->addWidget(leave_);
    leaveRow->addStretch();
    leaveLayout->addLayout(leaveRow);
    error_ = small({}, Theme::danger, groupBox);
    error_->setObjectName(QStringLiteral("teamSettingsError"));
    leaveLayout->addWidget(error_);
    leaveBlocked_ = small(Texts::tr("You're the only owner. Hand ownership to someone or delete the team."), Theme::danger,
                          groupBox);
    leaveBlocked_->setObjectName(QStringLiteral("teamSettingsLeaveBlocked"));
    leaveLayout->addWidget(leaveBlocked_);
    auto* deleteButton = new StyledButton(Texts::tr("Delete team"), ButtonStyle::destructiveStyle(),
                                          AccessibilityID::teamSettingsDelete);
    connect(deleteButton, &StyledButton::clicked, this, [this] { send(Feature::DeleteTapped{}); });
    deleteBlock_ = new DestructiveBlock(Texts::tr("Deletes the team, its folders and their notes for everyone. Notes without "
                                           "a folder go to each person's Personal."),
                                        deleteButton, groupBox);
    group->addWidget(deleteBlock_);
    QVBoxLayout* confirmLayout = nullptr;
    deleteConfirm_ = column(groupBox, 10, confirmLayout);
    deleteQuestion_ = small({}, Theme::inkSecondary, deleteConfirm_);
    confirmLayout->addWidget(deleteQuestion_);
    auto* confirmRow = new QHBoxLayout;
    confirmRow->setSpacing(16);
    deleteConfirmButton_ = new StyledButton(Texts::tr("Delete team"), ButtonStyle::destructiveStyle(),
                                            AccessibilityID::teamSettingsDeleteConfirm, deleteConfirm_);
    connect(deleteConfirmButton_, &StyledButton::clicked, this, [this] { send(Feature::DeleteConfirmed{}); });
    auto* cancel = new StyledButton(Texts::tr("Cancel"), ButtonStyle::quietStyle(Theme::inkSecondary), deleteConfirm_);
    cancel->setObjectName(QStringLiteral("teamSettingsDeleteCancel"));
    connect(cancel, &StyledButton::clicked, this, [this] { send(Feature::DeleteCancelled{}); });
    confirmRow->addWidget(deleteConfirmButton_);
    confirmRow->addWidget(cancel);
    confirmRow->addStretch();
    confirmLayout->addLayout(confirmRow);
    group->addWidget(deleteConfirm_);
    left->addStretch();

    // People.
    right->addWidget(ThemeLabel::eyebrow(Texts::tr("People"), Theme::inkSecondary, rightColumn));
    QVBoxLayout* inviteLayout = nullptr;
    inviteControls_ = column(rightColumn, 8, inviteLayout);
    auto* inviteRow = new QHBoxLayout;
    inviteRow->setSpacing(8);
    inviteField_ = new PageField(inviteControls_);
    //: Example addresses in the invitation field: keep the form; the names may be local ones.
    inviteField_->setPlaceholderText(Texts::tr("ana@example.com, bia@example.com"));
    Accessibility::apply(inviteField_, AccessibilityID::teamSettingsInviteField);
    connect(inviteField_, &QLineEdit::textEdited, this, [this](const QString& text) {
        send(Feature::Binding{Feature::Binding::SetInviteEmails{text.toStdString()}});
    });
    connect(inviteField_, &QLineEdit::returnPressed, this, [this] { send(Feature::InviteTapped{}); });
    inviteRow->addWidget(inviteField_, 1);
    invite_ = new StyledButton(Texts::tr("Invite"), ButtonStyle::filledStyle(), AccessibilityID::teamSettingsInvite,
                               inviteControls_);
    connect(invite_, &StyledButton::clicked, this, [this] { send(Feature::InviteTapped{}); });
    inviteRow->addWidget(invite_);
    inviteLayout->addLayout(inviteRow);
    inviteLayout->addWidget(small(Texts::tr("Type one or more emails, separated by commas."), Theme::inkSecondary,
                                  inviteControls_));
    right->addWidget(inviteControls_);
    peopleNote_ = small(Texts::tr("Only the owner invites and changes roles."), Theme::inkSecondary, rightColumn);
    right->addWidget(peopleNote_);
    peopleError_ = small({}, Theme::danger, rightColumn);
    Accessibility::apply(peopleError_, AccessibilityID::teamSettingsPeopleError);
    right->addWidget(peopleError_);
    auto* list = new QWidget(rightColumn);
    rows_ = new QVBoxLayout(list);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    right->addWidget(list);
    right->addStretch();

    feature::qt::bind(this, store_, [this](feature::qt::Reader<Feature::State>& read) { render(read); });
    // The pending invitations' days, read again in a new zone; the rows stay, and with them the keyboard.
    ZoneNotice::follow(this, [this] {
        for (const auto& [label, expiresAt] : untilLabels_)
            if (label) label->setText(untilText(expiresAt));
    });
}

QString TeamSettingsView::untilText(feature::Date expiresAt) const {
    return qs(
        Texts::fill("Pending · until %@",
                    {InvitationView::abbreviatedDateText(expiresAt, calendar_, locale_).toStdString()}));
}

void TeamSettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (appeared_) return;
    appeared_ = true;
    send(Feature::Task{});
}

void TeamSettingsView::render(feature::qt::Reader<Feature::State>& read) {
    const Feature::State& state = *store_.state();
    const Team& team = read(&Feature::State::team);
    const bool owner = team.myRole == Role::owner;
    title_->setText(qs(team.name));
    counts_->setText(
        qs(Texts::localized("%n people", nullptr, static_cast<int>(team.members.size())) + " · " +
           Texts::localized("%n folders", nullptr, static_cast<int>(read(&Feature::State::folderCount)))));
    if (const QString name = qs(read(&Feature::State::name)); name_->text() != name) name_->setText(name);
    name_->setEnabled(owner);
    swatches_->setVisible(owner);
    swatches_->setSelected(read(&Feature::State::color));
    const bool working = read(&Feature::State::isWorking);
    swatches_->setEnabled(!working);
    memberNote_->setVisible(!owner);

    const auto& link = read(&Feature::State::link);
    const auto& calls = read(&Feature::State::peopleCalls);
    const bool linkBusy = calls.count(PeopleCall::link()) > 0;
    const bool linkOn = link && link->enabled;
    linkBlock_->setVisible(owner);
    linkToggle_->setChecked(linkOn);
    linkToggle_->setEnabled(!linkBusy);
    linkRows_->setVisible(linkOn);
    if (link) {
        link_->setText(Elision::elided(link_->fontMetrics(), qs(link->url), std::max(80, link_->width() - 20), Qt::ElideMiddle));
        link_->setToolTip(PlainText::toolTip(qs(link->url)));
    }
    rotate_->setEnabled(!linkBusy);

    leave_->setEnabled(!working);
    const auto& error = read(&Feature::State::error);
    error_->setVisible(error.has_value());
    error_->setText(error ? qs(*error) : QString());
    leaveBlocked_->setVisible(read(&Feature::State::leaveBlocked));
    const bool confirming = read(&Feature::State::isConfirmingDelete);
    deleteBlock_->setVisible(owner && !confirming);
    deleteConfirm_->setVisible(owner && confirming);
    deleteQuestion_->setText(
        qs(Texts::fill("Delete the %@ team? Its folders and their notes are deleted. Each "
                       "person's notes without a folder go to their Personal.",
                       {team.name})));
    deleteConfirmButton_->setEnabled(!working);

    inviteControls_->setVisible(owner);
    peopleNote_->setVisible(!owner);
    const std::string& emails = read(&Feature::State::inviteEmails);
    if (const QString typed = qs(emails); inviteField_->text() != typed) inviteField_->setText(typed);
    const bool blank = emails.find_first_not_of(" \t") == std::string::npos;
    invite_->setEnabled(!blank && !calls.count(PeopleCall::invite()));
    const auto& peopleError = read(&Feature::State::peopleError);
    peopleError_->setVisible(peopleError.has_value());
    peopleError_->setText(peopleError ? qs(*peopleError) : QString());
    PeopleShown people{team.members, team.pending, team.myRole, calls};
    if (peopleShown_ != people) {
        peopleShown_ = std::move(people);
        renderPeople(state);
    }
}

void TeamSettingsView::renderPeople(const Feature::State& state) {
    // A row's button may be the one being clicked; the keyboard on one stays among the people.
    KeptKeyboard keyboard(rows_, inviteField_);
    Design::retireItems(rows_);
    untilLabels_.clear();
    const Team& team = state.team;
    const bool owner = team.myRole == Role::owner;
    QWidget* list = rows_->parentWidget();
    for (const Member& member : team.members) {
        auto* row = new QWidget(list);
        row->setFixedHeight(52);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        layout->addWidget(new Avatar(qs(member.initials()), member.color, 30, row));
        auto* lines = new QVBoxLayout;
        lines->setSpacing(1);
        const std::string name = member.isMe ? Texts::fill("%@ (you)", {member.name}) : member.name;
        auto* nameLabel = new ThemeLabel(qs(name), Theme::systemFont(14, QFont::Medium), Theme::ink, row);
        auto* emailLabel = new ThemeLabel(qs(member.email), Theme::systemFont(12), Theme::inkSecondary, row);
        for (ThemeLabel* label : {nameLabel, emailLabel}) {
            label->setElided(true);
            lines->addWidget(label);
        }
        layout->addLayout(lines);
        layout->addStretch();
        const QString role = qs(roleTitle(member.role));
        if (owner) {
            QToolButton* menu = menuButton(role, row);
            Accessibility::apply(menu, QStringLiteral("teamSettingsRole.") + Accessibility::uuidText(member.id));
            menu->setEnabled(!state.peopleCalls.count(PeopleCall::member(member.id)));
            QMenu* entries = menu->menu();
            connect(entries->addAction(Texts::tr("Owner")), &QAction::triggered, this,
                    [this, id = member.id] { send(Feature::RoleChanged{id, Role::owner}); });
            connect(entries->addAction(Texts::tr("Member")), &QAction::triggered, this,
                    [this, id = member.id] { send(Feature::RoleChanged{id, Role::member}); });
            if (!member.isMe) {
                entries->addSeparator();
                QAction* remove = entries->addAction(Texts::tr("Remove from team"));
                remove->setObjectName(QStringLiteral("teamSettingsRemove"));
                connect(remove, &QAction::triggered, this, [this, id = member.id] { send(Feature::RemoveTapped{id}); });
            }
            layout->addWidget(menu);
        } else {
            auto* text = new ThemeLabel(role, Theme::systemFont(13), Theme::inkSecondary, row);
            text->setMinimumWidth(72);
            text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            layout->addWidget(text);
        }
        rows_->addWidget(row);
        rows_->addWidget(bottomRule(list));
    }
    if (!owner) return;
    for (const PendingInvite& invite : team.pending) {
        auto* row = new QWidget(list);
        Accessibility::apply(row, QStringLiteral("teamSettingsPendingRow.") + qs(invite.id));
        row->setFixedHeight(52);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        layout->addWidget(new Envelope(row));
        auto* lines = new QVBoxLayout;
        lines->setSpacing(1);
        auto* email = new ThemeLabel(qs(invite.email), Theme::systemFont(14, QFont::Medium), Theme::ink, row);
        email->setElided(true);
        lines->addWidget(email);
        auto* until =
            new ThemeLabel(untilText(invite.expiresAt), Theme::systemFont(12), Theme::inkSecondary, row);
        untilLabels_.emplace_back(until, invite.expiresAt);
        until->setElided(true);
        lines->addWidget(until);
        layout->addLayout(lines);
        layout->addStretch();
        //: An invitation not answered yet.
        QToolButton* menu = menuButton(Texts::tr("Pending"), row);
        menu->setObjectName(QStringLiteral("teamSettingsPendingMenu.") + qs(invite.id));
        menu->setEnabled(!state.peopleCalls.count(PeopleCall::invitation(invite.id)));
        QAction* resend = menu->menu()->addAction(Texts::tr("Resend"));
        resend->setObjectName(QStringLiteral("teamSettingsResend.") + qs(invite.id));
        connect(resend, &QAction::triggered, this, [this, id = invite.id] { send(Feature::ResendTapped{id}); });
        QAction* cancel = menu->menu()->addAction(Texts::tr("Cancel invitation"));
        cancel->setObjectName(QStringLiteral("teamSettingsCancelInvite.") + qs(invite.id));
        connect(cancel, &QAction::triggered, this,
                [this, id = invite.id] { send(Feature::CancelInviteTapped{id}); });
        layout->addWidget(menu);
        rows_->addWidget(row);
        rows_->addWidget(bottomRule(list));
    }
}
