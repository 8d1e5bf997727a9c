// The meeting page's render echo: every render hands the notes editor its props again, and with the text
// unchanged the apply must cost about what comparing the two texts costs. Measured over a 100 KB note,
// next to the bare comparison.
#include "Editor/MarkdownEditor.hpp"

#include "ratio_report.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>

#include <QApplication>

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

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::runWithMedians(argc, argv, [](const bench::Medians& m) {
        const double apply = m.cpu("BM_ApplyUnchangedProps"), compare = m.cpu("BM_CompareTexts");
        std::printf(
            "unchanged props applied %.2f us, the texts compared alone %.2f us, ratio %.2f (medians)\n",
            apply, compare, compare > 0 ? apply / compare : 0.0);
    });
}
