#include "MenuBar/NoticeStackView.hpp"

#include "Base/BidiText.hpp"
#include "Base/Texts.hpp"
#include "Base/ZoneNotice.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/Elision.hpp"
#include "Design/Icons.hpp"
#include "Design/Motion.hpp"
#include "Design/PelmosetMark.hpp"
#include "Design/Retire.hpp"
#include "Design/StyledButton.hpp"
#include "Design/TextWidth.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeBinding.hpp"
#include "Design/ThemeLabel.hpp"
#include "Design/TypingFocus.hpp"
#include "MenuBar/NoticesFeatureRules.hpp"
#include "Shared/DueTexts.hpp"

#include <unicode/listformatter.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <type_traits>

namespace {

using Feature = NoticesFeature;

QString utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return QString::fromStdString(out);
}

QString kindLabel(const BarNotice& notice) {
    //: A notice's kind, over its text: a call started.
    constexpr const char* labels[] = {
        QT_TRANSLATE_NOOP("Pelmoset", "Call"), QT_TRANSLATE_NOOP("Pelmoset", "Reminder"),
        QT_TRANSLATE_NOOP("Pelmoset", "Recording stopped"), QT_TRANSLATE_NOOP("Pelmoset", "Suggestions"),
        QT_TRANSLATE_NOOP("Pelmoset", "Suggestions")};
    return Texts::tr(labels[notice.kind.index()]);
}

// Close: an X of two strokes on a filled circle.
class CloseButton : public QAbstractButton {
  public:
    explicit CloseButton(QWidget* parent = nullptr) : QAbstractButton(parent) {
        setFixedSize(22, 22);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setToolTip(Texts::tr("Close"));
        Accessibility::apply(this, AccessibilityID::noticeClose, Texts::tr("Close"));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isDown() ? 0.6 : 1.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::wash.color());
        painter.drawEllipse(QRectF(rect()));
        painter.setPen(QPen(Theme::inkSecondary.color(), 1.4, Qt::SolidLine, Qt::RoundCap));
        const QPointF o(7, 7);
        painter.drawLine(o + QPointF(1, 1), o + QPointF(7, 7));
        painter.drawLine(o + QPointF(7, 1), o + QPointF(1, 7));
    }
    bool hitButton(const QPoint& pos) const override {
        const QPointF d = QPointF(pos) - QRectF(rect()).center();
        return d.x() * d.x() + d.y() * d.y() <= 121;
    }
};

