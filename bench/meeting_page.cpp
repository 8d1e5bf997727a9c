// The meeting page's render echo: every render hands the notes editor its props again, and with the text
// unchanged the apply must cost about what comparing the two texts costs. Measured over a 100 KB note,
// next to the bare comparison. Then the page's notes editor, shown in a scroll area as the page holds it,
// opening a 1 MB note with no spaces (one word; or nested quotes and lists with no blank after their
// markers) and clicked into at points down its text: the longest turn of the event loop while it opens
// (the render included) and while each click is answered, next to a QPlainTextEdit given the same text.
#include "Editor/MarkdownEditor.hpp"

#include "ratio_report.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>

#include "repeated.hpp"
#include "tessaline/view/markdown_text_view.hpp"

#include <algorithm>
#include <memory>

namespace {

QString note() {
    QString text;
    for (int i = 0; text.size() < 100 * 1024; ++i)
        text += QStringLiteral(
                    "## Part %1\n- a point with **bold** words and a [link](https://example.com)\n"
                    "A paragraph that runs on for a while, as notes do, line %1.\n\n")
                    .arg(i);
    return text;
}

struct Page {
    QString text = note();
    std::unique_ptr<MarkdownEditor> editor;

    MarkdownEditor::Inputs inputs() {
        MarkdownEditor::Inputs in;
        in.text = {[this] { return text; }, [this](QString t) { text = std::move(t); }};
        in.documentID = QStringLiteral("notes-BENCH");
        in.placeholder = QStringLiteral("Write your notes");
        return in;
    }
    Page() {
        editor = std::make_unique<MarkdownEditor>(inputs());
        editor->resize(704, 4000);
    }
};

void BM_ApplyUnchangedProps(benchmark::State& state) {
    Page page;
    for (auto _ : state) page.editor->render(page.inputs());
    state.SetBytesProcessed(int64_t(state.iterations()) * page.text.size() * 2);
}
BENCHMARK(BM_ApplyUnchangedProps)->Unit(benchmark::kMicrosecond);

void BM_CompareTexts(benchmark::State& state) {
    const QString a = note();
    const QString b = QString(a.constData(), a.size());  // an equal copy, not shared
    for (auto _ : state) benchmark::DoNotOptimize(a == b);
    state.SetBytesProcessed(int64_t(state.iterations()) * a.size() * 2);
}
BENCHMARK(BM_CompareTexts)->Unit(benchmark::kMicrosecond);

// A 1 MB note with no spaces: one word, or lines of nested quote and list markers with no blank after them.
QString noSpaceNote(bool nested) {
    QString out;
    const QString piece = nested ? QStringLiteral(">>>>>>>>-*-*1.>>[[((deep_nesting**text**\n")
                                 : QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    while (out.size() < 1024 * 1024) out += piece;
    out.truncate(1024 * 1024);
    return out;
}

bench::Repeated turns;

// The event loop turned until `done` or `ms` pass, each turn timed; the longest in ms.
template <typename Done>
double longestTurnUntil(Done done, int ms) {
    double longest = 0;
    QElapsedTimer clock, turn;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        turn.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        longest = std::max(longest, double(turn.nsecsElapsed()) / 1e6);
    }
    return longest;
}

// A press and release at `at` in the scroll area's viewport, to the widget there, and the turns after it
// until the view settles (at most 2 s): the longest turn in ms, the click's delivery and repaint included.
double clickAt(QScrollArea& area, QPoint at, const std::function<bool()>& settled) {
    QWidget* target = area.viewport()->childAt(at);
    if (!target) target = area.viewport();
    const QPoint local = target->mapFrom(area.viewport(), at);
    const QPointF global = target->mapToGlobal(QPointF(local));
    QElapsedTimer timer;
    timer.start();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(local), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    area.viewport()->repaint();
    const double first = double(timer.nsecsElapsed()) / 1e6;
    return std::max(first, longestTurnUntil(settled, 2000));
}

void BM_NoSpaceNoteOpenAndClicks(benchmark::State& state) {
    const bool nested = state.range(0) != 0;
    const std::string name = nested ? "nested" : "word";
    QString text = noSpaceNote(nested);
    for (auto _ : state) {
        QScrollArea area;
        area.resize(800, 700);
        area.setWidgetResizable(true);
        QString shown;
        MarkdownEditor::Inputs in;
        in.text = {[&shown] { return shown; }, [&shown](QString t) { shown = std::move(t); }};
        in.documentID = QStringLiteral("notes-BENCH-NOSPACE");
        auto* editor = new MarkdownEditor(in);
        area.setWidget(new MarginEditor(editor));
        area.show();
        QCoreApplication::processEvents();
        tessaline::MarkdownTextView* view = editor->textView();
        const auto settled = [view] {
            return !view->textLayout().hasPending() && !view->coordinator().hasDeferredStyling() &&
                   !view->coordinator().isLoadingSlices() && !view->coordinator().awaitsBackgroundParse();
        };
        // The page's render with the note's text, as opening the meeting gives it.
        shown = text;
        QElapsedTimer timer;
        timer.start();
        editor->render(in);
        area.viewport()->repaint();
        const double first = double(timer.nsecsElapsed()) / 1e6;
        const double open = std::max(first, longestTurnUntil(settled, 120000));
        turns.add(name + " open", open);
        // Clicks at the top, then at points down the note, each scrolled to first (untimed).
        double click = 0;
        QScrollBar* bar = area.verticalScrollBar();
        for (const double at : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            bar->setValue(int(bar->maximum() * at));
            longestTurnUntil(settled, 2000);
            click = std::max(click, clickAt(area, {300, 200}, settled));
            click = std::max(click, clickAt(area, {120, 400}, settled));
        }
        turns.add(name + " click", click);
        if (editor->textView()->markdown() != text) state.SkipWithError("the note was not the text opened");
        state.counters["open_longest_turn_ms"] = open;
        state.counters["click_longest_turn_ms"] = click;
    }
}
BENCHMARK(BM_NoSpaceNoteOpenAndClicks)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

// The peer: the same text given to a shown QPlainTextEdit, up to its first frame, and a click into it.
void BM_QPlainTextEditNoSpaceNested(benchmark::State& state) {
    const QString text = noSpaceNote(true);
    for (auto _ : state) {
        QPlainTextEdit edit;
        edit.resize(800, 700);
        edit.show();
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        edit.setPlainText(text);
        edit.viewport()->repaint();
        turns.add("nested peer open", double(timer.nsecsElapsed()) / 1e6);
    }
}
BENCHMARK(BM_QPlainTextEditNoSpaceNested)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::runWithMedians(argc, argv, [](const bench::Medians& m) {
        const double apply = m.cpu("BM_ApplyUnchangedProps"), compare = m.cpu("BM_CompareTexts");
        std::printf(
            "unchanged props applied %.2f us, the texts compared alone %.2f us, ratio %.2f (medians)\n",
            apply, compare, compare > 0 ? apply / compare : 0.0);
        for (const char* kind : {"word", "nested"}) {
            const std::string k = kind;
            const auto open = turns.median(k + " open");
            if (!open) continue;
            std::printf(
                "a 1 MB note with no spaces (%s) in the page's editor: longest turn while it opens %.1f ms, "
                "while a click is answered %.1f ms",
                kind, *open, turns.median(k + " click").value_or(0));
            if (const auto peer = turns.median(k + " peer open"))
                std::printf("; QPlainTextEdit's setPlainText to its first frame %.1f ms", *peer);
            std::printf("\n");
        }
    });
}
