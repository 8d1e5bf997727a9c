#include "MicrophoneMenu.hpp"

#include "Base/Texts.hpp"

#include "Design/AccessibilityID.hpp"
#include "Design/Elision.hpp"
#include "Design/Icons.hpp"
#include "Design/TextWidth.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeBinding.hpp"

#include <QAction>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kIcon = 14;
constexpr int kChevron = 8;
constexpr int kCompactMaxWidth = 160;

// A device name shown as it is: no mnemonic.
QString verbatim(const std::string& name) {
    return QString::fromStdString(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

MicrophoneMenu::MicrophoneMenu(bool fillsWidth, std::function<void(InputChoice)> picked, QWidget* parent)
    : QToolButton(parent), fillsWidth_(fillsWidth), picked_(std::move(picked)), menu_(new QMenu(this)) {
    setMenu(menu_);
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    // The compact form asks for its whole name and gives way down to 160 points only where its row has no
    // more room: a cap at its ideal width cut names with room to spare.
    setSizePolicy(fillsWidth_ ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
    Accessibility::apply(this, AccessibilityID::recordMicrophone, Texts::tr("Microphone"));
    render(Model{});
    // The check marks are pictures in the ink of the scheme they were drawn in.
    ThemeBinding::onSchemeChange(this, [this] {
        if (model_) rebuild();
    });
}

void MicrophoneMenu::render(const Model& model) {
    if (model_ && *model_ == model) return;
    model_ = model;
    rebuild();
    setAccessibleName(labelText());
    updateGeometry();
    update();
}

QString MicrophoneMenu::labelText() const {
    if (model_ && model_->activeInput) return QString::fromStdString(model_->activeInput->name);
    return Texts::tr("Microphone");
}

void MicrophoneMenu::rebuild() {
    menu_->clear();
    menu_->addSection(Texts::tr("Microphone"));
    const QPixmap check =
        Icons::pixmap(QStringLiteral("checkmark"), 14, Theme::ink.color(), devicePixelRatioF());

    QAction* automatic = menu_->addAction(Texts::tr("Automatic (computer default)"));
    if (model_->choice.isAutomatic()) automatic->setIcon(QIcon(check));
    connect(automatic, &QAction::triggered, this, [this] {
        if (picked_) picked_(InputChoice::automatic());
    });

    const std::string* chosen = model_->choice.deviceUID();
    for (const AudioInputDevice& device : model_->inputs) {
        QAction* item = menu_->addAction(verbatim(device.name));
        item->setObjectName(QString::fromStdString(device.id));
        if (chosen != nullptr && *chosen == device.id) item->setIcon(QIcon(check));
        connect(item, &QAction::triggered, this, [this, uid = device.id] {
            if (picked_) picked_(InputChoice::device(uid));
        });
    }
    menu_->addSeparator();
    QAction* note = menu_->addAction(
        Texts::tr("The change applies from now on. What was already recorded stays as it is."));
    note->setEnabled(false);
}

QFont MicrophoneMenu::labelFont() const {
    QFont font = this->font();
    font.setPixelSize(12);
    if (!fillsWidth_) font.setWeight(QFont::Medium);
    return font;
}

QSize MicrophoneMenu::sizeHint() const {
    const QFontMetrics metrics(labelFont());
    const int spacing = fillsWidth_ ? 8 : 6;
    const int padding = fillsWidth_ ? 10 : 0;
    const int text = TextWidth::of(labelFont(), labelText());
    const int width = padding * 2 + kIcon + spacing + text + spacing + kChevron;
    return {width, fillsWidth_ ? std::max(28, metrics.height() + 8) : metrics.height() + 8};
}

QSize MicrophoneMenu::minimumSizeHint() const {
    const QSize hint = sizeHint();
    return fillsWidth_ ? QSize(0, hint.height())
                       : QSize(std::min(hint.width(), kCompactMaxWidth), hint.height());
}

void MicrophoneMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    const int spacing = fillsWidth_ ? 8 : 6;
    const int padding = fillsWidth_ ? 10 : 0;
    const QColor text = fillsWidth_ ? Theme::ink.color() : palette().color(foregroundRole());
    const QColor muted = fillsWidth_ ? Theme::mutedInk.color() : text;
    if (fillsWidth_) {
        QPainterPath shape;
        shape.addRoundedRect(area, 8, 8);
        painter.fillPath(shape, Theme::subtleFill.color());
    }
    const qreal middle = area.center().y();
    qreal x = padding;
    Icons::paint(painter, QRectF(x, middle - kIcon / 2.0, kIcon, kIcon), QStringLiteral("mic"), muted);
    x += kIcon + spacing;

    const qreal chevronX = area.right() - padding - kChevron;
    painter.setFont(labelFont());
    painter.setPen(text);
    const int room = std::max(0, static_cast<int>(chevronX - spacing - x));
    const QString name = Elision::elide(this, QFontMetricsF(labelFont()), labelText(), qreal(room));
    painter.drawText(QRectF(x, area.top(), room, area.height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, name);
    Icons::paint(painter, QRectF(chevronX, middle - kChevron / 2.0, kChevron, kChevron),
                 QStringLiteral("chevron.down"), muted);
}
