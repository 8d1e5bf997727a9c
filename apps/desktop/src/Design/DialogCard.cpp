#include "DialogCard.hpp"

#include "Theme.hpp"
#include "ThemeBinding.hpp"

#include <QDialog>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>

namespace {

constexpr qreal kCornerRadius = 12;

QPainterPath cardShape(const QRectF& rect, qreal radius = kCornerRadius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// The window behind an open card, dimmed; it takes the clicks that the card's modality refuses anyway.
class Scrim : public QWidget {
  public:
    explicit Scrim(QWidget* window) : QWidget(window) {
        setObjectName(QStringLiteral("dialogScrim"));
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(window->rect());
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const bool dark = Appearance::current() == ColorScheme::dark;
        painter.fillRect(rect(), QColor(0, 0, 0, dark ? 110 : 60));
    }
};

// Puts the scrim over the dialog's parent window while the dialog shows, sized with the window.
class ScrimKeeper : public QObject {
  public:
    explicit ScrimKeeper(QDialog* dialog) : QObject(dialog), dialog_(dialog) {
        dialog->installEventFilter(this);
    }
    // A dialog deleted while shown takes its scrim with it.
    ~ScrimKeeper() override { uncover(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == dialog_ && event->type() == QEvent::Show) cover();
        if (watched == dialog_ && event->type() == QEvent::Hide) uncover();
        if (scrim_ && watched == scrim_->parentWidget() && event->type() == QEvent::Resize)
            scrim_->setGeometry(scrim_->parentWidget()->rect());
        return false;
    }

  private:
    void cover() {
        QWidget* window = dialog_->parentWidget() ? dialog_->parentWidget()->window() : nullptr;
        if (!window || scrim_) return;
        scrim_ = new Scrim(window);
        window->installEventFilter(this);
        scrim_->raise();
        scrim_->show();
    }
    void uncover() {
        if (!scrim_) return;
        scrim_->parentWidget()->removeEventFilter(this);
        scrim_->hide();
        scrim_->deleteLater();
        scrim_ = nullptr;
    }

    QDialog* dialog_;
    QPointer<QWidget> scrim_;
};

}  // namespace

namespace DialogCard {

void prepare(QDialog* dialog) {
    // Drawn as the window's own card: no frame of the window manager's around it.
    dialog->setWindowFlags(dialog->windowFlags() | Qt::FramelessWindowHint);
    dialog->setWindowModality(Qt::WindowModal);
    ThemeBinding::color(dialog, QPalette::Window, Theme::surface);
    new ScrimKeeper(dialog);
}

void paint(QWidget* dialog) {
    QPainter painter(dialog);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(dialog->rect(), Theme::surface.color());
    painter.setPen(QPen(Theme::hairline.color(), 1));
    painter.setBrush(Qt::NoBrush);
    // Inside the mask's stepped edge, which would chip a stroke drawn on it.
    painter.drawPath(cardShape(QRectF(dialog->rect()).adjusted(1.5, 1.5, -1.5, -1.5), kCornerRadius - 1.5));
}

void shape(QWidget* dialog) {
    dialog->setMask(QRegion(cardShape(QRectF(dialog->rect())).toFillPolygon().toPolygon()));
}

}  // namespace DialogCard
