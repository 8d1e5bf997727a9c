// The meeting page offscreen: controls found by identifier, the actions they send, their disabled states,
// the confirmations' cancel rule, and typing in "My notes" reaching the store. The store here is a plain
// state with a record of what was sent; `answer` plays the feature's part where a test needs it.
#include "Design/AccessibilityID.hpp"
#include "Design/FolderChip.hpp"
#include "Design/MoreMenu.hpp"
#include "Design/Theme.hpp"
#include "Editor/MarkdownEditor.hpp"
#include "Keyboard.hpp"
#include "Meetings/MeetingNotesView.hpp"
#include "Meetings/TranscriptList.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextLayout>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace {

using State = MeetingFeature::State;
using Action = MeetingFeature::Action;
using Tab = MeetingFeature::Tab;
using client_core::EnhancedNote;
using client_core::EnhancedState;

Meeting meeting() {
    Meeting m;
    m.id = QUuid("{6f9619ff-8b86-d011-b42d-00c04fc964ff}");
    m.title = "Standup";
    m.notes = "hello";
    m.startedAt = feature::Date{1'800'000'000};
    m.duration = 600;
    return m;
}

EnhancedNote note(EnhancedState state, std::optional<std::string> body) {
    EnhancedNote n;
    n.state = state;
    n.body = std::move(body);
    return n;
}

class Page {
  public:
    State state{meeting()};
    std::vector<Action> sent;
    std::function<void(State&, const Action&)> answer;
    std::unique_ptr<MeetingNotesView> view;

    Page() { state.isTabSettled = true; }

    MeetingViewStore store() {
        return MeetingViewStore([this] { return &state; },
                                [this](Action action) {
                                    sent.push_back(action);
                                    if (answer) change([&](State& s) { answer(s, action); });
                                },
                                [this](MeetingViewStore::Observer fn) -> feature::Observation {
                                    auto held = std::make_shared<MeetingViewStore::Observer>(std::move(fn));
                                    observers_.push_back(held);
                                    return held;
                                });
    }

    void show() {
        MeetingNotesView::Environment environment;
        environment.locale = feature::Locale{"en_US"};
        environment.now = [] { return feature::Date{1'800'003'600}; };
        view = std::make_unique<MeetingNotesView>(store(), environment);
        view->resize(860, 640);
        view->show();
        QCoreApplication::processEvents();
        sent.clear();
    }

    void change(const std::function<void(State&)>& edit) {
        const State before = state;
        edit(state);
        for (auto& weak : observers_)
            if (auto fn = weak.lock()) (*fn)(&before, &state);
        QCoreApplication::processEvents();
    }

    template <class W = QWidget>
    W* find(AccessibilityID id) const {
        return view->findChild<W*>(Accessibility::text(id));
    }
    void click(AccessibilityID id) {
        auto* button = find<QAbstractButton>(id);
        ASSERT_TRUE(button) << Accessibility::text(id).toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    QAction* menuItem(AccessibilityID id) const {
        auto* more = find<MoreMenu>(AccessibilityID::noteMore);
        return more ? more->menu()->findChild<QAction*>(Accessibility::text(id)) : nullptr;
    }

    template <class T>
    int count() const {
        int n = 0;
        for (const Action& a : sent) n += std::holds_alternative<T>(a) ? 1 : 0;
        return n;
    }

  private:
    std::vector<std::weak_ptr<MeetingViewStore::Observer>> observers_;
};

TEST(MeetingView, backAndTabsSendTheirActionsAndOnlyASettledTabShowsSelected) {
    Page page;
    page.state.tab = Tab::myNotes;
    page.show();
    EXPECT_TRUE(page.find<QAbstractButton>(AccessibilityID::noteTabMyNotes)->isChecked());
    EXPECT_FALSE(page.find<QAbstractButton>(AccessibilityID::noteTabNotes)->isChecked());

    page.click(AccessibilityID::noteBack);
    page.click(AccessibilityID::noteTabMyNotes);
    page.click(AccessibilityID::noteTabMyNotes);
    page.click(AccessibilityID::noteTabTranscript);
    ASSERT_EQ(page.sent.size(), 4u);
    EXPECT_TRUE(std::holds_alternative<MeetingFeature::BackTapped>(page.sent[0]));
    EXPECT_EQ(std::get<MeetingFeature::TabSelected>(page.sent[1]).tab, Tab::myNotes);
    EXPECT_EQ(std::get<MeetingFeature::TabSelected>(page.sent[2]).tab, Tab::myNotes);
    EXPECT_EQ(std::get<MeetingFeature::TabSelected>(page.sent[3]).tab, Tab::transcript);

    page.change([](State& s) { s.isTabSettled = false; });
    for (auto id :
         {AccessibilityID::noteTabNotes, AccessibilityID::noteTabMyNotes, AccessibilityID::noteTabTranscript})
        EXPECT_FALSE(page.find<QAbstractButton>(id)->isChecked()) << Accessibility::text(id).toStdString();
}

TEST(MeetingView, moreMenuFollowsTheCopyTextAndTheRightToManage) {
    struct Case {
        const char* name;
        Tab tab;
        bool canManage;
        bool isDeleting;
        bool isResuming;
        bool copyEnabled;
        bool deleteShown;
        bool deleteEnabled;
    };
    const Case cases[] = {
        {"my notes with text", Tab::myNotes, true, false, false, true, true, true},
        {"transcript copies nothing", Tab::transcript, true, false, false, false, true, true},
        {"AI note still written", Tab::notes, true, false, false, false, true, true},
        {"not managed", Tab::myNotes, false, false, false, true, false, false},
        {"while deleting", Tab::myNotes, true, true, false, true, true, false},
        {"while resuming", Tab::myNotes, true, false, true, true, true, false},
    };
    for (const Case& c : cases) {
        Page page;
        page.state.tab = c.tab;
        page.state.canManage = c.canManage;
        page.state.isDeleting = c.isDeleting;
        page.state.isResuming = c.isResuming;
        page.state.enhanced = note(EnhancedState::Generating, "partial");
        page.show();
        QAction* copy = page.menuItem(AccessibilityID::noteCopyMenu);
        ASSERT_TRUE(copy) << c.name;
        EXPECT_EQ(copy->isEnabled(), c.copyEnabled) << c.name;
        QAction* remove = page.menuItem(AccessibilityID::noteDelete);
        EXPECT_EQ(remove != nullptr, c.deleteShown) << c.name;
        if (remove) {
            EXPECT_EQ(remove->isEnabled(), c.deleteEnabled) << c.name;
        }
        if (c.copyEnabled) {
            copy->trigger();
            EXPECT_EQ(page.count<MeetingFeature::CopyTapped>(), 1) << c.name;
        }
    }

    Page nothing;
    nothing.state.canManage = false;
    nothing.state.meeting.notes.clear();
    nothing.show();
    EXPECT_FALSE(nothing.find(AccessibilityID::noteMore)->isVisible());
}

TEST(MeetingView, closingTheDeleteConfirmationCancelsOnlyWhileItIsStillAsked) {
    Page page;
    page.answer = [](State& s, const Action& a) {
        if (std::holds_alternative<MeetingFeature::DeleteConfirmed>(a) ||
            std::holds_alternative<MeetingFeature::DeleteCancelled>(a))
            s.isConfirmingDelete = false;
    };
    page.state.folderID = QUuid::createUuid();
    page.show();
    page.change([](State& s) { s.isConfirmingDelete = true; });
    QMessageBox* box = page.view->deleteConfirmation();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("Delete this note?"));
    EXPECT_EQ(box->informativeText(), MeetingNotesView::deleteExplanation(true));
    auto* confirm = box->findChild<QAbstractButton*>(QStringLiteral("noteDeleteConfirm"));
    ASSERT_TRUE(confirm);
    QTest::mouseClick(confirm, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(page.count<MeetingFeature::DeleteConfirmed>(), 1);
    EXPECT_EQ(page.count<MeetingFeature::DeleteCancelled>(), 0);
    EXPECT_FALSE(page.view->deleteConfirmation());

    // Closed without confirming: one cancel.
    page.change([](State& s) {
        s.isConfirmingDelete = true;
        s.folderID.reset();
    });
    box = page.view->deleteConfirmation();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->informativeText(), MeetingNotesView::deleteExplanation(false));
    box->reject();
    QCoreApplication::processEvents();
    EXPECT_EQ(page.count<MeetingFeature::DeleteCancelled>(), 1);
    EXPECT_EQ(page.count<MeetingFeature::DeleteConfirmed>(), 1);
}

TEST(MeetingView, actionBarResumesOnceAndCopiesOnlyAWrittenNote) {
    Page page;
    page.answer = [](State& s, const Action& a) {
        if (std::holds_alternative<MeetingFeature::ResumeTapped>(a)) s.isResuming = true;
    };
    page.state.tab = Tab::notes;
    page.state.enhanced = note(EnhancedState::Generating, std::string("partial"));
    page.show();
    auto* resume = page.find<QAbstractButton>(AccessibilityID::noteResume);
    auto* copy = page.find<QAbstractButton>(AccessibilityID::noteCopy);
    ASSERT_TRUE(resume && copy);
    EXPECT_TRUE(resume->isVisible());
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_FALSE(copy->toolTip().isEmpty());
    page.click(AccessibilityID::noteResume);
    page.click(AccessibilityID::noteResume);
    page.click(AccessibilityID::noteCopy);
    EXPECT_EQ(page.count<MeetingFeature::ResumeTapped>(), 1);
    EXPECT_FALSE(resume->isEnabled());
    EXPECT_EQ(page.count<MeetingFeature::CopyTapped>(), 0);

    page.change([](State& s) { s.tab = Tab::myNotes; });
    EXPECT_TRUE(copy->isEnabled());
    page.click(AccessibilityID::noteCopy);
    EXPECT_EQ(page.count<MeetingFeature::CopyTapped>(), 1);

    // Someone else's note cannot be resumed; a running recording hides the bar once it has gone down.
    page.change([](State& s) { s.isRecording = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !resume->isVisible() && !copy->isVisible(); }, 3000));
}

TEST(MeetingView, typingInMyNotesReachesTheStoreAndItsEchoRebuildsNothing) {
    Page page;
    page.answer = [](State& s, const Action& a) {
        if (const auto* e = std::get_if<MeetingFeature::NoteEditing>(&a))
            if (const auto* b = std::get_if<NoteEditingFeature::Binding>(&e->action))
                if (const auto* n = std::get_if<NoteEditingFeature::Binding::SetNotes>(&b->change))
                    s.meeting.notes = n->value;
    };
    page.state.tab = Tab::myNotes;
    page.show();
    auto* text = page.view->findChild<tessaline::MarkdownTextView*>(QStringLiteral("noteNotes"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->accessibleName(), QStringLiteral("Notes"));
    auto* editor = text->parentWidget();
    while (editor && !qobject_cast<MarkdownEditorWidget*>(editor)) editor = editor->parentWidget();
    ASSERT_TRUE(editor);
    const int rebuilds = static_cast<MarkdownEditorWidget*>(editor)->rebuilds();

    ASSERT_TRUE(clickInto(text));
    text->setSelection({5, 0});
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" world"));
    QCoreApplication::processEvents();
    EXPECT_EQ(page.state.meeting.notes, "hello world");
    EXPECT_GE(page.count<MeetingFeature::NoteEditing>(), 1);
    EXPECT_EQ(static_cast<MarkdownEditorWidget*>(editor)->rebuilds(), rebuilds);
}

// At the smallest window the line being typed in "My notes", and the line a page key moves to, stand above
// the action bar's capsule and inside the page's visible area.
TEST(MeetingView, theTypedLineStaysClearOfTheActionBar) {
    Page page;
    page.answer = [](State& s, const Action& a) {
        if (const auto* e = std::get_if<MeetingFeature::NoteEditing>(&a))
            if (const auto* b = std::get_if<NoteEditingFeature::Binding>(&e->action))
                if (const auto* n = std::get_if<NoteEditingFeature::Binding::SetNotes>(&b->change))
                    s.meeting.notes = n->value;
    };
    page.state.tab = Tab::myNotes;
    page.show();
    page.view->resize(860, 560);
    auto* text = page.view->findChild<tessaline::MarkdownTextView*>(QStringLiteral("noteNotes"));
    auto* copy = page.find<QAbstractButton>(AccessibilityID::noteCopy);
    ASSERT_TRUE(text && copy);
    ASSERT_TRUE(clickInto(text));
    text->setSelection({5, 0});
    QCoreApplication::processEvents();
    ASSERT_TRUE(copy->isVisible());
    QWidget* window = page.view.get();
    const auto expectCaretInSight = [&](const std::string& after) {
        QCoreApplication::processEvents();
        const QRectF caret = text->caretRect(text->selection().location);
        const QPoint top = text->mapTo(window, caret.topLeft().toPoint());
        const QPoint bottom = text->mapTo(window, caret.bottomLeft().toPoint());
        EXPECT_LE(bottom.y(), copy->mapTo(window, QPoint(0, 0)).y()) << after;
        EXPECT_GE(top.y(), page.view->scrollArea()->viewport()->mapTo(window, QPoint(0, 0)).y()) << after;
    };
    for (int i = 1; i <= 16; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("line %1").arg(i));
        expectCaretInSight("line " + std::to_string(i));
    }
    EXPECT_GT(page.view->scrollArea()->verticalScrollBar()->value(), 0) << "the page scrolled";
    for (const auto key : {Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_PageDown}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        expectCaretInSight(key == Qt::Key_PageUp ? "page up" : "page down");
    }
    EXPECT_TRUE(page.state.meeting.notes.str().ends_with("line 16"));
}

