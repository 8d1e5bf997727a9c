#include "Reminders/SuggestionRowsView.hpp"

#include "Base/BidiText.hpp"
#include "Base/Texts.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/Elision.hpp"
#include "Design/GiveWayRow.hpp"
#include "Design/HoverFollow.hpp"
#include "Design/PlainText.hpp"
#include "Design/ReminderMarks.hpp"
#include "Design/ReminderPaint.hpp"
#include "Design/Retire.hpp"
#include "Design/ShownOpacityEffect.hpp"
#include "Design/StyledButton.hpp"
#include "Design/TextWidth.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeLabel.hpp"
#include "Reminders/ReminderPickers.hpp"
#include "Reminders/SuggestionButtons.hpp"
#include "Shared/DueTexts.hpp"
#include "Shared/ListColor.hpp"
#include "Shared/TranscriptItem.hpp"

#include <QAbstractButton>
#include <QChildEvent>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

ThemeLabel* label(const QString& text, const QFont& font, const Theme::ThemeColor& color) {
    auto* made = new ThemeLabel(text, font, color);
    made->setAttribute(Qt::WA_TransparentForMouseEvents);
    made->setForegroundRole(QPalette::WindowText);
    made->setTextFormat(Qt::PlainText);
    return made;
}

class OpenArea : public QAbstractButton {
  public:
    OpenArea() {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    bool hasHeightForWidth() const override { return layout() && layout()->hasHeightForWidth(); }
    int heightForWidth(int w) const override { return layout() ? layout()->totalHeightForWidth(w) : -1; }

  protected:
    void paintEvent(QPaintEvent*) override {}
};

// Where a row's list pill stands: as large as the pills in it, the new one and the picture of the old one
// while it fades out over it.
class PillSlot : public QWidget {
  public:
    explicit PillSlot(QWidget* pill) {
        pill->setParent(this);
        pill->resize(pill->sizeHint());
    }
    QSize sizeHint() const override { return children(&QWidget::sizeHint); }
    // The pill gives way to the buttons beside its row, cut with an ellipsis.
    QSize minimumSizeHint() const override { return children(&QWidget::minimumSizeHint); }

  protected:
    void childEvent(QChildEvent* event) override {
        QWidget::childEvent(event);
        updateGeometry();
    }
    void resizeEvent(QResizeEvent*) override {
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->resize(std::min(child->sizeHint().width(), width()), child->sizeHint().height());
    }

  private:
    QSize children(QSize (QWidget::*size)() const) const {
        QSize most(0, 0);
        for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->isHidden()) most = most.expandedTo((child->*size)());
        return most;
    }
};

// A picture of a widget that is gone, drawn where it stood; the mouse goes through it.
class Picture : public QWidget {
  public:
    Picture(QPixmap picture, QWidget* parent) : QWidget(parent), picture_(std::move(picture)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setFixedSize((QSizeF(picture_.size()) / picture_.devicePixelRatio()).toSize());
    }

  protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawPixmap(0, 0, picture_); }

  private:
    QPixmap picture_;
};

}  // namespace

GroupOrigin::GroupOrigin(const Inputs& inputs, std::function<void()> openNote,
                         std::function<void()> acceptAll, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(new Glyph(QSize(28, 28), [](QPainter& p) {
        QPainterPath back;
        back.addRoundedRect(QRectF(0, 0, 28, 28), 7, 7);
        p.fillPath(back, ReminderColors::wash.color());
        NoteGlyph::paint(p, QPointF(8, 7));
    }));
    auto* block = new QVBoxLayout;
    block->setSpacing(2);
    auto* title = new OneLineLabel(qs(inputs.title), Theme::systemFont(14, QFont::DemiBold), Theme::ink);
    title->setObjectName(QStringLiteral("suggestionGroupTitle"));
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    block->addWidget(title);
    // The moment stays whole; the place's name gives way.
    auto* second = new GiveWayRow(8);
    if (inputs.moment)
        second->addWidget(label(qs(*inputs.moment), Theme::systemFont(12), Theme::inkSecondary));
    if (inputs.place) {
        const Place place = *inputs.place;
        if (place.color || place.team) {
            second->addWidget(new Glyph(QSize(10, 11), [place](QPainter& p) {
                if (place.color) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(Theme::colorFromRGB(*place.color));
                    p.drawRoundedRect(QRectF(0, 2, 7, 7), 2, 2);
                } else {
                    ReminderGlyphs::paintTeamGlyph(p, {}, *place.team);
                }
            }));
        }
        ThemeLabel* name = label(qs(place.name), Theme::systemFont(12), Theme::inkSecondary);
        name->setElided(true);
        second->addWidget(name);
    }
    block->addLayout(second);
    row->addLayout(block, 1);
    if (openNote && inputs.meetingID) {
        auto* open = SmallButtons::make(SmallButtonStyle::plain,
                                        qs(Texts::localized("Open note")) + QStringLiteral(" ›"));
        Accessibility::apply(open, Accessibility::suggestionsOpenNoteIdentifier(*inputs.meetingID),
                             open->accessibleName());
        connect(open, &QAbstractButton::clicked, this, [openNote] { openNote(); });
        row->addWidget(open);
    }
    if (inputs.count >= 2) {
        auto* all = SmallButtons::make(
            SmallButtonStyle::outlined,
            qs(Texts::localized("Accept all %n", nullptr, static_cast<int>(inputs.count))));
        Accessibility::apply(all, Accessibility::suggestionsAcceptAllIdentifier(inputs.meetingID),
                             all->accessibleName());
        connect(all, &QAbstractButton::clicked, this, [acceptAll = std::move(acceptAll)] {
            if (acceptAll) acceptAll();
        });
        row->addWidget(all);
    }
}

