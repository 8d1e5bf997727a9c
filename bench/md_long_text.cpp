// Long text the world may send, in the editor on screen: a note holding one word of N KB (no break
// opportunity at all), a paragraph of N KB of unclosed `<a href=` tags pasted in, a key typed in the
// middle of the long word, and a list nested N levels deep by tabs, opened and then clicked into. Each load
// or paste reports when the first frame was painted, when the whole text was laid out, and the longest
// stretch the main thread's event loop did not turn until then; the key reports its press to repainted frame.
// Keys typed at the end of one paragraph of 1 KB to 1 MB of words report their cost as the paragraph grows.
// The peer lays the same text out in plain QTextLayouts at the view's width, one per line break, which is the
// least any layout of it costs; the closing line prints the medians and the ratio.
#include "ratio_report.hpp"
#include "repeated.hpp"

#include "tessaline/view/markdown_text_view.hpp"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>

#include <cstdio>

namespace {

using namespace tessaline;

bench::Repeated figures;

// One word of `units` letters between two ordinary paragraphs.
QString longWordNote(qsizetype units) {
    QString word;
    word.reserve(units);
    while (word.size() < units) word += QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    word.truncate(units);
    return QStringLiteral("# Notes\n\nBefore the word.\n\n") + word + QStringLiteral("\n\nAfter the word.\n");
}

// One paragraph of unclosed link tags, as a hostile page's source pasted as text.
QString unclosedLinks(qsizetype units) {
    QString out;
    out.reserve(units);
    for (int i = 0; out.size() < units; ++i)
        out += QStringLiteral("<a href=\"https://example.com/%1\" ").arg(i);
    return out;
}

// A list whose every item is nested one tab deeper than the one above, as a note from a server may be.
QString nestedTabsNote(int levels) {
    QString out;
    for (int i = 0; i < levels; ++i) out += QString(i, u'\t') + QStringLiteral("- level %1\n").arg(i);
    return out;
}

std::string kb(const benchmark::State& state) {
    return std::to_string(state.range(0)) + "KB";
}

struct Shown {
    QScrollArea area;
    MarkdownTextView* view = nullptr;
    Shown() {
        area.resize(800, 700);
        area.setWidgetResizable(true);
        view = new MarkdownTextView;
        view->setFitsContent(true);
        area.setWidget(view);
        area.show();
        view->setMarkdown(QString(), Range{0, 0});
        QCoreApplication::processEvents();
    }
};

// Turns the event loop until the view has nothing left to lay out, timing each turn.
struct Settling {
    double firstFrame = 0;
    double settled = 0;
    double longestTurn = 0;
};

Settling settle(Shown& shown, const std::function<void()>& start) {
    QElapsedTimer timer, turn;
    timer.start();
    turn.start();
    start();
    shown.area.viewport()->repaint();
    Settling out;
    out.firstFrame = double(timer.nsecsElapsed()) / 1e6;
    out.longestTurn = out.firstFrame;
    while ((shown.view->textLayout().hasPending() || shown.view->markdown().isEmpty()) &&
           timer.elapsed() < 900000) {
        turn.restart();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        out.longestTurn = std::max(out.longestTurn, double(turn.nsecsElapsed()) / 1e6);
    }
    out.settled = double(timer.nsecsElapsed()) / 1e6;
    return out;
}

void record(benchmark::State& state, const std::string& name, const Settling& s) {
    figures.add(name + " first frame", s.firstFrame);
    figures.add(name + " settled", s.settled);
    figures.add(name + " longest turn", s.longestTurn);
    state.counters["first_frame_ms"] = s.firstFrame;
    state.counters["settled_ms"] = s.settled;
    state.counters["longest_turn_ms"] = s.longestTurn;
}

void OpenLongWord(benchmark::State& state) {
    const QString text = longWordNote(state.range(0) * 1024);
    for (auto _ : state) {
        state.PauseTiming();
        Shown shown;
        state.ResumeTiming();
        const Settling s = settle(shown, [&] { shown.view->setMarkdown(text, Range{0, 0}); });
        record(state, "open word " + kb(state), s);
    }
}

// Opens the nested list, then clicks five places of it, each click timed to its repainted frame and the
// turns after it until the view settles.
void OpenNestedList(benchmark::State& state) {
    const QString text = nestedTabsNote(int(state.range(0)));
    const std::string name = "nested " + std::to_string(state.range(0)) + " levels";
    for (auto _ : state) {
        state.PauseTiming();
        Shown shown;
        state.ResumeTiming();
        record(state, "open " + name, settle(shown, [&] { shown.view->setMarkdown(text, Range{0, 0}); }));
        double longestClick = 0;
        for (const QPoint at :
             {QPoint(200, 100), QPoint(400, 300), QPoint(120, 500), QPoint(600, 200), QPoint(300, 650)}) {
            const Settling s = settle(shown, [&] {
                const QPoint global = shown.view->mapToGlobal(at);
                QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                                  Qt::NoModifier);
                QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                                    Qt::NoModifier);
                QApplication::sendEvent(shown.view, &press);
                QApplication::sendEvent(shown.view, &release);
            });
            longestClick = std::max(longestClick, s.longestTurn);
        }
        figures.add("click " + name + " longest turn", longestClick);
        state.counters["click_longest_turn_ms"] = longestClick;
    }
}

