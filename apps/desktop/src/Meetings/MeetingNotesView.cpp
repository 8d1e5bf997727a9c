#include "Meetings/MeetingNotesView.hpp"

#include "Base/BidiText.hpp"
#include "Base/Texts.hpp"
#include "Base/ZoneNotice.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/AlertBox.hpp"
#include "Design/BackButton.hpp"
#include "Design/BackKeys.hpp"
#include "Design/Banner.hpp"
#include "Design/DocumentColumn.hpp"
#include "Design/EdgeSlot.hpp"
#include "Design/FolderChip.hpp"
#include "Design/Icons.hpp"
#include "Design/MoreMenu.hpp"
#include "Design/Motion.hpp"
#include "Design/PageBar.hpp"
#include "Design/PageStack.hpp"
#include "Design/ShownOpacityEffect.hpp"
#include "Design/TextWidth.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeBinding.hpp"
#include "Design/ThemeLabel.hpp"
#include "Design/TypingFocus.hpp"
#include "Editor/MarkdownEditor.hpp"
#include "Editor/MarkdownNote.hpp"
#include "Meetings/ConflictBanner.hpp"
#include "Meetings/NoteActionBarView.hpp"
#include "Meetings/NoteTitleField.hpp"
#include "Meetings/TranscriptList.hpp"

#include <feature/qt/view_binding.hpp>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace {

using State = MeetingFeature::State;
using Action = MeetingFeature::Action;
using Tab = MeetingFeature::Tab;
using feature::qt::Reader;

QString fromStd(const std::string& s) {
    return QString::fromStdString(s);
}

void setColor(QWidget* w, const Theme::ThemeColor& c, QPalette::ColorRole role = QPalette::WindowText) {
    ThemeBinding::color(w, role, c);
}

QLabel* textLabel(const QString& text, const QFont& font, const Theme::ThemeColor& color, QWidget* parent) {
    auto* label = new ThemeLabel(text, font, color, parent);
    label->setWordWrap(true);
    return label;
}

// A column page: the content inside the 640-point column, the rest of the height below it.
QWidget* columnPage(QWidget* content) {
    auto* column = new DocumentColumn;
    column->addWidget(content);
    return column;
}

// A tab: its title in the eyebrow face over a 2-point underline as wide as the title.
class TabButton : public QAbstractButton {
  public:
    TabButton(const QString& title, QWidget* parent) : QAbstractButton(parent) {
        setText(title);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setFont(Theme::eyebrowFont());
    }
    QSize sizeHint() const override {
        return {TextWidth::of(font(), text()) + 2, fontMetrics().height() + 8};
    }

  protected:
    void nextCheckState() override {}
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(font());
        p.setPen((isChecked() ? Theme::ink : Theme::inkSecondary).color());
        p.drawText(QRect(0, 0, width(), height() - 8), Qt::AlignLeft | Qt::AlignVCenter, text());
        if (isChecked()) p.fillRect(QRect(0, height() - 2, width(), 2), Theme::accent.color());
    }
};

// A capsule chip on the pale accent: a sparkle and "AI title".
class AITitleChip : public QWidget {
  public:
    explicit AITitleChip(QWidget* parent) : QWidget(parent) {
        Accessibility::apply(this, AccessibilityID::noteAITitle, Texts::tr("AI title"));
        setFixedHeight(24);
        setFont(Theme::systemFont(12, QFont::Medium));
        setFixedWidth(10 + 10 + 6 + TextWidth::of(font(), Texts::tr("AI title")) + 10);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(rect()), 12, 12);
        p.fillPath(capsule, Theme::accentTint.color());
        Icons::paint(p, QRectF(10, 7, 10, 10), QStringLiteral("sparkle"), Theme::accentInk.color());
        p.setPen(Theme::accentInk.color());
        p.drawText(QRect(26, 0, width() - 26, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   Texts::tr("AI title"));
    }
};

// "Writing the note…" after a dot of the accent colour.
QWidget* writingLabel() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* dot = new QWidget(row);
    dot->setFixedSize(7, 7);
    ThemeBinding::styleSheet(dot, [] {
        return QStringLiteral("background: %1; border-radius: 3px;").arg(Theme::accent.color().name());
    });
    layout->addWidget(dot);
    layout->addWidget(ThemeLabel::eyebrow(Texts::tr("Writing the note…"), Theme::accent, row));
    layout->addStretch(1);
    Accessibility::apply(row, AccessibilityID::noteWritingLabel, Texts::tr("Writing the note…"));
    return row;
}