TEST(MeetingView, transcriptShowsItsStatusWithoutLinesAndNamesTheFocusedLine) {
    Page page;
    page.state.tab = Tab::transcript;
    page.state.transcriptFetch = MeetingFeature::TranscriptFetch::loading;
    page.show();
    auto* status = page.find<QLabel>(AccessibilityID::noteTranscriptStatus);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->text(), QStringLiteral("Loading the transcript…"));

    page.change([](State& s) {
        for (std::uint64_t seq : {6, 7}) {
            TranscriptEntry e;
            e.lineSeq = seq;
            e.id = TranscriptEntry::makeID(AudioChannel::System, seq);
            e.speaker = Speaker::them;
            e.offset = double(seq) * 10;
            e.text = "line";
            s.transcript.append(e);
        }
        s.resumptions = {{feature::Date{1'800'000'065}, 65}};
        s.transcriptFetch = MeetingFeature::TranscriptFetch::failed;
        s.focusedLine = TranscriptEntry::makeID(AudioChannel::System, 7);
    });
    EXPECT_FALSE(status->isVisible());
    auto* list = page.find<TranscriptListView>(AccessibilityID::noteTranscript);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->rowIdentifiers(), (QStringList{"noteTranscriptLine.system.6", "transcriptResumed",
                                                   "noteTranscriptLine.system.7"}));
    auto* focus = page.find<QLabel>(AccessibilityID::transcriptFocus);
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->text(), QStringLiteral("system.7"));
    page.change([](State& s) { s.focusedLine.reset(); });
    EXPECT_FALSE(focus->isVisible());
}