// A label cut at a number of lines: the text wraps, and the last line that shows ends in an ellipsis when
// more would follow. It takes the height of the lines it shows; `text()` stays the whole text.
class CutLabel : public ThemeLabel {
  public:
    CutLabel(const QString& text, const QFont& font, const Theme::ThemeColor& color, int maximumLines)
        : ThemeLabel(text, font, color), maximumLines_(maximumLines) {
        setWordWrap(true);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // Drawn dimmed while the button it belongs to is pressed.
    void setDimmed(bool dimmed) {
        if (dimmed == dimmed_) return;
        dimmed_ = dimmed;
        update();
    }
    bool isDimmed() const { return dimmed_; }
    // How many lines it shows at its current size.
    int shownLines() const { return lines(width(), heldLines()).size(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const QFontMetrics metrics(font());
        return std::max(1, static_cast<int>(lines(width).size())) * metrics.lineSpacing();
    }
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        const int natural = TextWidth::of(font(), text()) + 1;
        return {natural, heightForWidth(width() > 0 ? width() : natural)};
    }
    QSize minimumSizeHint() const override { return {0, heightForWidth(width() > 0 ? width() : 1)}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(dimmed_ ? 0.6 : 1.0);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        const QFontMetrics metrics(font());
        // Only the lines its height holds, the last of them cut with an ellipsis when the text goes on.
        int y = 0;
        for (const QString& line : lines(width(), heldLines())) {
            painter.drawText(QRect(0, y, width(), metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                             line);
            y += metrics.lineSpacing();
        }
    }

  private:
    int heldLines() const { return std::max(1, height() / std::max(1, QFontMetrics(font()).lineSpacing())); }
    // The lines shown at `width`: the wrapped lines up to the limit, the last one cut with an ellipsis when
    // the text goes on.
    QStringList lines(int width, int most = 0) const {
        const int limit = most > 0 ? std::min(most, maximumLines_) : maximumLines_;
        QStringList out;
        // Only as much of a long text as the lines can show is laid out.
        const QString whole = Elision::bounded(text(), qreal(width) * limit);
        if (whole.isEmpty() || width <= 0) return out;
        QTextLayout layout(whole, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            if (out.size() + 1 == limit) {
                // The last line shown takes the rest of the text, cut at the width.
                out << Elision::elided(QFontMetrics(font()), whole.mid(line.textStart()).simplified(), width);
                break;
            }
            out << whole.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        return out;
    }

    int maximumLines_;
    bool dimmed_ = false;
};

// The headline and detail block: the whole rectangle takes the click, and its lines dim while it is pressed.
class MessageButton : public QAbstractButton {
  public:
    explicit MessageButton(QWidget* parent = nullptr) : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }
    bool hasHeightForWidth() const override { return layout() && layout()->hasHeightForWidth(); }
    int heightForWidth(int width) const override {
        return layout() ? layout()->totalHeightForWidth(width) : -1;
    }

  protected:
    void paintEvent(QPaintEvent*) override {}
    // Down or up by the mouse or the keyboard, however it ends (a release outside emits nothing).
    bool event(QEvent* event) override {
        const bool handled = QAbstractButton::event(event);
        for (CutLabel* line : findChildren<CutLabel*>()) line->setDimmed(isDown());
        return handled;
    }
};

// Snooze: the outlined button with a chevron after its text.
class SnoozeButton : public StyledButton {
  public:
    //: A button: show the notice again later.
    SnoozeButton() : StyledButton(Texts::tr("Snooze"), ButtonStyle::outlinedStyle()) {
        setAccessibleName(Texts::tr("Snooze"));
    }
    QSize sizeHint() const override { return StyledButton::sizeHint() + QSize(kGap + kChevron, 0); }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    // The word keeps its padding on the leading side; the chevron follows it 6 points on, then the padding.
    void paintEvent(QPaintEvent* event) override {
        StyledButton::paintEvent(event);
        QPainter painter(this);
        painter.setOpacity(isEnabled() ? 1.0 : 0.4);
        const int x = width() - style().horizontalPadding() - kChevron;
        Icons::paint(painter, QRectF(x, height() / 2.0 - kChevron / 2.0, kChevron, kChevron),
                     QStringLiteral("chevron.down"), Theme::ink.color());
    }
    QRect labelRect() const override { return rect().adjusted(0, 0, -(kGap + kChevron), 0); }

  private:
    static constexpr int kGap = 6;
    static constexpr int kChevron = 8;
};

// The count on its capsule.
class CountBadge : public QWidget {
  public:
    explicit CountBadge(QString text, QWidget* parent = nullptr) : QWidget(parent), text_(std::move(text)) {
        setFont(Theme::systemFont(11, QFont::DemiBold));
        setFixedSize(TextWidth::of(font(), text_) + 12, 18);
        setAccessibleName(text_);
    }
    const QString& text() const { return text_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(rect()), 9, 9);
        painter.fillPath(capsule, Theme::wash.color());
        painter.setPen(Theme::inkSecondary.color());
        painter.drawText(rect(), Qt::AlignCenter, text_);
    }

  private:
    QString text_;
};

using Design::retire;

}  // namespace

