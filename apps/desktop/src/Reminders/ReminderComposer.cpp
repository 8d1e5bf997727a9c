#include "Reminders/ReminderComposer.hpp"

#include "Design/AccessibilityID.hpp"
#include "Design/PlainText.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeLabel.hpp"
#include "Meetings/Identifiers.hpp"
#include "Reminders/ReminderMarks.hpp"
#include "Reminders/ReminderPaint.hpp"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

void paintChipBack(QPainter& p, const QRectF& r, const QColor& fill, std::optional<QColor> outline) {
    QPainterPath capsule;
    capsule.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), r.height() / 2, r.height() / 2);
    p.fillPath(capsule, fill);
    if (outline) p.strokePath(capsule, QPen(*outline, 1));
}

}  // namespace

TeamPicker::TeamPicker(const std::optional<Team>& team, const std::vector<Team>& teams,
                       std::function<void(QUuid)> pick, QWidget* parent)
    : QToolButton(parent), team_(team) {
    setPopupMode(QToolButton::InstantPopup);
    setCursor(Qt::PointingHandCursor);
    Accessibility::apply(this, QStringLiteral("teamPicker"), team ? qs(team->name) : QString());
    auto* menu = new QMenu(this);
    for (const Team& entry : teams) {
        QAction* action = menu->addAction(PlainText::withoutMnemonics(qs(entry.name)));
        action->setObjectName(QStringLiteral("teamPicker.") + Accessibility::uuidText(entry.id));
        connect(action, &QAction::triggered, this, [pick, id = entry.id] {
            if (pick) pick(id);
        });
    }
    setMenu(menu);
}

QSize TeamPicker::sizeHint() const {
    const int name = team_ ? QFontMetrics(Theme::systemFont(12)).horizontalAdvance(qs(team_->name)) : 0;
    const int glyph = team_ ? 10 + 6 : 0;
    return {10 + glyph + name + 6 + 8 + 10, 26};
}

void TeamPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown()) p.setOpacity(0.6);
    paintChipBack(p, QRectF(rect()), ReminderColors::field.color(), Theme::hairline.color());
    qreal x = 10;
    if (team_) {
        ReminderGlyphs::paintTeamGlyph(p, QPointF(x, (height() - 11) / 2.0), *team_);
        x += 10 + 6;
        p.setPen(Theme::ink.color());
        p.setFont(Theme::systemFont(12));
        const int w = QFontMetrics(Theme::systemFont(12)).horizontalAdvance(qs(team_->name));
        p.drawText(QRectF(x, 0, w + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, qs(team_->name));
        x += w + 6;
    }
    QPainterPath chevron;
    chevron.moveTo(1.5, 3);
    chevron.lineTo(4, 5.5);
    chevron.lineTo(6.5, 3);
    p.translate(x, (height() - 8) / 2.0);
    p.strokePath(chevron, QPen(Theme::inkSecondary.color(), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

ReminderComposer::ReminderComposer(Inputs inputs, QWidget* field, QWidget* datePicker, Actions actions,
                                   QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), actions_(std::move(actions)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 12, 10, 14);
    row->setSpacing(12);
    auto* circle = new PaintedButton(QSize(18, 18), [](QPainter& p, const PaintedButton&) {
        p.setPen(QPen(Theme::inkFaint.color(), 1.5));
        p.drawEllipse(QRectF(0.75, 0.75, 16.5, 16.5));
    });
    circle->setAttribute(Qt::WA_TransparentForMouseEvents);
    circle->setFixedSize(18, 18);
    row->addWidget(circle, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(10);
    if (field) column->addWidget(field);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(6);
    if (inputs_.due) {
        auto* chip = new QWidget;
        chip->setFixedHeight(26);
        auto* chipRow = new QHBoxLayout(chip);
        chipRow->setContentsMargins(10, 0, 6, 0);
        chipRow->setSpacing(6);
        const QString due = qs(*inputs_.due);
        const int width = QFontMetrics(Theme::systemFont(12)).horizontalAdvance(due) + 12 + 6 + 2;
        auto* dueButton = new PaintedButton(QSize(width, 26), [due](QPainter& p, const PaintedButton& b) {
            p.save();
            p.translate(0, (b.height() - 12) / 2.0);
            p.scale(12.0 / 14, 12.0 / 14);
            p.strokePath(ReminderGlyphs::calendar(),
                         QPen(Theme::accentInk.color(), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
            p.restore();
            p.setPen(Theme::accentInk.color());
            p.setFont(Theme::systemFont(12));
            p.drawText(QRectF(18, 0, b.width() - 18, b.height()), Qt::AlignVCenter | Qt::AlignLeft, due);
        });
        dueButton->setFixedSize(width, 26);
        Accessibility::apply(dueButton, QStringLiteral("reminderComposerDue"), due);
        connect(dueButton, &QAbstractButton::clicked, this, [this] {
            if (actions_.setDatePickerOpen) actions_.setDatePickerOpen(true);
        });
        dueButton_ = dueButton;
        chipRow->addWidget(dueButton);

        auto* remove = new PaintedButton(QSize(14, 14), [](QPainter& p, const PaintedButton&) {
            QColor wash = Theme::accentInk.color();
            wash.setAlphaF(0.14);
            p.setPen(Qt::NoPen);
            p.setBrush(wash);
            p.drawEllipse(QRectF(0, 0, 14, 14));
            QPainterPath cross;
            cross.moveTo(1.5, 1.5);
            cross.lineTo(6.5, 6.5);
            cross.moveTo(6.5, 1.5);
            cross.lineTo(1.5, 6.5);
            p.translate(3, 3);
            p.strokePath(cross, QPen(Theme::accentInk.color(), 1.3, Qt::SolidLine, Qt::RoundCap));
        });
        remove->setFixedSize(14, 14);
        remove->setToolTip(qs(Texts::localized("Remove the date")));
        Accessibility::apply(remove, QStringLiteral("reminderComposerRemoveDate"),
                             qs(Texts::localized("Remove the date")));
        connect(remove, &QAbstractButton::clicked, this, [this] {
            if (actions_.removeDate) actions_.removeDate();
        });
        chipRow->addWidget(remove);
        chip->installEventFilter(this);  // paints the capsule behind the two buttons
        chips->addWidget(chip);

        popup_ = new QFrame(this, Qt::Popup);
        auto* popupLayout = new QVBoxLayout(popup_);
        popupLayout->setContentsMargins(0, 0, 0, 0);
        if (datePicker) popupLayout->addWidget(datePicker);
        popup_->installEventFilter(this);
    } else if (datePicker) {
        datePicker->setParent(this);
        datePicker->hide();
    }
    chips->addWidget(new TeamPicker(inputs_.team, inputs_.teams, actions_.pickTeam));
    chips->addStretch(1);
    chips->addWidget(
        new ThemeLabel(qs(Texts::localized("Return to save")), Theme::systemFont(12), Theme::inkFaint));
    column->addLayout(chips);
    row->addLayout(column, 1);
    setDatePickerOpen(inputs_.isDatePickerOpen);
}

ReminderComposer::~ReminderComposer() {
    if (popup_) popup_->removeEventFilter(this);
}

QWidget* ReminderComposer::popup() const {
    return popup_;
}

void ReminderComposer::setDatePickerOpen(bool open) {
    inputs_.isDatePickerOpen = open;
    if (!popup_ || !dueButton_) return;
    if (open && !popup_->isVisible()) {
        popup_->adjustSize();
        popup_->move(dueButton_->mapToGlobal(QPoint(0, dueButton_->height() + 4)));
        popup_->show();
    } else if (!open && popup_->isVisible()) {
        popup_->hide();
    }
}

void ReminderComposer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath back;
    back.addRoundedRect(QRectF(rect()), 10, 10);
    p.fillPath(back, ReminderColors::wash.color());
}

bool ReminderComposer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == popup_ && event->type() == QEvent::Hide) {
        // Closed by the user (a click outside, Escape): the binding hears it only while the flag says open.
        if (inputs_.isDatePickerOpen) {
            inputs_.isDatePickerOpen = false;
            if (actions_.setDatePickerOpen) actions_.setDatePickerOpen(false);
        }
    } else if (event->type() == QEvent::Paint && watched != popup_) {
        auto* chip = static_cast<QWidget*>(watched);
        QPainter p(chip);
        p.setRenderHint(QPainter::Antialiasing);
        paintChipBack(p, QRectF(chip->rect()), ReminderColors::accentWash.color(), std::nullopt);
    }
    return QWidget::eventFilter(watched, event);
}
