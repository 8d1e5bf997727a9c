#include "Reminders/ReminderRows.hpp"

#include "Base/BidiText.hpp"
#include "Base/Texts.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/GiveWayRow.hpp"
#include "Design/HoverFollow.hpp"
#include "Design/PlainText.hpp"
#include "Design/ReminderMarks.hpp"
#include "Design/ReminderPaint.hpp"
#include "Design/ShownOpacityEffect.hpp"
#include "Design/TextWidth.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeLabel.hpp"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

ThemeLabel* text12(const QString& text, const Theme::ThemeColor& color) {
    auto* label = new ThemeLabel(text, Theme::systemFont(12), color);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setForegroundRole(QPalette::WindowText);  // not the button's text role inside the open button
    return label;
}

// A name on the chips' line: it gives way to the due day with an ellipsis.
ThemeLabel* name12(const QString& text) {
    ThemeLabel* label = text12(text, Theme::inkSecondary);
    label->setElided(true);
    return label;
}

QWidget* pair(QWidget* lead, QWidget* text, int spacing) {
    auto* box = new QWidget;
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(lead);
    layout->addWidget(text);
    return box;
}

void dim(QWidget* widget, qreal opacity) {
    auto* effect = new ShownOpacityEffect(widget);
    effect->setOpacity(opacity);
    widget->setGraphicsEffect(effect);
}

ThemeLabel* title(const std::string& text, bool done) {
    QFont font = Theme::systemFont(14, QFont::Medium);
    font.setStrikeOut(done);
    auto* label = new ThemeLabel(qs(text), font, done ? Theme::inkSecondary : Theme::ink);
    label->setBreaksLongWords(true);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

// The open row's body: the title line and the chips, as one button.
class OpenButton : public QAbstractButton {
  public:
    OpenButton() {
        setCursor(Qt::PointingHandCursor);
        // The list's arrows choose a row; a click must not take the keyboard from the list.
        setFocusPolicy(Qt::NoFocus);
    }
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }
    bool hasHeightForWidth() const override { return layout() && layout()->hasHeightForWidth(); }
    int heightForWidth(int w) const override { return layout() ? layout()->totalHeightForWidth(w) : -1; }

  protected:
    void paintEvent(QPaintEvent*) override {}
};

}  // namespace

