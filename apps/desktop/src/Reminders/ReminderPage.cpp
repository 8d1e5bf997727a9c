#include "Reminders/ReminderPage.hpp"

#include "Base/Texts.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/Elision.hpp"
#include "Design/GiveWayRow.hpp"
#include "Design/PopupPlacement.hpp"
#include "Design/ReminderMarks.hpp"
#include "Design/ReminderPaint.hpp"
#include "Design/ShownOpacityEffect.hpp"
#include "Design/TextWidth.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeBinding.hpp"
#include "Design/ThemeLabel.hpp"
#include "Design/TypingFocus.hpp"
#include "Editor/MarkdownEditor.hpp"
#include "Reminders/ReminderComposer.hpp"
#include "Reminders/ReminderPickers.hpp"
#include "Reminders/ReminderRows.hpp"
#include "Shared/DueTexts.hpp"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// The large title: wraps onto further lines and grows with its text; Return adds no line, Tab moves on.
class TitleField : public QPlainTextEdit {
  public:
    TitleField() {
        setTabChangesFocus(true);
        setFont(Theme::titleFont());
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
        document()->setDocumentMargin(0);
        ThemeBinding::color(this, QPalette::Text, Theme::ink);
        connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { fit(); });
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                [this] { fit(); });
        fit();
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QPlainTextEdit::resizeEvent(event);
        fit();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            if (event->modifiers() == Qt::NoModifier) return event->accept();
            return event->ignore();  // the page's keys (Ctrl+Return completes)
        }
        QPlainTextEdit::keyPressEvent(event);
    }

  private:
    void fit() {
        int lines = 0;
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
            lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
        const int height = std::max(1, lines) * fontMetrics().lineSpacing() + 6;
        if (this->height() != height) setFixedHeight(height);
    }
};

