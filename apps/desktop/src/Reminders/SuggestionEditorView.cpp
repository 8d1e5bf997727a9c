#include "Reminders/SuggestionEditorView.hpp"

#include "Base/Texts.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/PopupPlacement.hpp"
#include "Design/ReminderMarks.hpp"
#include "Design/TextWidth.hpp"
#include "Design/Theme.hpp"
#include "Design/TypingFocus.hpp"
#include "Reminders/ReminderComposer.hpp"
#include "Design/ReminderPaint.hpp"
#include "Reminders/ReminderRows.hpp"
#include "Reminders/SuggestionButtons.hpp"
#include "Reminders/SuggestionRowsView.hpp"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// The title field with its accent border and halo, drawn whether or not it has focus.
class TitleField : public QLineEdit {
  public:
    TitleField() {
        setFrame(false);
        setFont(Theme::systemFont(14, QFont::Medium));
        setFixedHeight(38);  // 32 and the halo's 3 on each side
        setTextMargins(13, 0, 13, 0);
        setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            const QRectF field = QRectF(rect()).adjusted(3, 3, -3, -3);
            QPainterPath halo;
            halo.addRoundedRect(field.adjusted(-3, -3, 3, 3), 10, 10);
            QColor wash = Theme::accent.color();
            wash.setAlphaF(0.15);
            p.fillPath(halo, wash);
            QPainterPath shape;
            shape.addRoundedRect(field, 7, 7);
            p.fillPath(shape, ReminderColors::field.color());
            p.strokePath(shape, QPen(Theme::accent.color(), 1));
        }
        QLineEdit::paintEvent(event);
    }
};

}  // namespace

SuggestionEditor::SuggestionEditor(const Inputs& inputs, QWidget* datePicker, Actions actions,
                                   QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)), pickerOpen_(inputs.isDatePickerOpen) {
    const QString uuid = Accessibility::uuidText(inputs.suggestion.id);
    Accessibility::apply(this, QStringLiteral("suggestionRow.") + uuid, qs(inputs.suggestion.title));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    row->setAlignment(Qt::AlignTop);
    auto* sparkle = new PaintedButton(QSize(18, 32), [](QPainter& p, const PaintedButton&) {
        ReminderGlyphs::paintSparkle(p, QPointF(2, 9), 14, Theme::accent.color());
    });
    sparkle->setFixedSize(18, 32);
    sparkle->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(sparkle, 0, Qt::AlignTop);

    column_ = new QVBoxLayout;
    column_->setSpacing(10);
    auto* field = new TitleField;
    title_ = field;
    field->setPlaceholderText(qs(inputs.suggestion.title));
    Accessibility::apply(field, QStringLiteral("suggestionTitle.") + uuid, qs(inputs.suggestion.title));
    connect(field, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (actions_.setTitle) actions_.setTitle(text.toStdString());
    });
    connect(field, &QLineEdit::returnPressed, this, [this] {
        if (actions_.accept) actions_.accept();
    });
    column_->addWidget(field);
    // The editor opens for its title: the person types into it without a click.
    TypingFocus::whenShown(field);

    detail_ = new QHBoxLayout;
    detail_->setSpacing(6);
    const QFont small = Theme::systemFont(12);
    auto* chip = new PaintedButton(QSize(0, 26), [this, small](QPainter& p, const PaintedButton& b) {
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(b.rect()), 13, 13);
        p.fillPath(capsule, ReminderColors::accentWash.color());
        p.save();
        p.translate(10, (b.height() - 12) / 2.0);
        p.scale(12.0 / 14, 12.0 / 14);
        p.strokePath(ReminderGlyphs::calendar(),
                     QPen(Theme::accentInk.color(), 1.2, Qt::SolidLine, Qt::RoundCap));
        p.restore();
        p.setPen(Theme::accentInk.color());
        p.setFont(small);
        p.drawText(QRectF(28, 0, b.width() - 28, b.height()), Qt::AlignVCenter | Qt::AlignLeft, due_);
    });
    connect(chip, &QAbstractButton::clicked, this, [this] {
        if (actions_.setDatePickerOpen) actions_.setDatePickerOpen(true);
    });
    dueChip_ = chip;
    dueChip_->installEventFilter(this);  // the open popup follows the chip
    detail_->addWidget(chip);
    column_->addLayout(detail_);
    row->addLayout(column_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    auto* cancel = SmallButtons::make(SmallButtonStyle::quiet, qs(Texts::localized("Cancel")));
    Accessibility::apply(cancel, QStringLiteral("suggestionCancel.") + uuid, cancel->accessibleName());
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        if (actions_.cancel) actions_.cancel();
    });
    auto* accept = SmallButtons::make(SmallButtonStyle::outlined, qs(Texts::localized("Accept")));
    Accessibility::apply(accept, QStringLiteral("suggestionAccept.") + uuid, accept->accessibleName());
    connect(accept, &QAbstractButton::clicked, this, [this] {
        if (actions_.accept) actions_.accept();
    });
    buttons->addWidget(cancel);
    buttons->addWidget(accept);
    row->addLayout(buttons);
    row->setAlignment(buttons, Qt::AlignTop);

    popup_ = new QFrame(this, Qt::Popup);
    auto* popupLayout = new QVBoxLayout(popup_);
    popupLayout->setContentsMargins(0, 0, 0, 0);
    if (datePicker) popupLayout->addWidget(datePicker);
    popup_->installEventFilter(this);
    render(inputs);
}

