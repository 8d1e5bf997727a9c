#include "AlertBox.hpp"

#include "ButtonStyle.hpp"
#include "DialogCard.hpp"
#include "Elision.hpp"
#include "PlainText.hpp"
#include "StyledButton.hpp"
#include "Theme.hpp"
#include "ThemeBinding.hpp"
#include "ThemeLabel.hpp"
#include "TypingFocus.hpp"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

namespace {

constexpr int kMargin = 24;
// The texts' width, which the box would otherwise narrow to its buttons' row.
constexpr int kTextWidth = 300;

// A text naming something of any length (a title of a megabyte) shows its start and end, a few hundred
// characters in all: a path or a long name whole, a card a few lines high whatever it names.
QString shownPart(const QString& text) {
    constexpr qsizetype kLongest = 400;
    return Elision::bounded(text, (kLongest - 16) / 2.0, Qt::ElideMiddle);
}

}  // namespace

AlertBox::AlertBox(QWidget* parent) : QMessageBox(parent) {
    DialogCard::prepare(this);
    setIcon(QMessageBox::NoIcon);
    setTextFormat(Qt::PlainText);
    ThemeBinding::follow(this, [this] { styleTexts(); });
}

void AlertBox::setTexts(const QString& title, const QString& message) {
    PlainText::setMessage(*this, title, message);
    QLabel* theirTitle = boxLabel(title);
    showIn(title_, theirTitle, title, Theme::systemFont(15, QFont::DemiBold), true);
    showIn(message_, boxLabel(message, theirTitle), message, Theme::systemFont(13), false);
    styleTexts();
}

QLabel* AlertBox::boxLabel(const QString& shown, const QLabel* besides) const {
    if (shown.isEmpty()) return nullptr;
    for (QLabel* label : findChildren<QLabel*>())
        if (label != besides && label != title_ && label != message_ && label->text() == shown) return label;
    return nullptr;
}

void AlertBox::showIn(QPointer<ThemeLabel>& ours, QLabel* theirs, const QString& text, const QFont& font,
                      bool title) {
    auto* grid = qobject_cast<QGridLayout*>(layout());
    const int at = theirs && grid ? grid->indexOf(theirs) : -1;
    if (at < 0) {
        if (ours) ours->hide();
        return;
    }
    if (!ours) {
        ours = new ThemeLabel(text, font, title ? Theme::ink : Theme::inkSecondary, this);
        ours->setBreaksLongWords(true);
        ours->setMinimumWidth(kTextWidth);
        ours->setTextInteractionFlags(theirs->textInteractionFlags());
        int row = 0, column = 0, rows = 1, columns = 1;
        grid->getItemPosition(at, &row, &column, &rows, &columns);
        grid->addWidget(ours, row, column, rows, columns, theirs->alignment());
    }
    ours->setText(shownPart(text));
    ours->show();
    theirs->hide();
}

QAbstractButton* AlertBox::addConfirm(const QString& title, bool destructive, std::function<void()> pressed) {
    // Outlined like Cancel, the destructive one in the danger colour: only the default is filled.
    auto* button =
        new StyledButton(title, destructive ? ButtonStyle{ButtonStyle::Kind::outlined, Theme::danger}
                                            : ButtonStyle::outlinedStyle());
    // Connected before the box takes the button, whose press closes the box.
    if (pressed) connect(button, &QAbstractButton::clicked, this, std::move(pressed));
    addButton(button, destructive ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole);
    return button;
}

QAbstractButton* AlertBox::addCancel(const QString& title) {
    auto* button = new StyledButton(title, ButtonStyle::filledStyle());
    addButton(button, QMessageBox::RejectRole);
    setEscapeButton(button);
    cancel_ = button;
    return button;
}

void AlertBox::openOnItsOwn() {
    QWidget* host = parentWidget() ? parentWidget()->window() : nullptr;
    // The window in front, the person may be typing, or about to: the page the application changed with the
    // alert (the sign-in page after the session ended) has the keyboard before the alert shows.
    if (!host || !host->isActiveWindow()) {
        open();
        return;
    }
    aside_ = true;
    // The widget's own: the message box's would make it a framed dialog again.
    QWidget::setWindowModality(Qt::NonModal);
    setAttribute(Qt::WA_ShowWithoutActivating);
    show();
    // Shown without the keyboard, a window manager may stack it under the window that has it.
    raise();
    // It takes the keyboard only when the person clicks it: a page the application changes meanwhile (the
    // sign-in page after the session ended) may put the keyboard anywhere, and the words typed on go there,
    // never to the alert's button.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (aside_ && isVisible() && now && now->window() == this) aside_ = false;
    });
}

void AlertBox::setVisible(bool visible) {
    QWidget* host = parentWidget() ? parentWidget()->window() : nullptr;
    const bool opens = visible && !isVisible();
    const bool closes = !visible && isVisible();
    if (opens) {
        bringHost();
        opener_ = host ? host->focusWidget() : nullptr;
    }
    QMessageBox::setVisible(visible);
    // The keyboard goes back to the control that had it when the alert opened (the button that asked),
    // once the window has it again.
    if (closes && opener_ && !aside_)
        QTimer::singleShot(0, opener_, [opener = opener_] {
            if (opener && opener->isVisible() && opener->isEnabled() && opener->window()->isActiveWindow())
                TypingFocus::give(opener);
        });
}

// Mapped while its window is not on screen, the alert would belong to no window the window manager knows:
// it would stack it as a window of its own and put the window over it once that comes back. Shown after the
// window, it is the window's own, kept above it and given the keyboard in its place.
void AlertBox::bringHost() {
    QWidget* host = parentWidget() ? parentWidget()->window() : nullptr;
    if (!host || (host->isVisible() && !host->isMinimized())) return;
    host->setWindowState(host->windowState() & ~Qt::WindowMinimized);
    host->show();
    host->raise();
}

// Return presses the button with the ring, as Space does: Cancel, which has it first, so a confirmation is
// never one keystroke away; a confirming button only once Tab has put the ring on it.
void AlertBox::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        auto* ringed = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        if (ringed && ringed->window() == this) {
            ringed->click();
        } else if (cancel_) {
            cancel_->click();
        }
        event->accept();
        return;
    }
    QMessageBox::keyPressEvent(event);
}

void AlertBox::showEvent(QShowEvent* event) {
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        grid->setContentsMargins(kMargin, kMargin - 4, kMargin, kMargin - 4);
        grid->setHorizontalSpacing(0);
        grid->setVerticalSpacing(10);
        // The box keeps an indent for its icon, which an alert has none of: the texts line up with the card.
        for (int i = 0; i < grid->count(); ++i)
            if (QSpacerItem* indent = grid->itemAt(i)->spacerItem())
                indent->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
        grid->invalidate();
    }
    if (auto* buttons = findChild<QDialogButtonBox*>()) buttons->setContentsMargins(0, 8, 0, 0);
    styleTexts();
    QMessageBox::showEvent(event);
    if (cancel_ && !aside_) cancel_->setFocus(Qt::OtherFocusReason);
}

void AlertBox::paintEvent(QPaintEvent*) {
    DialogCard::paint(this);
}

void AlertBox::resizeEvent(QResizeEvent* event) {
    QMessageBox::resizeEvent(event);
    DialogCard::shape(this);
}

// The shown labels follow the scheme by themselves; the box's own stay hidden whatever it does with them.
void AlertBox::styleTexts() {
    QLabel* title = boxLabel(text());
    if (title && title_) title->hide();
    if (QLabel* message = boxLabel(informativeText(), title); message && message_) message->hide();
    update();
}
