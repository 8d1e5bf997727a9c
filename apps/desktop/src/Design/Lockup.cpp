#include "Lockup.hpp"

#include "Fonts.hpp"
#include "PelmosetMark.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

// The white 56-point tile with the mark at 46 points in its middle.
class LockupBadge : public QWidget {
  public:
    explicit LockupBadge(QWidget* parent) : QWidget(parent) { setFixedSize(56, 56); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath tile;
        tile.addRoundedRect(QRectF(rect()), 14, 14);
        painter.fillPath(tile, Qt::white);
        PelmosetMark::paint(painter, QRectF(5, 5, 46, 46), ColorScheme::light);
    }
};

}  // namespace

Lockup::Lockup(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(new LockupBadge(this), 0, Qt::AlignVCenter);

    auto* word = new QLabel(QStringLiteral("pelmoset"), this);
    QFont face =
        Fonts::font(QStringLiteral("Dela Gothic One"), 40, QFont::Normal, Fonts::Fallback::sansSerif);
    face.setLetterSpacing(QFont::AbsoluteSpacing, -0.8);
    word->setFont(face);
    QPalette white = word->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    word->setPalette(white);
    row->addWidget(word, 0, Qt::AlignVCenter);

    setAccessibleName(QStringLiteral("pelmoset"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}