void SuggestionEditor::render(const Inputs& inputs) {
    const QString uuid = Accessibility::uuidText(inputs.suggestion.id);
    const QString title = qs(inputs.title);
    if (title_->text() != title) title_->setText(title);
    due_ = qs(inputs.due);
    const QFont small = Theme::systemFont(12);
    dueChip_->setFixedSize(TextWidth::of(small, due_) + 12 + 6 + 20, 26);
    Accessibility::apply(dueChip_, QStringLiteral("suggestionDue.") + uuid, due_);
    dueChip_->update();
    renderDetail(inputs);
    renderQuotes(inputs);
    Shown shown{inputs.team, inputs.teams, inputs.notice, inputs.quotes, inputs.isQuoteHovered};
    shown_ = std::move(shown);
    setDatePickerOpen(inputs.isDatePickerOpen);
    if (popup_->isVisible()) followChip();
}

// The chips after the due chip follow the inputs; old ones go once this event is over.
void SuggestionEditor::renderDetail(const Inputs& inputs) {
    if (shown_ && shown_->team == inputs.team && shown_->teams == inputs.teams &&
        shown_->notice == inputs.notice)
        return;
    // The team picker stays, with the keyboard it may have; the notice after it is drawn again.
    while (detail_->count() > 1) {
        QLayoutItem* item = detail_->takeAt(1);
        if (QWidget* w = item->widget(); w && w != teamPicker_) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (!teamPicker_)
        teamPicker_ = new TeamPicker(inputs.team, inputs.teams, actions_.pickTeam);
    else
        teamPicker_->set(inputs.team, inputs.teams, actions_.pickTeam);
    detail_->addWidget(teamPicker_);
    teamPicker_->show();
    detail_->addStretch(1);
    // The notice takes a line of its own: beside the chips a longer translation had no room.
    if (notice_) {
        column_->removeWidget(notice_);
        notice_->hide();
        notice_->deleteLater();
        notice_ = nullptr;
    }
    if (inputs.notice) {
        notice_ = new NoticeLine(*inputs.notice);
        column_->insertWidget(column_->indexOf(detail_) + 1, notice_);
        notice_->show();
    }
}

void SuggestionEditor::renderQuotes(const Inputs& inputs) {
    auto sameLine = [](const TranscriptEntry& a, const TranscriptEntry& b) {
        return a.id == b.id && a.speaker == b.speaker && a.offset == b.offset && a.text == b.text;
    };
    if (shown_ && shown_->isQuoteHovered == inputs.isQuoteHovered &&
        std::equal(shown_->quotes.begin(), shown_->quotes.end(), inputs.quotes.begin(), inputs.quotes.end(),
                   sameLine))
        return;
    if (quotes_) {
        column_->removeWidget(quotes_);
        quotes_->hide();
        quotes_->deleteLater();
        quotes_ = nullptr;
    }
    if (!inputs.quotes.empty()) {
        quotes_ =
            new QuoteBlock(inputs.quotes, inputs.isQuoteHovered, actions_.hoverQuote, actions_.openQuote);
        column_->addWidget(quotes_);
        quotes_->show();
    }
}

SuggestionEditor::~SuggestionEditor() {
    popup_->removeEventFilter(this);
    stopFollowing();
}

QWidget* SuggestionEditor::popup() const {
    return popup_;
}

void SuggestionEditor::setDatePickerOpen(bool open) {
    pickerOpen_ = open;
    if (open && !popup_->isVisible()) {
        popup_->adjustSize();
        placePopup();
        popup_->show();
        for (QWidget* up = dueChip_->parentWidget(); up; up = up->parentWidget()) {
            up->installEventFilter(this);
            followed_.emplace_back(up);
            if (up->isWindow()) break;
        }
        // What is laid out later in this turn moves the chip: the popup follows once it has.
        followChip();
    } else if (!open && popup_->isVisible()) {
        popup_->hide();
    }
}

void SuggestionEditor::placePopup() {
    // A chip made in this turn has its place once the pending layouts have run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    PopupPlacement::place(popup_, dueChip_);
}

void SuggestionEditor::followChip() {
    if (std::exchange(followPending_, true)) return;
    QTimer::singleShot(0, this, [this] {
        followPending_ = false;
        if (popup_->isVisible()) placePopup();
    });
}

// The wash, inside the rounded corners of the card the editor stands in (the last row of a card reaches
// them).
void SuggestionEditor::paintEvent(QPaintEvent*) {
    QPainterPath area;
    area.addRect(QRectF(rect()));
    for (const QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        const QVariant radius = up->property("cardRadius");
        if (!radius.isValid()) continue;
        QPainterPath card;
        card.addRoundedRect(QRectF(up->rect()).adjusted(1, 1, -1, -1), radius.toDouble() - 1,
                            radius.toDouble() - 1);
        area = area.intersected(card.translated(-QPointF(mapTo(up, QPoint(0, 0)))));
        break;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(area, ReminderColors::wash.color());
}

void SuggestionEditor::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (actions_.cancel) actions_.cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool SuggestionEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == popup_) {
        if (event->type() == QEvent::Hide) {
            stopFollowing();
            if (pickerOpen_) {
                pickerOpen_ = false;
                if (actions_.setDatePickerOpen) actions_.setDatePickerOpen(false);
            }
        }
        return QWidget::eventFilter(watched, event);
    }
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && popup_->isVisible()) followChip();
    return QWidget::eventFilter(watched, event);
}

void SuggestionEditor::stopFollowing() {
    for (const QPointer<QWidget>& up : followed_)
        if (up) up->removeEventFilter(this);
    followed_.clear();
}
