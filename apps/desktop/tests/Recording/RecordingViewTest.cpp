#include "Recording/RecordingView.hpp"

#include "Design/Appearance.hpp"
#include "Design/FolderChip.hpp"
#include "Design/Theme.hpp"
#include "Editor/MarkdownEditor.hpp"
#include "Keyboard.hpp"
#include "RecordingViewFixture.hpp"
#include "Shared/Identifiers.hpp"
#include "Shared/TranscriptItem.hpp"

#include <feature/dependencies.hpp>
#include <feature/qt/main_executor.hpp>
#include <feature/store.hpp>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDBusVariant>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <string>

namespace {

using Feature = RecordingFeature;
using State = Feature::State;
using Action = Feature::Action;
using Editing = NoteEditingFeature;

TranscriptEntry line(Speaker speaker, std::uint64_t seq, double offset, std::string text, bool committed) {
    TranscriptEntry entry;
    entry.id =
        TranscriptEntry::makeID(speaker == Speaker::me ? AudioChannel::Mic : AudioChannel::System, seq);
    entry.speaker = speaker;
    entry.lineSeq = seq;
    entry.offset = offset;
    entry.text = std::move(text);
    entry.committed = committed;
    return entry;
}

struct Page {
    HeldRecording held;
    RecordingView* view = nullptr;