void GroupOrigin::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(QRect(0, height() - 1, width(), 1), Theme::hairline.color());
}

QuoteBlock::QuoteBlock(const std::vector<TranscriptEntry>& lines, bool isHovered,
                       std::function<void(bool)> hover, std::function<void()> open, QWidget* parent)
    : QWidget(parent), hovered_(isHovered), hover_(std::move(hover)), open_(std::move(open)) {
    setCursor(Qt::PointingHandCursor);
    setToolTip(qs(Texts::localized("Open at the quote")));
    if (hover_) HoverFollow::follow(this, hover_, isHovered);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 4, 10, 4);
    column->setSpacing(2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& line = lines[i];
        const std::string speaker =
            line.speaker == Speaker::me ? Texts::localized("You") : Texts::localized("Them");
        auto* text = label(qs(speaker + ": “" + line.text + "”"), Theme::systemFont(12), Theme::inkSecondary);
        text->setWordWrap(true);
        column->addWidget(text);
        auto* timeRow = new QHBoxLayout;
        timeRow->setSpacing(8);
        QFont mono(QStringLiteral("Geist Mono"));
        mono.setStyleHint(QFont::Monospace);
        mono.setPixelSize(11);
        timeRow->addWidget(label(qs(transcriptTimestamp(line.offset)), mono, Theme::inkFaint));
        if (i + 1 == lines.size()) {
            auto* link = label(qs(Texts::localized("Open at the quote")) + QStringLiteral(" ›"),
                               Theme::systemFont(11, QFont::Medium), Theme::accentInk);
            auto* effect = new ShownOpacityEffect(link);
            effect->setOpacity(isHovered ? 1 : 0);
            link->setGraphicsEffect(effect);
            timeRow->addWidget(link);
        }
        timeRow->addStretch(1);
        column->addLayout(timeRow);
    }
}

void QuoteBlock::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (hovered_) {
        QPainterPath back;
        back.addRoundedRect(QRectF(rect()).adjusted(-6, 0, 0, 0), 6, 6);
        p.setClipRect(rect());
        p.fillPath(back, ReminderColors::wash.color());
        p.setClipping(false);
    }
    p.fillRect(QRectF(0, 0, 2, height()), hovered_ ? Theme::accent.color() : Theme::rule.color());
}

void QuoteBlock::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()) && open_) open_();
}

SuggestedListPill::SuggestedListPill(const std::optional<ReminderListModel>& list,
                                     const std::optional<std::string>& proposed,
                                     const std::vector<ReminderListModel>& lists,
                                     std::function<void(std::optional<QUuid>)> pick, QWidget* parent)
    : QToolButton(parent) {
    if (list) {
        dot_ = Theme::colorFromRGB(ListColors::rgb(list->color));
        text_ = qs(list->name);
    } else if (proposed) {
        text_ = qs(Texts::fill("New list: %@", {*proposed}));
    } else {
        text_ = qs(Texts::localized("No list"));
    }
    setPopupMode(QToolButton::InstantPopup);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(BidiText::withoutControls(text_));
    auto* menu = new QMenu(this);
    for (const auto& entry : lists) {
        QAction* action = menu->addAction(PlainText::withoutMnemonics(qs(entry.name)));
        action->setObjectName(QStringLiteral("reminderList.") + Accessibility::uuidText(entry.id));
        connect(action, &QAction::triggered, this, [pick, id = entry.id] {
            if (pick) pick(id);
        });
    }
    menu->addSeparator();
    QAction* none = menu->addAction(qs(Texts::localized("No list")));
    none->setObjectName(QStringLiteral("reminderList.none"));
    connect(none, &QAction::triggered, this, [pick] {
        if (pick) pick(std::nullopt);
    });
    setMenu(menu);
    setFixedHeight(18);
}

QSize SuggestedListPill::sizeHint() const {
    const int text = text_.isEmpty() ? 0 : TextWidth::of(Theme::systemFont(12), text_) + 1;
    return {(dot_ ? 8 + (text ? 5 : 0) : 0) + text, 18};
}

QSize SuggestedListPill::minimumSizeHint() const {
    const int least =
        text_.isEmpty() ? 0 : 3 * TextWidth::of(Theme::systemFont(12), QStringLiteral("\u2026"));
    return {std::min(sizeHint().width(), (dot_ ? 8 + 5 : 0) + least), 18};
}

