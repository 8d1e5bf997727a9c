#include "Recording/RecordingView.hpp"

#include "Base/Texts.hpp"
#include "Base/ZoneNotice.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/Appearance.hpp"
#include "Design/BackButton.hpp"
#include "Design/BackKeys.hpp"
#include "Design/Banner.hpp"
#include "Design/DocumentColumn.hpp"
#include "Design/FolderChip.hpp"
#include "Design/Fonts.hpp"
#include "Design/Icons.hpp"
#include "Design/ShownOpacityEffect.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeBinding.hpp"
#include "Design/ThemeLabel.hpp"
#include "Design/TypingFocus.hpp"
#include "Meetings/ConflictBanner.hpp"
#include "Editor/MarkdownEditor.hpp"
#include "Meetings/ResumedDivider.hpp"
#include "Recording/CaptureBanners.hpp"
#include "Recording/MicrophoneMenu.hpp"
#include "Recording/RecordingViewParts.hpp"
#include "Shared/TranscriptItem.hpp"

#include <feature/dependencies.hpp>

#include <QDateTime>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

using State = RecordingFeature::State;
using Action = RecordingFeature::Action;

constexpr int kTopBarHeight = 52;
constexpr int kCardWidth = 440;
constexpr int kCardHeight = 340;
constexpr int kBubbleMaxWidth = 320;
constexpr int kNotesBottomRoom = 80;
constexpr int kCardTop = 6;  // the card's shadow room above its shape

// A plain button whose label is one symbol, centred in a square that takes clicks everywhere.
class SymbolButton : public QAbstractButton {
  public:
    SymbolButton(QString symbol, qreal glyph, int side, QWidget* parent)
        : QAbstractButton(parent), symbol_(std::move(symbol)), glyph_(glyph) {
        setFixedSize(side, side);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF square((width() - glyph_) / 2, (height() - glyph_) / 2, glyph_, glyph_);
        Icons::paint(painter, square, symbol_, Theme::mutedInk.color());
    }

  private:
    QString symbol_;
    qreal glyph_;
};

// The bubbles and the resumption dividers: drawn, never made as widgets, so a long meeting costs only the
// rows in view.
class TranscriptDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QFont bubbleFont() { return Theme::systemFont(13); }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int width = option.rect.width() > 0 ? option.rect.width() : kCardWidth - 32;
        const TranscriptEntry* line = rows(index)->lineAt(index.row());
        if (!line) return {width, ResumedDivider::height() + 8};
        const QRect text = textRect(*line, width);
        return {width, text.height() + 16 + 8};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect row = option.rect.adjusted(0, 4, 0, -4);
        if (const ResumptionMarker* mark = rows(index)->markerAt(index.row())) {
            ResumedDivider::paint(*painter, row, rows(index)->dividerLabel(*mark));
        } else if (const TranscriptEntry* shown = rows(index)->lineAt(index.row())) {
            const TranscriptEntry& line = *shown;
            const bool mine = line.speaker == Speaker::me;
            const QRect text = textRect(line, row.width());
            const int bubbleWidth = text.width() + 24;
            const QRectF bubble(mine ? row.right() + 1 - bubbleWidth : row.left(), row.top(), bubbleWidth,
                                text.height() + 16);
            QPainterPath shape;
            shape.addRoundedRect(bubble, 12, 12);
            painter->fillPath(shape, (mine ? Theme::indigoTint : Theme::subtleFill).color());
            if (index.data(TranscriptRows::focusedRole).toBool()) {
                QPainterPath inner;
                inner.addRoundedRect(bubble.adjusted(1, 1, -1, -1), 11, 11);
                painter->setPen(QPen(Theme::indigo.color(), 2));
                painter->drawPath(inner);
            }
            painter->setFont(bubbleFont());
            painter->setPen((mine ? Theme::indigoInk : Theme::ink).color());
            painter->drawText(bubble.adjusted(12, 8, -12, -8),
                              Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                              QString::fromStdString(line.text));
        }
        painter->restore();
    }

  private:
    static const TranscriptRows* rows(const QModelIndex& index) {
        return static_cast<const TranscriptRows*>(index.model());
    }

    // The text's box inside a bubble at most 320 wide within a row of this width.
    static QRect textRect(const TranscriptEntry& line, int rowWidth) {
        const int room = std::max(0, std::min(kBubbleMaxWidth, rowWidth) - 24);
        const QFontMetrics metrics(bubbleFont());
        const QString text = QString::fromStdString(line.text);
        QRect box = metrics.boundingRect(QRect(0, 0, room, 100000), Qt::TextWordWrap | Qt::AlignLeft, text);
        if (text.isEmpty()) box = QRect(0, 0, 0, metrics.height());
        // Two points of extra spacing between wrapped lines.
        const int lines = std::max(1, box.height() / std::max(1, metrics.lineSpacing()));
        box.setHeight(box.height() + 2 * (lines - 1));
        box.setWidth(std::min(room, box.width() + 1));
        return box;
    }
};