ReminderRow::ReminderRow(Inputs inputs, Hover hover, std::function<void()> complete,
                         std::function<void()> open, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), hover_(std::move(hover)) {
    const Reminder& r = inputs_.reminder;
    const QString uuid = Accessibility::uuidText(r.id);
    const bool moved = inputs_.moved.has_value();
    setAttribute(Qt::WA_Hover);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(12);
    row->setAlignment(Qt::AlignTop);

    circle_ = new ReminderCircle(inputs_.isDone, inputs_.isCircleHovered && !moved, 18, std::move(complete));
    Accessibility::apply(circle_, QStringLiteral("reminderCircle.") + uuid, circle_->accessibleName());
    // The row's and the circle's hover also end when they move out from under a still pointer.
    if (hover_) {
        HoverFollow::follow(
            this, [hover = hover_](bool inside) { hover(false, inside); }, inputs_.isHovered);
        HoverFollow::follow(
            circle_, [hover = hover_](bool inside) { hover(true, inside); }, inputs_.isCircleHovered);
    }
    circle_->setFocusPolicy(Qt::NoFocus);  // Space on the list's selected row completes it
    if (moved) dim(circle_, 0.5);
    row->addWidget(circle_, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* body = new OpenButton;
    Accessibility::apply(body, QStringLiteral("reminderRow.") + uuid, qs(r.title));
    connect(body, &QAbstractButton::clicked, this, [open = std::move(open)] {
        if (open) open();
    });
    auto* label = new QVBoxLayout(body);
    label->setContentsMargins(0, 0, 0, 0);
    label->setSpacing(4);

    auto* titleLine = new QWidget;
    titleLine->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* titleRow = new QHBoxLayout(titleLine);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(6);
    if (r.urgency && !inputs_.isDone) {
        auto* mark = new UrgencyMark;
        mark->set(r.urgency, r.urgencyReason);
        titleRow->addWidget(mark);
    }
    titleRow->addWidget(title(r.title, inputs_.isDone), 1);
    if (moved) dim(titleLine, 0.5);
    label->addWidget(titleLine);

    if (!moved && (inputs_.due || inputs_.list || inputs_.team || inputs_.source)) {
        auto* chips = new GiveWayRow(8);
        if (inputs_.due)
            chips->addWidget(
                text12(qs(*inputs_.due), inputs_.isOverdue ? Theme::danger : Theme::inkSecondary));
        if (inputs_.list) {
            const QColor dot = Theme::colorFromRGB(ListColors::rgb(inputs_.list->color));
            chips->addWidget(pair(new Glyph(QSize(8, 8),
                                            [dot](QPainter& p) {
                                                p.setPen(Qt::NoPen);
                                                p.setBrush(dot);
                                                p.drawEllipse(QRectF(0, 0, 8, 8));
                                            }),
                                  name12(qs(inputs_.list->name)), 5));
        }
        if (inputs_.team) {
            chips->addWidget(pair(
                new Glyph(QSize(10, 11), [team = *inputs_.team](
                                             QPainter& p) { ReminderGlyphs::paintTeamGlyph(p, {}, team); }),
                name12(qs(inputs_.team->name)), 5));
        }
        if (inputs_.source) {
            chips->addWidget(pair(new Glyph(QSize(11, 11),
                                            [](QPainter& p) {
                                                ReminderGlyphs::paintSparkle(p, {}, 11,
                                                                             Theme::inkSecondary.color());
                                            }),
                                  name12(qs(*inputs_.source)), 4));
        }
        label->addLayout(chips);
    }
    column->addWidget(body);

    if (moved) {
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        line->addWidget(new Glyph(QSize(12, 12), [](QPainter& p) {
            p.strokePath(ReminderGlyphs::arrow(),
                         QPen(Theme::accentInk.color(), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }));
        line->addWidget(
            new ThemeLabel(qs(inputs_.moved->text), Theme::systemFont(12, QFont::Medium), Theme::accentInk));
        if (inputs_.moved->link) {
            const QString text = QStringLiteral("· ") + BidiText::inLine(qs(*inputs_.moved->link));
            auto* link = new PaintedButton(QSize(TextWidth::of(Theme::systemFont(12), text) + 2, 16),
                                           [text](QPainter& p, const PaintedButton& b) {
                                               p.setPen(Theme::inkSecondary.color());
                                               p.setFont(Theme::systemFont(12));
                                               p.drawText(b.rect(), Qt::AlignVCenter | Qt::AlignLeft, text);
                                           });
            link->setFixedSize(link->sizeHint());
            Accessibility::apply(link, QStringLiteral("reminderMovedLink"), text);
            connect(link, &QAbstractButton::clicked, this, [go = inputs_.moved->go] {
                if (go) go();
            });
            line->addWidget(link);
        }
        line->addStretch(1);
        column->addLayout(line);
    }
    row->addLayout(column, 1);
    if (inputs_.isDone) dim(this, 0.75);
}

void ReminderRow::paintEvent(QPaintEvent*) {
    std::optional<QColor> fill;
    if (inputs_.isHighlighted) {
        QColor accent = Theme::accent.color();
        accent.setAlphaF(0.18);
        fill = accent;
    } else if (inputs_.isSelected) {
        fill = ReminderColors::accentWash.color();
    } else if (inputs_.isHovered || inputs_.isCircleHovered) {
        fill = ReminderColors::wash.color();
    }
    if (!fill) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath back;
    back.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(back, *fill);
}

DoneReminderRow::DoneReminderRow(const Reminder& reminder, const std::string& caption,
                                 std::function<void()> reopen, QWidget* parent)
    : QWidget(parent) {
    const QString uuid = Accessibility::uuidText(reminder.id);
    Accessibility::apply(this, QStringLiteral("reminderRow.") + uuid, qs(reminder.title));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(12);
    auto* circle = new ReminderCircle(true, false, 18, std::move(reopen));
    Accessibility::apply(circle, QStringLiteral("reminderCircle.") + uuid, circle->accessibleName());
    circle->setFocusPolicy(Qt::NoFocus);
    row->addWidget(circle, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(title(reminder.title, true));
    auto* captionLabel = new ThemeLabel(qs(caption), Theme::systemFont(12), Theme::inkFaint);
    captionLabel->setWordWrap(true);
    column->addWidget(captionLabel);
    row->addLayout(column, 1);
}

NewReminderRow::NewReminderRow(std::function<void()> action, QWidget* parent)
    : QWidget(parent), action_(std::move(action)) {
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(qs(Texts::localized("New reminder")));
    setMinimumHeight(38);
}

void NewReminderRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()) && action_) action_();
}

void NewReminderRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal top = (height() - 18) / 2.0;
    p.save();
    p.translate(10 + 3, top + 3);
    p.strokePath(ReminderGlyphs::plus(12, 1.5),
                 QPen(Theme::inkFaint.color(), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
    p.restore();
    p.setPen(Theme::inkFaint.color());
    p.setFont(Theme::systemFont(14));
    p.drawText(QRectF(10 + 18 + 12, 0, width() - 40, height()), Qt::AlignVCenter | Qt::AlignLeft,
               qs(Texts::localized("New reminder")));
}

NoticeLine::NoticeLine(const std::string& text, QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(5);
    layout->addWidget(new Glyph(QSize(12, 12), [](QPainter& p) {
        p.scale(12.0 / 14, 12.0 / 14);
        p.strokePath(ReminderGlyphs::bell(),
                     QPen(Theme::inkSecondary.color(), 1.1, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    }));
    layout->addWidget(text12(qs(text), Theme::inkSecondary));
    layout->addStretch(1);
}