// To accessibility the transcript is a list of its rows: each line's text carries its identifier (its
// channel and its sequence number) as its object's name, each divider reads as its label, and each stands
// where its row is; the children follow the lines as they change.
TEST(MeetingView, transcriptRowsReadAsTextThatCarriesTheLinesIdentifiers) {
    Page page;
    page.state.tab = Tab::transcript;
    const auto line = [](AudioChannel channel, std::uint64_t seq, double offset, std::string text) {
        TranscriptEntry e;
        e.lineSeq = seq;
        e.id = TranscriptEntry::makeID(channel, seq);
        e.speaker = channel == AudioChannel::Mic ? Speaker::me : Speaker::them;
        e.offset = offset;
        e.text = std::move(text);
        return e;
    };
    page.state.transcript.append(line(AudioChannel::Mic, 42, 10, "Morning."));
    page.state.transcript.append(line(AudioChannel::System, 7, 20, "Hello there."));
    page.state.resumptions = {{feature::Date{1'800'000'015}, 15}};  // between the two lines
    page.state.transcriptFetch = MeetingFeature::TranscriptFetch::done;
    page.show();
    QTest::qWait(20);
    auto* list = page.find<TranscriptListView>(AccessibilityID::noteTranscript);
    ASSERT_TRUE(list);
    QAccessibleInterface* transcript = QAccessible::queryAccessibleInterface(list);
    ASSERT_TRUE(transcript);
    EXPECT_EQ(transcript->role(), QAccessible::List);
    ASSERT_EQ(transcript->childCount(), 3);
    const auto identifier = [](QAccessibleInterface* row) {
        return row && row->object() ? row->object()->objectName() : QString();
    };
    QAccessibleInterface* mine = transcript->child(0);
    EXPECT_EQ(identifier(mine), QStringLiteral("noteTranscriptLine.mic.42"));
    EXPECT_EQ(mine->text(QAccessible::Name), QStringLiteral("Morning."));
    EXPECT_EQ(mine->role(), QAccessible::StaticText);
    EXPECT_EQ(mine->parent(), transcript);
    EXPECT_EQ(identifier(transcript->child(1)), QStringLiteral("transcriptResumed"));
    EXPECT_TRUE(transcript->child(1)->text(QAccessible::Name).startsWith(QStringLiteral("Resumed")));
    EXPECT_EQ(identifier(transcript->child(2)), QStringLiteral("noteTranscriptLine.system.7"));
    // Where the last row is on the screen, and what is found there.
    const QRect last = list->visualRect(list->model()->index(2, 0));
    EXPECT_EQ(transcript->child(2)->rect(),
              QRect(list->viewport()->mapToGlobal(last.topLeft()), last.size()));
    const QPoint inLast = list->viewport()->mapToGlobal(last.center());
    EXPECT_EQ(transcript->childAt(inLast.x(), inLast.y()), transcript->child(2));
    EXPECT_EQ(transcript->indexOfChild(transcript->child(2)), 2);

    page.change([&](State& s) { s.transcript.append(line(AudioChannel::Mic, 43, 30, "Next.")); });
    ASSERT_EQ(transcript->childCount(), 4);
    EXPECT_EQ(identifier(transcript->child(3)), QStringLiteral("noteTranscriptLine.mic.43"));
    EXPECT_EQ(transcript->child(3)->text(QAccessible::Name), QStringLiteral("Next."));
    EXPECT_EQ(transcript->child(4), nullptr);
}

// The transcript's text is selected as text: a drag over two words copies those words, a selection over
// several lines copies each line with its speaker and time (the divider left out), the shift keys move the
// selection's end, Ctrl+A takes everything, and the menu's Copy on a line outside the selection takes that
// line alone.
TEST(MeetingView, transcriptTextIsSelectedAcrossWordsAndLinesAndCopied) {
    Page page;
    page.state.tab = Tab::transcript;
    const char* texts[] = {"Morning. The budget review went well.", "Thanks, <b>great</b> to hear.",
                           "Next up is hiring."};
    for (std::uint64_t seq : {1, 2, 3}) {
        TranscriptEntry e;
        e.lineSeq = seq;
        e.id = TranscriptEntry::makeID(seq == 2 ? AudioChannel::Mic : AudioChannel::System, seq);
        e.speaker = seq == 2 ? Speaker::me : Speaker::them;
        e.offset = double(seq) * 10;
        e.text = texts[seq - 1];
        page.state.transcript.append(e);
    }
    page.state.resumptions = {{feature::Date{1'800'000'015}, 15}};  // a divider after the first line
    page.state.transcriptFetch = MeetingFeature::TranscriptFetch::done;
    page.show();
    QTest::qWait(20);
    auto* list = page.find<TranscriptListView>(AccessibilityID::noteTranscript);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->rowIdentifiers().size(), 4);

    // Where a character of a row's text stands: laid out as the row draws it.
    const auto charPoint = [&](int row, const QString& word, bool after) {
        const QRect r = list->visualRect(list->model()->index(row, 0));
        const QString text = list->model()->index(row, 0).data().toString();
        QTextLayout layout(text, Theme::systemFont(14));
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(10000);
        layout.endLayout();
        const int at = int(text.indexOf(word)) + (after ? int(word.size()) : 0);
        // The text starts after the speaker and time columns, as the row lays them out.
        return QPoint(r.left() + 8 + 40 + 52 + 24 + int(std::lround(line.cursorToX(at))) + (after ? -1 : 1),
                      r.top() + 6 + 8);
    };
    const auto copied = [&] {
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        return QGuiApplication::clipboard()->text();
    };

    // A drag across "budget review".
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, charPoint(0, "budget", false));
    QTest::mouseMove(list->viewport(), charPoint(0, "review", true));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, charPoint(0, "review", true));
    ASSERT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(copied(), QStringLiteral("budget review"));

    // A shift click on the last line: from "budget" on, each line with its speaker and time.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, charPoint(3, "hiring", true));
    EXPECT_EQ(copied(), QStringLiteral("Them (0:10): budget review went well.\n"
                                       "You (0:20): Thanks, <b>great</b> to hear.\n"
                                       "Them (0:30): Next up is hiring"));

    // The keyboard: a click before "Next", then Shift+End and Shift+Left twice.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, charPoint(3, "Next", false));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(copied(), QStringLiteral("Next up is hirin"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_TRUE(copied().startsWith(QStringLiteral("You (0:20): "))) << "up past the divider to the line";

    // A double click takes a word; Ctrl+A everything.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, charPoint(2, "great", false));
    EXPECT_EQ(copied(), QStringLiteral("great"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(copied(), QStringLiteral("Them (0:10): Morning. The budget review went well.\n"
                                       "You (0:20): Thanks, <b>great</b> to hear.\n"
                                       "Them (0:30): Next up is hiring."));

    // The context menu's Copy on a line outside the selection copies that line alone.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, charPoint(0, "Morning", false));
    QGuiApplication::clipboard()->clear();
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        ASSERT_EQ(menu->actions().size(), 1);
        menu->actions().front()->trigger();
        menu->close();
    });
    const QPoint onLast = charPoint(3, "up", false);
    QContextMenuEvent context(QContextMenuEvent::Mouse, onLast, list->viewport()->mapToGlobal(onLast));
    QCoreApplication::sendEvent(list->viewport(), &context);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Next up is hiring."));
}

// A drag held below the page's visible area scrolls the page, as a text view does, and the selection's end
// follows the pointer into the lines that come into sight; back inside, the page stays where it got to.
TEST(MeetingView, aTranscriptDragPastTheVisibleAreaScrollsThePage) {
    Page page;
    page.state.tab = Tab::transcript;
    for (std::uint64_t seq = 1; seq <= 30; ++seq) {
        TranscriptEntry e;
        e.lineSeq = seq;
        e.id = TranscriptEntry::makeID(AudioChannel::System, seq);
        e.speaker = Speaker::them;
        e.offset = double(seq);
        e.text = "Line " + std::to_string(seq) + " of the meeting.";
        page.state.transcript.append(e);
    }
    page.state.transcriptFetch = MeetingFeature::TranscriptFetch::done;
    page.show();
    QTest::qWait(20);
    auto* list = page.find<TranscriptListView>(AccessibilityID::noteTranscript);
    ASSERT_TRUE(list);
    QScrollArea* area = nullptr;
    for (QWidget* w = list->parentWidget(); w && !area; w = w->parentWidget())
        area = qobject_cast<QScrollArea*>(w);
    ASSERT_TRUE(area);
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 200) << "the lines make the page scroll";
    ASSERT_EQ(bar->value(), 0);

    // Just before the first line's text, after its speaker and time.
    const QRect firstRow = list->visualRect(list->model()->index(0, 0));
    const QPoint first(firstRow.left() + 8 + 40 + 52 + 24 - 2, firstRow.top() + 8);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, first);
    // Below the visible area's bottom edge.
    const QPoint below =
        list->viewport()->mapFrom(area->viewport(), QPoint(first.x(), area->viewport()->height() + 20));
    // The row at the visible bottom.
    const auto bottomRow = [&] {
        return list
            ->indexAt(list->viewport()->mapFrom(area->viewport(),
                                                QPoint(first.x(), area->viewport()->height() - 1)))
            .row();
    };
    const int lastInSight = bottomRow();
    QTest::mouseMove(list->viewport(), below);
    for (int i = 0; i < 500 && bar->value() < 100; ++i) QTest::qWait(10);
    ASSERT_GE(bar->value(), 100) << "the page scrolls while the pointer is held below it";
    // The selection reaches the rows that came into sight (row r holds line r + 1).
    const int lastRow = bottomRow();
    EXPECT_GT(lastRow - 1, lastInSight);
    EXPECT_TRUE(list->selectedText().contains(QStringLiteral("Line %1 of the meeting.").arg(lastRow)))
        << "the row above the visible bottom is selected";

    // Back inside the visible area: no more scrolling.
    QTest::mouseMove(
        list->viewport(),
        list->viewport()->mapFrom(area->viewport(), QPoint(first.x(), area->viewport()->height() / 2)));
    const int stopped = bar->value();
    QTest::qWait(150);
    EXPECT_EQ(bar->value(), stopped);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {},
                        list->viewport()->mapFrom(area->viewport(), QPoint(first.x(), 10)));
    EXPECT_TRUE(list->selectedText().startsWith(QStringLiteral("Them (0:01): Line 1 of the meeting.\n")));
}