// The card's list: opens at its newest line and stays there while lines arrive, unless the person scrolled
// up.
class TranscriptList : public QListView {
  public:
    explicit TranscriptList(QWidget* parent) : QListView(parent) {
        setFrameShape(QFrame::NoFrame);
        setSelectionMode(QAbstractItemView::NoSelection);
        setFocusPolicy(Qt::NoFocus);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setResizeMode(QListView::Adjust);
        setLayoutMode(QListView::Batched);
        setBatchSize(100);
        setUniformItemSizes(false);
        setViewportMargins(16, 12, 16, 12);
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        setPalette(palette);
        setObjectName(QStringLiteral("transcriptList"));
    }

    bool isAtBottom() const { return verticalScrollBar()->value() >= verticalScrollBar()->maximum(); }
};

// The notes editor's inputs: the recording's notes, read and written through the store.
MarkdownEditor::Inputs notesInputs(const RecordingViewStore& store) {
    MarkdownEditor::Inputs inputs;
    inputs.text = {
        [store] {
            const State* now = store.state();
            return now ? QString::fromStdString(now->notes) : QString();
        },
        [store](QString text) {
            store.send(RecordingFeature::NoteEditing{NoteEditingFeature::Binding{NoteEditingFeature::Binding::SetNotes{text.toStdString()}}});
        }};
    inputs.id = AccessibilityID::recordNotes;
    const State* state = store.state();
    inputs.documentID =
        QStringLiteral("notes-") + (state ? Accessibility::uuidText(state->meetingID) : QString());
    inputs.isEditable = true;
    inputs.placeholder = Texts::tr("Write your notes");
    return inputs;
}

}  // namespace

// ---- Rows

void TranscriptRows::setRows(TranscriptLines lines, std::vector<ResumptionMarker> resumptions,
                             std::optional<QUuid> focused) {
    resumptions = TranscriptItem::byOffset(std::move(resumptions));
    std::vector<std::int32_t> order = TranscriptItem::order(lines, resumptions);
    // The same line, or a divider with the same id; by value, unchanged too.
    const auto same = [&](std::size_t row, bool byValue) {
        const std::int32_t was = order_[row];
        const std::int32_t is = order[row];
        if ((was < 0) != (is < 0)) return false;
        if (is >= 0) {
            const TranscriptEntry& a = lines_[static_cast<std::size_t>(was)];
            const TranscriptEntry& b = lines[static_cast<std::size_t>(is)];
            return byValue ? a == b : a.id == b.id;
        }
        const ResumptionMarker& a = markers_[static_cast<std::size_t>(-1 - was)];
        const ResumptionMarker& b = resumptions[static_cast<std::size_t>(-1 - is)];
        return byValue ? a == b : TranscriptItem{a}.id() == TranscriptItem{b}.id();
    };
    const bool focusChanged = focused != focused_;
    focused_ = focused;
    bool prefix = order.size() >= order_.size();
    for (std::size_t i = 0; prefix && i < order_.size(); ++i) prefix = same(i, false);
    if (!prefix) {
        beginResetModel();
        lines_ = std::move(lines);
        markers_ = std::move(resumptions);
        order_ = std::move(order);
        endResetModel();
        return;
    }
    const std::size_t kept = order_.size();
    std::vector<int> changed;
    for (std::size_t i = 0; i < kept; ++i)
        if (focusChanged || !same(i, true)) changed.push_back(static_cast<int>(i));
    // The kept rows are the same items in both: only the new ones wait for their insertion.
    lines_ = std::move(lines);
    markers_ = std::move(resumptions);
    for (int row : changed) emit dataChanged(index(row), index(row));
    if (order.size() > kept) {
        beginInsertRows({}, static_cast<int>(kept), static_cast<int>(order.size()) - 1);
        order_ = std::move(order);
        endInsertRows();
    }
}