namespace NoticeTexts {

QString eyebrow(const BarNotice& notice, const feature::Calendar& calendar, const feature::Locale& locale) {
    const QString kind = kindLabel(notice);
    if (const auto* reminder = std::get_if<BarNotice::Reminder>(&notice.kind))
        return kind + QStringLiteral(" · ") +
               QString::fromStdString(DueTexts::format(reminder->at, "jmm", calendar, locale));
    return kind;
}

QString headline(const BarNotice& notice) {
    return std::visit(
        [](const auto& k) -> QString {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, BarNotice::CallStarted>) {
                return Texts::tr("Call on %@. Record the meeting?")
                    .replace(QStringLiteral("%@"), QString::fromStdString(k.appName));
            } else if constexpr (std::is_same_v<K, BarNotice::Reminder>) {
                return QString::fromStdString(k.title);
            } else if constexpr (std::is_same_v<K, BarNotice::Stopped>) {
                return k.reason == StopReason::silence
                           ? Texts::tr("We stopped recording after 15 minutes without sound.")
                           : Texts::tr("We stopped recording because the call ended.");
            } else {
                static_assert(std::is_same_v<K, BarNotice::Suggestions> ||
                              std::is_same_v<K, BarNotice::SuggestionsFromMeetings>);
                return Texts::tr("%Ln suggestions for you", nullptr, static_cast<int>(k.count));
            }
        },
        notice.kind);
}

QString duration(double seconds, const feature::Locale& locale) {
    const long long minutes = std::max(1LL, std::llround(seconds / 60.0));
    UErrorCode status = U_ZERO_ERROR;
    icu::MeasureFormat format(icu::Locale(locale.identifier.c_str()), UMEASFMT_WIDTH_NARROW, status);
    if (U_FAILURE(status)) return {};
    const long long hours = minutes / 60;
    const long long rest = minutes % 60;
    icu::Measure measures[2] = {icu::Measure(icu::Formattable(static_cast<int64_t>(hours)),
                                             icu::MeasureUnit::createHour(status), status),
                                icu::Measure(icu::Formattable(static_cast<int64_t>(rest)),
                                             icu::MeasureUnit::createMinute(status), status)};
    if (U_FAILURE(status)) return {};
    icu::UnicodeString out;
    icu::FieldPosition position;
    const icu::Measure* first = hours > 0 ? measures : measures + 1;
    const int count = hours > 0 && rest > 0 ? 2 : 1;
    format.formatMeasures(first, count, out, position, status);
    return U_SUCCESS(status) ? utf8(out) : QString();
}

std::optional<QString> detail(const BarNotice& notice, const std::optional<NoticeMeeting>& meeting,
                              const feature::Locale& locale) {
    return std::visit(
        [&](const auto& k) -> std::optional<QString> {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, BarNotice::CallStarted>) {
                return std::nullopt;
            } else if constexpr (std::is_same_v<K, BarNotice::Reminder>) {
                return QString::fromStdString(k.body);
            } else if constexpr (std::is_same_v<K, BarNotice::Stopped>) {
                if (!meeting) return std::nullopt;
                const QString name = meeting->title.empty()
                                         ? Texts::tr("New note")
                                         : BidiText::inLine(QString::fromStdString(meeting->title));
                return name + QStringLiteral(" · ") + duration(meeting->duration, locale);
            } else if constexpr (std::is_same_v<K, BarNotice::Suggestions>) {
                return Texts::tr("From %@.")
                    .replace(QStringLiteral("%@"), BidiText::inLine(QString::fromStdString(k.title)));
            } else {
                static_assert(std::is_same_v<K, BarNotice::SuggestionsFromMeetings>);
                return Texts::tr("From %Ln meetings.", nullptr, static_cast<int>(k.meetings));
            }
        },
        notice.kind);
}

QString behind(const NoticesFeature::State& state, const feature::Locale& locale) {
    const BarNotice* front = Notices::front(state);
    std::vector<icu::UnicodeString> labels;
    for (const BarNotice& notice : state.stack) {
        if (front && notice.id == front->id) continue;
        const icu::UnicodeString label = icu::UnicodeString::fromUTF8(kindLabel(notice).toStdString());
        if (std::find(labels.begin(), labels.end(), label) == labels.end()) labels.push_back(label);
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::ListFormatter> format(icu::ListFormatter::createInstance(
        icu::Locale(locale.identifier.c_str()), ULISTFMT_TYPE_AND, ULISTFMT_WIDTH_WIDE, status));
    if (U_FAILURE(status) || !format) return {};
    icu::UnicodeString out;
    format->format(labels.data(), static_cast<int32_t>(labels.size()), out, status);
    return U_SUCCESS(status) ? utf8(out) : QString();
}

}  // namespace NoticeTexts