// "pelmoset heard N tasks for you in this meeting." with its review button, on the pale accent.
class SuggestionsBanner : public QWidget {
  public:
    SuggestionsBanner(std::function<void()> review, QWidget* parent) : QWidget(parent) {
        Accessibility::apply(this, AccessibilityID::meetingSuggestionsBanner);
        setFixedHeight(40);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12 + 14 + 10, 0, 12, 0);
        row->setSpacing(10);
        text_ = textLabel({}, Theme::systemFont(12, QFont::Medium), Theme::accentInk, this);
        row->addWidget(text_, 1);
        //: A button: look through the meeting's suggested tasks.
        auto* button = new QPushButton(Texts::tr("Review") + QStringLiteral(" ›"), this);
        Accessibility::apply(button, AccessibilityID::meetingSuggestionsReview, Texts::tr("Review"));
        button->setFlat(true);
        button->setFocusPolicy(Qt::TabFocus);
        button->setFont(Theme::systemFont(12, QFont::DemiBold));
        button->setCursor(Qt::PointingHandCursor);
        ThemeBinding::styleSheet(button, [] {
            return QStringLiteral("QPushButton { border: none; color: %1; }")
                .arg(Theme::accentText.color().name());
        });
        connect(button, &QPushButton::clicked, this, [review = std::move(review)] { review(); });
        row->addWidget(button);
    }
    void setCount(std::int64_t count) {
        text_->setText(
            Texts::tr("pelmoset heard %n tasks for you in this meeting.", nullptr, static_cast<int>(count)));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 10, 10);
        p.fillPath(path, Theme::accentTint.color());
        Icons::paint(p, QRectF(12, height() / 2.0 - 7, 14, 14), QStringLiteral("sparkle"),
                     Theme::accentInk.color());
    }

  private:
    QLabel* text_;
};

MarkdownEditor::Inputs notesInputs(const MeetingViewStore& store, const State& s) {
    MarkdownEditor::Inputs in;
    in.text = {[store] {
                   const State* now = store.state();
                   return now ? fromStd(now->meeting.notes) : QString();
               },
               [store](QString text) {
                   using Editing = NoteEditingFeature;
                   store.send(MeetingFeature::NoteEditing{
                       Editing::Binding{Editing::Binding::SetNotes{text.toStdString()}}});
               }};
    in.id = AccessibilityID::noteNotes;
    in.documentID = QStringLiteral("notes-") + Accessibility::uuidText(s.meeting.id);
    in.isEditable = true;
    in.placeholder = Texts::tr("Write your notes");
    return in;
}

MarkdownEditor::Inputs enhancedInputs(const MeetingViewStore& store, const State& s) {
    MarkdownEditor::Inputs in;
    in.text = {
        [store] {
            const State* now = store.state();
            return now ? fromStd(now->enhancedBody) : QString();
        },
        [store](QString text) {
            store.send(MeetingFeature::Binding{MeetingFeature::Binding::SetEnhancedBody{text.toStdString()}});
        }};
    in.id = AccessibilityID::noteEnhancedEditor;
    in.documentID = QStringLiteral("enhanced-") + Accessibility::uuidText(s.meeting.id);
    return in;
}

MarkdownEditor::Inputs failedInputs(const State& s) {
    MarkdownEditor::Inputs in;
    const QString body = s.enhanced && s.enhanced->body ? fromStd(*s.enhanced->body) : QString();
    in.text = Binding<QString>::constant(body);
    in.id = AccessibilityID::noteFailedEdit;
    in.documentID = QStringLiteral("failed-edit-") + Accessibility::uuidText(s.meeting.id);
    in.isEditable = false;
    return in;
}

}  // namespace

std::optional<QString> MeetingNotesView::transcriptStatus(
    const std::optional<MeetingFeature::TranscriptFetch>& fetch) {
    using Fetch = MeetingFeature::TranscriptFetch;
    if (!fetch) return std::nullopt;
    switch (*fetch) {
        case Fetch::loading:
            return Texts::tr("Loading the transcript…");
        case Fetch::offline:
            return Texts::tr("No connection. Open the note again when the connection is back.");
        case Fetch::failed:
            return Texts::tr("Couldn't load the transcript.");
        case Fetch::done:
            return std::nullopt;
    }
    return std::nullopt;
}

QString MeetingNotesView::deleteProblemMessage(MeetingFeature::DeleteProblem problem) {
    switch (problem) {
        case MeetingFeature::DeleteProblem::recording:
            return Texts::tr("The note is still being recorded.");
        case MeetingFeature::DeleteProblem::refused:
            return Texts::tr("Only whoever recorded it or a team owner can delete this note.");
        case MeetingFeature::DeleteProblem::failed:
            break;
    }
    return Texts::tr("Couldn't delete the note. Try again.");
}

QString MeetingNotesView::deleteExplanation(bool sharedWithTeam) {
    return sharedWithTeam
               ? Texts::tr("It's deleted for everyone in the team, with the audio and the transcript.")
               : Texts::tr("It's deleted with the audio and the transcript.");
}

MeetingNotesView::MeetingNotesView(MeetingViewStore store, QWidget* parent)
    : MeetingNotesView(std::move(store), Environment{}, parent) {}

MeetingNotesView::MeetingNotesView(MeetingViewStore store, Environment environment, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), environment_(std::move(environment)) {
    setObjectName(QStringLiteral("MeetingNotesView"));
    setAutoFillBackground(true);
    setColor(this, Theme::page, QPalette::Window);
    if (!store_.state()) return;
    build();
    bindHeader();
    bindDocument();
    bindPanes();
    bindTranscript();
    bindActionBar();
    bindAlerts();
}