const TranscriptEntry* TranscriptRows::lineAt(int row) const {
    if (row < 0 || row >= rowCount()) return nullptr;
    const std::int32_t at = order_[static_cast<std::size_t>(row)];
    return at >= 0 ? &lines_[static_cast<std::size_t>(at)] : nullptr;
}

const ResumptionMarker* TranscriptRows::markerAt(int row) const {
    if (row < 0 || row >= rowCount()) return nullptr;
    const std::int32_t at = order_[static_cast<std::size_t>(row)];
    return at < 0 ? &markers_[static_cast<std::size_t>(-1 - at)] : nullptr;
}

int TranscriptRows::rowOf(const QUuid& line) const {
    const std::ptrdiff_t at = lines_.indexOf(line);
    if (at < 0) return -1;
    const auto found = std::find(order_.begin(), order_.end(), static_cast<std::int32_t>(at));
    return found == order_.end() ? -1 : static_cast<int>(found - order_.begin());
}

int TranscriptRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

QVariant TranscriptRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const TranscriptEntry* line = lineAt(index.row());
    const ResumptionMarker* mark = markerAt(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return line ? QString::fromStdString(line->text) : dividerLabel(*mark);
        case Qt::AccessibleDescriptionRole:
            if (!line) return {};
            return line->committed ? QStringLiteral("committed") : QStringLiteral("partial");
        case identifierRole:
            return line ? Accessibility::transcriptLineIdentifier(line->speaker, line->lineSeq)
                        : Accessibility::text(AccessibilityID::transcriptResumed);
        case focusedRole:
            return line && focused_ && *focused_ == line->id;
        case itemRole:
            return QString::fromStdString(line ? TranscriptItem{*line}.id() : TranscriptItem{*mark}.id());
        default:
            return {};
    }
}

// ---- The page

// The area under the top bar: the banners at its top, the column with the notes below them, the card and
// the bar over its bottom.
class RecordingView::Area : public QWidget {
  public:
    explicit Area(QWidget* parent) : QWidget(parent) {}

    QWidget* header = nullptr;
    QScrollArea* notesArea = nullptr;
    MarkdownEditor* notes = nullptr;
    QWidget* banners = nullptr;
    QWidget* card = nullptr;
    QWidget* bar = nullptr;
    // How far the card has come in: 0 out of sight, 1 in place.
    qreal cardProgress = 0;
    bool cardRises = true;

