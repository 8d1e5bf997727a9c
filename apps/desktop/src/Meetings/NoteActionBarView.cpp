#include "Meetings/NoteActionBarView.hpp"

#include "Base/Texts.hpp"

#include "Design/AccessibilityID.hpp"
#include "Design/Icons.hpp"
#include "Design/TextWidth.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeBinding.hpp"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>

namespace {

// A plain button: its glyph, its title, 16 points of padding, 40 high, and nothing drawn behind it.
class BarButton : public QAbstractButton {
  public:
    enum class Glyph { dot, spinner, copy };

    BarButton(const QString& title, Glyph glyph, QWidget* parent) : QAbstractButton(parent), glyph_(glyph) {
        setText(title);
        setFont(Theme::systemFont(13, QFont::Medium));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        spin_.setInterval(80);
        connect(&spin_, &QTimer::timeout, this, [this] {
            step_ = (step_ + 1) % 12;
            update();
        });
    }
    // Drawn at half opacity (the copy button while there is nothing to copy).
    void setDimmed(bool dimmed) {
        if (dimmed == dimmed_) return;
        dimmed_ = dimmed;
        update();
    }
    void setGlyph(Glyph glyph) {
        glyph_ = glyph;
        glyph == Glyph::spinner ? spin_.start() : spin_.stop();
        update();
    }
    QSize sizeHint() const override {
        const int gap = glyph_ == Glyph::copy ? 7 : 8;
        const int glyph = glyph_ == Glyph::copy ? 14 : 9;
        return {16 + glyph + gap + TextWidth::of(font(), text()) + 16, 40};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(dimmed_ ? 0.5 : 1.0);
        const QColor ink = Theme::ink.color();
        const double mid = height() / 2.0;
        double x = 16;
        switch (glyph_) {
            case Glyph::dot:
                p.setPen(Qt::NoPen);
                p.setBrush(Theme::danger.color());
                p.drawEllipse(QRectF(x, mid - 4.5, 9, 9));
                x += 9 + 8;
                break;
            case Glyph::spinner:
                p.save();
                p.translate(x + 4.5, mid);
                for (int i = 0; i < 12; ++i) {
                    QColor stroke = Theme::inkSecondary.color();
                    stroke.setAlphaF(0.15 + 0.85 * ((12 + i - step_) % 12) / 11.0);
                    p.setPen(QPen(stroke, 1.2, Qt::SolidLine, Qt::RoundCap));
                    p.drawLine(QPointF(0, -2.2), QPointF(0, -4.4));
                    p.rotate(30);
                }
                p.restore();
                x += 9 + 8;
                break;
            case Glyph::copy:
                Icons::paint(p, QRectF(x, mid - 7, 14, 14), QStringLiteral("doc.on.doc"), ink);
                x += 14 + 7;
                break;
        }
        p.setPen(ink);
        p.setFont(font());
        p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

  private:
    Glyph glyph_;
    bool dimmed_ = false;
    QTimer spin_;
    int step_ = 0;
};

}  // namespace

NoteActionBarView::NoteActionBarView(std::function<void()> resume, std::function<void()> copy,
                                     QWidget* parent)
    : FloatingBar(parent) {
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    resume_ = new BarButton(Texts::tr("Continue recording"), BarButton::Glyph::dot, this);
    Accessibility::apply(resume_, AccessibilityID::noteResume, Texts::tr("Continue recording"));
    rule_ = new QWidget(this);
    rule_->setFixedSize(1, 18);
    rule_->setAutoFillBackground(true);
    copy_ = new BarButton(Texts::tr("Copy"), BarButton::Glyph::copy, this);
    Accessibility::apply(copy_, AccessibilityID::noteCopy, Texts::tr("Copy"));
    row_->addWidget(resume_);
    row_->addWidget(rule_, 0, Qt::AlignVCenter);
    row_->addWidget(copy_);
    connect(resume_, &QAbstractButton::clicked, this, [resume = std::move(resume)] { resume(); });
    connect(copy_, &QAbstractButton::clicked, this, [copy = std::move(copy)] { copy(); });
}

void NoteActionBarView::setInputs(NoteActionBar::Parts parts, bool isResuming, bool canCopy) {
    resume_->setVisible(parts.resume);
    resume_->setEnabled(!isResuming);
    static_cast<BarButton*>(resume_)->setGlyph(isResuming ? BarButton::Glyph::spinner
                                                          : BarButton::Glyph::dot);
    rule_->setVisible(parts.resume && parts.copy);
    ThemeBinding::color(rule_, QPalette::Window, Theme::rule);
    copy_->setVisible(parts.copy);
    copy_->setEnabled(canCopy);
    copy_->setToolTip(canCopy ? QString() : Texts::tr("You can copy the note once it's written."));
    // Painted dim rather than through an effect: the bar's own fade is the one effect over it.
    static_cast<BarButton*>(copy_)->setDimmed(!canCopy);
    adjustSize();
    update();
}
