// Key press to repainted frame in a 100 KB note: our text view (coordinator cycle, layout of the touched
// paragraphs, painting of the visible part) next to a QTextEdit holding the same text as plain text; a
// typing replay through the shown view in notes of 1, 5 and 10 MB next to the same replay in a QTextEdit and
// a QPlainTextEdit, one of line breaks at 5 MB, and one of letters in a note that is one 1 MB word next to
// a QPlainTextEdit. Then the opening of notes of 1, 5 and 10 MB in a shown
// view (the first frame, the longest turn of the event loop until all is styled and laid out) next to
// QPlainTextEdit's setPlainText of the same text; and the view of a 1 MB note rebuilt (parse, styling,
// layout, the first frame) next to a plain QTextLayout of its paragraphs at the same width; the closing
// lines print the medians and their ratios.
#include "ratio_report.hpp"
#include "repeated.hpp"

#include "section_note.hpp"
#include "tessaline/view/markdown_text_view.hpp"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QTextLayout>

#include <malloc.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <typeinfo>

namespace {

using namespace tessaline;

// What a row holds: the peak resident memory while it ran (the kernel's high-water mark, reset as it starts),
// and as it ends all it made is given back (the widgets retired with deleteLater, which no event loop of
// ours deletes, and the pages the allocator keeps), so that no row's memory is held into the next.
std::map<std::string, double> rowPeakMiB;

double residentMiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ')[0].toDouble() / 1024;
    return 0;
}

struct RowMemory {
    std::string name;
    RowMemory(const char* function, const std::string& args) : name(function) {
        name.append(args);
        release();
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly)) clear.write("5");  // resets the high-water mark
    }
    ~RowMemory() {
        double& peak = rowPeakMiB[name];
        peak = std::max(peak, residentMiB("VmHWM:"));
        release();
    }
    static void release() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        malloc_trim(0);
    }
};

std::string args(const benchmark::State& state, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out.append(1, '/').append(std::to_string(state.range(i)));
    return out;
}

QString note(qsizetype bytes) {
    QString out;
    for (int i = 0; out.size() < bytes; ++i) {
        out += QStringLiteral(
                   "## Section %1\n\nThe team met on *Tuesday* to review **item %1**, the `config_%1` file "
                   "and [the plan](https://example.com/plan/%1).\n\n"
                   "- first point %1\n- [x] done %1\n- [ ] open %1\n\n> a quote for %1\n\n"
                   "```cpp\nint value = %1;\n```\n\n")
                   .arg(i);
    }
    return out;
}

// Whether the typed letters are in the view's note: as many units past the note's own (those still to come
// in slices counted as in), so that a row whose keys change nothing fails.
bool holdsTyped(MarkdownTextView* view, qsizetype noteUnits, qsizetype typed) {
    return view->buffer().length() + view->coordinator().unitsToCome() == noteUnits + typed;
}

// The same for a peer's document: its characters counted before the keys.
bool holdsTyped(const QTextDocument* document, int before, qsizetype typed) {
    return document->characterCount() == before + typed;
}

// One typed letter and its deletion, each followed by a repaint of the window: the note keeps its size.
void typeAndRepaint(QWidget* target, QWidget* painted, bool insert) {
    QKeyEvent press(QEvent::KeyPress, insert ? Qt::Key_X : Qt::Key_Backspace, Qt::NoModifier,
                    insert ? QStringLiteral("x") : QString());
    QApplication::sendEvent(target, &press);
    painted->repaint();
}

// A view that grows with its text in a shown 700 x 600 scroll area, as a note's page holds it.
MarkdownTextView* shownInScrollArea(QScrollArea& area) {
    area.resize(700, 600);
    area.setWidgetResizable(true);
    auto* view = new MarkdownTextView;
    view->setFitsContent(true);
    area.setWidget(view);
    area.show();
    return view;
}