    void relayout() {
        const int w = width();
        const int h = height();
        const QRect column = DocumentColumn::columnRect(w, h);
        const int margin = RecordingView::editorMargin(w);

        // The banners push the column down rather than cover its eyebrow and title.
        const int bannerWidth = std::min(w, DocumentColumn::kMaxWidth + 2 * DocumentColumn::kPadding);
        bool anyBanner = false;
        for (QWidget* banner : banners->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            anyBanner = anyBanner || banner->isVisibleTo(banners);
        const int bannerHeight = !anyBanner                     ? 0
                                 : banners->hasHeightForWidth() ? banners->heightForWidth(bannerWidth)
                                                                : banners->sizeHint().height();
        banners->setGeometry((w - bannerWidth) / 2, 12, bannerWidth, bannerHeight);
        banners->setVisible(anyBanner);

        int y = 12 + (anyBanner ? bannerHeight + DocumentColumn::kSpacing : 0);
        const int headerHeight = header->heightForWidth(column.width()) > 0
                                     ? header->heightForWidth(column.width())
                                     : header->sizeHint().height();
        header->setGeometry(column.x(), y, column.width(), headerHeight);
        y += headerHeight + DocumentColumn::kSpacing + 12;
        // The notes reach past the column by the margin on both sides, so that their text lines up with it
        // and heading markers hang in the margin; the editor is at least as tall as the area less the room
        // kept for the bar.
        const int notesHeight = std::max(0, h - y);
        notes->setMargin(margin);
        notes->setMinimumHeight(std::max(notesHeight - kNotesBottomRoom, 0));
        notesArea->setGeometry(column.x() - margin, y, column.width() + 2 * margin, notesHeight);

        // The bar's capsule 20 points above the bottom, the card's 10 above the capsule; both widgets keep
        // room for their shadows around what they draw.
        const QSize barSize = bar->sizeHint();
        const QMargins barRoom = bar->contentsMargins();
        const int barY = h - 20 - barSize.height() + barRoom.bottom();
        bar->setGeometry((w - barSize.width()) / 2, barY, barSize.width(), barSize.height());
        bar->raise();
        // The notes keep the lines they reveal above the capsule.
        notes->textView()->setBottomInset(std::max(h - (barY + barRoom.top()), 0));
        const QSize cardSize = card->size();
        const int cardY = barY + barRoom.top() - 10 - kCardHeight - kCardTop;
        // Coming in, the card rises from the bottom edge.
        const int below = cardRises ? static_cast<int>(std::lround((1 - cardProgress) * (h - cardY))) : 0;
        card->move((w - cardSize.width()) / 2, cardY + below);
        card->raise();
    }

  protected:
    void resizeEvent(QResizeEvent*) override { relayout(); }
};

RecordingView::Environment RecordingView::Environment::current() {
    const feature::DependencyValues& values = feature::dependencies();
    return {values.calendar, values.locale, [] { return feature::Date::now(); },
            Appearance::shared().reducesMotion()};
}

int RecordingView::headingMarkerWidth() {
    return static_cast<int>(MarkdownEditor::markerGutterWidth());
}

int RecordingView::editorMargin(int areaWidth) {
    const int toColumn =
        std::max((areaWidth - 2 * DocumentColumn::kPadding - DocumentColumn::kMaxWidth) / 2, 0);
    return std::min(toColumn + DocumentColumn::kPadding, headingMarkerWidth());
}

int RecordingView::notesMargin() const {
    return static_cast<int>(std::lround(notes_->margin()));
}

RecordingView::RecordingView(RecordingViewStore store, Environment environment, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), environment_(std::move(environment)) {
    setObjectName(QStringLiteral("RecordingView"));

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* topBar = new QWidget(this);
    topBar->setFixedHeight(kTopBarHeight);
    auto* topRow = new QHBoxLayout(topBar);
    topRow->setContentsMargins(16, 0, 16, 0);
    auto* back = new BackButton(topBar);
    Accessibility::apply(back, AccessibilityID::recordBack, Texts::tr("Back"));
    topRow->addWidget(back);
    topRow->addStretch(1);
    stack->addWidget(topBar);

    area_ = new Area(this);
    stack->addWidget(area_, 1);

    auto* header = new QWidget(area_);
    buildHeader(header);
    area_->header = header;

    // The notes scroll in an area of their own, with room below them for the bar and no scroll bar.
    auto* notesArea = new QScrollArea(area_);
    notesArea->setObjectName(QStringLiteral("recordNotesArea"));
    notesArea->setFrameShape(QFrame::NoFrame);
    notesArea->setWidgetResizable(true);
    notesArea->setFocusPolicy(Qt::NoFocus);
    notesArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    notesArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    notesArea->viewport()->setAutoFillBackground(false);
    notesArea->setAutoFillBackground(false);
    auto* notesContent = new QWidget;
    auto* notesStack = new QVBoxLayout(notesContent);
    notesStack->setContentsMargins(0, 0, 0, kNotesBottomRoom);
    notesStack->setSpacing(0);
    notes_ = new MarkdownEditor(notesInputs(store_), notesContent);
    notesStack->addWidget(notes_);
    notesArea->setWidget(notesContent);
    // setWidget fills the content's background; the page's shows through instead.
    notesContent->setAutoFillBackground(false);
    area_->notesArea = notesArea;
    area_->notes = notes_;

    auto* banners = new QWidget(area_);
    auto* bannerStack = new QVBoxLayout(banners);
    bannerStack->setContentsMargins(0, 0, 0, 0);
    bannerStack->setSpacing(6);
    captureBanner_ = new CaptureBanner(
        [this](AudioChannel channel) { send(RecordingFeature::OpenPrivacySettings{channel}); }, banners);
    liveBanner_ = new LiveTranscriptBanner(banners);
    bannerStack->addWidget(captureBanner_);
    bannerStack->addWidget(liveBanner_);
    area_->banners = banners;

    buildBottom(area_);
    area_->card = card_;
    area_->bar = bar_;

    connect(back, &QAbstractButton::clicked, this, [this] { send(RecordingFeature::BackTapped{}); });
    auto* stopKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Period), this);
    // The page's keys work from anywhere in the window while it is shown (a hidden page's do not).
    stopKey->setContext(Qt::WindowShortcut);
    connect(stopKey, &QShortcut::activated, this, [this] { send(RecordingFeature::StopTapped{}); });
    BackKeys::install(
        this, Qt::WindowShortcut, [this] { send(RecordingFeature::BackTapped{}); },
        BackKeys::Escape::whenUnused);

    bindAll();
    area_->relayout();
    TypingFocus::marks(
        title_, "title",
        {[this] { return qsizetype(title_->cursorPosition()); },
         [this](qsizetype at) { title_->setCursorPosition(int(at)); }, [this] { return title_->text(); }});
    TypingFocus::marks(notes_->textView(), "notes", notes_->caret());
    // Return ends the title: the person goes on in the notes.
    connect(title_, &QLineEdit::returnPressed, notes_,
            [this] { notes_->textView()->setFocus(Qt::TabFocusReason); });
    // A new note is named first; a note that has its title goes on in the notes.
    TypingFocus::whenShown(title_->text().isEmpty() ? static_cast<QWidget*>(title_) : notes_->textView());
}