NoticeStackView::NoticeStackView(Send send, Snooze snooze, Meetings meetings, feature::Calendar calendar,
                                 feature::Locale locale, bool reduceMotion, QWidget* parent)
    : QWidget(parent),
      send_(std::move(send)),
      snooze_(std::move(snooze)),
      meetings_(std::move(meetings)),
      calendar_(std::move(calendar)),
      locale_(std::move(locale)),
      reduceMotion_(reduceMotion) {
    setFixedWidth(340);
    // A notice answered takes its buttons with it: the keyboard goes on to the notice behind.
    TypingFocus::keepsInside(this, [this] { return this; });
    content_ = new QVBoxLayout(this);
    content_->setContentsMargins(14, 14, 14, 14);
    content_->setSpacing(10);
    ZoneNotice::follow(this, [this] {
        if (eyebrow_ && eyebrowNotice_)
            eyebrow_->setText(NoticeTexts::eyebrow(*eyebrowNotice_, calendar_, locale_).toUpper());
    });
}

void NoticeStackView::render(const NoticesFeature::State& state) {
    const BarNotice* front = Notices::front(state);
    const std::optional<std::string> frontId = front ? std::optional(front->id) : std::nullopt;
    const bool newFront = frontId != shown_;
    const Motion::Timing fade = Motion::page(reduceMotion_);
    if (card_) {
        if (newFront && isVisible())
            leave(card_, fade);
        else
            retire(card_);
        card_ = nullptr;
    }
    if (front) {
        card_ = makeCard(*front);
        content_->insertWidget(0, card_);
        if (newFront && isVisible()) Motion::fadeIn(card_, fade);
    }
    shown_ = frontId;
    if (footer_) {
        retire(footer_);
        footer_ = nullptr;
    }
    if (state.stack.size() >= 2) {
        footer_ = makeFooter(state);
        content_->addWidget(footer_);
    }
    // A part added to a shown stack would show only at the loop's next turn, and until then its layout counts
    // it as absent: shown now, the stack is measured with it, and its window never shrinks below it.
    for (QWidget* part : {card_, footer_})
        if (part) part->show();
    content_->activate();
    setMinimumHeight(content_->hasHeightForWidth() ? content_->totalHeightForWidth(width())
                                                   : content_->totalMinimumSize().height());
    adjustSize();
}

// The card that was in front fades where it stood, over what takes its place, letting clicks through; its
// controls are no longer found by their identifiers.
void NoticeStackView::leave(QWidget* card, const Motion::Timing& timing) {
    const QRect at = card->geometry();
    content_->removeWidget(card);
    QList<QWidget*> parts = card->findChildren<QWidget*>();
    parts << card;
    for (QWidget* part : parts) {
        if (!part->objectName().isEmpty()) part->setObjectName("leaving." + part->objectName());
        if (part->hasFocus()) part->clearFocus();
    }
    card->setGeometry(at);
    card->raise();
    Motion::fadeOut(card, timing, [card] { retire(card); });
}

