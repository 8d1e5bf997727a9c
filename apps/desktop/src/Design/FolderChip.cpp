#include "Design/FolderChip.hpp"

#include "Base/BidiText.hpp"
#include "Base/Texts.hpp"

#include "Design/AccessibilityID.hpp"
#include "Design/Elision.hpp"
#include "Design/Icons.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeBinding.hpp"

#include <QAction>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int kInset = 8;
constexpr int kSpacing = 6;
constexpr int kDot = 8;
constexpr int kChevron = 8;

// A stored name shown as it is: no mnemonic.
QString verbatim(const std::string& name) {
    return QString::fromStdString(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QFont rowFont() {
    return Theme::systemFont(12, QFont::Medium);
}

}  // namespace

FolderChip::FolderChip(Model model, Pick pick, PickTeam pickTeam, QWidget* parent)
    : QToolButton(parent), pick_(std::move(pick)), pickTeam_(std::move(pickTeam)) {
    setAutoRaise(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    Accessibility::apply(this, AccessibilityID::folderChip);
    model_ = std::move(model);
    rebuild();
    // The menu's marks are pictures in the ink of the scheme they were drawn in.
    ThemeBinding::onSchemeChange(this, [this] { rebuild(); });
}

void FolderChip::render(const Model& model) {
    if (model == model_) return;
    model_ = model;
    rebuild();
}

const Folder* FolderChip::currentFolder(const Model& model) {
    if (!model.folderID) return nullptr;
    for (const Folder& folder : model.folders)
        if (folder.id == *model.folderID) return &folder;
    return nullptr;
}

QString FolderChip::labelText() const {
    const Folder* folder = currentFolder(model_);
    return BidiText::inLine(QString::fromStdString(model_.teamName)) + QStringLiteral(" · ") +
           (folder ? BidiText::inLine(QString::fromStdString(folder->name)) : Texts::tr("No folder"));
}

void FolderChip::rebuild() {
    setAccessibleName(BidiText::withoutControls(labelText()));
    setCursor(model_.isEditable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (!model_.isEditable) {
        setMenu(nullptr);
        delete menu_;
        menu_ = nullptr;
    } else {
        if (!menu_) {
            menu_ = new QMenu(this);
            setMenu(menu_);
            setPopupMode(QToolButton::InstantPopup);
        }
        menu_->clear();
        const QColor ink = Theme::ink.color();
        const QIcon check(Icons::pixmap(QStringLiteral("checkmark"), 14, ink, devicePixelRatioF()));
        const QIcon lock(Icons::pixmap(QStringLiteral("lock"), 14, ink, devicePixelRatioF()));

        menu_->addSection(verbatim(model_.teamName));
        for (const Folder& folder : model_.folders) {
            QAction* item = menu_->addAction(verbatim(folder.name));
            if (model_.folderID == folder.id) item->setIcon(check);
            connect(item, &QAction::triggered, this, [this, id = folder.id] {
                if (pick_) pick_(id);
            });
        }
        menu_->addSeparator();
        QAction* none =
            menu_->addAction(model_.recordedBySomeoneElse ? Texts::tr("No folder, only who recorded it")
                                                          : Texts::tr("No folder, only you"));
        none->setIcon(model_.folderID ? lock : check);
        connect(none, &QAction::triggered, this, [this] {
            if (pick_) pick_(std::nullopt);
        });
        if (!model_.otherTeams.empty()) {
            QMenu* another = menu_->addMenu(Texts::tr("Another team"));
            for (const PlacementTeam& team : model_.otherTeams) {
                QMenu* teamMenu = another->addMenu(verbatim(team.name));
                for (const Folder& folder : team.folders) {
                    QAction* item = teamMenu->addAction(verbatim(folder.name));
                    connect(item, &QAction::triggered, this, [this, teamID = team.id, id = folder.id] {
                        if (pickTeam_) pickTeam_(teamID, id);
                    });
                }
                QAction* teamNone = teamMenu->addAction(Texts::tr("No folder, only you"));
                connect(teamNone, &QAction::triggered, this, [this, teamID = team.id] {
                    if (pickTeam_) pickTeam_(teamID, std::nullopt);
                });
            }
        }
    }
    updateGeometry();
    update();
}

QSize FolderChip::sizeHint() const {
    // The text's real advance, rounded up: the paint elides against it.
    const QFontMetricsF metrics(rowFont());
    int width = kInset + kDot + kSpacing +
                static_cast<int>(std::ceil(metrics.horizontalAdvance(labelText()))) + kInset;
    if (model_.isEditable) width += kSpacing + kChevron;
    return {width, kHeight};
}

void FolderChip::mousePressEvent(QMouseEvent* event) {
    // The read-only chip is a label: it takes no clicks.
    if (!model_.isEditable) {
        event->ignore();
        return;
    }
    QToolButton::mousePressEvent(event);
}

void FolderChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    QPainterPath capsule;
    capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
    painter.fillPath(capsule, Theme::accentTint.color());

    const qreal middle = area.center().y();
    qreal x = kInset;
    const Folder* folder = currentFolder(model_);
    QPainterPath dot;
    dot.addRoundedRect(QRectF(x, middle - kDot / 2.0, kDot, kDot), 2, 2);
    painter.fillPath(dot, folder ? Theme::colorFromRGB(folder->color) : Theme::inkSecondary.color());
    x += kDot + kSpacing;

    const QColor ink = Theme::accentInk.color();
    const qreal end = area.width() - kInset - (model_.isEditable ? kSpacing + kChevron : 0);
    painter.setFont(rowFont());
    painter.setPen(ink);
    const QFontMetricsF metrics(rowFont());
    const qreal room = std::max<qreal>(0, end - x);
    painter.drawText(QRectF(x, 0, room, area.height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     Elision::elide(this, metrics, labelText(), room));
    if (model_.isEditable)
        Icons::paint(painter,
                     QRectF(area.width() - kInset - kChevron, middle - kChevron / 2.0, kChevron, kChevron),
                     QStringLiteral("chevron.down"), ink);
}