void RecordingView::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Theme::page.color());
}

void RecordingView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refreshEyebrow();
}

void RecordingView::refreshEyebrow() {
    const State* state = store_.state();
    if (!state) return;
    const QString text = QString::fromStdString(eyebrowText(
        state->startedAt, std::nullopt, environment_.now(), environment_.calendar, environment_.locale));
    if (eyebrow_->text() != text) eyebrow_->setText(text);
}

void RecordingView::scheduleEyebrow() {
    const double now = environment_.now().seconds;
    const double next = (std::floor(now / 60.0) + 1.0) * 60.0;
    eyebrowClock_->start(static_cast<int>(std::ceil((next - now) * 1000.0)) + 5);
}

void RecordingView::buildHeader(QWidget* header) {
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DocumentColumn::kSpacing);

    eyebrow_ = ThemeLabel::eyebrow(QString(), Theme::mutedInk, header);
    Accessibility::apply(eyebrow_, AccessibilityID::recordEyebrow);
    column->addWidget(eyebrow_);
    // The day word follows the clock: redrawn at every turn of the minute.
    eyebrowClock_ = new QTimer(this);
    eyebrowClock_->setSingleShot(true);
    connect(eyebrowClock_, &QTimer::timeout, this, [this] {
        refreshEyebrow();
        scheduleEyebrow();
    });
    refreshEyebrow();
    scheduleEyebrow();
    // And a new time zone at once.
    ZoneNotice::follow(eyebrow_, [this] { refreshEyebrow(); });

    title_ = new QLineEdit(header);
    Accessibility::apply(title_, AccessibilityID::recordTitle);
    title_->setFrame(false);
    title_->setPlaceholderText(Texts::tr("New note"));
    QFont serif = Theme::titleSerifFont();
    serif.setLetterSpacing(QFont::AbsoluteSpacing, -0.36);
    title_->setFont(serif);
    title_->setTextMargins(0, 0, 0, 0);
    QPalette palette = title_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    title_->setPalette(palette);
    ThemeBinding::color(title_, QPalette::Text, Theme::ink);
    ThemeBinding::color(title_, QPalette::PlaceholderText, Theme::inkFaint);
    connect(title_, &QLineEdit::textEdited, this, [this](const QString& text) {
        send(RecordingFeature::NoteEditing{NoteEditingFeature::Binding{NoteEditingFeature::Binding::SetTitle{text.toStdString()}}});
    });
    column->addWidget(title_);

    auto* chipRow = new QHBoxLayout;
    chipRow->setSpacing(6);
    chip_ = new FolderChip(
        {}, [this](std::optional<QUuid> folder) { send(RecordingFeature::NoteEditing{NoteEditingFeature::FolderPicked{folder}}); },
        [this](QUuid team, std::optional<QUuid> folder) {
            send(RecordingFeature::NoteEditing{NoteEditingFeature::TeamPicked{team, folder}});
        },
        header);
    chipRow->addWidget(chip_);
    chipRow->addStretch(1);
    column->addLayout(chipRow);

    conflictHolder_ = new QWidget(header);
    auto* conflictLayout = new QVBoxLayout(conflictHolder_);
    conflictLayout->setContentsMargins(0, 0, 0, 0);
    conflictHolder_->hide();
    column->addWidget(conflictHolder_);
}