void PasteUnclosedLinks(benchmark::State& state) {
    const QString text = unclosedLinks(state.range(0) * 1024);
    for (auto _ : state) {
        state.PauseTiming();
        Shown shown;
        shown.view->setFocus();
        QMimeData data;
        data.setText(text);
        state.ResumeTiming();
        const Settling s = settle(shown, [&] { shown.view->pasteFrom(data); });
        record(state, "paste links " + kb(state), s);
        // One repaint of the window in the middle of the paragraph, as a scroll there asks.
        QScrollBar* bar = shown.area.verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        QElapsedTimer frame;
        frame.start();
        shown.area.viewport()->repaint();
        figures.add("paste links " + kb(state) + " frame", double(frame.nsecsElapsed()) / 1e6);
    }
}

// A letter typed in the middle of the long word and taken back, each followed by a repaint.
void TypeInLongWord(benchmark::State& state) {
    const QString text = longWordNote(state.range(0) * 1024);
    Shown shown;
    const qsizetype at = text.size() / 2;
    shown.view->setMarkdown(text, Range{at, 0});
    while (shown.view->textLayout().hasPending()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    shown.view->setFocus();
    shown.view->scrollRangeToVisible({at, 0});
    QCoreApplication::processEvents();
    std::vector<double> keys;
    bool insert = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, insert ? Qt::Key_X : Qt::Key_Backspace, Qt::NoModifier,
                        insert ? QStringLiteral("x") : QString());
        QApplication::sendEvent(shown.view, &press);
        shown.area.viewport()->repaint();
        keys.push_back(double(timer.nsecsElapsed()) / 1e6);
        insert = !insert;
    }
    if (shown.view->displayText().size() != text.size() + (insert ? 0 : 1)) state.SkipWithError("keys lost");
    const auto p = bench::percentiles(keys);
    state.counters["p50_ms"] = p.p50;
    state.counters["p99_ms"] = p.p99;
    figures.add("key in word " + kb(state) + " p50", p.p50);
    figures.add("key in word " + kb(state) + " p99", p.p99);
}

// A paragraph of ordinary words of `units` letters, as a person typing fast without a line break leaves it.
QString longParagraphNote(qsizetype units) {
    QString paragraph;
    paragraph.reserve(units);
    for (int i = 0; paragraph.size() < units; ++i)
        paragraph +=
            QStringLiteral("we went over the plan for item %1 and agreed on the next steps, ").arg(i);
    paragraph.truncate(units);
    return QStringLiteral("# Notes\n\nBefore the paragraph.\n\n") + paragraph + QStringLiteral("\n");
}

// Words typed at the end of one long paragraph, a key to its frame each (the event loop turned, the
// viewport painted), after a typist's fast pace of 8 ms of turns between keys. The paragraph's length is
// the argument in KB; the row at 1 KB is the peer the growth is read against.
void TypeAtTheEndOfAParagraph(benchmark::State& state) {
    const QString text = longParagraphNote(state.range(0) * 1024);
    Shown shown;
    const qsizetype at = text.size() - 1;
    shown.view->setMarkdown(text, Range{at, 0});
    while (shown.view->textLayout().hasPending() || shown.view->coordinator().hasDeferredStyling())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    shown.view->setFocus();
    shown.view->scrollRangeToVisible({at, 0});
    QCoreApplication::processEvents();
    const QString typed = QStringLiteral("and then some more words ");
    std::vector<double> keys;
    qsizetype count = 0;
    for (auto _ : state) {
        const QString letter = typed.mid(count % typed.size(), 1);
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, letter);
        QApplication::sendEvent(shown.view, &press);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        shown.area.viewport()->repaint();
        keys.push_back(double(timer.nsecsElapsed()) / 1e6);
        ++count;
        state.PauseTiming();
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < 8) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        state.ResumeTiming();
    }
    if (shown.view->displayText().size() != text.size() + count) state.SkipWithError("keys lost");
    const auto p = bench::percentiles(keys);
    state.counters["p50_ms"] = p.p50;
    state.counters["p99_ms"] = p.p99;
    figures.add("key in paragraph " + kb(state) + " p50", p.p50);
    figures.add("key in paragraph " + kb(state) + " p99", p.p99);
}