void BM_TextViewKeyToFrame(benchmark::State& state) {
    const RowMemory row(__func__, args(state, 0));
    const QString text = note(100 * 1024);
    QScrollArea area;
    MarkdownTextView* view = shownInScrollArea(area);
    const qsizetype at = text.indexOf(QStringLiteral("Tuesday"), text.size() / 2) + 3;
    view->setMarkdown(text, Range{at, 0});
    QCoreApplication::processEvents();
    view->setFocus();
    view->scrollRangeToVisible({at, 0});
    QCoreApplication::processEvents();
    bool insert = true;
    for (auto _ : state) {
        typeAndRepaint(view, area.viewport(), insert);
        if (!holdsTyped(view, text.size(), insert ? 1 : 0)) state.SkipWithError("the key changed nothing");
        insert = !insert;
    }
}
BENCHMARK(BM_TextViewKeyToFrame)->Unit(benchmark::kMicrosecond);

void BM_QTextEditKeyToFrame(benchmark::State& state) {
    const RowMemory row(__func__, args(state, 0));
    const QString text = note(100 * 1024);
    QTextEdit edit;
    edit.resize(700, 600);
    edit.setPlainText(text);
    edit.show();
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(int(text.indexOf(QStringLiteral("Tuesday"), text.size() / 2) + 3));
    edit.setTextCursor(cursor);
    edit.ensureCursorVisible();
    edit.setFocus();
    QCoreApplication::processEvents();
    const int before = edit.document()->characterCount();
    bool insert = true;
    for (auto _ : state) {
        typeAndRepaint(&edit, edit.viewport(), insert);
        if (!holdsTyped(edit.document(), before, insert ? 1 : 0)) state.SkipWithError("the key changed nothing");
        insert = !insert;
    }
}
BENCHMARK(BM_QTextEditKeyToFrame)->Unit(benchmark::kMicrosecond);

struct Replay {
    std::string name;
    bench::Percentiles keys;
    double longestTurn = 0;  // between keys, for the replays that give it
};
std::vector<Replay> replays;
std::vector<Replay> peerReplays;
std::vector<Replay> plainPeerReplays;
std::vector<Replay> lineBreakReplays;

// The peers: the same replay in a QTextEdit and in a QPlainTextEdit holding the plain note.
template <class Edit>
void peerTypingReplay(benchmark::State& state, std::vector<Replay>& out) {
    const RowMemory row(
        typeid(Edit) == typeid(QTextEdit) ? "BM_QTextEditTypingReplay" : "BM_QPlainTextEditTypingReplay",
        args(state, 1));
    const QString text = sectionNote(state.range(0) * 1024 * 1024);
    const QString typed = QStringLiteral("and one more point to note ");
    std::vector<double> keys;
    for (auto _ : state) {
        state.PauseTiming();
        Edit edit;
        edit.resize(700, 600);
        edit.setPlainText(text);
        edit.show();
        QTextCursor cursor = edit.textCursor();
        cursor.setPosition(int(text.indexOf(QStringLiteral("Tuesday"), text.size() / 2) + 3));
        edit.setTextCursor(cursor);
        edit.ensureCursorVisible();
        edit.setFocus();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        auto key = [&](Qt::Key k, const QString& letter) {
            QElapsedTimer timer;
            timer.start();
            QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, letter);
            QApplication::sendEvent(&edit, &press);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            edit.viewport()->repaint();
            keys.push_back(double(timer.nsecsElapsed()) / 1e6);
        };
        const int before = edit.document()->characterCount();
        for (QChar c : typed) key(Qt::Key_unknown, QString(c));
        const bool typedIn = holdsTyped(edit.document(), before, typed.size());
        for (int i = 0; i < typed.size(); ++i) key(Qt::Key_Backspace, QString());
        if (!typedIn || !holdsTyped(edit.document(), before, 0))
            state.SkipWithError("the keys did not type and take back the letters");
    }
    out.push_back({std::to_string(state.range(0)) + " MB", bench::percentiles(keys)});
}

void BM_QTextEditTypingReplay(benchmark::State& state) {
    peerTypingReplay<QTextEdit>(state, peerReplays);
}
BENCHMARK(BM_QTextEditTypingReplay)
    ->Arg(1)
    ->Arg(5)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

void BM_QPlainTextEditTypingReplay(benchmark::State& state) {
    peerTypingReplay<QPlainTextEdit>(state, plainPeerReplays);
}
BENCHMARK(BM_QPlainTextEditTypingReplay)
    ->Arg(1)
    ->Arg(5)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// The note shown in `area`, the caret in the word "Tuesday" past its middle and in view; laid out whole first