MeetingNotesView::~MeetingNotesView() {
    if (deleteAlert_) delete deleteAlert_.data();
    if (unfileAlert_) delete unfileAlert_.data();
}

const State& MeetingNotesView::state() const {
    return *store_.state();
}

void MeetingNotesView::build() {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    // Header bar.
    auto* header = new PageBar(this);
    header_ = header;
    BackButton* back = header->addBack([this] { store_.send(MeetingFeature::BackTapped{}); });
    Accessibility::apply(back, AccessibilityID::noteBack, Texts::tr("Back"));
    auto* more = new MoreMenu(header);
    Accessibility::apply(more, AccessibilityID::noteMore, Texts::tr("More"));
    moreButton_ = more;
    header->addTrailing(more);
    page->addWidget(header);

    auto* backShortcut = new QAction(this);
    backShortcut->setShortcuts(BackKeys::sequences());
    backShortcut->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(backShortcut, &QAction::triggered, this, [this] { store_.send(MeetingFeature::BackTapped{}); });
    addAction(backShortcut);
    BackKeys::onEscape(this, [this] { store_.send(MeetingFeature::BackTapped{}); });
    auto* copyShortcut = new QAction(Texts::tr("Copy note"), this);
    copyShortcut->setObjectName(QStringLiteral("noteCopyShortcut"));
    copyShortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    copyShortcut->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copyShortcut, &QAction::triggered, this, [this] { store_.send(MeetingFeature::CopyTapped{}); });
    addAction(copyShortcut);

    // Document block.
    auto* block = new DocumentColumn(this);
    eyebrow_ = ThemeLabel::eyebrow({}, Theme::inkSecondary, block);
    Accessibility::apply(eyebrow_, AccessibilityID::noteEyebrow);
    block->addWidget(eyebrow_);
    // The date line reads the meeting's day and time again in a new time zone.
    ZoneNotice::follow(eyebrow_, [this] {
        const Meeting& meeting = state().meeting;
        eyebrow_->setText(fromStd(eyebrowText(meeting.startedAt, meeting.duration, environment_.now(),
                                              environment_.calendar, environment_.locale)));
    });
    title_ = new NoteTitleField(block);
    Accessibility::apply(title_, AccessibilityID::noteTitle, Texts::tr("Title"));
    title_->setPlaceholderText(Texts::tr("New note"));
    QFont titleFont = Theme::titleFont();
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.36);
    title_->setFont(titleFont);
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::Base, Qt::transparent);
    title_->setPalette(titlePalette);
    ThemeBinding::color(title_, QPalette::Text, Theme::ink);
    ThemeBinding::color(title_, QPalette::PlaceholderText, Theme::inkFaint);
    connect(title_, &NoteTitleField::textEdited, this, [this](const QString& text) {
        using Editing = NoteEditingFeature;
        store_.send(
            MeetingFeature::NoteEditing{Editing::Binding{Editing::Binding::SetTitle{text.toStdString()}}});
    });
    block->addWidget(title_);

    chips_ = new QWidget(block);
    auto* chipRow = new QHBoxLayout(chips_);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(6);
    folderChip_ = new FolderChip(
        {},
        [this](std::optional<QUuid> folder) {
            store_.send(MeetingFeature::NoteEditing{NoteEditingFeature::FolderPicked{folder}});
        },
        [this](QUuid team, std::optional<QUuid> folder) {
            store_.send(MeetingFeature::NoteEditing{NoteEditingFeature::TeamPicked{team, folder}});
        },
        chips_);
    chipRow->addWidget(folderChip_);
    aiTitle_ = new AITitleChip(chips_);
    chipRow->addWidget(aiTitle_);
    editedBy_ = textLabel({}, Theme::systemFont(12), Theme::inkSecondary, chips_);
    editedBy_->setWordWrap(false);
    Accessibility::apply(editedBy_, AccessibilityID::noteEditedBy);
    chipRow->addWidget(editedBy_);
    chipRow->addStretch(1);
    block->addWidget(chips_);

    // The banner and the two error lines come in from the top edge and go back there.
    conflictSlot_ = new EdgeSlot(nullptr, block);
    block->addWidget(conflictSlot_);
    auto* resumeError =
        textLabel(Texts::tr("Couldn't continue the recording. Check your connection and try again."),
                  Theme::systemFont(13), Theme::danger, nullptr);
    Accessibility::apply(resumeError, AccessibilityID::noteResumeError);
    resumeSlot_ = new EdgeSlot(resumeError, block);
    block->addWidget(resumeSlot_);
    deleteError_ = textLabel({}, Theme::systemFont(13), Theme::danger, nullptr);
    Accessibility::apply(deleteError_, AccessibilityID::noteDeleteError);
    deleteSlot_ = new EdgeSlot(deleteError_, block);
    block->addWidget(deleteSlot_);
    auto* cutShort =
        textLabel(Texts::tr("The recording stopped when pelmoset quit unexpectedly. The note keeps "
                            "what was recorded until then."),
                  Theme::systemFont(13), Theme::danger, nullptr);
    Accessibility::apply(cutShort, AccessibilityID::noteCutShort);
    cutShortSlot_ = new EdgeSlot(cutShort, block);
    block->addWidget(cutShortSlot_);

    auto* tabRow = new QWidget(block);
    auto* tabLayout = new QHBoxLayout(tabRow);
    tabLayout->setContentsMargins(0, 8, 0, 0);
    tabLayout->setSpacing(20);
    const std::array<std::tuple<Tab, QString, AccessibilityID>, 3> tabs{{
        {Tab::notes, Texts::tr("Note", "The tab with the note the AI wrote"), AccessibilityID::noteTabNotes},
        {Tab::myNotes, Texts::tr("My notes"), AccessibilityID::noteTabMyNotes},
        {Tab::transcript, Texts::tr("Transcript"), AccessibilityID::noteTabTranscript},
    }};
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        const auto& [tab, title, id] = tabs[i];
        auto* button = new TabButton(title, tabRow);
        Accessibility::apply(button, id, title);
        // A click on a tab moves the keyboard into its pane, whatever had it (the title, another pane's
        // field): the tab is where the person looks now.
        connect(button, &QAbstractButton::clicked, this, [this, tab = tab] {
            store_.send(MeetingFeature::TabSelected{tab});
            QTimer::singleShot(0, this, [this, tab] {
                if (state().isTabSettled && state().tab == tab) keyboardToPane(tab);
            });
        });
        tabLayout->addWidget(button, 0, Qt::AlignTop);
        tabs_[i] = button;
    }
    tabLayout->addStretch(1);
    block->addWidget(tabRow);
    block->setContentsMargins(0, 12, 0, 0);
    block->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    page->addWidget(block);

    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    setColor(divider, Theme::rule, QPalette::Window);
    page->addWidget(divider);

    // The scroll area and its panes.
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    setColor(content, Theme::page, QPalette::Window);
    scrollContent_ = new QVBoxLayout(content);
    scrollContent_->setContentsMargins(0, 16, 0, 20);
    scrollContent_->setSpacing(0);
    panes_ = new PageStack(content);
    scrollContent_->addWidget(panes_, 1);
    scroll_->setWidget(content);
    page->addWidget(scroll_, 1);

    panes_->addWidget(new QWidget);  // while the tab is not settled

    // The Note tab: the suggestions banner over one of the AI note's four states.
    auto* notesPane = new QWidget;
    auto* notesLayout = new QVBoxLayout(notesPane);
    notesLayout->setContentsMargins(0, 0, 0, 0);
    notesLayout->setSpacing(0);
    auto* banner =
        new SuggestionsBanner([this] { store_.send(MeetingFeature::SuggestionsReviewTapped{}); }, nullptr);
    setSuggestionCount_ = [banner](std::int64_t count) { banner->setCount(count); };
    QWidget* bannerPage = columnPage(banner);
    bannerPage->setContentsMargins(0, 0, 0, 16);
    suggestions_ = new EdgeSlot(bannerPage, notesPane);
    notesLayout->addWidget(suggestions_);
    aiPane_ = new PageStack(notesPane);
    notesLayout->addWidget(aiPane_, 1);

    auto* writing = new QWidget;
    auto* writingLayout = new QVBoxLayout(writing);
    writingLayout->setContentsMargins(0, 8, 0, 0);
    writingLayout->setSpacing(20);
    writingLayout->addWidget(writingLabel());
    writingNote_ = new MarkdownNote({}, true, writing);
    Accessibility::apply(writingNote_, AccessibilityID::noteWriting);
    writingLayout->addWidget(writingNote_);
    writingLayout->addStretch(1);
    aiPane_->addWidget(columnPage(writing));

    enhancedEditor_ = new MarkdownEditor(enhancedInputs(store_, state()));
    aiPane_->addWidget(new MarginEditor(enhancedEditor_));

    auto* empty = textLabel(Texts::tr("Nothing was said in this meeting"), Theme::systemFont(13),
                            Theme::inkSecondary, nullptr);
    aiPane_->addWidget(columnPage(empty));

    auto* failed = new QWidget;
    auto* failedLayout = new QVBoxLayout(failed);
    failedLayout->setContentsMargins(0, 0, 0, 0);
    failedLayout->setSpacing(8);
    auto* failedRow = new QWidget(failed);
    auto* failedRowLayout = new QHBoxLayout(failedRow);
    failedRowLayout->setContentsMargins(0, 0, 0, 0);
    failedRowLayout->setSpacing(12);
    auto* failedText =
        textLabel(Texts::tr("Couldn't write the notes."), Theme::systemFont(13), Theme::danger, failedRow);
    failedText->setWordWrap(false);
    failedRowLayout->addWidget(failedText);
    auto* retry = new QPushButton(Texts::tr("Try again"), failedRow);
    Accessibility::apply(retry, AccessibilityID::noteRetry, Texts::tr("Try again"));
    retry->setFocusPolicy(Qt::TabFocus);
    connect(retry, &QPushButton::clicked, this, [this] { store_.send(MeetingFeature::RetryTapped{}); });
    retry_ = retry;
    failedRowLayout->addWidget(retry);
    failedRowLayout->addStretch(1);
    failedLayout->addWidget(columnPage(failedRow));
    retryProblem_ = textLabel({}, Theme::systemFont(13), Theme::inkSecondary, nullptr);
    failedLayout->addWidget(columnPage(retryProblem_));
    failedEditor_ = new MarkdownEditor(failedInputs(state()));
    failedEdit_ = new MarginEditor(failedEditor_, failed);
    failedEdit_->setContentsMargins(0, 12, 0, 0);
    failedLayout->addWidget(failedEdit_, 1);
    aiPane_->addWidget(failed);
    panes_->addWidget(notesPane);

    // My notes.
    notesEditor_ = new MarkdownEditor(notesInputs(store_, state()));
    panes_->addWidget(new MarginEditor(notesEditor_));
    TypingFocus::marks(
        title_, "title",
        {[this] { return title_->caretPosition(); }, [this](qsizetype at) { title_->setCaretPosition(at); },
         [this] { return title_->text(); }});
    TypingFocus::marks(notesEditor_->textView(), "notes", notesEditor_->caret());
    // Return ends the title: the person goes on in the note that is shown.
    connect(title_, &NoteTitleField::returnPressed, this, [this] {
        for (MarkdownEditor* editor : {notesEditor_, enhancedEditor_, failedEditor_})
            if (editor && editor->isVisible()) {
                editor->textView()->setFocus(Qt::TabFocusReason);
                return;
            }
    });

    // The transcript.
    auto* transcriptPane = new QWidget;
    auto* transcriptLayout = new QVBoxLayout(transcriptPane);
    transcriptLayout->setContentsMargins(0, 0, 0, 0);
    transcriptStatus_ = textLabel({}, Theme::systemFont(13), Theme::inkSecondary, transcriptPane);
    Accessibility::apply(transcriptStatus_, AccessibilityID::noteTranscriptStatus);
    transcriptLayout->addWidget(transcriptStatus_);
    transcript_ = new TranscriptListView(transcriptPane);
    Accessibility::apply(transcript_, AccessibilityID::noteTranscript, Texts::tr("Transcript"));
    transcriptLayout->addWidget(transcript_);
    transcriptLayout->addStretch(1);
    focusLabel_ = new QLabel(transcript_);
    Accessibility::apply(focusLabel_, AccessibilityID::transcriptFocus);
    focusLabel_->setFont(Theme::systemFont(1));
    focusLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setColor(focusLabel_, Theme::ThemeColor{0, 0});
    focusLabel_->setStyleSheet(QStringLiteral("color: transparent;"));
    focusLabel_->move(0, 0);
    panes_->addWidget(columnPage(transcriptPane));

    // The action bar floats over the bottom of the page.
    actionBar_ = new NoteActionBarView([this] { store_.send(MeetingFeature::ResumeTapped{}); },
                                       [this] { store_.send(MeetingFeature::CopyTapped{}); }, this);
}

