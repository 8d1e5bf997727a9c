#include "Reminders/ReminderComposer.hpp"

#include "Base/Texts.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/Elision.hpp"
#include "Design/PlainText.hpp"
#include "Design/PopupPlacement.hpp"
#include "Design/ReminderMarks.hpp"
#include "Design/ReminderPaint.hpp"
#include "Design/TextWidth.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeLabel.hpp"
#include "Design/TypingFocus.hpp"
#include "Reminders/ReminderPickers.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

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
    : QToolButton(parent) {
    setPopupMode(QToolButton::InstantPopup);
    setCursor(Qt::PointingHandCursor);
    setMenu(new QMenu(this));
    // As wide as the name, narrower with the name cut when the row has no room for it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    set(team, teams, std::move(pick));
}

void TeamPicker::set(const std::optional<Team>& team, const std::vector<Team>& teams,
                     std::function<void(QUuid)> pick) {
    team_ = team;
    Accessibility::apply(this, QStringLiteral("teamPicker"), team ? qs(team->name) : QString());
    // An entry may be the sender of this render: the old ones leave once its event is over.
    for (QAction* action : menu()->actions()) {
        menu()->removeAction(action);
        action->deleteLater();
    }
    for (const Team& entry : teams) {
        QAction* action = menu()->addAction(PlainText::withoutMnemonics(qs(entry.name)));
        action->setObjectName(QStringLiteral("teamPicker.") + Accessibility::uuidText(entry.id));
        connect(action, &QAction::triggered, this, [pick, id = entry.id] {
            if (pick) pick(id);
        });
    }
    updateGeometry();
    update();
}

QSize TeamPicker::sizeHint() const {
    const int name = team_ ? TextWidth::of(Theme::systemFont(12), qs(team_->name)) : 0;
    const int glyph = team_ ? 10 + 6 : 0;
    return {10 + glyph + name + 6 + 8 + 10, 26};
}