// when `settled`.
MarkdownTextView* shownAtTheMiddle(QScrollArea& area, const QString& text, bool settled) {
    MarkdownTextView* view = shownInScrollArea(area);
    const qsizetype at = text.indexOf(QStringLiteral("Tuesday"), text.size() / 2) + 3;
    view->setMarkdown(text, Range{at, 0});
    view->setFocus();
    QCoreApplication::processEvents();
    if (settled)
        while (view->textLayout().hasPending()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    view->scrollRangeToVisible({at, 0});
    QCoreApplication::processEvents();
    return view;
}

// One key sent to the focused widget (else `view`), the event loop turned and the viewport painted: its time
// in ms.
double timedKey(QScrollArea& area, MarkdownTextView* view, Qt::Key k, const QString& letter) {
    QElapsedTimer timer;
    timer.start();
    QWidget* focused = QApplication::focusWidget();
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, letter);
    QApplication::sendEvent(focused ? focused : view, &press);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    area.viewport()->repaint();
    return double(timer.nsecsElapsed()) / 1e6;
}

// A sentence typed through the shown view and taken back, each key sent to the focused widget, the event
// loop turned and the viewport painted; the text is checked at the end. In a note of 1 MB or 5 MB, plain or
// with a table in every section, either once it is laid out whole or from the moment it opens (the keys
// then meet the layout's slices: between keys the event loop turns for a typist's pause, untimed, as the
// slices go on). Reports the key's p50 and p99 in ms, and how many keys met a note not yet laid out.
constexpr int kTypistPauseMs = 40;

// The typist's pause: the event loop turned for kTypistPauseMs; the longest turn in ms.
double typistPause() {
    double longest = 0;
    QElapsedTimer pause, turn;
    pause.start();
    while (pause.elapsed() < kTypistPauseMs) {
        turn.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        longest = std::max(longest, double(turn.nsecsElapsed()) / 1e6);
    }
    return longest;
}

std::string wordName(const benchmark::State& state, const char* who) {
    return std::string(who) + " " + std::to_string(state.range(0)) + " KB";
}

