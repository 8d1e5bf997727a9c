#include "Reminders/ReminderToastView.hpp"

#include "Design/AccessibilityID.hpp"
#include "Design/TextWidth.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeBinding.hpp"
#include "Design/ReminderPaint.hpp"

#include <QEnterEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

bool dark() {
    return Appearance::current() == ColorScheme::dark;
}
QColor textColor() {
    return dark() ? Theme::ink.color() : ReminderColors::well.color();
}

// The check mark, in a 12 by 12 box.
class CheckMark : public QWidget {
  public:
    CheckMark() { setFixedSize(12, 12); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.moveTo(2.5, 6.3);
        path.lineTo(4.8, 8.6);
        path.lineTo(9.5, 3.5);
        p.strokePath(path, QPen(textColor(), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
};

class Message : public QWidget {
  public:
    explicit Message(QString text) : text_(std::move(text)) {
        setFixedSize(TextWidth::of(Theme::systemFont(13, QFont::Medium), text_) + 2, 20);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(textColor());
        p.setFont(Theme::systemFont(13, QFont::Medium));
        p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text_);
    }

  private:
    QString text_;
};

}  // namespace

ReminderToastView::ReminderToastView(ToastText text, std::function<void()> act,
                                     std::function<void(bool)> hover, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), hover_(std::move(hover)) {
    Accessibility::apply(this, AccessibilityID::reminderToast, QString::fromStdString(text_.message));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 5, 8, 5);
    layout->setSpacing(14);
    auto* lead = new QHBoxLayout;
    lead->setSpacing(8);
    lead->addWidget(new CheckMark);
    lead->addWidget(new Message(QString::fromStdString(text_.message)));
    layout->addLayout(lead);

    const QString label = QString::fromStdString(text_.action);
    const int width = TextWidth::of(Theme::systemFont(13, QFont::DemiBold), label) + 20;
    auto* button = new PaintedButton(QSize(width, 26), [label](QPainter& p, const PaintedButton& b) {
        QPainterPath back;
        back.addRoundedRect(QRectF(b.rect()), 6, 6);
        QColor fill(Qt::white);
        fill.setAlphaF(dark() ? 0.08 : 0.12);
        p.fillPath(back, fill);
        p.setPen(textColor());
        p.setFont(Theme::systemFont(13, QFont::DemiBold));
        p.drawText(b.rect(), Qt::AlignCenter, label);
    });
    button->setFixedSize(width, 26);
    Accessibility::apply(button, AccessibilityID::reminderToastAction, label);
    connect(button, &QAbstractButton::clicked, this, [act = std::move(act)] {
        if (act) act();
    });
    layout->addWidget(button);
    button_ = button;
    setFixedHeight(36);

    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 8);
    ThemeBinding::follow(this, [shadow] { shadow->setColor(QColor(0, 0, 0, dark() ? 128 : 64)); });
    setGraphicsEffect(shadow);
}

QSize ReminderToastView::sizeHint() const {
    return {QWidget::sizeHint().width(), 36};
}

// A widget draws its graphics effect only inside a parent, so a copy is drawn in a bare parent of its own
// that adds nothing but room for the shadow.
QPixmap ReminderToastView::picture() const {
    QWidget room;
    auto* copy = new ReminderToastView(text_, {}, {}, &room);
    const QSize size = copy->sizeHint();
    copy->setGeometry(shadowReach, shadowReach, size.width(), size.height());
    room.resize(size + QSize(2 * shadowReach, 2 * shadowReach));
    const qreal ratio = devicePixelRatioF();
    QPixmap picture(room.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    room.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

void ReminderToastView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.fillPath(shape, dark() ? ReminderColors::field.color() : Theme::ink.color());
    if (dark()) p.strokePath(shape, QPen(Theme::hairline.color(), 1));
}

void ReminderToastView::enterEvent(QEnterEvent*) {
    if (hover_) hover_(true);
}

void ReminderToastView::leaveEvent(QEvent*) {
    if (hover_) hover_(false);
}