// The peer: the same text in plain QTextLayouts of the view's column width, one per line.
void PlainLayout(benchmark::State& state, const QString& text, const std::string& name) {
    Shown shown;
    const double width = shown.view->textColumnWidth().value_or(600);
    const QFont font = shown.view->font();
    const QStringList lines = text.split(u'\n');
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        double height = 0;
        for (const QString& paragraph : lines) {
            QTextLayout layout(paragraph, font);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                line.setPosition({0, height});
                height += line.height();
            }
            layout.endLayout();
        }
        benchmark::DoNotOptimize(height);
        figures.add(name, double(timer.nsecsElapsed()) / 1e6);
    }
}

void PlainLayoutOfWord(benchmark::State& state) {
    PlainLayout(state, longWordNote(state.range(0) * 1024), "plain word " + kb(state));
}

void PlainLayoutOfNestedList(benchmark::State& state) {
    PlainLayout(state, nestedTabsNote(int(state.range(0))),
                "plain nested " + std::to_string(state.range(0)) + " levels");
}

void PlainLayoutOfLinks(benchmark::State& state) {
    PlainLayout(state, unclosedLinks(state.range(0) * 1024), "plain links " + kb(state));
}

constexpr int kSizes[] = {64, 256, 1024};

void sizes(benchmark::internal::Benchmark* b) {
    for (int size : kSizes) b->Arg(size);
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
}

BENCHMARK(OpenLongWord)->Apply(sizes);
BENCHMARK(PlainLayoutOfWord)->Apply(sizes);
BENCHMARK(PasteUnclosedLinks)
    ->Arg(2048)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(PlainLayoutOfLinks)
    ->Arg(2048)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(OpenNestedList)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(PlainLayoutOfNestedList)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(TypeInLongWord)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(200);
constexpr int kParagraphSizes[] = {1, 4, 15, 64, 256, 1024};
BENCHMARK(TypeAtTheEndOfAParagraph)
    ->Arg(kParagraphSizes[0])
    ->Arg(kParagraphSizes[1])
    ->Arg(kParagraphSizes[2])
    ->Arg(kParagraphSizes[3])
    ->Arg(kParagraphSizes[4])
    ->Arg(kParagraphSizes[5])
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

void closingLine(const bench::CpuTimes&) {
    for (int size : kSizes) {
        const std::string k = std::to_string(size) + "KB";
        const auto settled = figures.median("open word " + k + " settled");
        const auto peer = figures.median("plain word " + k);
        if (!settled || !peer) continue;
        std::printf(
            "a note with a %s word: first frame %.1f ms, all laid out %.1f ms, plain QTextLayout %.1f ms "
            "(%.2fx); main thread blocked at most %.1f ms\n",
            k.c_str(), figures.median("open word " + k + " first frame").value_or(0), *settled, *peer,
            *settled / *peer, figures.median("open word " + k + " longest turn").value_or(0));
    }
    if (const auto settled = figures.median("paste links 2048KB settled")) {
        const double peer = figures.median("plain links 2048KB").value_or(0);
        std::printf(
            "a paste of 2 MB of unclosed links: first frame %.1f ms, all laid out %.1f ms, plain QTextLayout "
            "%.1f ms (%.2fx); main thread blocked at most %.1f ms; a frame in its middle %.1f ms\n",
            figures.median("paste links 2048KB first frame").value_or(0), *settled, peer,
            peer > 0 ? *settled / peer : 0, figures.median("paste links 2048KB longest turn").value_or(0),
            figures.median("paste links 2048KB frame").value_or(0));
    }
    if (const auto settled = figures.median("open nested 1000 levels settled")) {
        const double peer = figures.median("plain nested 1000 levels").value_or(0);
        std::printf(
            "a list nested 1000 levels by tabs: all laid out %.1f ms, plain QTextLayout %.1f ms (%.2fx); "
            "main thread blocked at most %.1f ms opening it, %.1f ms after a click\n",
            *settled, peer, peer > 0 ? *settled / peer : 0,
            figures.median("open nested 1000 levels longest turn").value_or(0),
            figures.median("click nested 1000 levels longest turn").value_or(0));
    }
    const auto shortParagraph = figures.median("key in paragraph 1KB p50");
    for (int size : kParagraphSizes) {
        const std::string k = std::to_string(size) + "KB";
        const auto p50 = figures.median("key in paragraph " + k + " p50");
        if (!p50 || !shortParagraph) continue;
        std::printf(
            "a key at the end of a %s paragraph to its frame: p50 %.2f ms, p99 %.2f ms (%.2fx the 1 KB "
            "one)\n",
            k.c_str(), *p50, figures.median("key in paragraph " + k + " p99").value_or(0),
            *p50 / *shortParagraph);
    }
    if (const auto p50 = figures.median("key in word 1024KB p50"))
        std::printf("a key in a 1 MB word to its frame: p50 %.1f ms, p99 %.1f ms\n", *p50,
                    figures.median("key in word 1024KB p99").value_or(0));
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::runWithClosingLine(argc, argv, closingLine);
}