void MeetingNotesView::bindHeader() {
    feature::qt::bind(header_, store_, [this](Reader<State>& read) {
        read(&State::enhanced);
        read(&State::enhancedBody);
        read(&State::meeting);
        read(&State::tab);
        read(&State::canManage);
        read(&State::isDeleting);
        read(&State::isResuming);
        read(&State::isRecording);
        const State& s = state();
        moreButton_->setVisible(s.showsMoreMenu());
        QMenu* menu = static_cast<MoreMenu*>(moreButton_)->menu();
        menu->clear();
        QAction* copy = menu->addAction(Texts::tr("Copy note"), this,
                                        [this] { store_.send(MeetingFeature::CopyTapped{}); });
        copy->setObjectName(Accessibility::text(AccessibilityID::noteCopyMenu));
        copy->setEnabled(s.copyText(s.tab).has_value());
        if (s.canManage) {
            QAction* remove = menu->addAction(Texts::tr("Delete note"), this,
                                              [this] { store_.send(MeetingFeature::DeleteTapped{}); });
            remove->setObjectName(Accessibility::text(AccessibilityID::noteDelete));
            remove->setEnabled(!s.isDeleting && !s.isResuming);
        }
        for (QAction* action : actions())
            if (action->objectName() == QLatin1String("noteCopyShortcut"))
                action->setEnabled(copy->isEnabled());
    });
}