void RecordingView::buildBottom(QWidget* bottom) {
    // The transcript card.
    class Card : public QWidget {
      public:
        explicit Card(QWidget* parent) : QWidget(parent) { setFixedSize(kCardWidth + 24, kCardHeight + 24); }

      protected:
        void paintEvent(QPaintEvent*) override {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            const QRectF body = QRectF(12, kCardTop, kCardWidth, kCardHeight).adjusted(0.5, 0.5, -0.5, -0.5);
            for (int i = 12; i >= 1; --i) {
                QPainterPath ring;
                const QRectF grown = body.adjusted(-i, -i, i, i).translated(0, 6);
                ring.addRoundedRect(grown, 16 + i, 16 + i);
                QColor shade(0, 0, 0);
                shade.setAlphaF(0.10 * 0.2 * (1.0 - i / 13.0));
                painter.fillPath(ring, shade);
            }
            QPainterPath shape;
            shape.addRoundedRect(body, 16, 16);
            painter.fillPath(shape, Theme::raisedSurface.color());
            painter.setPen(QPen(Theme::hairline.color(), 1));
            painter.drawPath(shape);
        }
    };
    auto* card = new Card(bottom);
    Accessibility::apply(card, AccessibilityID::transcriptPanel, Texts::tr("Transcript"));
    auto* cardStack = new QVBoxLayout(card);
    cardStack->setContentsMargins(12, kCardTop, 12, 18);
    cardStack->setSpacing(0);
    auto* header = new QWidget(card);
    header->setFixedHeight(44);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 0, 8, 0);
    headerRow->addWidget(ThemeLabel::eyebrow(Texts::tr("Transcript"), Theme::ink, header));
    headerRow->addStretch(1);
    auto* close = new SymbolButton(QStringLiteral("xmark"), 11, 28, header);
    Accessibility::apply(close, AccessibilityID::transcriptClose, Texts::tr("Close"));
    headerRow->addWidget(close);
    cardStack->addWidget(header);
    auto* rule = new QWidget(card);
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    ThemeBinding::color(rule, QPalette::Window, Theme::hairline);
    cardStack->addWidget(rule);

    auto* body = new QStackedWidget(card);
    auto* listening = new ThemeLabel(Texts::tr("Listening…"), Theme::systemFont(13), Theme::mutedInk, body);
    listening->setAlignment(Qt::AlignCenter);
    body->addWidget(listening);
    list_ = new TranscriptList(body);
    rows_ = new TranscriptRows(
        [locale = environment_.locale, calendar = environment_.calendar](const ResumptionMarker& mark) {
            return QString::fromStdString(resumedLabel(mark.resumedAt, locale, calendar));
        },
        list_);
    list_->setModel(rows_);
    list_->setItemDelegate(new TranscriptDelegate(list_));
    body->addWidget(list_);
    cardStack->addWidget(body, 1);
    listening_ = listening;
    card_ = card;
    card->hide();
    connect(close, &QAbstractButton::clicked, this, [this] { send(RecordingFeature::TranscriptClosed{}); });
    connect(rows_, &QAbstractItemModel::rowsAboutToBeInserted, list_,
            [this] { followsBottom_ = static_cast<TranscriptList*>(list_)->isAtBottom(); });
    connect(rows_, &QAbstractItemModel::rowsInserted, list_, [this] {
        if (followsBottom_) list_->scrollToBottom();
    });

    // The bar.
    auto* bar = new FloatingBar(bottom);
    bar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* toggle = new CapsuleButton(bar);
    Accessibility::apply(toggle, AccessibilityID::transcriptToggle, Texts::tr("Show transcript"));
    auto* toggleRow = new QHBoxLayout(toggle);
    toggleRow->setContentsMargins(14, 0, 12, 0);
    toggleRow->setSpacing(10);
    auto* bars = new LevelBars(toggle);
    bars->setObjectName(QStringLiteral("levelBars"));
    toggleRow->addWidget(bars, 0, Qt::AlignVCenter);
    QFont mono = Fonts::font(QStringLiteral("Geist Mono"), 12, QFont::Medium, Fonts::Fallback::mono);
    mono.setLetterSpacing(QFont::AbsoluteSpacing, 1.44);
    mono.setCapitalization(QFont::AllUppercase);
    auto* time = new RunningTime(mono, Theme::recordingRed, Texts::tr("Recording") + QStringLiteral(" · "),
                                 environment_.now, toggle);
    time->setObjectName(QStringLiteral("runningTime"));
    toggleRow->addWidget(time, 0, Qt::AlignVCenter);
    auto* chevronHolder = new QStackedWidget(toggle);
    chevronHolder->setFixedSize(10, 10);
    chevronHolder->setAttribute(Qt::WA_TransparentForMouseEvents);
    chevronHolder->addWidget(makeGlyph(QStringLiteral("chevron.up"), 10, Theme::mutedInk, chevronHolder));
    chevronHolder->addWidget(makeGlyph(QStringLiteral("chevron.down"), 10, Theme::mutedInk, chevronHolder));
    chevronHolder->setObjectName(QStringLiteral("transcriptChevron"));
    toggleRow->addWidget(chevronHolder, 0, Qt::AlignVCenter);
    toggle->setFixedHeight(40);
    row->addWidget(toggle, 0, Qt::AlignVCenter);
    row->addWidget(makeCapsuleDivider(bar), 0, Qt::AlignVCenter);

    auto* micHolder = new QWidget(bar);
    auto* micRow = new QHBoxLayout(micHolder);
    micRow->setContentsMargins(12, 0, 12, 0);
    MicrophoneMenu* microphone = MicrophoneMenu::over<RecordingFeature>(store_, false, micHolder);
    ThemeBinding::color(microphone, QPalette::ButtonText, Theme::mutedInk);
    ThemeBinding::color(microphone, QPalette::WindowText, Theme::mutedInk);
    micRow->addWidget(microphone, 0, Qt::AlignVCenter);
    micHolder->setFixedHeight(40);
    row->addWidget(micHolder, 0, Qt::AlignVCenter);
    row->addWidget(makeCapsuleDivider(bar), 0, Qt::AlignVCenter);

    CapsuleButton* stop = makeStopButton(bar);
    Accessibility::apply(stop, AccessibilityID::recordStop, Texts::tr("Stop"));
    row->addWidget(stop, 0, Qt::AlignVCenter);
    bar_ = bar;

    connect(toggle, &QAbstractButton::clicked, this, [this] { send(RecordingFeature::TranscriptToggled{}); });
    connect(stop, &QAbstractButton::clicked, this, [this] { send(RecordingFeature::StopTapped{}); });
    connect(time, &RunningTime::widthChanged, this, [this] { area_->relayout(); });
}