    explicit Page(const std::function<void(State&)>& setup = {}, bool reduceMotion = false) {
        if (setup) setup(*held.state);
        const feature::Calendar calendar;
        view = new RecordingView(held.store(), {calendar, feature::Locale{"en_US"},
                                                [] { return feature::Date{1'800'000'100}; }, reduceMotion});
        view->resize(900, 700);
        view->show();
        QApplication::processEvents();
    }
    ~Page() { delete view; }

    template <class W = QWidget>
    W* find(const QString& name) const {
        return view->findChild<W*>(name);
    }
    QAbstractButton* button(const QString& name) const { return find<QAbstractButton>(name); }
    tessaline::MarkdownTextView* notes() const { return find<tessaline::MarkdownTextView>("recordNotes"); }
    // The editor around the notes' text view.
    MarkdownEditor* notesEditor() const {
        QWidget* at = notes();
        while (at && !qobject_cast<MarkdownEditor*>(at)) at = at->parentWidget();
        return static_cast<MarkdownEditor*>(at);
    }
};

// Finds an action of a menu (and its submenus) by the path of titles.
QAction* menuItem(QMenu* menu, const QStringList& path) {
    QMenu* at = menu;
    for (qsizetype i = 0; i < path.size(); ++i) {
        QAction* found = nullptr;
        for (QAction* action : at->actions())
            if (action->text() == path[i]) found = action;
        if (!found) return nullptr;
        if (i + 1 == path.size()) return found;
        at = found->menu();
        if (!at) return nullptr;
    }
    return nullptr;
}

TEST(RecordingView, ControlsSendTheirActions) {
    const QUuid design("{00000000-0000-0000-0000-0000000000d1}");
    const QUuid other("{00000000-0000-0000-0000-0000000000b0}");
    const QUuid otherFolder("{00000000-0000-0000-0000-0000000000b1}");
    Page page([&](State& s) {
        s.teamName = "Personal";
        s.folders = {Folder{design, s.teamID, "Design", 0x2E7D66}};
        s.otherTeams = {PlacementTeam{other, "Studio", {Folder{otherFolder, other, "Clients", 0xB3361C}}}};
        s.showsTranscript = true;
        s.conflict = Editing::Conflict{std::string("Ana")};
        s.missingChannels = {AudioChannel::System, AudioChannel::Mic};
    });
    struct Row {
        const char* name;
        std::function<void()> act;
        Action expected;
    };
    auto click = [&](const char* id) {
        return [&page, id] {
            QAbstractButton* b = page.button(QString::fromLatin1(id));
            ASSERT_NE(b, nullptr) << id;
            QTest::mouseClick(b, Qt::LeftButton);
        };
    };
    auto choose = [&](QStringList path) {
        return [&page, path] {
            auto* chip = page.find<FolderChip>(QStringLiteral("folderChip"));
            ASSERT_NE(chip, nullptr);
            QAction* item = menuItem(chip->itemsMenu(), path);
            ASSERT_NE(item, nullptr) << path.join(" > ").toStdString();
            item->trigger();
        };
    };
    const std::vector<Row> rows = {
        {"back", click("recordBack"), Feature::BackTapped{}},
        {"stop", click("recordStop"), Feature::StopTapped{}},
        {"toggle", click("transcriptToggle"), Feature::TranscriptToggled{}},
        {"close", click("transcriptClose"), Feature::TranscriptClosed{}},
        {"conflict dismiss", click("noteConflictDismiss"),
         Feature::NoteEditing{Editing::ConflictDismissed{}}},
        {"mic settings", click("captureBannerOpenMicSettings"),
         Feature::OpenPrivacySettings{AudioChannel::Mic}},
        {"apps settings", click("captureBannerOpenSystemSettings"),
         Feature::OpenPrivacySettings{AudioChannel::System}},
        {"folder", choose({"Design"}), Feature::NoteEditing{Editing::FolderPicked{design}}},
        {"no folder", choose({"No folder, only you"}),
         Feature::NoteEditing{Editing::FolderPicked{std::nullopt}}},
        {"team folder", choose({"Another team", "Studio", "Clients"}),
         Feature::NoteEditing{Editing::TeamPicked{other, otherFolder}}},
        {"team only", choose({"Another team", "Studio", "No folder, only you"}),
         Feature::NoteEditing{Editing::TeamPicked{other, std::nullopt}}},
        {"title", [&] { QTest::keyClicks(page.find<QLineEdit>("recordTitle"), "W"); },
         Feature::NoteEditing{Editing::Binding{Editing::Binding::SetTitle{"W"}}}},
        {"notes",
         [&] {
             EXPECT_TRUE(clickInto(page.notes()));
             QTest::keyClicks(QApplication::focusWidget(), "x");
             QApplication::processEvents();
         },
         Feature::NoteEditing{Editing::Binding{Editing::Binding::SetNotes{"x"}}}},
        {"command full stop", [&] { QTest::keyClick(page.notes(), Qt::Key_Period, Qt::ControlModifier); },
         Feature::StopTapped{}},
        {"command bracket", [&] { QTest::keyClick(page.notes(), Qt::Key_BracketLeft, Qt::ControlModifier); },
         Feature::BackTapped{}},
    };
    ASSERT_TRUE(clickInto(page.notes()));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        page.held.sent.clear();
        row.act();
        ASSERT_EQ(page.held.sent.size(), 1u);
        EXPECT_EQ(page.held.sent[0], row.expected);
    }
}

TEST(RecordingView, StateEchoesDoNotComeBackAsEdits) {
    Page page;
    page.held.change([](State& s) {
        s.title = "Weekly sync";
        s.notes = "- agenda";
    });
    EXPECT_EQ(page.find<QLineEdit>("recordTitle")->text(), "Weekly sync");
    EXPECT_EQ(page.notes()->displayText(), "- agenda");
    EXPECT_TRUE(page.held.sent.empty());
    EXPECT_EQ(page.find<QLineEdit>("recordTitle")->placeholderText(), "New note");
    EXPECT_EQ(page.notes()->placeholder(), "Write your notes");
}

TEST(RecordingView, NotesMarginFollowsTheAreaWidth) {
    const int markers = RecordingView::headingMarkerWidth();
    EXPECT_GT(markers, 8);
    struct Row {
        int width;
        int margin;
    };
    const std::vector<Row> rows = {
        {300, std::min(32, markers)},
        {704, std::min(32, markers)},
        {706, std::min(33, markers)},
        {804, std::min(82, markers)},
        {4000, markers},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        EXPECT_EQ(RecordingView::editorMargin(row.width), row.margin);
    }
    Page page;
    page.view->resize(704, 600);
    QApplication::processEvents();
    EXPECT_EQ(page.view->notesMargin(), std::min(32, markers));
    // The notes reach past the column by the margin on both sides, so their text lines up with it.
    MarkdownEditor* notes = page.notesEditor();
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->margin(), page.view->notesMargin());
    const QRect area(notes->mapTo(page.view, QPoint(0, 0)), notes->size());
    EXPECT_EQ(area.left(), 32 - page.view->notesMargin());
    EXPECT_EQ(area.width(), 704 - 64 + 2 * page.view->notesMargin());
    page.view->resize(3000, 600);
    QApplication::processEvents();
    EXPECT_EQ(page.view->notesMargin(), markers);
}

TEST(RecordingView, BubblesCarryTheirLineIdentifiersAndCommitState) {
    Page page([](State& s) { s.showsTranscript = true; });
    auto* list = page.find<QListView>("transcriptList");
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isVisible()) << "without lines the card listens";
    EXPECT_TRUE(page.find<QWidget>("transcriptPanel")->isVisible());

    page.held.change([](State& s) {
        s.transcript.append(line(Speaker::them, 7, 3.0, "Can everyone hear me?", true));
        s.transcript.append(line(Speaker::me, 12, 5.0, "Yes, loud and clear", false));
        s.resumptions = {ResumptionMarker{feature::Date{1'800'000'050}, 5.0}};
    });
    EXPECT_TRUE(list->isVisible());
    QAbstractItemModel* rows = list->model();
    ASSERT_EQ(rows->rowCount(), 3);
    struct Row {
        int row;
        QString identifier;
        QVariant value;
    };
    const std::vector<Row> expected = {
        {0, "transcriptLine.system.7", QStringLiteral("committed")},
        {1, "transcriptResumed", QVariant()},  // the marker at 5.0 stands before the line at 5.0
        {2, "transcriptLine.mic.12", QStringLiteral("partial")},
    };
    for (const Row& row : expected) {
        SCOPED_TRACE(row.row);
        const QModelIndex at = rows->index(row.row, 0);
        EXPECT_EQ(at.data(TranscriptRows::identifierRole).toString(), row.identifier);
        EXPECT_EQ(at.data(Qt::AccessibleDescriptionRole), row.value);
    }
    // The divider reads as its label: the resume's time of day in the page's locale.
    EXPECT_EQ(rows->index(1, 0).data(Qt::AccessibleTextRole).toString().toStdString(),
              resumedLabel(feature::Date{1'800'000'050}, feature::Locale{"en_US"}, feature::Calendar{}));
    EXPECT_TRUE(rows->index(1, 0).data(Qt::AccessibleTextRole).toString().startsWith("Resumed · "));
    page.held.change([](State& s) {
        TranscriptEntry done = line(Speaker::me, 12, 5.0, "Yes, loud and clear", true);
        s.transcript.remove(done.id);
        s.transcript.append(done);
        s.focusedLine = done.id;
    });
    const QModelIndex mine = rows->index(2, 0);
    EXPECT_EQ(mine.data(Qt::AccessibleDescriptionRole).toString(), "committed");
    EXPECT_TRUE(mine.data(TranscriptRows::focusedRole).toBool());
    EXPECT_FALSE(rows->index(0, 0).data(TranscriptRows::focusedRole).toBool());
}

TEST(RecordingView, ToggleLabelFollowsTheCard) {
    Page page;
    QAbstractButton* toggle = page.button("transcriptToggle");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->accessibleName(), "Show transcript");
    EXPECT_FALSE(page.find<QWidget>("transcriptPanel")->isVisible());
    page.held.change([](State& s) { s.showsTranscript = true; });
    EXPECT_EQ(toggle->accessibleName(), "Hide transcript");
    EXPECT_TRUE(page.find<QWidget>("transcriptPanel")->isVisible());
    EXPECT_EQ(page.button("transcriptClose")->accessibleName(), "Close");
    EXPECT_EQ(page.button("recordBack")->accessibleName(), "Back");
}

TEST(RecordingView, BannersShowOnlyWhatIsWrong) {
    Page page;
    EXPECT_FALSE(page.find<QWidget>("captureBanner")->isVisible());
    EXPECT_FALSE(page.find<QWidget>("liveTranscriptBanner")->isVisible());
    EXPECT_EQ(page.find<QWidget>("noteConflictBanner"), nullptr);
    page.held.change([](State& s) {
        s.missingChannels = {AudioChannel::Mic};
        s.liveTranscriptDown = true;
        s.conflict = Editing::Conflict{};
    });
    EXPECT_TRUE(page.find<QWidget>("captureBanner")->isVisible());
    EXPECT_TRUE(page.find<QWidget>("liveTranscriptBanner")->isVisible());
    ASSERT_NE(page.find<QWidget>("noteConflictBanner"), nullptr);
    EXPECT_EQ(page.button("captureBannerOpenSystemSettings"), nullptr);

    // Shown banners stand above the eyebrow and the title, never over them; gone, the column moves back up.
    auto frame = [&](const char* name) {
        QWidget* w = page.find<QWidget>(name);
        return QRect(w->mapTo(page.view, QPoint(0, 0)), w->size());
    };
    const int titleTopWithout = [&] {
        Page plain;
        QWidget* w = plain.find<QWidget>("recordEyebrow");
        return w->mapTo(plain.view, QPoint(0, 0)).y();
    }();
    for (const char* banner : {"captureBanner", "liveTranscriptBanner"}) {
        for (const char* header : {"recordEyebrow", "recordTitle"}) {
            SCOPED_TRACE(std::string(banner) + " over " + header);
            EXPECT_LE(frame(banner).bottom(), frame(header).top());
        }
    }
    page.held.change([](State& s) {
        s.missingChannels.clear();
        s.liveTranscriptDown = false;
    });
    EXPECT_EQ(frame("recordEyebrow").top(), titleTopWithout);
}

TEST(RecordingView, NotesAreTheMarkdownEditorAndItsEchoRebuildsNothing) {
    Page page;
    page.held.apply = [](State& s, const Action& action) {
        if (const auto* b = feature::find<Editing::Binding>(action))
            if (const auto* notes = std::get_if<Editing::Binding::SetNotes>(&b->change))
                s.notes = notes->value;
    };
    MarkdownEditor* editor = page.notesEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->editor()->session().documentId,
              std::optional<QString>(QStringLiteral("notes-6F1C1E34-9B3A-4A34-8F0E-2A9C5B7D1E01")));
    const int rebuilds = editor->editor()->rebuilds();
    ASSERT_TRUE(clickInto(page.notes()));
    QTest::keyClicks(QApplication::focusWidget(), "# Plan");
    QApplication::processEvents();
    EXPECT_EQ(page.held.state->notes, "# Plan");
    EXPECT_EQ(page.held.sentOf<Editing::Binding>().size(), 6u);
    EXPECT_EQ(editor->editor()->rebuilds(), rebuilds) << "the store's echo of the typing loads nothing";

    // Notes from elsewhere replace the text.
    page.held.change([](State& s) { s.notes = "- from Ana"; });
    EXPECT_EQ(page.notes()->displayText(), "- from Ana");

    // Short notes fill the area above the bar's room and do not scroll.
    auto* area = page.find<QScrollArea>("recordNotesArea");
    ASSERT_NE(area, nullptr);
    EXPECT_GE(editor->height(), area->height() - 80);
    EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
}

// At the smallest window the line being typed, and the line a page key moves to, stand above the bar's
// capsule and inside the notes' visible area.
TEST(RecordingView, TheTypedLineStaysClearOfTheBar) {
    Page page;
    page.held.apply = [](State& s, const Action& action) {
        if (const auto* b = feature::find<Editing::Binding>(action))
            if (const auto* notes = std::get_if<Editing::Binding::SetNotes>(&b->change))
                s.notes = notes->value;
    };
    page.view->resize(860, 560);
    ASSERT_TRUE(clickInto(page.notes()));
    QWidget* stop = page.button(Accessibility::text(AccessibilityID::recordStop));
    auto* area = page.find<QScrollArea>("recordNotesArea");
    ASSERT_TRUE(stop && area);
    const auto expectCaretInSight = [&](const std::string& after) {
        QApplication::processEvents();
        tessaline::MarkdownTextView* text = page.notes();
        const QRectF caret = text->caretRect(text->selection().location);
        const QPoint top = text->mapTo(page.view, caret.topLeft().toPoint());
        const QPoint bottom = text->mapTo(page.view, caret.bottomLeft().toPoint());
        EXPECT_LE(bottom.y(), stop->mapTo(page.view, QPoint(0, 0)).y()) << after;
        EXPECT_GE(top.y(), area->viewport()->mapTo(page.view, QPoint(0, 0)).y()) << after;
    };
    for (int i = 1; i <= 16; ++i) {
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("line %1").arg(i));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        expectCaretInSight("line " + std::to_string(i));
    }
    EXPECT_GT(area->verticalScrollBar()->value(), 0) << "the notes scrolled";
    for (const auto key : {Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_PageDown}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        expectCaretInSight(key == Qt::Key_PageUp ? "page up" : "page down");
    }
    EXPECT_EQ(page.notes()->selection().location, page.notes()->displayText().size());
}

// The notes paint the page's colour whatever the application palette, in both appearances, and follow a
// change of appearance as the portal announces it, the page around them too.
TEST(RecordingView, NotesTakeThePageColoursAndFollowTheAppearance) {
    Appearance appearance(QDBusConnection(QStringLiteral("no-portal")));
    Appearance::install(&appearance);
    const auto announce = [&](uint scheme) {
        ASSERT_TRUE(QMetaObject::invokeMethod(&appearance, "settingChanged", Qt::DirectConnection,
                                              Q_ARG(QString, QStringLiteral("org.freedesktop.appearance")),
                                              Q_ARG(QString, QStringLiteral("color-scheme")),
                                              Q_ARG(QDBusVariant, QDBusVariant(scheme))));
        QApplication::processEvents();
    };
    const auto rgb = [](const QColor& c) {
        return tessaline::Color::rgb(std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue()));
    };
    announce(2);
    Page page([](State& s) { s.notes = "Agenda"; });
    tessaline::MarkdownTextView* notes = page.notes();
    ASSERT_NE(notes, nullptr);
    // Beside the text in the view's own margin, under the text in the editor, and the page's top corner.
    const auto points = [&] {
        return std::vector<QPoint>{notes->mapTo(page.view, QPoint(notes->width() - 3, notes->height() / 2)),
                                   notes->mapTo(page.view, QPoint(notes->width() / 2, notes->height() + 40)),
                                   QPoint(page.view->width() - 3, 3)};
    };
    const std::pair<uint, ColorScheme> steps[] = {
        {2, ColorScheme::light}, {1, ColorScheme::dark}, {2, ColorScheme::light}};
    for (const auto& [announced, scheme] : steps) {
        announce(announced);
        ASSERT_EQ(Appearance::current(), scheme);
        const QImage shot = page.view->grab().toImage();
        for (const QPoint& at : points())
            EXPECT_EQ(shot.pixelColor(at), Theme::page.resolve(scheme))
                << (scheme == ColorScheme::dark ? "dark" : "light") << " at " << at.x() << "," << at.y();
        const auto& theme = notes->configuration().markdown.theme;
        EXPECT_EQ(theme.bodyText, rgb(Theme::ink.resolve(scheme)));
        EXPECT_EQ(notes->palette().color(QPalette::WindowText), Theme::ink.resolve(scheme));
    }
}

TEST(RecordingView, TheCardFadesAndRisesInAndGoesTheSameWay) {
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduced motion" : "full motion");
        Page page({}, reduce);
        QWidget* card = page.find<QWidget>("transcriptPanel");
        ASSERT_FALSE(card->isVisible());
        page.held.change([](State& s) { s.showsTranscript = true; });
        EXPECT_TRUE(card->isVisible()) << "it shows as it starts to come in";
        const int startY = card->y();
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(card->graphicsEffect());
        ASSERT_NE(fade, nullptr);
        // Waits for the end of the animation, however long a loaded machine takes.
        ASSERT_TRUE(QTest::qWaitFor([&] { return fade->opacity() == 1.0; }, 5000));
        QTest::qWait(50);
        const int restY = card->y();
        if (reduce)
            EXPECT_EQ(startY, restY) << "only a fade";
        else
            EXPECT_GT(startY, restY + 100) << "it rises from the bottom edge";

        page.held.change([](State& s) { s.showsTranscript = false; });
        EXPECT_TRUE(card->isVisible()) << "it fades out first";
        EXPECT_TRUE(QTest::qWaitFor([&] { return !card->isVisible(); }, 5000));
    }
    EXPECT_EQ(RecordingView::cardDuration(false), 350);
    EXPECT_EQ(RecordingView::cardDuration(true), 150);
    // The cubic curve through (0.2, 0) and (0, 1): slow to start, then fast, then settling.
    const QEasingCurve curve = RecordingView::cardCurve(false);
    EXPECT_LT(curve.valueForProgress(0.1), 0.5);
    EXPECT_GT(curve.valueForProgress(0.5), 0.8);
    EXPECT_EQ(RecordingView::cardCurve(true).type(), QEasingCurve::InOutQuad);
}

// Lines arriving through the recording's reducer: each new line is a row inserted after the others (none
// reset), a line that changes is the same row, and the rows read the lines the state holds rather than a
// copy of them, however long the meeting runs.
TEST(RecordingView, ArrivingLinesAreRowsOverTheStatesOwnLines) {
    feature::qt::MainExecutor executor(QCoreApplication::instance());
    const QUuid meeting("{6f1c1e34-9b3a-4a34-8f0e-2a9c5b7d1e01}");
    feature::Store<RecordingFeature> store(
        State(meeting, feature::Date{1'800'000'000}, QUuid("{00000000-0000-0000-0000-00000000000a}")),
        feature::StoreOptions{&executor, nullptr, feature::DependencyValues::test()});
    const feature::Calendar calendar;
    RecordingView view(store.view(), {calendar, feature::Locale{"en_US"},
                                      [] { return feature::Date{1'800'000'100}; }, false});
    view.resize(900, 700);
    view.show();
    store.send(Feature::TranscriptToggled{});
    QApplication::processEvents();
    auto* list = view.findChild<QListView*>(QStringLiteral("transcriptList"));
    ASSERT_NE(list, nullptr);
    auto* rows = static_cast<TranscriptRows*>(list->model());
    // A write leaves the lines before it where they were: the state before it and the view share them.
    std::size_t mostMoved = 0;
    const auto watch = store.observe([&](const State& before, const State& after) {
        const std::size_t kept = std::min(before.transcript.size(), after.transcript.size());
        std::size_t moved = 0;
        for (std::size_t i = 0; i < kept; ++i) moved += &before.transcript[i] != &after.transcript[i];
        mostMoved = std::max(mostMoved, moved);
    });
    int resets = 0;
    int inserted = 0;
    QObject::connect(rows, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(rows, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int first, int last) { inserted += last - first + 1; });
    const auto arrive = [&](Speaker speaker, std::uint64_t seq, std::string text, bool committed) {
        TranscriptEntry entry =
            line(speaker, seq, 2.5 * static_cast<double>(seq), std::move(text), committed);
        entry.meetingId = Identifiers::lower(meeting);
        store.send(Feature::TranscriptLineReceived{entry});
    };

    constexpr int kLines = 600;
    for (int i = 0; i < kLines; ++i) {
        arrive(i % 2 ? Speaker::them : Speaker::me, static_cast<std::uint64_t>(i),
               "line " + std::to_string(i), true);
    }
    ASSERT_EQ(rows->rowCount(), kLines);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(inserted, kLines);
    EXPECT_TRUE(rows->lines().sharesStorage(store.state().transcript));
    EXPECT_EQ(rows->index(kLines - 1, 0).data(Qt::DisplayRole).toString(), QStringLiteral("line 599"));
    EXPECT_EQ(rows->index(0, 0).data(TranscriptRows::identifierRole).toString(), "transcriptLine.mic.0");

    // A partial line, then its final text: one more row, changed in place.
    int changedRow = -1;
    QObject::connect(rows, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex&) { changedRow = from.row(); });
    arrive(Speaker::me, kLines, "almost", false);
    arrive(Speaker::me, kLines, "almost done", true);
    ASSERT_EQ(rows->rowCount(), kLines + 1);
    EXPECT_EQ(changedRow, kLines);
    EXPECT_EQ(rows->index(kLines, 0).data(Qt::DisplayRole).toString(), QStringLiteral("almost done"));
    EXPECT_EQ(rows->index(kLines, 0).data(Qt::AccessibleDescriptionRole).toString(), "committed");
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(inserted, kLines + 1);
    EXPECT_TRUE(rows->lines().sharesStorage(store.state().transcript));
    EXPECT_LE(mostMoved, TranscriptLines::kBlock) << "a write copies only the block of lines it lands in";
}

// A recording that started a minute before midnight reads "Today" until the clock passes midnight, then
// "Yesterday", with no action and no change of the state: the page follows the clock on its own.
TEST(RecordingView, TheEyebrowTurnsToYesterdayAtMidnight) {
    const feature::Date start{1'800'057'570};  // 2027-01-15 23:59:30 UTC
    auto now = std::make_shared<feature::Date>(feature::Date{1'800'057'599.9});
    feature::qt::MainExecutor executor(QCoreApplication::instance());
    feature::Store<RecordingFeature> store(
        State(QUuid("{6f1c1e34-9b3a-4a34-8f0e-2a9c5b7d1e01}"), start,
              QUuid("{00000000-0000-0000-0000-00000000000a}")),
        feature::StoreOptions{&executor, nullptr, feature::DependencyValues::test()});
    const feature::Calendar calendar;  // UTC
    const feature::Locale locale{"en_US"};
    RecordingView view(store.view(), {calendar, locale, [now] { return *now; }, false});
    view.resize(900, 700);
    view.show();
    QApplication::processEvents();
    auto* eyebrow = view.findChild<QLabel*>(QStringLiteral("recordEyebrow"));
    ASSERT_NE(eyebrow, nullptr);
    EXPECT_EQ(eyebrow->text(),
              QString::fromStdString(eyebrowText(start, std::nullopt, *now, calendar, locale)));
    EXPECT_TRUE(eyebrow->text().startsWith(QStringLiteral("Today · "))) << eyebrow->text().toStdString();

    *now = feature::Date{1'800'057'600.5};  // 00:00:00.5 the next day
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return eyebrow->text().startsWith(QStringLiteral("Yesterday · ")); }, 3000))
        << eyebrow->text().toStdString();
    EXPECT_TRUE(eyebrow->text().endsWith(QStringLiteral("11:59 PM")) ||
                eyebrow->text().endsWith(QStringLiteral("11:59 PM")))
        << "the start time stays: " << eyebrow->text().toStdString();
}

}  // namespace