void MeetingNotesView::bindDocument() {
    feature::qt::bind(chips_, store_, [this](Reader<State>& read) {
        const Meeting& meeting = read(&State::meeting);
        read(&State::teamName);
        read(&State::folders);
        read(&State::folderID);
        read(&State::otherTeams);
        read(&State::canManage);
        read(&State::enhanced);
        const auto& editedBy = read(&State::editedBy);
        const auto& conflict = read(&State::conflict);
        const bool resumeProblem = read(&State::resumeProblem);
        const auto& deleteProblem = read(&State::deleteProblem);
        const bool cutShort = read(&State::recordingCutShort);
        const State& s = state();
        eyebrow_->setText(fromStd(eyebrowText(meeting.startedAt, meeting.duration, environment_.now(),
                                              environment_.calendar, environment_.locale)));
        const QString title = fromStd(meeting.title);
        title_->setText(title);  // a long title set here shows from its start
        const bool mine = s.isRecordedByMe();
        folderChip_->render({s.teamName, s.folders, s.folderID,
                             mine ? s.otherTeams : std::vector<PlacementTeam>{}, s.canManage, !mine});
        const Motion::Timing chip = Motion::chip(reducesMotion());
        Motion::setShown(aiTitle_, s.hasAITitle(), chip, animates());
        if (editedBy) {
            const QString line = Texts::tr("Edited by %1");
            editedBy_->setText(line.arg(BidiText::inLine(fromStd(*editedBy), line)));
        }
        Motion::setShown(editedBy_, editedBy.has_value(), chip, animates());
        // A banner for another conflict replaces the one shown; a banner that goes keeps its text (and its
        // dismiss button, which may be the one being clicked) until it is gone.
        if (conflict && conflict != shownConflict_) {
            conflictSlot_->setContent(new ConflictBanner(
                *conflict,
                [this] { store_.send(MeetingFeature::NoteEditing{NoteEditingFeature::ConflictDismissed{}}); },
                nullptr));
            shownConflict_ = conflict;
        }
        showSlot(conflictSlot_, conflict.has_value());
        showSlot(resumeSlot_, resumeProblem);
        if (deleteProblem) deleteError_->setText(deleteProblemMessage(*deleteProblem));
        showSlot(deleteSlot_, deleteProblem.has_value());
        showSlot(cutShortSlot_, cutShort);
    });
}

