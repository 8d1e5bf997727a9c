#include "Sidebar/AccountFooter.hpp"

#include "Base/Texts.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/Elision.hpp"
#include "Design/FocusRing.hpp"
#include "Design/Hairline.hpp"
#include "Design/PopupPlacement.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeBinding.hpp"
#include "Design/ThemeLabel.hpp"

#include <feature/qt/view_binding.hpp>

#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// A plain button whose whole rectangle is the hit area; its children only draw.
class RowButton : public QAbstractButton {
  public:
    explicit RowButton(QWidget* parent = nullptr) : QAbstractButton(parent) {
        setFocusPolicy(Qt::TabFocus);
        FocusRing::setShape(this, 8);
    }
    bool highlighted = false;

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!highlighted) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(shape, Theme::wash.color());
    }
    QSize sizeHint() const override { return {200, 44}; }
};

QAbstractButton* entry(const QString& title, AccessibilityID id, std::function<void()> run, QWidget* parent) {
    auto* button = new RowButton(parent);
    Accessibility::apply(button, id, title);
    button->setMinimumHeight(32);
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(10, 0, 10, 0);
    auto* label = new ThemeLabel(title, Theme::systemFont(13), Theme::ink, button);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(label);
    layout->addStretch();
    QObject::connect(button, &QAbstractButton::clicked, button, [run = std::move(run)] { run(); });
    return button;
}

}  // namespace

AccountAvatar::AccountAvatar(Person person, qreal size, bool showsSessionEnded, QWidget* parent)
    : QWidget(parent), person_(std::move(person)), size_(size), showsSessionEnded_(showsSessionEnded) {
    // Room for the mark past the corner.
    setFixedSize(static_cast<int>(size_) + 3, static_cast<int>(size_) + 3);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName({});
}

void AccountAvatar::setPerson(const Person& person, bool showsSessionEnded) {
    if (person == person_ && showsSessionEnded == showsSessionEnded_) return;
    person_ = person;
    showsSessionEnded_ = showsSessionEnded;
    update();
}

QString AccountAvatar::initials() const {
    return QString::fromStdString(initialsOf(person_.name));
}

void AccountAvatar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(0, 0, size_, size_);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::colorFromRGB(person_.color));
    painter.drawEllipse(circle);
    QFont font = Theme::systemFont(static_cast<int>(size_ * 0.42), QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(circle, Qt::AlignCenter, initials());
    if (!showsSessionEnded_) return;
    const QRectF mark(size_ - 9 + 2, size_ - 9 + 2, 9, 9);
    painter.setPen(QPen(Theme::sidebar.color(), 2));
    painter.setBrush(Theme::gold.color());
    painter.drawEllipse(mark);
}

AccountMenu::AccountMenu(const Person& person, std::function<void()> account, std::function<void()> permissions,
                         std::function<void()> signOut, QWidget* parent)
    : QWidget(parent) {
    setFixedWidth(240);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(2);
    auto* header = new QWidget(this);
    auto* lines = new QVBoxLayout(header);
    lines->setContentsMargins(10, 6, 10, 6);
    lines->setSpacing(2);
    auto* name = new ThemeLabel(QString::fromStdString(person.name), Theme::systemFont(14, QFont::Medium), Theme::ink,
                                header);
    name->setWordWrap(true);
    Accessibility::apply(name, AccessibilityID::accountMenuName);
    auto* email = new ThemeLabel(QString::fromStdString(person.email), Theme::systemFont(12), Theme::inkSecondary,
                                 header);
    email->setWordWrap(true);
    Accessibility::apply(email, AccessibilityID::accountMenuEmail);
    lines->addWidget(name);
    lines->addWidget(email);
    layout->addWidget(header);
    auto* divider = new Hairline(this);
    divider->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(divider);
    layout->addWidget(entry(Texts::tr("Account"), AccessibilityID::accountMenuAccount, std::move(account), this));
    layout->addWidget(
        entry(Texts::tr("Computer permissions"), AccessibilityID::accountMenuPermissions, std::move(permissions), this));
    layout->addWidget(entry(Texts::tr("Sign out"), AccessibilityID::accountMenuSignOut, std::move(signOut), this));
}

AccountFooter::AccountFooter(Root root, QWidget* parent) : QWidget(parent), root_(std::move(root)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    body_ = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(0, 0, 0, 10);
    outer->addWidget(body_);
    auto* button = new RowButton(body_);
    button_ = button;
    button_->setFixedHeight(44);
    Accessibility::apply(button_, AccessibilityID::accountFooter);
    auto* row = new QHBoxLayout(button_);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(10);
    avatar_ = new AccountAvatar({}, 26, false, button_);
    avatar_->setObjectName(QStringLiteral("accountFooterAvatar"));
    row->addWidget(avatar_);
    name_ = new ThemeLabel({}, Theme::systemFont(14, QFont::Medium), Theme::ink, button_);
    name_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(name_, 1);
    // One line cut to the width the row gives it, again whenever that changes.
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    name_->installEventFilter(this);
    bodyLayout->addWidget(button_);
    connect(button_, &QAbstractButton::clicked, this, [this] { root_.toggleMenu(); });

    feature::qt::bindSlice(this, root_.observe, [this] { render(); });
}

void AccountFooter::render() {
    const std::optional<AccountFooterSlice> slice = root_.data();
    if (!slice) return;
    // Without an account the footer is nothing, its padding included.
    body_->setVisible(slice->person.has_value());
    if (!slice->person) {
        closeMenu();
        return;
    }
    const Person& person = *slice->person;
    avatar_->setPerson(person, slice->sessionEnded);
    fullName_ = QString::fromStdString(person.name);
    showName();
    button_->setAccessibleName(fullName_);
    static_cast<RowButton*>(button_)->highlighted = slice->menuOpen;
    button_->update();
    if (slice->menuOpen && !menu_) openMenu(person);
    if (!slice->menuOpen) closeMenu();
}

void AccountFooter::openMenu(const Person& person) {
    auto* popup = new QWidget(this, Qt::Popup | Qt::FramelessWindowHint);
    popup->setObjectName(QStringLiteral("accountMenu"));
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setAutoFillBackground(true);
    ThemeBinding::color(popup, QPalette::Window, Theme::surface);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AccountMenu(person, root_.account, root_.permissions, root_.signOut, popup));
    popup->adjustSize();
    PopupPlacement::place(popup, button_, {PopupPlacement::Side::above});
    popup->installEventFilter(this);
    menu_ = popup;
    popup->show();
}

void AccountFooter::closeMenu() {
    if (!menu_) return;
    closing_ = true;
    QWidget* popup = menu_;
    menu_ = nullptr;
    popup->close();
    closing_ = false;
}

void AccountFooter::showName() {
    name_->setText(Elision::elided(name_->fontMetrics(), fullName_, name_->width()));
}

bool AccountFooter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == name_ && event->type() == QEvent::Resize) showName();
    // The system closed the menu (a click outside, Escape): the root still holds it open, so it is told.
    if (watched == menu_ && event->type() == QEvent::Hide && !closing_) {
        menu_ = nullptr;
        if (const std::optional<AccountFooterSlice> slice = root_.data(); slice && slice->menuOpen)
            root_.toggleMenu();
    }
    return QWidget::eventFilter(watched, event);
}
