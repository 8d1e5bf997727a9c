#include "Reminders/SuggestionCardsView.hpp"

#include "Base/Texts.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/Appearance.hpp"
#include "Design/BesideOrBelow.hpp"
#include "Design/ReminderPaint.hpp"
#include "Design/RollingText.hpp"
#include "Design/StyledButton.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeBinding.hpp"
#include "Design/ThemeLabel.hpp"
#include "Reminders/RemindersPageMotion.hpp"
#include "Reminders/SuggestionButtons.hpp"
#include "Shared/DueTexts.hpp"
#include "Shared/Identifiers.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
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
    row->addWidget(new ListGlyph(color), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(ThemeLabel::eyebrow(qs(Texts::localized(eyebrow)).toUpper(), Theme::inkSecondary));
    auto* title = new ThemeLabel(qs(name), Theme::systemFont(15, QFont::DemiBold), Theme::ink);
    title->setObjectName(QStringLiteral("moveSuggestionListName"));
    title->setElided(true);
    column->addWidget(title);
    if (extra) column->addLayout(extra);
    // A longer translation of the words takes the buttons under them rather than squeeze them.
    auto* words = new BesideOrBelow(column, buttons, 12);
    words->setActionAtTop(true);
    row->addLayout(words, 1);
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
    auto* notNow = SmallButtons::make(SmallButtonStyle::quiet, qs(Texts::localized("Not now")));
    auto* create = SmallButtons::make(SmallButtonStyle::filled, qs(Texts::localized("Create the list")));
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
                     std::function<void()> dismiss, std::function<bool()> reducesMotion, QWidget* parent)
    : QWidget(parent), keep_(std::move(keep)) {
    if (!reducesMotion) reducesMotion = [] { return Appearance::shared().reducesMotion(); };
    reducesMotion_ = reducesMotion;
    motion_ = new RemindersPageMotion(reducesMotion, this, this);
    motion_->setDefaultExit(RemindersPageMotion::Exit::toLeading);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* notNow = SmallButtons::make(SmallButtonStyle::quiet, qs(Texts::localized("Not now")));
    moveAll_ = SmallButtons::make(SmallButtonStyle::filled, QString());
    moveAll_->setObjectName(QStringLiteral("moveSuggestionAcceptAll"));
    count_ = new RollingText(moveAll_);
    connect(notNow, &QAbstractButton::clicked, this, [dismiss = std::move(dismiss)] {
        if (dismiss) dismiss();
    });
    connect(moveAll_, &QAbstractButton::clicked, this, [acceptAll = std::move(acceptAll)] {
        if (acceptAll) acceptAll();
    });
    QWidget* top = header(list.color, QT_TRANSLATE_NOOP("Pelmoset", "Move to the list"), list.name, nullptr,
                          buttonPair(notNow, moveAll_));
    name_ = top->findChild<ThemeLabel*>(QStringLiteral("moveSuggestionListName"));
    layout->addWidget(top);
    auto* rows = new QWidget;
    rows_ = new QVBoxLayout(rows);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    layout->addWidget(rows);
    render(list, items);
}

bool MovesCard::isMoving() const {
    return motion_->isMoving();
}

QWidget* MovesCard::rowFor(const MoveItem& item) {
    auto kept = rowViews_.find(item.move.id);
    if (kept != rowViews_.end() && kept->second.second && kept->second.first == item)
        return kept->second.second;
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* rule = new QWidget;
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    ThemeBinding::color(rule, QPalette::Window, Theme::hairline);
    column->addWidget(rule);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(new ThemeLabel(qs(item.reminder.title), Theme::systemFont(13), Theme::ink));
    if (const auto line = item.noteLine()) {
        auto* note = new OneLineLabel(qs(*line), Theme::systemFont(12), Theme::inkSecondary);
        note->setObjectName(QStringLiteral("moveSuggestionNote.") + Accessibility::uuidText(item.move.id));
        text->addWidget(note);
    }
    row->addLayout(text, 1);
    //: A button: leave the reminder in the list it is in.
    auto* keepButton = SmallButtons::make(SmallButtonStyle::quiet, qs(Texts::localized("Keep")));
    keepButton->setObjectName(QStringLiteral("moveSuggestionKeep.") + Accessibility::uuidText(item.move.id));
    connect(keepButton, &QAbstractButton::clicked, this, [this, id = item.move.id] {
        if (keep_) keep_(id);
    });
    row->addWidget(keepButton);
    column->addLayout(row);
    rowViews_[item.move.id] = {item, box};
    return box;
}

void MovesCard::render(const ReminderListModel& list, const std::vector<MoveItem>& items) {
    Accessibility::apply(this, QStringLiteral("moveSuggestionCard.") + qs(Identifiers::lower(list.id)),
                         qs(list.name));
    if (name_) name_->setText(qs(list.name));
    // Each row comes or goes 0.04 s after the one above it; the first at once.
    std::vector<QString> keys;
    std::map<QString, RemindersPageMotion::Leave> exits;
    for (std::size_t i = 0; i < items_.size(); ++i)
        exits[Accessibility::uuidText(items_[i].move.id)] = {RemindersPageMotion::Exit::toLeading,
                                                             static_cast<int>(40 * i)};
    for (const MoveItem& item : items) keys.push_back(Accessibility::uuidText(item.move.id));
    const bool animated = list_ && list_->id == list.id && isVisible();
    const QString count = qs(Texts::localized("Move the %n", nullptr, static_cast<int>(items.size())));
    if (const QString shown = moveAll_->accessibleName(); shown != count) {
        // The count rolls with the card's motion.
        const bool reduced = reducesMotion_();
        // Not animated (another list, or off screen): a roll still running from the old text stops.
        if (animated)
            count_->roll(shown, count, RemindersPageMotion::column(reduced), reduced);
        else
            count_->animation()->stop();
        SmallButtons::retitle(moveAll_, SmallButtonStyle::filled, count, count_);
    }
    while (QLayoutItem* item = rows_->takeAt(0)) delete item;
    motion_->beginColumn(keys, {}, animated, exits);
    motion_->leavingAfter(QString(), rows_);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const QString key = keys[i];
        rows_->addWidget(motion_->place(
            key, rowFor(items[i]), {.fades = true, .fromLeading = true, .delay = static_cast<int>(40 * i)}));
        motion_->leavingAfter(key, rows_);
    }
    motion_->endColumn(rows_);
    for (auto it = rowViews_.begin(); it != rowViews_.end();) {
        const bool shown = std::any_of(items.begin(), items.end(),
                                       [&](const MoveItem& item) { return item.move.id == it->first; });
        it = shown && it->second.second ? std::next(it) : rowViews_.erase(it);
    }
    list_ = list;
    items_ = items;
}

void MovesCard::paintEvent(QPaintEvent*) {
    paintCard(this);
}