void MeetingNotesView::keyboardToPane(Tab tab) {
    QWidget* pane = panes_->currentWidget();
    if (!pane || !pane->isVisible()) return;
    // The transcript has no field: its list takes the keyboard itself, so that keys typed there reach no
    // field of another tab (the title).
    if (tab == Tab::transcript && transcript_->isVisible()) {
        if (!transcript_->hasFocus()) transcript_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A pane with no field (the AI note being written) takes it itself.
    TypingFocus::enter(pane);
}

void MeetingNotesView::bindPanes() {
    feature::qt::bind(panes_, store_, [this](Reader<State>& read) {
        const Tab tab = read(&State::tab);
        const bool settled = read(&State::isTabSettled);
        const auto& enhanced = read(&State::enhanced);
        read(&State::enhancedBody);
        read(&State::meeting);
        const bool retrying = read(&State::retrying);
        const auto& problem = read(&State::retryProblem);
        read(&State::pendingSuggestions);
        read(&State::hasPendingEdit);
        const State& s = state();
        for (std::size_t i = 0; i < tabs_.size(); ++i) tabs_[i]->setChecked(settled && int(tab) == int(i));

        // The Note tab.
        if (s.showsSuggestionsBanner()) setSuggestionCount_(s.pendingSuggestions);
        showSlot(suggestions_, s.showsSuggestionsBanner());
        const int aiPaneBefore = aiPane_->currentIndex();
        const int paneBefore = panes_->currentIndex();
        using EnhancedState = client_core::EnhancedState;
        const EnhancedState shown = enhanced ? enhanced->state : EnhancedState::Generating;
        switch (shown) {
            case EnhancedState::Generating:
                writingNote_->setVisible(enhanced && enhanced->body);
                writingNote_->setText(enhanced && enhanced->body ? fromStd(*enhanced->body) : QString(),
                                      true);
                aiPane_->setCurrentIndex(0);
                break;
            case EnhancedState::Ready:
                enhancedEditor_->render(enhancedInputs(store_, s));
                aiPane_->setCurrentIndex(1);
                break;
            case EnhancedState::Empty:
                aiPane_->setCurrentIndex(2);
                break;
            case EnhancedState::Failed: {
                retry_->setEnabled(!retrying);
                retryProblem_->setVisible(problem.has_value());
                if (problem)
                    retryProblem_->setText(*problem == MeetingFeature::RetryProblem::refused
                                               ? Texts::tr("Couldn't try again right now. Try in a moment.")
                                               : Texts::tr("No connection. Try again in a moment."));
                const bool hasBody = enhanced->body && !enhanced->body->empty();
                failedEdit_->setVisible(hasBody);
                if (hasBody) failedEditor_->render(failedInputs(s));
                aiPane_->setCurrentIndex(3);
                break;
            }
        }
        notesEditor_->render(notesInputs(store_, s));
        panes_->setCurrentIndex(settled ? 1 + int(tab) : 0);
        // Another tab shown while the page has the keyboard: it goes to that tab's first field.
        // The transcript has no field: it takes the keyboard itself, so that keys typed there reach no field
        // of another tab (the title).
        if (panes_->currentIndex() != paneBefore && paneBefore != 0 &&
            isAncestorOf(QApplication::focusWidget()))
            keyboardToPane(tab);
        // A pane, or a state of the AI note, that takes the place of another fades in.
        const Motion::Timing page = Motion::page(reducesMotion());
        if (animates() && panes_->currentIndex() != paneBefore)
            Motion::fadeIn(panes_->currentWidget(), page);
        else if (animates() && aiPane_->currentIndex() != aiPaneBefore && aiPane_->isVisible())
            Motion::fadeIn(aiPane_->currentWidget(), page);
    });
}

void MeetingNotesView::bindTranscript() {
    feature::qt::bind(transcript_, store_, [this](Reader<State>& read) {
        const auto& lines = read(&State::transcript);
        const auto& resumptions = read(&State::resumptions);
        const auto& fetch = read(&State::transcriptFetch);
        const auto& focused = read(&State::focusedLine);
        std::vector<TranscriptEntry> entries(lines.begin(), lines.end());
        const std::optional<QString> status = transcriptStatus(fetch);
        const bool showsStatus = entries.empty() && status;
        transcriptStatus_->setVisible(showsStatus);
        if (status) transcriptStatus_->setText(*status);
        transcript_->setVisible(!showsStatus);
        transcript_->setItems(TranscriptItem::merged(entries, resumptions), focused, environment_.locale,
                              environment_.calendar);
        const TranscriptEntry* focusedEntry = nullptr;
        for (const auto& e : entries)
            if (focused && e.id == *focused) focusedEntry = &e;
        focusLabel_->setVisible(focusedEntry != nullptr);
        if (focusedEntry) {
            focusLabel_->setText(Accessibility::lineKey(focusedEntry->speaker, focusedEntry->lineSeq));
            focusLabel_->adjustSize();
        }
        if (focused != scrolledTo_) {
            scrolledTo_ = focused;
            QTimer::singleShot(0, this, [this] { scrollToFocusedLine(); });
        }
    });
}

void MeetingNotesView::scrollToFocusedLine() {
    if (!scrolledTo_ || !transcript_->isVisible()) return;
    transcript_->doItemsLayout();
    const QRect row = transcript_->lineRect(*scrolledTo_);
    if (row.isEmpty()) return;
    const QPoint centre = transcript_->viewport()->mapTo(scroll_->widget(), row.center());
    scroll_->ensureVisible(centre.x(), centre.y(), 0, scroll_->viewport()->height() / 2);
}

void MeetingNotesView::bindActionBar() {
    feature::qt::bind(actionBar_, store_, [this](Reader<State>& read) {
        read(&State::tab);
        read(&State::meeting);
        read(&State::enhanced);
        read(&State::enhancedBody);
        read(&State::isRecording);
        read(&State::isResuming);
        read(&State::canManage);
        const State& s = state();
        const NoteActionBar::Parts parts = s.actionBarParts();
        const bool shown = parts.resume || parts.copy;
        // A bar that goes keeps the buttons it had until it is gone.
        if (shown) actionBar_->setInputs(parts, s.isResuming, s.copyText(s.tab).has_value());
        scrollContent_->setContentsMargins(0, 16, 0, shown ? 80 : 20);
        moveActionBar(shown);
    });
}

bool MeetingNotesView::reducesMotion() const {
    return environment_.reducesMotion ? environment_.reducesMotion() : Motion::desktopReduces();
}

bool MeetingNotesView::animates() const {
    return isVisible();
}

void MeetingNotesView::showSlot(EdgeSlot* slot, bool shown) {
    if (!animates()) {
        slot->setShownAtOnce(shown);
        return;
    }
    const bool reduce = reducesMotion();
    slot->setShown(shown, Motion::page(reduce), !reduce);
}

// The bar comes up from below the page's bottom edge while it fades in, and goes back down the same way;
// with reduced motion it only fades. It takes clicks as soon as it starts to come, none while it goes.
void MeetingNotesView::moveActionBar(bool shown) {
    const bool changed = shown != barShown_;
    barShown_ = shown;
    if (!animates()) {
        if (barMotion_) barMotion_->stop();
        barProgress_ = shown ? 1 : 0;
        if (actionBar_->graphicsEffect()) actionBar_->setGraphicsEffect(nullptr);
        actionBar_->setVisible(shown);
        placeActionBar();
        return;
    }
    if (!changed) return;
    const bool reduce = reducesMotion();
    barMoves_ = !reduce;
    if (!barMotion_) {
        barMotion_ = new QVariantAnimation(this);
        connect(barMotion_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            barProgress_ = value.toReal();
            if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(actionBar_->graphicsEffect()))
                fade->setOpacity(barProgress_);
            placeActionBar();
        });
        connect(barMotion_, &QVariantAnimation::finished, this, [this] {
            actionBar_->setGraphicsEffect(nullptr);
            actionBar_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
            actionBar_->setVisible(barShown_);
            placeActionBar();
        });
    }
    const Motion::Timing timing = Motion::bar(reduce);
    barMotion_->stop();
    barMotion_->setDuration(timing.milliseconds);
    barMotion_->setEasingCurve(timing.curve);
    barMotion_->setStartValue(barProgress_);
    barMotion_->setEndValue(shown ? 1.0 : 0.0);
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(actionBar_->graphicsEffect());
    if (!fade) {
        fade = new ShownOpacityEffect(actionBar_);
        actionBar_->setGraphicsEffect(fade);
    }
    fade->setOpacity(barProgress_);
    actionBar_->setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    actionBar_->show();
    placeActionBar();
    barMotion_->start();
}

