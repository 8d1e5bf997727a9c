// Pasting rich HTML of 100 KB and 5 MB into the editor (conversion off the main thread, one insertion, the
// styled text on screen) next to the HTML converter alone on the same bytes. Besides the time, each paste
// reports when the whole text was laid out (the view lays out what is off screen in slices after the first
// frame) and the longest stretch the main thread's event loop did not turn until then. The closing line
// prints the medians of the repetitions and their ratio.
#include "ratio_report.hpp"
#include "repeated.hpp"

#include "tessaline/html_to_markdown.hpp"
#include "tessaline/view/markdown_text_view.hpp"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMimeData>
#include <QScrollArea>

#include <cstdio>

namespace {

using namespace tessaline;

bench::Repeated figures;

// Rich text as a browser or word processor puts it on the clipboard: headings, styled runs, links with
// attributes, lists and tables, every section different.
QString richHTML(qsizetype units) {
    QString out = QStringLiteral("<html><body>");
    for (int i = 0; out.size() < units; ++i)
        out +=
            QStringLiteral(
                "<div class=\"section\"><h2 id=\"s%1\">Section %1</h2><p style=\"margin:0 0 8px\">The team "
                "met on <b>Tuesday</b> to review <i>item %1</i>, the <code>config_%1</code> file and "
                "<a href=\"https://example.com/plan/%1\" title=\"plan &gt; %1\">the plan</a>&nbsp;&amp; "
                "<span style=\"color:#333\">more</span>.</p><ul><li>first point %1</li><li><input "
                "type=\"checkbox\" checked> done %1</li></ul><table><tr><th>a</th><th>b</th></tr><tr><td>%1"
                "</td><td>two</td></tr></table></div>\n")
                .arg(i);
    return out + QStringLiteral("</body></html>");
}

const QString& htmlOfSize(int kilobytes) {
    static const QString small = richHTML(100 * 1024);
    static const QString large = richHTML(5 * 1024 * 1024);
    return kilobytes <= 100 ? small : large;
}

std::string sizeName(int kilobytes) {
    return kilobytes <= 100 ? "100KB" : "5MB";
}

void Converter(benchmark::State& state) {
    const QString& html = htmlOfSize(int(state.range(0)));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(HTMLToMarkdownConverter::markdown(html));
        figures.add("converter " + sizeName(int(state.range(0))), double(timer.nsecsElapsed()) / 1e6);
    }
}

// From the paste command to the pasted text styled and painted, in an empty note on screen.
void PasteIntoView(benchmark::State& state) {
    const QString& html = htmlOfSize(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        QScrollArea area;
        area.resize(800, 700);
        area.setWidgetResizable(true);
        auto* view = new MarkdownTextView;
        view->setFitsContent(true);
        area.setWidget(view);
        area.show();
        view->setMarkdown(QString(), Range{0, 0});
        QCoreApplication::processEvents();
        QMimeData data;
        data.setHtml(html);
        state.ResumeTiming();

        QElapsedTimer timer, turn;
        timer.start();
        turn.start();
        qint64 longestTurn = 0;
        view->pasteFrom(data);
        while (view->markdown().isEmpty() && timer.elapsed() < 600000) {
            longestTurn = std::max(longestTurn, turn.nsecsElapsed());
            turn.restart();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        longestTurn = std::max(longestTurn, turn.nsecsElapsed());
        turn.restart();
        area.viewport()->repaint();
        QCoreApplication::processEvents();
        const double total = double(timer.nsecsElapsed()) / 1e6;
        while (view->textLayout().hasPending() && timer.elapsed() < 600000) {
            longestTurn = std::max(longestTurn, turn.nsecsElapsed());
            turn.restart();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        const double settled = double(timer.nsecsElapsed()) / 1e6;
        const double blocked = double(std::max(longestTurn, turn.nsecsElapsed())) / 1e6;
        figures.add("paste " + sizeName(int(state.range(0))), total);
        figures.add("settled " + sizeName(int(state.range(0))), settled);
        figures.add("blocked " + sizeName(int(state.range(0))), blocked);
        state.counters["longest_main_thread_stall_ms"] = blocked;
        state.counters["laid_out_whole_ms"] = settled;
    }
}

BENCHMARK(Converter)
    ->Arg(100)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5);
BENCHMARK(PasteIntoView)
    ->Arg(100)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

void closingLine(const bench::CpuTimes&) {
    for (const char* size : {"100KB", "5MB"}) {
        const auto paste = figures.median(std::string("paste ") + size);
        const auto converter = figures.median(std::string("converter ") + size);
        const auto blocked = figures.median(std::string("blocked ") + size);
        const auto settled = figures.median(std::string("settled ") + size);
        if (!paste || !converter) continue;
        std::printf(
            "paste of %s rich HTML: %.1f ms, converter alone %.1f ms (%.2fx); all laid out after %.1f ms; "
            "main thread blocked at most %.1f ms\n",
            size, *paste, *converter, *paste / *converter, settled.value_or(0), blocked.value_or(0));
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::runWithClosingLine(argc, argv, closingLine);
}