TEST(MeetingView, aiNotePaneFollowsTheNotesStateAndRetriesOnlyWhenIdle) {
    Page page;
    page.state.tab = Tab::notes;
    page.show();
    EXPECT_TRUE(page.find(AccessibilityID::noteWritingLabel)->isVisible());
    EXPECT_FALSE(page.find(AccessibilityID::noteWriting)->isVisible());

    page.change([](State& s) { s.enhanced = note(EnhancedState::Failed, std::nullopt); });
    auto* retry = page.find<QAbstractButton>(AccessibilityID::noteRetry);
    ASSERT_TRUE(retry);
    EXPECT_TRUE(retry->isVisible());
    page.click(AccessibilityID::noteRetry);
    EXPECT_EQ(page.count<MeetingFeature::RetryTapped>(), 1);
    page.change([](State& s) { s.retrying = true; });
    EXPECT_FALSE(retry->isEnabled());

    page.change([](State& s) {
        s.enhanced = note(EnhancedState::Ready, std::string("## Summary"));
        s.enhancedBody = "## Summary";
    });
    auto* editor = page.view->findChild<tessaline::MarkdownTextView*>(QStringLiteral("noteEnhancedEditor"));
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->markdown(), QStringLiteral("## Summary"));
}

TEST(MeetingView, onlyTheShownPaneMakesThePageScroll) {
    Page page;
    page.state.tab = Tab::myNotes;
    for (std::uint64_t seq = 1; seq <= 120; ++seq) {
        TranscriptEntry e;
        e.lineSeq = seq;
        e.id = TranscriptEntry::makeID(AudioChannel::System, seq);
        e.speaker = Speaker::them;
        e.offset = double(seq) * 5;
        e.text = "A line of the transcript that the other side said.";
        page.state.transcript.append(e);
    }
    page.show();
    QScrollBar* bar = page.view->scrollArea()->verticalScrollBar();
    EXPECT_EQ(bar->maximum(), 0) << "the short notes fit; the long transcript elsewhere makes no room";

    page.change([](State& s) { s.tab = Tab::transcript; });
    EXPECT_GT(bar->maximum(), 1000) << "the transcript's 120 lines scroll";

    page.change([](State& s) { s.tab = Tab::myNotes; });
    EXPECT_EQ(bar->maximum(), 0);

    // The notes' own length does scroll.
    page.change([](State& s) {
        std::string notes;
        for (int i = 0; i < 80; ++i) notes += "- point " + std::to_string(i) + "\n";
        s.meeting.notes = notes;
    });
    // The editor's new height reaches the page's layout on later turns of the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }, 3000));
}