void BM_TypingReplay(benchmark::State& state) {
    const RowMemory row(__func__, args(state, 3));
    const qsizetype bytes = state.range(0) * 1024 * 1024;
    const bool tables = state.range(1) != 0;
    const bool settled = state.range(2) != 0;
    QString text = sectionNote(bytes);
    if (tables) {
        const QString table =
            QStringLiteral("| Owner | Task | Due |\n|---|---|---|\n| Ana | Send the recap | Monday |\n\n");
        for (qsizetype at = text.indexOf(QStringLiteral("## Section")); at >= 0;
             at = text.indexOf(QStringLiteral("## Section"), at + table.size() + 10))
            text.insert(at, table);
    }
    const QString typed = QStringLiteral("and one more point to note ");
    std::vector<double> keys;
    int keysWhilePending = 0;
    // The longest turn of the event loop in the pauses between keys and until the keys are all in.
    double longestTurn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QScrollArea area;
        MarkdownTextView* view = shownAtTheMiddle(area, text, settled);
        state.ResumeTiming();
        auto key = [&](Qt::Key k, const QString& letter) {
            keys.push_back(timedKey(area, view, k, letter));
            if (settled) return;
            keysWhilePending += view->textLayout().hasPending() ? 1 : 0;
            state.PauseTiming();
            longestTurn = std::max(longestTurn, typistPause());
            state.ResumeTiming();
        };
        for (QChar c : typed) key(Qt::Key_unknown, QString(c));
        const bool typedIn = holdsTyped(view, text.size(), typed.size());
        for (int i = 0; i < typed.size(); ++i) key(Qt::Key_Backspace, QString());
        state.PauseTiming();
        if (!typedIn) state.SkipWithError("the letters did not go in");
        // Keys held while the note came in are handled once it is in; the turns until then count.
        QElapsedTimer clock, turn;
        clock.start();
        while (view->holdsInput() && clock.elapsed() < 60000) {
            turn.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            longestTurn = std::max(longestTurn, double(turn.nsecsElapsed()) / 1e6);
        }
        if (view->markdown() != text) state.SkipWithError("the typed text was not taken back");
        state.ResumeTiming();
    }
    const auto p = bench::percentiles(keys);
    state.counters["p50_ms"] = p.p50;
    state.counters["p99_ms"] = p.p99;
    state.counters["longest_turn_ms"] = longestTurn;
    state.counters["keys_while_pending"] = keysWhilePending;
    replays.push_back({std::to_string(state.range(0)) + " MB" + (tables ? " with tables" : "") +
                           (settled ? ", laid out" : ", just opened"),
                       p, longestTurn});
}
BENCHMARK(BM_TypingReplay)
    ->ArgsProduct({{1, 5, 10}, {0, 1}, {1, 0}})
    ->ArgNames({"MB", "tables", "settled"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// Letters typed into the middle of a note that is one word of 64 KB or 1 MB (no break opportunity at all)
// and taken back, through the shown view once it is laid out, next to the same keys in a QPlainTextEdit
// holding the same text. Between keys the event loop turns for a typist's pause, untimed for the key, as the
// work a key leaves for later goes on; the longest of those turns is reported too. Reports the key's p50
// and p99 in ms. The peer runs at 64 KB only: its line breaking of one word grows with the square of the
// word's length, and at 1 MB it takes minutes before its first frame.
std::vector<Replay> wordReplays;
std::map<std::string, double> wordLongestPauseTurn;

QString longWordNote(qsizetype units) {
    QString word;
    word.reserve(units);
    while (word.size() < units) word += QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    word.truncate(units);
    return QStringLiteral("# Notes\n\nBefore the word.\n\n") + word + QStringLiteral("\n\nAfter the word.\n");
}

const QString kTypedInWord = QStringLiteral("andonemorepointtonote");

void BM_TypingInLongWord(benchmark::State& state) {
    const RowMemory row(__func__, args(state, 1));
    const QString text = longWordNote(state.range(0) * 1024);
    double longestPauseTurn = 0;
    std::vector<double> keys;
    for (auto _ : state) {
        state.PauseTiming();
        QScrollArea area;
        MarkdownTextView* view = shownInScrollArea(area);
        const qsizetype at = text.size() / 2;
        view->setMarkdown(text, Range{at, 0});
        view->setFocus();
        while (view->textLayout().hasPending() || view->coordinator().hasDeferredStyling())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        view->scrollRangeToVisible({at, 0});
        QCoreApplication::processEvents();
        state.ResumeTiming();
        auto key = [&](Qt::Key k, const QString& letter) {
            keys.push_back(timedKey(area, view, k, letter));
            state.PauseTiming();
            longestPauseTurn = std::max(longestPauseTurn, typistPause());
            state.ResumeTiming();
        };
        for (QChar c : kTypedInWord) key(Qt::Key_unknown, QString(c));
        const bool typedIn = holdsTyped(view, text.size(), kTypedInWord.size());
        for (int i = 0; i < kTypedInWord.size(); ++i) key(Qt::Key_Backspace, QString());
        state.PauseTiming();
        if (!typedIn) state.SkipWithError("the letters did not go in");
        if (view->markdown() != text) state.SkipWithError("the typed text was not taken back");
        state.ResumeTiming();
    }
    const auto p = bench::percentiles(keys);
    state.counters["p50_ms"] = p.p50;
    state.counters["p99_ms"] = p.p99;
    state.counters["longest_pause_turn_ms"] = longestPauseTurn;
    wordReplays.push_back({wordName(state, "ours"), p});
    wordLongestPauseTurn[wordName(state, "ours")] = longestPauseTurn;
}
BENCHMARK(BM_TypingInLongWord)
    ->Arg(64)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

void BM_QPlainTextEditTypingInLongWord(benchmark::State& state) {
    const RowMemory row(__func__, args(state, 1));
    const QString text = longWordNote(state.range(0) * 1024);
    std::vector<double> keys;
    for (auto _ : state) {
        state.PauseTiming();
        QPlainTextEdit edit;
        edit.resize(700, 600);
        edit.setPlainText(text);
        edit.show();
        QTextCursor cursor = edit.textCursor();
        cursor.setPosition(int(text.size() / 2));
        edit.setTextCursor(cursor);
        edit.ensureCursorVisible();
        edit.setFocus();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        auto key = [&](Qt::Key k, const QString& letter) {
            QElapsedTimer timer;
            timer.start();
            QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, letter);
            QApplication::sendEvent(&edit, &press);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            edit.viewport()->repaint();
            keys.push_back(double(timer.nsecsElapsed()) / 1e6);
            state.PauseTiming();
            typistPause();
            state.ResumeTiming();
        };
        const int before = edit.document()->characterCount();
        for (QChar c : kTypedInWord) key(Qt::Key_unknown, QString(c));
        const bool typedIn = holdsTyped(edit.document(), before, kTypedInWord.size());
        for (int i = 0; i < kTypedInWord.size(); ++i) key(Qt::Key_Backspace, QString());
        if (!typedIn || !holdsTyped(edit.document(), before, 0))
            state.SkipWithError("the keys did not type and take back the letters");
    }
    wordReplays.push_back({wordName(state, "peer"), bench::percentiles(keys)});
}
BENCHMARK(BM_QPlainTextEditTypingInLongWord)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// Line breaks typed through the shown view into the middle of a laid-out 5 MB note, a letter after each,
// then all taken back: each break adds a paragraph to the layout, each backspace over one removes it.
// Reports the key's p50 and p99 in ms.
void BM_LineBreakReplay(benchmark::State& state) {
    const RowMemory row(__func__, args(state, 0));
    const QString text = sectionNote(5 * 1024 * 1024);
    std::vector<double> keys;
    for (auto _ : state) {
        state.PauseTiming();
        QScrollArea area;
        MarkdownTextView* view = shownAtTheMiddle(area, text, true);
        state.ResumeTiming();
        auto key = [&](Qt::Key k, const QString& letter) { keys.push_back(timedKey(area, view, k, letter)); };
        constexpr int kBreaks = 12;
        for (int i = 0; i < kBreaks; ++i) {
            key(Qt::Key_Return, QStringLiteral("\r"));
            key(Qt::Key_unknown, QStringLiteral("w"));
        }
        const bool typedIn = holdsTyped(view, text.size(), 2 * kBreaks);
        for (int i = 0; i < 2 * kBreaks; ++i) key(Qt::Key_Backspace, QString());
        state.PauseTiming();
        if (!typedIn) state.SkipWithError("the breaks and letters did not go in");
        if (view->markdown() != text) state.SkipWithError("the typed text was not taken back");
        state.ResumeTiming();
    }
    const auto p = bench::percentiles(keys);
    state.counters["p50_ms"] = p.p50;
    state.counters["p99_ms"] = p.p99;
    lineBreakReplays.push_back({"5 MB", p});
}
BENCHMARK(BM_LineBreakReplay)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The first keys after a note's first frame: the note opened in the shown view with the caret past its
// middle, then, from 0, 30, 100 or 250 ms after that frame, eleven letters typed at a fast typist's 25 ms
// apart, each to the focused widget, the event loop turned and the viewport painted between them. A letter
// appears when a painted frame holds it: its time is from its key to that frame. The notes: section notes
// of 1, 5 and 10 MB, one word of 1 MB, and lists nested 1,000 levels by spaces and by tabs. Reports the
// letters' p50 and p99, and the longest turn of the event loop from the first frame until the last letter
// is in; the note is checked to hold the letters at the caret.
struct FirstKeys {
    std::vector<double> appear;
    double longestTurn = 0;
};
std::map<std::string, FirstKeys> firstKeys;

QString nestedNote(const QString& unit) {
    QString out;
    for (int level = 0; level < 1000; ++level)
        out += unit.repeated(level) + QStringLiteral("- level %1\n").arg(level);
    return out;
}

const char* const kFirstKeyNotes[] = {
    "1 MB", "5 MB", "10 MB", "a 1 MB word", "1000 levels by spaces", "1000 levels by tabs"};

QString firstKeyNote(int kind) {
    switch (kind) {
        case 0:
        case 1:
        case 2:
            return sectionNote(qsizetype(kind == 0 ? 1 : kind == 1 ? 5 : 10) * 1024 * 1024);
        case 3: {
            QString word;
            while (word.size() < 1024 * 1024) word += QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
            return QStringLiteral("# Notes\n\n") + word + QStringLiteral("\n\nAfter the word.\n");
        }
        case 4:
            return nestedNote(QStringLiteral("  "));
        default:
            return nestedNote(QStringLiteral("\t"));
    }
}

// Where the caret is given: in the word "Tuesday" past the middle, the middle of the word, the end of the
// text of the 900th item.
qsizetype firstKeyCaret(int kind, const QString& text) {
    if (kind <= 2) return text.indexOf(QStringLiteral("Tuesday"), text.size() / 2) + 3;
    if (kind == 3) return text.size() / 2;
    return text.indexOf(QStringLiteral("- level 900\n")) + 11;
}

void BM_FirstKeysAfterOpen(benchmark::State& state) {
    const RowMemory row(__func__, args(state, 2));
    const int kind = int(state.range(0));
    const int delayMs = int(state.range(1));
    const QString text = firstKeyNote(kind);
    const qsizetype at = firstKeyCaret(kind, text);
    const QString typed = QStringLiteral("firstletter");
    FirstKeys& out =
        firstKeys[std::string(kFirstKeyNotes[kind]) + ", from " + std::to_string(delayMs) + " ms"];
    for (auto _ : state) {
        QScrollArea area;
        MarkdownTextView* view = shownInScrollArea(area);
        view->setFocus();
        QCoreApplication::processEvents();
        view->setMarkdown(text, Range{at, 0});
        area.viewport()->repaint();  // the first frame
        QElapsedTimer clock, turn;
        clock.start();
        double longest = 0;
        const auto turnOnce = [&] {
            turn.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            area.viewport()->repaint();
            longest = std::max(longest, double(turn.nsecsElapsed()) / 1e6);
        };
        while (clock.elapsed() < delayMs) turnOnce();
        const qsizetype base = text.size();
        std::vector<qint64> sent;
        std::size_t appeared = 0;
        while (appeared < std::size_t(typed.size()) && clock.elapsed() < 120000) {
            // The next key is due 25 ms after the one before.
            if (sent.size() < std::size_t(typed.size()) &&
                (sent.empty() || clock.nsecsElapsed() - sent.back() >= 25'000'000)) {
                sent.push_back(clock.nsecsElapsed());
                turn.start();
                QWidget* focused = QApplication::focusWidget();
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                                QString(typed[sent.size() - 1]));
                QApplication::sendEvent(focused ? focused : view, &press);
                area.viewport()->repaint();
                longest = std::max(longest, double(turn.nsecsElapsed()) / 1e6);
            } else {
                turnOnce();
            }
            // The frame just painted holds every letter the text holds now: what it holds past the note's
            // units in it (those still to come in slices are not).
            const qsizetype in = std::max<qsizetype>(
                view->buffer().length() + view->coordinator().unitsToCome() - base, 0);
            while (appeared < std::size_t(in) && appeared < sent.size())
                out.appear.push_back(double(clock.nsecsElapsed() - sent[appeared++]) / 1e6);
        }
        out.longestTurn = std::max(out.longestTurn, longest);
        while (view->coordinator().isLoadingSlices() && clock.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (view->buffer().length() != base + typed.size() ||
            view->buffer().text().mid(at, typed.size()) != typed)
            state.SkipWithError("the letters are not in the note at the caret");
    }
    const auto p = bench::percentiles(out.appear);
    state.counters["p50_ms"] = p.p50;
    state.counters["p99_ms"] = p.p99;
    state.counters["longest_turn_ms"] = out.longestTurn;
}
BENCHMARK(BM_FirstKeysAfterOpen)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 30, 100, 250}})
    ->ArgNames({"note", "from_ms"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// Opening a note in a shown view: setMarkdown, the first frame, then the event loop turned until the whole
// text is styled and laid out. Reports the first frame, the longest turn (the first frame's included) and
// the time until settled, in ms.
bench::Repeated opens;

void BM_TextViewOpen(benchmark::State& state) {
    const RowMemory row(__func__, args(state, 1));
    const qsizetype mb = state.range(0);
    const QString text = sectionNote(mb * 1024 * 1024);
    const std::string name = std::to_string(mb) + " MB";
    for (auto _ : state) {
        QScrollArea area;
        MarkdownTextView* view = shownInScrollArea(area);
        view->setMarkdown(QString(), Range{0, 0});
        QCoreApplication::processEvents();
        QElapsedTimer timer, turn;
        timer.start();
        view->setMarkdown(text, Range{0, 0});
        area.viewport()->repaint();
        const double firstFrame = double(timer.nsecsElapsed()) / 1e6;
        double longest = firstFrame;
        while ((view->textLayout().hasPending() || view->coordinator().hasDeferredStyling()) &&
               timer.elapsed() < 600000) {
            turn.restart();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            longest = std::max(longest, double(turn.nsecsElapsed()) / 1e6);
        }
        const double settled = double(timer.nsecsElapsed()) / 1e6;
        if (view->markdown() != text) state.SkipWithError("the opened text is not the note");
        opens.add(name + " first frame", firstFrame);
        opens.add(name + " longest turn", longest);
        opens.add(name + " settled", settled);
        state.counters["first_frame_ms"] = firstFrame;
        state.counters["longest_turn_ms"] = longest;
        state.counters["settled_ms"] = settled;
    }
}
BENCHMARK(BM_TextViewOpen)
    ->Arg(1)
    ->Arg(5)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The peer: the same text given to a shown QPlainTextEdit, up to its first frame.
void BM_QPlainTextEditOpen(benchmark::State& state) {
    const RowMemory row(__func__, args(state, 1));
    const qsizetype mb = state.range(0);
    const QString text = sectionNote(mb * 1024 * 1024);
    for (auto _ : state) {
        QPlainTextEdit edit;
        edit.resize(700, 600);
        edit.show();
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        edit.setPlainText(text);
        edit.viewport()->repaint();
        if (edit.document()->characterCount() != text.size() + 1) state.SkipWithError("the text is not in");
        opens.add(std::to_string(mb) + " MB peer", double(timer.nsecsElapsed()) / 1e6);
    }
}
BENCHMARK(BM_QPlainTextEditOpen)
    ->Arg(1)
    ->Arg(5)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

constexpr qsizetype kRebuiltBytes = 1024 * 1024;

// Loading the 1 MB note into a view on screen, up to its first frame. Each load is of a note the view does
// not hold yet (the two notes alternate), so nothing is reused.
void BM_TextViewRebuild1MB(benchmark::State& state) {
    const RowMemory row(__func__, args(state, 0));
    const QString notes[2] = {sectionNote(kRebuiltBytes),
                              sectionNote(kRebuiltBytes) + QStringLiteral("end\n")};
    QScrollArea area;
    MarkdownTextView* view = shownInScrollArea(area);
    view->setMarkdown(notes[1], Range{0, 0});
    QCoreApplication::processEvents();
    int which = 0;
    for (auto _ : state) {
        view->setMarkdown(notes[which], Range{0, 0});
        area.viewport()->repaint();
        if (view->buffer().length() + view->coordinator().unitsToCome() != notes[which].size())
            state.SkipWithError("the note was not loaded");
        which = 1 - which;
    }
}
BENCHMARK(BM_TextViewRebuild1MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

// The peer: each paragraph of the same note in a plain QTextLayout of the view's column width.
void BM_PlainQTextLayout1MB(benchmark::State& state) {
    const RowMemory row(__func__, args(state, 0));
    const QStringList paragraphs = sectionNote(kRebuiltBytes).split(u'\n');
    // The column of the same view in the same window, empty.
    QScrollArea area;
    MarkdownTextView* view = shownInScrollArea(area);
    QCoreApplication::processEvents();
    const double width = view->textColumnWidth().value_or(600);
    const QFont font = view->font();
    for (auto _ : state) {
        double height = 0;
        for (const QString& paragraph : paragraphs) {
            QTextLayout layout(paragraph, font);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                line.setPosition({0, height});
                height += line.height();
            }
            layout.endLayout();
        }
        if (height <= 0) state.SkipWithError("nothing was laid out");
        benchmark::DoNotOptimize(height);
    }
}
BENCHMARK(BM_PlainQTextLayout1MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

void printReplays() {
    const auto find = [](const std::vector<Replay>& in, const std::string& size) {
        const auto at = std::find_if(in.begin(), in.end(), [&](const Replay& p) { return p.name == size; });
        return at == in.end() ? bench::Percentiles{} : at->keys;
    };
    for (const Replay& r : replays) {
        const std::string size = r.name.substr(0, r.name.find(" MB") + 3);
        const bench::Percentiles rich = find(peerReplays, size), plain = find(plainPeerReplays, size);
        std::printf(
            "a key to its frame in %s: p50 %.1f ms, p99 %.1f ms (longest turn between keys %.1f ms); "
            "QTextEdit "
            "p50 %.1f ms, p99 %.1f ms (%.2fx); QPlainTextEdit p50 %.1f ms, p99 %.1f ms (%.2fx)\n",
            r.name.c_str(), r.keys.p50, r.keys.p99, r.longestTurn, rich.p50, rich.p99,
            rich.p99 > 0 ? r.keys.p99 / rich.p99 : 0, plain.p50, plain.p99,
            plain.p99 > 0 ? r.keys.p99 / plain.p99 : 0);
    }
    for (const char* size : {"1 MB", "5 MB", "10 MB"}) {
        const std::string s = size;
        const auto longest = opens.median(s + " longest turn");
        if (!longest) continue;
        const double peer = opens.median(s + " peer").value_or(0);
        std::printf(
            "opening a %s note: first frame %.1f ms, longest turn %.1f ms, all styled and laid out %.1f ms; "
            "QPlainTextEdit's setPlainText to its first frame %.1f ms (longest turn %.2fx)\n",
            size, opens.median(s + " first frame").value_or(0), *longest,
            opens.median(s + " settled").value_or(0), peer, peer > 0 ? *longest / peer : 0);
    }
}

void closingLine(const bench::Medians& medians) {
    printReplays();
    for (const auto& [name, keys] : firstKeys) {
        const auto p = bench::percentiles(keys.appear);
        std::printf(
            "the first letters typed into %s after the first frame: appear p50 %.1f ms, p99 %.1f ms; longest "
            "turn %.1f ms\n",
            name.c_str(), p.p50, p.p99, keys.longestTurn);
    }
    if (!rowPeakMiB.empty()) {
        const auto most = std::max_element(rowPeakMiB.begin(), rowPeakMiB.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        std::printf("resident memory: at most %.0f MiB in a row (%s); %.0f MiB after the rows\n",
                    most->second, most->first.c_str(), residentMiB("VmRSS:"));
    }
    const auto word = [](const std::string& name) {
        const auto at = std::find_if(wordReplays.begin(), wordReplays.end(),
                                     [&](const Replay& r) { return r.name == name; });
        return at == wordReplays.end() ? bench::Percentiles{} : at->keys;
    };
    const bench::Percentiles wordPeer = word("peer 64 KB");
    for (const char* size : {"64 KB", "1024 KB"}) {
        const std::string ours = std::string("ours ") + size;
        const bench::Percentiles p = word(ours);
        if (p.p99 <= 0) continue;
        std::printf(
            "a key to its frame in a %s word: p50 %.1f ms, p99 %.1f ms (longest turn between keys %.1f ms); "
            "QPlainTextEdit in a 64 KB word p50 %.1f ms, p99 %.1f ms (%.2fx)\n",
            size, p.p50, p.p99, wordLongestPauseTurn[ours], wordPeer.p50, wordPeer.p99,
            wordPeer.p99 > 0 ? p.p99 / wordPeer.p99 : 0);
    }
    for (const Replay& r : lineBreakReplays)
        std::printf(
            "a line break or a letter typed, or a backspace, to its frame in %s: p50 %.1f ms, p99 %.1f ms\n",
            r.name.c_str(), r.keys.p50, r.keys.p99);
    const double ours = medians.real("BM_TextViewRebuild1MB/repeats:5/real_time");
    const double peer = medians.real("BM_PlainQTextLayout1MB/repeats:5/real_time");
    if (ours <= 0 || peer <= 0) return;
    std::printf(
        "rebuilding the view of a 1 MB note: %.1f ms, plain QTextLayout of its paragraphs %.1f ms (%.2fx)\n",
        ours, peer, ours / peer);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::runWithMedians(argc, argv, closingLine);
}