QWidget* NoticeStackView::makeCard(const BarNotice& notice) {
    const std::string id = notice.id;
    auto* card = new QWidget(this);
    Accessibility::apply(card, AccessibilityID::noticeFront);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* mark = new PelmosetMark(card);
    mark->setFixedSize(18, 18);
    header->addWidget(mark, 0, Qt::AlignVCenter);
    auto* eyebrow = ThemeLabel::eyebrow(NoticeTexts::eyebrow(notice, calendar_, locale_).toUpper(),
                                        Theme::inkSecondary);
    header->addWidget(eyebrow, 1, Qt::AlignVCenter);
    eyebrow_ = eyebrow;
    eyebrowNotice_ = notice;
    auto* close = new CloseButton(card);
    connect(close, &QAbstractButton::clicked, this, [this, id] { send_(Feature::CloseTapped{id}); });
    header->addWidget(close, 0, Qt::AlignVCenter);
    column->addLayout(header);

    auto* message = new MessageButton(card);
    auto* lines = new QVBoxLayout(message);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(3);
    // The headline takes at most two lines, never fewer than it needs up to that.
    auto* headline =
        new CutLabel(NoticeTexts::headline(notice), Theme::systemFont(15, QFont::DemiBold), Theme::ink, 2);
    headline->setObjectName(QStringLiteral("noticeHeadline"));
    lines->addWidget(headline);
    std::optional<NoticeMeeting> meeting;
    if (const auto* stopped = std::get_if<BarNotice::Stopped>(&notice.kind); stopped && meetings_)
        meeting = meetings_(stopped->meeting);
    if (const auto detail = NoticeTexts::detail(notice, meeting, locale_)) {
        auto* line = new CutLabel(*detail, Theme::systemFont(12), Theme::inkSecondary, 1);
        line->setObjectName(QStringLiteral("noticeDetail"));
        lines->addWidget(line);
    }
    message->setAccessibleName(headline->text());
    connect(message, &QAbstractButton::clicked, this,
            [this, id] { send_(Feature::Answered{id, Feature::Answer::open()}); });
    column->addWidget(message);

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(0, 2, 0, 0);
    actions->setSpacing(8);
    auto answer = [&](const char* text, bool filled, Feature::Answer reply) {
        auto* button = new StyledButton(Texts::tr(text),
                                        filled ? ButtonStyle::filledStyle() : ButtonStyle::outlinedStyle(),
                                        AccessibilityID::noticeAction, card);
        connect(button, &QAbstractButton::clicked, this, [this, id, reply] { send_(Feature::Answered{id, reply}); });
        actions->addWidget(button);
    };
    switch (notice.kind.index()) {
        case 0:
            //: A notice's button: start recording the call.
            answer(QT_TRANSLATE_NOOP("Pelmoset", "Record"), true, Feature::Answer::record());
            break;
        case 1: {
            //: A button: mark the reminder done.
            answer(QT_TRANSLATE_NOOP("Pelmoset", "Complete"), true, Feature::Answer::complete());
            auto* snooze = new SnoozeButton;
            connect(snooze, &QAbstractButton::clicked, this, [this, id] {
                if (snooze_) snooze_(id);
            });
            actions->addWidget(snooze);
            break;
        }
        case 2:
            answer(QT_TRANSLATE_NOOP("Pelmoset", "Open note"), false, Feature::Answer::openNote());
            break;
        default:
            answer(QT_TRANSLATE_NOOP("Pelmoset", "Review"), true, Feature::Answer::review());
            break;
    }
    actions->addStretch(1);
    column->addLayout(actions);
    return card;
}

QWidget* NoticeStackView::makeFooter(const NoticesFeature::State& state) {
    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("noticeFooter"));
    auto* column = new QVBoxLayout(footer);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(10);
    auto* line = new QWidget(footer);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    ThemeBinding::color(line, QPalette::Window, Theme::hairline);
    column->addWidget(line);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* badge = new CountBadge(QStringLiteral("+") + QString::number(std::max<qsizetype>(0, state.stack.size() - 1)),
                                 footer);
    badge->setObjectName(QStringLiteral("noticeCount"));
    row->addWidget(badge, 0, Qt::AlignVCenter);
    // The kinds behind take two lines at most, cut with an ellipsis.
    auto* summary =
        new CutLabel(NoticeTexts::behind(state, locale_), Theme::systemFont(12), Theme::inkSecondary, 2);
    summary->setObjectName(QStringLiteral("noticeBehind"));
    row->addWidget(summary, 1, Qt::AlignVCenter);
    auto* seeAll = new StyledButton(Texts::tr("See all"), ButtonStyle::quietStyle(Theme::accent),
                                    AccessibilityID::noticeSeeAll, footer);
    seeAll->setFont(Theme::systemFont(12, QFont::Medium));
    connect(seeAll, &QAbstractButton::clicked, this, [this] { send_(Feature::SeeAllTapped{}); });
    row->addWidget(seeAll, 0, Qt::AlignVCenter);
    column->addLayout(row);
    return footer;
}

void NoticeStackView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(panel, Theme::surface.color());
    painter.setPen(QPen(Theme::hairline.color(), 1));
    painter.drawPath(panel);
}