void MeetingNotesView::placeActionBar() {
    if (!actionBar_) return;
    actionBar_->adjustSize();
    const QSize size = actionBar_->sizeHint();
    const int rest = height() - size.height() - 20 + actionBar_->contentsMargins().bottom();
    // Below the bottom edge: the capsule and its 20 points of room out of sight.
    const int away = size.height() - actionBar_->contentsMargins().top() + 20;
    const int y = rest + (barMoves_ ? static_cast<int>(std::lround((1 - barProgress_) * away)) : 0);
    actionBar_->setGeometry((width() - size.width()) / 2, y, size.width(), size.height());
    actionBar_->raise();
    // The editors keep the lines they reveal above the bar where it comes to rest.
    const int scrollBottom = scroll_->mapTo(this, QPoint(0, scroll_->height())).y();
    const int covered =
        barShown_ ? std::max(scrollBottom - (rest + actionBar_->contentsMargins().top()), 0) : 0;
    for (MarkdownEditor* editor : {notesEditor_, enhancedEditor_, failedEditor_})
        if (editor) editor->textView()->setBottomInset(covered);
}

void MeetingNotesView::bindAlerts() {
    auto* anchor = new QWidget(this);
    anchor->hide();
    feature::qt::bind(anchor, store_, [this](Reader<State>& read) {
        const bool confirmingDelete = read(&State::isConfirmingDelete);
        const bool confirmingUnfile = read(&State::isConfirmingUnfile);
        read(&State::folderID);
        // Each alert is open while its flag is set; closing it while the flag still holds cancels.
        const auto sync = [this](QPointer<QMessageBox>& alert, bool wanted, const QString& title,
                                 const QString& message, const QString& confirmTitle,
                                 const QString& confirmID, Action confirm, bool State::*flag, Action cancel) {
            if (wanted && !alert) {
                auto* box = new AlertBox(this);
                box->setWindowTitle(title);
                box->setTexts(title, message);
                QAbstractButton* yes = box->addConfirm(confirmTitle, true);
                Accessibility::apply(yes, confirmID, confirmTitle);
                box->addCancel(Texts::tr("Cancel"))->setObjectName(QStringLiteral("alertCancel"));
                // The box closes before a button's own clicked handlers run: decide by the button that
                // closed it, so a confirmation never goes out as a cancel first.
                connect(box, &QMessageBox::finished, this, [this, &alert, box, yes, flag, confirm, cancel] {
                    // Closed once: the render that follows the answer finds no alert to close again.
                    if (alert == box) alert = nullptr;
                    box->deleteLater();
                    const State* now = store_.state();
                    if (!now) return;
                    if (box->clickedButton() == yes)
                        store_.send(confirm);
                    else if (now->*flag)
                        store_.send(cancel);
                });
                alert = box;
                box->open();
            } else if (!wanted && alert) {
                QMessageBox* box = alert;
                alert = nullptr;
                box->done(QMessageBox::Accepted);
            }
        };
        sync(deleteAlert_, confirmingDelete, Texts::tr("Delete this note?"),
             deleteExplanation(state().folderID.has_value()), Texts::tr("Delete note"),
             Accessibility::text(AccessibilityID::noteDeleteConfirm), MeetingFeature::DeleteConfirmed{},
             &State::isConfirmingDelete, MeetingFeature::DeleteCancelled{});
        sync(unfileAlert_, confirmingUnfile, Texts::tr("Remove from the folder?"),
             Texts::tr("You'll stop seeing this note."), Texts::tr("Remove from folder"),
             QStringLiteral("noteUnfileConfirm"),
             MeetingFeature::NoteEditing{NoteEditingFeature::UnfileConfirmed{}}, &State::isConfirmingUnfile,
             MeetingFeature::NoteEditing{NoteEditingFeature::UnfileCancelled{}});
    });
}

void MeetingNotesView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placeActionBar();
    if (event->spontaneous()) return;
    if (!appeared_ && store_.state()) {
        appeared_ = true;
        store_.send(MeetingFeature::Appeared{});
    }
}

void MeetingNotesView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous()) return;
    disappear();
}

// Sent also once the page's state is gone (its element left the path and the root view hid the page): the
// root then ends what the page began.
void MeetingNotesView::disappear() {
    if (!appeared_) return;
    appeared_ = false;
    store_.send(MeetingFeature::Disappeared{});
}

void MeetingNotesView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeActionBar();
}
