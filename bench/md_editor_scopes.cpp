// What one event costs in a 1 MB note, each beside a full styling pass of that note in the same run: a
// typed character (restyle and relayout of its paragraphs), the window made 1 px narrower or wider with 20
// tables in the note (the tables and pictures alone restyle), and the undo of a one-word edit. Run with
// --benchmark_repetitions=5; the closing lines give the ratios of the medians.
#include "ratio_report.hpp"
#include "tessaline/view/markdown_text_view.hpp"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>

#include <cstdio>

namespace {

using namespace tessaline;

constexpr qsizetype kNoteBytes = 1024 * 1024;

// About 1 MB of ordinary notes; with `tables`, 20 tables spread through it.
QString note(bool tables) {
    QString out;
    const QString table = QStringLiteral(
        "| Owner | Task | Due | Status |\n|---|---|---|---|\n| Ana | Send the recap | Monday | open |\n"
        "| Bo | Book the room | Tuesday | done |\n\n");
    const qsizetype every = kNoteBytes / 20;
    qsizetype nextTable = every / 2;
    for (int i = 0; out.size() < kNoteBytes; ++i) {
        out += QStringLiteral(
                   "## Section %1\n\nThe team met on *Tuesday* to review **item %1**, the `config_%1` file "
                   "and [the plan](https://example.com/plan/%1).\n\n"
                   "- first point %1\n- [x] done %1\n- [ ] open %1\n\n> a quote for %1\n\n")
                   .arg(i);
        if (tables && out.size() >= nextTable) {
            out += table;
            nextTable += every;
        }
    }
    return out;
}

EditorConfiguration configuration() {
    EditorConfiguration c;
    c.markdown.extensions = {std::make_shared<StrikethroughExtension>(),
                             std::make_shared<HighlightExtension>()};
    return c;
}

struct Editor {
    MarkdownTextView view;
    explicit Editor(const QString& text) {
        view.setConfiguration(configuration());
        view.setBaseFont(QStringLiteral("DejaVu Sans"), 14);
        view.resize(700, 600);
        view.show();
        const qsizetype at = text.indexOf(QStringLiteral("Tuesday"), text.size() / 2) + 3;
        view.setMarkdown(text, Range{at, 0});
        view.setFocus();
        QCoreApplication::processEvents();
        // A 1 MB note comes in slices and is parsed on a worker; keys until then are held, so the events
        // are timed in the note once it is in, as a person meets it after the first moments.
        NativeTextViewCoordinator& c = view.coordinator();
        while (c.isLoadingSlices() || c.awaitsBackgroundParse() || c.hasDeferredStyling() ||
               view.holdsInput())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    qsizetype length() { return view.buffer().length(); }
    void key(Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(&view, &press);
    }
};

// The peer: the whole note styled once, with the editor's own parse.
void BM_FullStylingPass(benchmark::State& state) {
    Editor e(note(state.range(0) != 0));
    for (auto _ : state) e.view.coordinator().restyle({{0, e.view.buffer().length()}});
}
BENCHMARK(BM_FullStylingPass)->Arg(0)->Arg(1)->ArgName("tables")->Unit(benchmark::kMillisecond);

void BM_TypeOneCharacter(benchmark::State& state) {
    Editor e(note(false));
    const qsizetype before = e.length();
    bool insert = true;
    for (auto _ : state) {
        if (insert)
            e.key(Qt::Key_X, QStringLiteral("x"));
        else
            e.key(Qt::Key_Backspace, QString());
        insert = !insert;
        if (e.length() != before + (insert ? 0 : 1)) {
            state.SkipWithError("a key changed nothing");
            break;
        }
    }
}
BENCHMARK(BM_TypeOneCharacter)->Unit(benchmark::kMillisecond);

void BM_ResizeByOnePixel(benchmark::State& state) {
    Editor e(note(true));
    // Laid out whole first: the slices that lay out the rest of the note after opening are not the resize's.
    while (e.view.textLayout().hasPending()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    int width = 700;
    for (auto _ : state) {
        width = width == 700 ? 699 : 700;
        e.view.resize(width, 600);
        QCoreApplication::processEvents();  // the table refresh of the new width
    }
}
BENCHMARK(BM_ResizeByOnePixel)->Unit(benchmark::kMillisecond);

void BM_UndoOneWordEdit(benchmark::State& state) {
    Editor e(note(false));
    const qsizetype at = e.view.selection().location;
    const qsizetype before = e.length();
    for (auto _ : state) {
        state.PauseTiming();
        e.view.setSelection({at, 0});
        for (QChar c : QStringLiteral(" word")) e.key(Qt::Key_unknown, QString(c));
        const bool typed = e.length() == before + 5;
        state.ResumeTiming();
        e.key(Qt::Key_Z, QString(), Qt::ControlModifier);
        if (!typed || e.length() != before) {
            state.SkipWithError(typed ? "the undo changed nothing" : "the typed word is not in the note");
            break;
        }
    }
}
BENCHMARK(BM_UndoOneWordEdit)->Unit(benchmark::kMillisecond);

double median(const bench::CpuTimes& times, const std::string& name) {
    const double m = bench::cpuTime(times, name + "_median");
    return m > 0 ? m : bench::cpuTime(times, name);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::ClosingLineReporter reporter([](const bench::CpuTimes& times) {
        const double full = median(times, "BM_FullStylingPass/tables:0");
        const double fullTables = median(times, "BM_FullStylingPass/tables:1");
        auto report = [](const char* what, double event, double peer, double limit) {
            if (event > 0 && peer > 0)
                std::printf(
                    "%s: %.3f ms beside a full styling pass of %.1f ms, ratio 1/%.0f (at most 1/%.0f)\n",
                    what, event, peer, peer / event, limit);
        };
        report("typing one character in 1 MB", median(times, "BM_TypeOneCharacter"), full, 20);
        report("resizing by 1 px, 1 MB with 20 tables", median(times, "BM_ResizeByOnePixel"), fullTables, 10);
        report("undo of a one-word edit in 1 MB", median(times, "BM_UndoOneWordEdit"), full, 20);
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