// A few lines make a pane as tall as the lines at its width: the page scrolls no further than them, however
// the transcript came into view (its lines there from the start, arriving later, or its tab chosen later).
TEST(MeetingView, aFewTranscriptLinesMakeNoScrollRangeBeyondThem) {
    const auto addLines = [](State& s) {
        for (std::uint64_t seq = 1; seq <= 3; ++seq) {
            TranscriptEntry e;
            e.lineSeq = seq;
            e.id = TranscriptEntry::makeID(seq == 2 ? AudioChannel::Mic : AudioChannel::System, seq);
            e.speaker = seq == 2 ? Speaker::me : Speaker::them;
            e.offset = double(seq) * 7;
            e.text =
                "Completion went from sixty-one to seventy-four percent after the new first screen, which "
                "is more than any of us hoped for.";
            s.transcript.append(e);
        }
    };
    const struct {
        const char* name;
        std::function<void(State&)> before;
        std::function<void(State&)> after;
    } cases[] = {
        {"lines from the start",
         [&](State& s) {
             s.tab = Tab::transcript;
             addLines(s);
         },
         {}},
        {"lines arriving", [](State& s) { s.tab = Tab::transcript; }, addLines},
        {"tab chosen later",
         [&](State& s) {
             s.tab = Tab::myNotes;
             addLines(s);
         },
         [](State& s) { s.tab = Tab::transcript; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Page page;
        page.state.meeting.notes.clear();
        c.before(page.state);
        page.show();
        if (c.after) page.change(c.after);
        QTest::qWait(20);
        auto* list = page.find<TranscriptListView>(AccessibilityID::noteTranscript);
        ASSERT_TRUE(list);
        ASSERT_TRUE(list->isVisible());
        EXPECT_EQ(list->rowIdentifiers().size(), 3);
        const int rows = list->heightForWidth(list->width());
        EXPECT_GT(rows, 0);
        EXPECT_LT(rows, 300) << "three lines of two lines each at the column's width";
        EXPECT_EQ(list->height(), rows) << "the list is as tall as its rows";
        EXPECT_EQ(list->verticalScrollBar()->maximum(), 0) << "the list never scrolls itself";
        EXPECT_EQ(page.view->scrollArea()->verticalScrollBar()->maximum(), 0)
            << "the page has nothing to scroll to below the lines";
    }
}

TEST(MeetingView, folderChipFilesOnlyWhatTheUserMayAndOffersOtherTeamsToTheRecorder) {
    const QUuid team("{00000000-0000-0000-0000-0000000000a1}");
    const QUuid design("{00000000-0000-0000-0000-0000000000d1}");
    const QUuid studio("{00000000-0000-0000-0000-0000000000b0}");
    struct Row {
        const char* name;
        bool canManage;
        bool recordedByMe;
        bool editable;
        QString noFolder;
        bool anotherTeam;
    };
    const std::vector<Row> rows = {
        {"mine", true, true, true, "No folder, only you", true},
        {"someone else's, managed", true, false, true, "No folder, only who recorded it", false},
        {"someone else's, read-only", false, false, false, {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Page page;
        page.state.teamName = "Design team";
        page.state.meeting.teamID = team;
        page.state.folders = {Folder{design, team, "Design", 0x2E7D66}};
        page.state.folderID = design;
        page.state.otherTeams = {PlacementTeam{studio, "Studio", {}}};
        page.state.canManage = row.canManage;
        if (!row.recordedByMe) page.state.meeting.recordedBy = Meeting::Recorder{QUuid(), "Ana", 0x2E7D66};
        page.show();
        auto* chip = page.find<FolderChip>(AccessibilityID::folderChip);
        ASSERT_TRUE(chip);
        EXPECT_EQ(chip->labelText(), QStringLiteral("Design team · Design"));
        ASSERT_EQ(chip->itemsMenu() != nullptr, row.editable);
        if (!row.editable) continue;
        QStringList titles;
        for (QAction* action : chip->itemsMenu()->actions()) titles << action->text();
        EXPECT_TRUE(titles.contains(row.noFolder)) << titles.join(", ").toStdString();
        EXPECT_EQ(titles.contains(QStringLiteral("Another team")), row.anotherTeam);
        for (QAction* action : chip->itemsMenu()->actions())
            if (action->text() == QStringLiteral("Design")) action->trigger();
        for (QAction* action : chip->itemsMenu()->actions())
            if (action->text() == row.noFolder) action->trigger();
        EXPECT_EQ(page.sent,
                  (std::vector<Action>{
                      MeetingFeature::NoteEditing{NoteEditingFeature::FolderPicked{design}},
                      MeetingFeature::NoteEditing{NoteEditingFeature::FolderPicked{std::nullopt}}}));
    }
}

}  // namespace
