#include "Reminders/SuggestionCardsView.hpp"

#include "Design/AccessibilityID.hpp"
#include "Design/StyledButton.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeLabel.hpp"
#include "Meetings/Identifiers.hpp"
#include "Reminders/DueTexts.hpp"
#include "Reminders/ReminderPaint.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// The filled button of the cards: white semibold 13 on the solid accent, 28 high.
PaintedButton* smallFilled(const QString& title) {
    const QFont font = Theme::systemFont(13, QFont::DemiBold);
    auto* button = new PaintedButton(QSize(QFontMetrics(font).horizontalAdvance(title) + 24, 28),
                                     [title, font](QPainter& p, const PaintedButton& b) {
                                         if (b.isDown()) p.setOpacity(0.85);
                                         QPainterPath back;
                                         back.addRoundedRect(QRectF(b.rect()), 8, 8);
                                         p.fillPath(back, Theme::brand.color());
                                         p.setPen(Qt::white);
                                         p.setFont(font);
                                         p.drawText(b.rect(), Qt::AlignCenter, title);
                                     });
    button->setFixedSize(button->sizeHint());
    button->setAccessibleName(title);
    return button;
}

PaintedButton* smallQuiet(const QString& title) {
    const QFont font = Theme::systemFont(13, QFont::Medium);
    auto* button = new PaintedButton(QSize(QFontMetrics(font).horizontalAdvance(title) + 16, 28),
                                     [title, font](QPainter& p, const PaintedButton& b) {
                                         if (b.isDown()) p.setOpacity(0.6);
                                         p.setPen(Theme::inkSecondary.color());
                                         p.setFont(font);
                                         p.drawText(b.rect(), Qt::AlignCenter, title);
                                     });
    button->setFixedSize(button->sizeHint());
    button->setAccessibleName(title);
    return button;
}

class ListGlyph : public QWidget {
  public:
    explicit ListGlyph(ListColor color) : color_(Theme::colorFromRGB(ListColors::rgb(color))) {
        setFixedSize(28, 28);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath square;
        square.addRoundedRect(QRectF(3, 3, 22, 22), 6, 6);
        QColor wash = color_;
        wash.setAlphaF(0.16);
        p.fillPath(square, wash);
        p.setPen(Qt::NoPen);
        p.setBrush(color_);
        p.drawEllipse(QRectF(10, 10, 8, 8));
    }

  private:
    QColor color_;
};

QWidget* header(ListColor color, const char* eyebrow, const std::string& name, QLayout* extra,
                QWidget* buttons) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 16, 14, 14);
    row->setSpacing(12);
    row->setAlignment(Qt::AlignTop);
    row->addWidget(new ListGlyph(color), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(ThemeLabel::eyebrow(qs(Texts::localized(eyebrow)).toUpper(), Theme::inkSecondary));
    column->addWidget(new ThemeLabel(qs(name), Theme::systemFont(15, QFont::DemiBold), Theme::ink));
    if (extra) column->addLayout(extra);
    row->addLayout(column, 1);
    row->addWidget(buttons, 0, Qt::AlignTop);
    return box;
}

QWidget* buttonPair(QWidget* quiet, QWidget* filled) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 2, 0, 0);
    row->setSpacing(8);
    row->addWidget(quiet);
    row->addWidget(filled);
    return box;
}

void paintCard(QWidget* card) {
    QPainter p(card);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(card->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(shape, ReminderColors::field.color());
    p.strokePath(shape, QPen(Theme::hairline.color(), 1));
}

}  // namespace

NewListCard::NewListCard(const ListSuggestion& offer, std::function<void()> accept,
                         std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent) {
    Accessibility::apply(this, QStringLiteral("listSuggestionCard.") + qs(Identifiers::lower(offer.id)),
                         qs(offer.name));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* description = new QVBoxLayout;
    auto* text = new ThemeLabel(
        qs(Texts::localized("These %n items share a subject, and none of your lists fits them.", nullptr,
                            static_cast<int>(offer.itemCount))),
        Theme::systemFont(12), Theme::inkSecondary);
    text->setWordWrap(true);
    description->addWidget(text);
    auto* notNow = smallQuiet(qs(Texts::localized("Not now")));
    auto* create = smallFilled(qs(Texts::localized("Create the list")));
    connect(notNow, &QAbstractButton::clicked, this, [dismiss = std::move(dismiss)] {
        if (dismiss) dismiss();
    });
    connect(create, &QAbstractButton::clicked, this, [accept = std::move(accept)] {
        if (accept) accept();
    });
    layout->addWidget(header(offer.color, QT_TRANSLATE_NOOP("Pelmoset", "New list"), offer.name, description,
                             buttonPair(notNow, create)));
}

void NewListCard::paintEvent(QPaintEvent*) {
    paintCard(this);
}

MovesCard::MovesCard(const ReminderListModel& list, const std::vector<MoveItem>& items,
                     std::function<void(QUuid)> keep, std::function<void()> acceptAll,
                     std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent) {
    Accessibility::apply(this, QStringLiteral("moveSuggestionCard.") + qs(Identifiers::lower(list.id)),
                         qs(list.name));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* notNow = smallQuiet(qs(Texts::localized("Not now")));
    auto* moveAll = smallFilled(qs(Texts::localized("Move the %n", nullptr, static_cast<int>(items.size()))));
    moveAll->setObjectName(QStringLiteral("moveSuggestionAcceptAll"));
    connect(notNow, &QAbstractButton::clicked, this, [dismiss = std::move(dismiss)] {
        if (dismiss) dismiss();
    });
    connect(moveAll, &QAbstractButton::clicked, this, [acceptAll = std::move(acceptAll)] {
        if (acceptAll) acceptAll();
    });
    layout->addWidget(header(list.color, QT_TRANSLATE_NOOP("Pelmoset", "Move to the list"), list.name,
                             nullptr, buttonPair(notNow, moveAll)));
    for (const MoveItem& item : items) {
        auto* rule = new QWidget;
        rule->setFixedHeight(1);
        rule->setAutoFillBackground(true);
        QPalette palette = rule->palette();
        palette.setColor(QPalette::Window, Theme::hairline.color());
        rule->setPalette(palette);
        layout->addWidget(rule);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(14, 10, 14, 10);
        row->setSpacing(10);
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        column->addWidget(new ThemeLabel(qs(item.reminder.title), Theme::systemFont(13), Theme::ink));
        if (const auto line = item.noteLine()) {
            auto* note = new ThemeLabel(qs(*line), Theme::systemFont(12), Theme::inkSecondary);
            note->setTextFormat(Qt::PlainText);
            column->addWidget(note);
        }
        row->addLayout(column, 1);
        //: A button: leave the reminder in the list it is in.
        auto* keepButton = smallQuiet(qs(Texts::localized("Keep")));
        keepButton->setObjectName(QStringLiteral("moveSuggestionKeep.") +
                                  Accessibility::uuidText(item.move.id));
        connect(keepButton, &QAbstractButton::clicked, this, [keep, id = item.move.id] {
            if (keep) keep(id);
        });
        row->addWidget(keepButton);
        layout->addLayout(row);
    }
}

void MovesCard::paintEvent(QPaintEvent*) {
    paintCard(this);
}