QEasingCurve RecordingView::cardCurve(bool reduceMotion) {
    if (reduceMotion) return QEasingCurve::InOutQuad;
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.2, 0), QPointF(0, 1), QPointF(1, 1));
    return curve;
}

int RecordingView::cardDuration(bool reduceMotion) {
    return reduceMotion ? 150 : 350;
}

// The card comes in with a fade and a rise from the bottom edge and leaves the same way back; with reduced
// motion it only fades.
void RecordingView::moveCard(bool in, bool animated) {
    if (!animated) {
        if (cardMotion_) cardMotion_->stop();
        area_->cardProgress = in ? 1 : 0;
        if (cardFade_) cardFade_->setEnabled(false);
        card_->setVisible(in);
        return;
    }
    if (!cardMotion_) {
        cardMotion_ = new QVariantAnimation(this);
        cardFade_ = new ShownOpacityEffect(card_);
        card_->setGraphicsEffect(cardFade_);
        connect(cardMotion_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            area_->cardProgress = value.toReal();
            cardFade_->setOpacity(area_->cardProgress);
            cardFade_->setEnabled(area_->cardProgress < 1);
            area_->relayout();
        });
        connect(cardMotion_, &QVariantAnimation::finished, this, [this] {
            if (area_->cardProgress <= 0) card_->hide();
        });
    }
    const bool reduce = environment_.reduceMotion;
    area_->cardRises = !reduce;
    cardMotion_->stop();
    cardMotion_->setEasingCurve(cardCurve(reduce));
    cardMotion_->setDuration(cardDuration(reduce));
    cardMotion_->setStartValue(area_->cardProgress);
    cardMotion_->setEndValue(in ? 1.0 : 0.0);
    cardFade_->setOpacity(area_->cardProgress);
    cardFade_->setEnabled(true);
    area_->relayout();
    if (in) card_->show();
    cardMotion_->start();
}