QSize TeamPicker::minimumSizeHint() const {
    const int name =
        team_ ? std::min(TextWidth::of(Theme::systemFont(12), qs(team_->name)), kShortestChipText) : 0;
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
        const QFont font = Theme::systemFont(12);
        p.setFont(font);
        // The chevron keeps its place at the end; the name takes what is left before it.
        const qreal room = std::max<qreal>(0, width() - x - (6 + 8 + 10));
        p.drawText(QRectF(x, 0, room + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   Elision::elide(this, QFontMetricsF(font), qs(team_->name), room + 1));
        x += room + 6;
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
    // Its chips and pickers are clicked while the words are typed: the keyboard stays in the field.
    TypingFocus::keepsAround(this, field);
    chips_ = new QHBoxLayout;
    chips_->setSpacing(6);

    chip_ = new QWidget;
    chip_->setFixedHeight(26);
    auto* chipRow = new QHBoxLayout(chip_);
    chipRow->setContentsMargins(10, 0, 6, 0);
    chipRow->setSpacing(6);
    auto* dueButton = new PaintedButton(QSize(0, 26), [this](QPainter& p, const PaintedButton& b) {
        const QString due = qs(inputs_.due.value_or(""));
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
    connect(dueButton, &QAbstractButton::clicked, this, [this] {
        if (actions_.setDatePickerOpen) actions_.setDatePickerOpen(true);
    });
    dueButton_ = dueButton;
    dueButton_->installEventFilter(this);  // the open popup follows the chip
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
    chip_->installEventFilter(this);  // paints the capsule behind the two buttons
    chips_->addWidget(chip_);

    popup_ = new QFrame(this, Qt::Popup);
    auto* popupLayout = new QVBoxLayout(popup_);
    popupLayout->setContentsMargins(0, 0, 0, 0);
    if (datePicker) popupLayout->addWidget(datePicker);
    popup_->installEventFilter(this);

    teamPicker_ = new TeamPicker(inputs_.team, inputs_.teams, actions_.pickTeam);
    chips_->addWidget(teamPicker_);
    // The hint gives way to the chips, cut with an ellipsis where a translation has no room: it takes only
    // the room they leave.
    auto* hint =
        new ThemeLabel(qs(Texts::localized("Return to save")), Theme::systemFont(12), Theme::inkFaint);
    hint->setElided(true);
    hint->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    chips_->addWidget(hint, 1);
    column->addLayout(chips_);
    row->addLayout(column, 1);
    render(inputs_);
}

ReminderComposer::~ReminderComposer() {
    if (popup_) popup_->removeEventFilter(this);
}

QWidget* ReminderComposer::popup() const {
    return popup_;
}

void ReminderComposer::render(Inputs inputs) {
    const bool teamChanged =
        !teamPicker_ ||
        (inputs.team ? inputs.team->id : QUuid()) != (inputs_.team ? inputs_.team->id : QUuid()) ||
        (inputs.team ? inputs.team->name : "") != (inputs_.team ? inputs_.team->name : "") ||
        inputs.teams.size() != inputs_.teams.size();
    bool teamsChanged = teamChanged;
    for (std::size_t i = 0; !teamsChanged && i < inputs.teams.size(); ++i)
        teamsChanged =
            inputs.teams[i].id != inputs_.teams[i].id || inputs.teams[i].name != inputs_.teams[i].name;
    inputs_ = std::move(inputs);

    chip_->setVisible(inputs_.due.has_value());
    if (inputs_.due) {
        const QString due = qs(*inputs_.due);
        const int width = TextWidth::of(Theme::systemFont(12), due) + 12 + 6 + 2;
        dueButton_->setFixedSize(width, 26);
        Accessibility::apply(dueButton_, QStringLiteral("reminderComposerDue"), due);
        dueButton_->update();
    }
    if (teamsChanged) {
        // The same picker takes the new teams: the keyboard resting on it stays.
        teamPicker_->set(inputs_.team, inputs_.teams, actions_.pickTeam);
    }
    setDatePickerOpen(inputs_.due.has_value() && inputs_.isDatePickerOpen);
}

void ReminderComposer::setDatePickerOpen(bool open) {
    inputs_.isDatePickerOpen = open;
    if (!popup_ || !dueButton_) return;
    if (open && !popup_->isVisible()) {
        popup_->adjustSize();
        placePopup();
        popup_->show();
        // The picker's one field takes the keys typed next (a time); Return there closes the picker.
        TypingFocus::whenShown(popup_->findChild<QWidget*>(QStringLiteral("reminderTime")));
        // What is laid out later in this turn moves the chip: the popup follows once it has.
        QTimer::singleShot(0, popup_, [this] {
            if (popup_->isVisible()) placePopup();
        });
    } else if (!open && popup_->isVisible()) {
        popup_->hide();
    } else if (open) {
        popup_->adjustSize();
    }
}

void ReminderComposer::placePopup() {
    // A chip made in this turn has its place once the pending layouts have run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    PopupPlacement::place(popup_, dueButton_);
}

void ReminderComposer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath back;
    back.addRoundedRect(QRectF(rect()), 10, 10);
    p.fillPath(back, ReminderColors::wash.color());
}

bool ReminderComposer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dueButton_) {
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && popup_->isVisible())
            placePopup();
        return QWidget::eventFilter(watched, event);
    }
    if (watched == popup_ && event->type() == QEvent::Hide) {
        // Closed by the user (a click outside, Escape): the binding hears it only while the flag says open.
        if (inputs_.isDatePickerOpen) {
            inputs_.isDatePickerOpen = false;
            if (actions_.setDatePickerOpen) actions_.setDatePickerOpen(false);
        }
    } else if (event->type() == QEvent::Paint && watched == chip_) {
        auto* chip = static_cast<QWidget*>(watched);
        QPainter p(chip);
        p.setRenderHint(QPainter::Antialiasing);
        paintChipBack(p, QRectF(chip->rect()), ReminderColors::accentWash.color(), std::nullopt);
    }
    return QWidget::eventFilter(watched, event);
}