void SuggestedListPill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown()) p.setOpacity(0.7);
    qreal x = 0;
    if (dot_) {
        p.setPen(Qt::NoPen);
        p.setBrush(*dot_);
        p.drawEllipse(QRectF(0, (height() - 8) / 2.0, 8, 8));
        x = 13;
    }
    p.setPen(Theme::inkSecondary.color());
    p.setFont(Theme::systemFont(12));
    const QFont font = Theme::systemFont(12);
    p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft,
               Elision::elide(this, QFontMetricsF(font), text_, width() - x));
}

SuggestionRow::SuggestionRow(const Inputs& inputs, Actions actions, QWidget* parent) : QWidget(parent) {
    const Suggestion& s = inputs.suggestion;
    const QString uuid = Accessibility::uuidText(s.id);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    row->setAlignment(Qt::AlignTop);
    row->addWidget(new Glyph(QSize(18, 18),
                             [](QPainter& p) {
                                 ReminderGlyphs::paintSparkle(p, QPointF(2, 2), 14, Theme::accent.color());
                             }),
                   0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    auto* open = new OpenArea;
    Accessibility::apply(open, QStringLiteral("suggestionRow.") + uuid, qs(s.title));
    connect(open, &QAbstractButton::clicked, this, [f = actions.open] {
        if (f) f();
    });
    auto* labelColumn = new QVBoxLayout(open);
    labelColumn->setContentsMargins(0, 0, 0, 0);
    labelColumn->setSpacing(4);
    auto* first = new QHBoxLayout;
    first->setSpacing(6);
    if (s.urgency) {
        auto* mark = new UrgencyMark;
        mark->set(s.urgency, s.urgencyReason);
        first->addWidget(mark);
    }
    auto* title = label(qs(s.title), Theme::systemFont(14, QFont::Medium), Theme::ink);
    title->setWordWrap(true);
    first->addWidget(title, 1);
    labelColumn->addLayout(first);
    auto* second = new GiveWayRow(8);
    second->addWidget(label(qs(inputs.due), Theme::systemFont(12), Theme::inkSecondary));
    if (inputs.team) {
        second->addWidget(new Glyph(QSize(10, 11), [team = *inputs.team](QPainter& p) {
            ReminderGlyphs::paintTeamGlyph(p, {}, team);
        }));
        ThemeLabel* team = label(qs(inputs.team->name), Theme::systemFont(12), Theme::inkSecondary);
        team->setElided(true);
        second->addWidget(team);
    }
    labelColumn->addLayout(second);
    column->addWidget(open);

    if (!inputs.quotes.empty()) {
        auto* quotes =
            new QuoteBlock(inputs.quotes, inputs.isQuoteHovered, actions.hoverQuote, actions.openQuote);
        Accessibility::apply(quotes, QStringLiteral("suggestionQuote.") + uuid,
                             qs(Texts::localized("Open at the quote")));
        column->addWidget(quotes);
    }
    pill_ = new SuggestedListPill(inputs.list, inputs.proposed, inputs.lists, actions.pickList);
    pill_->setObjectName(QStringLiteral("suggestionList.") + uuid);
    column->addWidget(new PillSlot(pill_), 0, Qt::AlignLeft);
    row->addLayout(column, 1);

    auto* dismiss = SmallButtons::make(SmallButtonStyle::quiet, qs(Texts::localized("Dismiss")));
    Accessibility::apply(dismiss, QStringLiteral("suggestionDismiss.") + uuid, dismiss->accessibleName());
    connect(dismiss, &QAbstractButton::clicked, this, [f = actions.dismiss] {
        if (f) f();
    });
    auto* accept =
        //: A button: make the suggested task a reminder.
        SmallButtons::make(SmallButtonStyle::outlined, qs(Texts::localized("Accept")));
    Accessibility::apply(accept, QStringLiteral("suggestionAccept.") + uuid, accept->accessibleName());
    connect(accept, &QAbstractButton::clicked, this, [f = actions.accept] {
        if (f) f();
    });
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addWidget(dismiss);
    buttons->addWidget(accept);
    row->addLayout(buttons);
    row->setAlignment(buttons, Qt::AlignTop);
}

void SuggestionRow::replacePill(const SuggestionRow& previous, const Motion::Timing& timing) {
    // The pill alone, without the background a grab would put behind it.
    const qreal ratio = previous.pill_->devicePixelRatioF();
    QPixmap picture(previous.pill_->size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    previous.pill_->render(&picture, {}, {}, QWidget::DrawChildren);
    auto* old = new Picture(picture, pill_->parentWidget());
    old->setObjectName(QStringLiteral("leaving.") + previous.pill_->objectName());
    old->show();
    Motion::fadeOut(old, timing, [old] { Design::retire(old); });
    Motion::fadeIn(pill_, timing);
    // Once this row shows, after the render under way: a hidden widget cannot take the focus.
    if (previous.pill_->hasFocus())
        QMetaObject::invokeMethod(
            pill_, [pill = pill_] { pill->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
}