void RecordingView::bindAll() {
    feature::qt::bind(title_, store_, [this](feature::qt::Reader<State>& read) {
        const QString title = QString::fromStdString(read(&State::title));
        if (title_->text() != title) title_->setText(title);
    });
    feature::qt::bind(chip_, store_, [this](feature::qt::Reader<State>& read) {
        chip_->render({read(&State::teamName), read(&State::folders), read(&State::folderID),
                       read(&State::otherTeams), true, false});
    });
    feature::qt::bind(conflictHolder_, store_, [this](feature::qt::Reader<State>& read) {
        const std::optional<NoteEditingFeature::Conflict>& conflict = read(&State::conflict);
        QLayout* layout = conflictHolder_->layout();
        while (QLayoutItem* item = layout->takeAt(0)) {
            if (QWidget* widget = item->widget()) widget->deleteLater();
            delete item;
        }
        if (conflict)
            layout->addWidget(new ConflictBanner(
                *conflict, [this] { send(RecordingFeature::NoteEditing{NoteEditingFeature::ConflictDismissed{}}); }, conflictHolder_));
        conflictHolder_->setVisible(conflict.has_value());
        area_->relayout();
    });
    feature::qt::bind(notes_, store_, [this](feature::qt::Reader<State>& read) {
        read(&State::notes);
        notes_->render(notesInputs(store_));
    });
    feature::qt::bind(captureBanner_, store_, [this](feature::qt::Reader<State>& read) {
        captureBanner_->render(read(&State::missingChannels));
        liveBanner_->render(read(&State::liveTranscriptDown));
        area_->relayout();
    });
    feature::qt::bind(card_, store_, [this](feature::qt::Reader<State>& read) {
        const bool shows = read(&State::showsTranscript);
        const std::optional<QUuid>& focused = read(&State::focusedLine);
        const TranscriptLines& lines = read(&State::transcript);
        rows_->setRows(lines, read(&State::resumptions), focused);
        auto* body = static_cast<QStackedWidget*>(list_->parentWidget());
        // Without lines the card listens, whatever markers exist.
        body->setCurrentWidget(lines.empty() ? listening_ : static_cast<QWidget*>(list_));
        const bool opened = shows && !cardShown_;
        if (shows != cardShown_ || !cardBound_) moveCard(shows, cardBound_);
        cardShown_ = shows;
        cardBound_ = true;
        area_->relayout();
        if (!shows) return;
        if (opened) {
            list_->doItemsLayout();
            list_->scrollToBottom();
        }
        // Centred on the focused line when the list opens and whenever the focus changes.
        if (opened || !scrolledFocus_ || *scrolledFocus_ != focused) {
            scrolledFocus_.emplace(focused);
            if (focused) {
                const int row = rows_->rowOf(*focused);
                if (row >= 0) {
                    list_->doItemsLayout();
                    list_->scrollTo(rows_->index(row), QAbstractItemView::PositionAtCenter);
                }
            }
        }
    });
    // The meter has a binding of its own: a level reading redraws only the meter.
    auto* meter = bar_->findChild<LevelBars*>(QStringLiteral("levelBars"));
    feature::qt::bind(meter, store_,
                      [meter](feature::qt::Reader<State>& read) { meter->setLevel(read(&State::micLevel)); });
    feature::qt::bind(bar_, store_, [this](feature::qt::Reader<State>& read) {
        read(&State::startedAt);
        read(&State::resumed);
        bar_->findChild<RunningTime*>(QStringLiteral("runningTime"))
            ->setStart(RecordingParts::timerStart(*store_.state()));
        const bool shows = read(&State::showsTranscript);
        auto* toggle =
            bar_->findChild<QAbstractButton*>(Accessibility::text(AccessibilityID::transcriptToggle));
        toggle->setAccessibleName(shows ? Texts::tr("Hide transcript") : Texts::tr("Show transcript"));
        bar_->findChild<QStackedWidget*>(QStringLiteral("transcriptChevron"))->setCurrentIndex(shows ? 1 : 0);
    });
}