// The chevron of the back link, pointing to the leading side.
void paintBackChevron(QPainter& p, QPointF origin) {
    QPainterPath line;
    line.moveTo(5.5, 1.5);
    line.lineTo(3, 4);
    line.lineTo(5.5, 6.5);
    p.save();
    p.translate(origin);
    p.strokePath(line, QPen(Theme::inkSecondary.color(), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.restore();
}

// The back link's look for `eyebrow`: the chevron and the eyebrow's words. The place gives way with an
// ellipsis; a `dated` eyebrow's last part, the due day or time after the last " · ", stays whole.
void paintBackLink(PaintedButton* link, const QString& eyebrow, bool dated) {
    const QFont& font = Theme::eyebrowFont();
    const qsizetype cut = dated ? eyebrow.lastIndexOf(QStringLiteral(" \u00B7 ")) : -1;
    const QString place = cut > 0 ? eyebrow.left(cut) : eyebrow;
    const QString whole = cut > 0 ? eyebrow.mid(cut) : QString();
    const int tailWidth = whole.isEmpty() ? 0 : TextWidth::of(font, whole);
    const int width = 8 + 6 + TextWidth::of(font, place) + tailWidth + 2;
    const int least = 8 + 6 + 3 * TextWidth::of(font, QStringLiteral("\u2026")) + tailWidth + 2;
    link->setPaint([link, place, whole, tailWidth, &font](QPainter& p, const PaintedButton& b) {
        p.setRenderHint(QPainter::Antialiasing);
        paintBackChevron(p, QPointF(0, (b.height() - 8) / 2.0));
        p.setPen(Theme::inkSecondary.color());
        p.setFont(font);
        const qreal room = b.width() - 14 - tailWidth - 2;
        const QString shown = Elision::elide(link, QFontMetricsF(font), place, room);
        const qreal placeWidth = std::min<qreal>(room, QFontMetricsF(font).horizontalAdvance(shown));
        p.drawText(QRectF(14, 0, placeWidth + 1, b.height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
        if (!whole.isEmpty())
            p.drawText(QRectF(14 + placeWidth, 0, tailWidth + 2, b.height()),
                       Qt::AlignVCenter | Qt::AlignLeft, whole);
    });
    link->setSize(QSize(width, 20), least);
}

PaintedButton* backLink(std::function<void()> back) {
    auto* link = new PaintedButton(QSize(20, 20), {});
    link->setCursor(Qt::PointingHandCursor);
    Accessibility::apply(link, AccessibilityID::reminderPageBack, qs(Texts::localized("Back")));
    QObject::connect(link, &QAbstractButton::clicked, link, [back = std::move(back)] {
        if (back) back();
    });
    return link;
}

// The due chip's look for `due`: a capsule with the calendar and the presenter's text.
void paintDueChip(PaintedButton* chip, const QString& due) {
    const QFont font = Theme::systemFont(12);
    const int width = 10 + 12 + 6 + TextWidth::of(font, due) + 10 + 1;
    chip->setPaint([due, font](QPainter& p, const PaintedButton& b) {
        p.setRenderHint(QPainter::Antialiasing);
        if (b.isDown()) p.setOpacity(0.6);
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(b.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12.5, 12.5);
        p.fillPath(capsule, ReminderColors::field.color());
        p.strokePath(capsule, QPen(Theme::hairline.color(), 1));
        p.save();
        p.translate(10, (b.height() - 12) / 2.0);
        p.scale(12.0 / 14, 12.0 / 14);
        p.strokePath(ReminderGlyphs::calendar(),
                     QPen(Theme::inkSecondary.color(), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
        p.restore();
        p.setPen(Theme::ink.color());
        p.setFont(font);
        p.drawText(QRectF(28, 0, b.width() - 28, b.height()), Qt::AlignVCenter | Qt::AlignLeft, due);
    });
    chip->setSize(QSize(width, 26));
    Accessibility::apply(chip, AccessibilityID::reminderDue, due);
}

}  // namespace

// Where the reminder came from: the sparkle, the title cut to one line, and the link that opens it.
class SourceCard : public QWidget {
  public:
    SourceCard(const QString& title, const QString& id, std::function<void()> open) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(6);
        row->addWidget(new Glyph(QSize(11, 11), [](QPainter& p) {
            ReminderGlyphs::paintSparkle(p, QPointF(0, 0), 11, Theme::accent.color());
        }));
        auto* name = new ThemeLabel(QString(), Theme::systemFont(12, QFont::Medium), Theme::ink);
        name->setMinimumWidth(0);
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        name_ = name;
        setTitle(title);
        row->addWidget(name, 1);
        const QString text = qs(Texts::localized("Open at the quote")) + QStringLiteral(" \u203A");
        const QFont font = Theme::systemFont(12, QFont::Medium);
        auto* link = new PaintedButton(QSize(TextWidth::of(font, text) + 2, 18),
                                       [text, font](QPainter& p, const PaintedButton& b) {
                                           if (b.isDown()) p.setOpacity(0.6);
                                           p.setPen(Theme::inkSecondary.color());
                                           p.setFont(font);
                                           p.drawText(b.rect(), Qt::AlignVCenter | Qt::AlignRight, text);
                                       });
        link->setFixedSize(link->sizeHint());
        link->setCursor(Qt::PointingHandCursor);
        Accessibility::apply(link, id, text);
        connect(link, &QAbstractButton::clicked, this, [open = std::move(open)] {
            if (open) open();
        });
        row->addWidget(link);
    }

    void setTitle(const QString& title) {
        name_->setProperty("fullText", title);
        name_->setText(title);
        if (isVisible()) elide();
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        elide();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p.fillPath(card, ReminderColors::field.color());
        p.strokePath(card, QPen(Theme::hairline.color(), 1));
    }

  private:
    void elide() {
        const QString full = name_->property("fullText").toString();
        name_->setText(Elision::elided(name_->fontMetrics(), full, std::max(0, name_->width())));
    }

    QLabel* name_;
};

namespace {

void fadeIn(QWidget* widget) {
    auto* effect = new ShownOpacityEffect(widget);
    effect->setOpacity(0);
    widget->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", widget);
    fade->setDuration(150);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

}  // namespace

ReminderPage::ReminderPage(Inputs inputs, QWidget* datePicker, Actions actions, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("reminderPage"));
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(20);

    auto* header = new QWidget;
    header_ = new QVBoxLayout(header);
    header_->setContentsMargins(10, 0, 10, 0);
    header_->setSpacing(10);
    titleRow_ = new QWidget;
    auto* titleRow = new QHBoxLayout(titleRow_);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(14);
    circleSlot_ = new QWidget;
    auto* circleColumn = new QVBoxLayout(circleSlot_);
    circleColumn->setContentsMargins(0, 9, 0, 0);
    titleRow->addWidget(circleSlot_, 0, Qt::AlignTop);
    title_ = new TitleField;
    //: The title of a reminder.
    Accessibility::apply(title_, AccessibilityID::reminderTitle, qs(Texts::localized("Title")));
    title_->installEventFilter(this);
    connect(title_, &QPlainTextEdit::textChanged, this, [this] {
        if (!settingTitle_) actions_.title.set(title_->toPlainText());
    });
    titleRow->addWidget(title_, 1);
    header_->addWidget(titleRow_);
    stack_->addWidget(header);

    MarkdownEditor::Inputs editor;
    editor.text = actions_.note;
    editor.id = AccessibilityID::reminderNote;
    editor.documentID =
        QStringLiteral("reminder-") + inputs_.reminder.id.toString(QUuid::WithoutBraces).toLower();
    editor.isEditable = true;
    editor.placeholder = qs(Texts::localized("Write a description"));
    note_ = new MarkdownEditor(editor);
    note_->setObjectName(QStringLiteral("reminderNoteEditor"));

    popup_ = new QFrame(this, Qt::Popup);
    auto* popupLayout = new QVBoxLayout(popup_);
    popupLayout->setContentsMargins(0, 0, 0, 0);
    popup_->installEventFilter(this);

    rebuild(datePicker);
}

ReminderPage::~ReminderPage() {
    popup_->removeEventFilter(this);
}

QWidget* ReminderPage::popup() const {
    return popup_;
}

void ReminderPage::render(Inputs inputs, QWidget* datePicker) {
    inputs_ = std::move(inputs);
    rebuild(datePicker);
}

void ReminderPage::syncTitle() {
    const QString wanted = actions_.title.get();
    title_->setPlaceholderText(qs(inputs_.reminder.title));
    if (title_->toPlainText() == wanted) return;
    settingTitle_ = true;
    title_->setPlainText(wanted);
    title_->moveCursor(QTextCursor::End);
    settingTitle_ = false;
}

void ReminderPage::rebuild(QWidget* datePicker) {
    const ReminderEdit& edit = inputs_.edit;
    const QString uuid = Accessibility::uuidText(inputs_.reminder.id);
    // Every control stays from render to render and takes the new words and state: a sync that renders the
    // page again leaves the keyboard resting on one where it is, and a click across the render still lands.

    // Header: the back link above the title row.
    if (!backLink_) {
        backLink_ = backLink(actions_.back);
        header_->insertWidget(0, backLink_, 0, Qt::AlignLeft);
    }
    paintBackLink(backLink_, qs(inputs_.eyebrow), inputs_.edit.dueDate.has_value());
    const bool done = inputs_.reminder.completedAt.has_value();
    if (!circle_) {
        circle_ = new ReminderCircle(done, false, 22, actions_.complete);
        Accessibility::apply(circle_, QStringLiteral("reminderCircle.") + uuid, circle_->accessibleName());
        circleSlot_->layout()->addWidget(circle_);
    } else if (circle_->isDone() != done) {
        circle_->set(done, circle_->isHovered());
    }
    syncTitle();

    // Detail block: the chips, then the notice and the urgency's reason.
    const bool firstRender = !detail_;
    const bool hadReason = detail_ && detail_->findChild<QWidget*>(QStringLiteral("reminderUrgencyReason"));
    if (!detail_) {
        detail_ = new QWidget;
        auto* detail = new QVBoxLayout(detail_);
        detail->setContentsMargins(10, 0, 10, 0);
        detail->setSpacing(10);
        // The due day and the urgency stay whole; the list's and the team's names give way, the longer first.
        auto* chips = new GiveWayRow(6);
        listChip_ = makeListPicker(std::nullopt, {}, actions_.pickList);
        chips->addWidget(listChip_);
        dueChip_ = new PaintedButton(QSize(26, 26), {});
        dueChip_->setCursor(Qt::PointingHandCursor);
        connect(dueChip_, &QAbstractButton::clicked, this, [this] { setDatePickerOpen(true); });
        chips->addWidget(dueChip_);
        urgencyChip_ = makeUrgencyPicker(std::nullopt, actions_.pickUrgency);
        chips->addWidget(urgencyChip_);
        teamChip_ = new TeamPicker(std::nullopt, {}, actions_.pickTeam);
        chips->addWidget(teamChip_);
        detail->addLayout(chips);
        notes_ = new QVBoxLayout;
        notes_->setContentsMargins(0, 0, 0, 0);
        notes_->setSpacing(10);
        detail->addLayout(notes_);
        stack_->insertWidget(1, detail_);
    }
    std::optional<ReminderListModel> list;
    if (edit.listID) {
        for (const auto& l : inputs_.lists)
            if (l.id == *edit.listID) {
                list = l;
                break;
            }
    }
    setListPicker(listChip_, list, inputs_.lists, actions_.pickList);
    paintDueChip(dueChip_, qs(inputs_.due));
    setUrgencyPicker(urgencyChip_, edit.urgency, actions_.pickUrgency);
    teamChip_->set(inputs_.team, inputs_.teams, actions_.pickTeam);
    // The notice and the reason take no keyboard and no click: they are drawn again.
    clearLayout(notes_);
    // The notice line takes a line of its own: beside the chips a longer translation had no room and was cut
    // mid-word.
    if (inputs_.notice) notes_->addWidget(new NoticeLine(*inputs_.notice));
    if (edit.urgency && !edit.urgencyReason.empty()) {
        auto* reason = new QWidget;
        reason->setObjectName(QStringLiteral("reminderUrgencyReason"));
        auto* line = new QHBoxLayout(reason);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        line->addWidget(new Glyph(QSize(11, 11), [](QPainter& p) {
            ReminderGlyphs::paintSparkle(p, QPointF(0, 0), 11, Theme::inkSecondary.color());
        }));
        auto* text = new ThemeLabel(qs(urgencyExplanation(*edit.urgency, edit.urgencyReason)),
                                    Theme::systemFont(12), Theme::inkSecondary);
        text->setWordWrap(true);
        line->addWidget(text, 1);
        notes_->addWidget(reason);
        // The reason fades in when it appears on a page already shown, not on the first render.
        if (!firstRender && !hadReason) fadeIn(reason);
    }

    // The description stays in place; it reads its text through the binding.
    if (stack_->indexOf(note_) < 0) stack_->insertWidget(2, note_);
    MarkdownEditor::Inputs editor;
    editor.text = actions_.note;
    editor.id = AccessibilityID::reminderNote;
    editor.documentID =
        QStringLiteral("reminder-") + inputs_.reminder.id.toString(QUuid::WithoutBraces).toLower();
    editor.isEditable = true;
    editor.placeholder = qs(Texts::localized("Write a description"));
    note_->render(editor);

    // Where it came from.
    if (source_ && !inputs_.source) {
        stack_->removeWidget(source_);
        source_->hide();
        source_->deleteLater();
        source_ = nullptr;
        sourceCard_ = nullptr;
    }
    if (inputs_.source && !source_) {
        source_ = new QWidget;
        source_->setObjectName(QStringLiteral("reminderSourceBlock"));
        auto* block = new QVBoxLayout(source_);
        block->setContentsMargins(10, 0, 10, 0);
        block->setSpacing(8);
        block->addWidget(
            ThemeLabel::eyebrow(qs(Texts::localized("Where it came from")), Theme::inkSecondary));
        sourceCard_ = new SourceCard(qs(*inputs_.source), QStringLiteral("reminderSource.") + uuid,
                                     actions_.openSource);
        block->addWidget(sourceCard_);
        stack_->addWidget(source_);
    } else if (inputs_.source) {
        sourceCard_->setTitle(qs(*inputs_.source));
    }

    // The popover's content is the presenter's picker; the same one stays, with its focused field.
    QLayout* popupLayout = popup_->layout();
    if (!(popupLayout->count() == 1 && popupLayout->itemAt(0)->widget() == datePicker)) {
        clearLayout(popupLayout);
        if (datePicker) popupLayout->addWidget(datePicker);
    }
    setDatePickerOpen(inputs_.isDatePickerOpen);
    // The chip may have a new width: an open popover follows it to its place.
    if (popup_->isVisible()) placePopupSoon();
}

void ReminderPage::setDatePickerOpen(bool open) {
    if (open && !inputs_.isDatePickerOpen) {
        inputs_.isDatePickerOpen = true;
        if (actions_.setDatePickerOpen) actions_.setDatePickerOpen(true);
    }
    if (!open) inputs_.isDatePickerOpen = false;
    if (open && !popup_->isVisible() && dueChip_) {
        popup_->adjustSize();
        placePopup();
        popup_->show();
        // The picker's one field takes the keys typed next (a time); Return there closes the picker.
        TypingFocus::whenShown(popup_->findChild<QWidget*>(QStringLiteral("reminderTime")));
        placePopupSoon();
    } else if (!open && popup_->isVisible()) {
        popup_->hide();
    } else if (open) {
        popup_->adjustSize();
    }
}

void ReminderPage::placePopup() {
    // A chip made in this turn has its place once the pending layouts have run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (dueChip_) PopupPlacement::place(popup_, dueChip_);
}

void ReminderPage::placePopupSoon() {
    QTimer::singleShot(0, popup_, [this] {
        if (popup_->isVisible()) placePopup();
    });
}

bool ReminderPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == popup_ && event->type() == QEvent::Hide && inputs_.isDatePickerOpen) {
        // Closed by the user (a click outside, Escape): the binding hears it only while the flag says open.
        inputs_.isDatePickerOpen = false;
        if (actions_.setDatePickerOpen) actions_.setDatePickerOpen(false);
    }
    return QWidget::eventFilter(watched, event);
}
