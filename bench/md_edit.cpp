// One keystroke through the editor's whole change cycle (should-change and its typing rules, incremental
// parse, restyle scope, styling pass, attribute store) at the middle and at the end of 10 KB, 100 KB and
// 1 MB notes, next to loading the same note whole (rebuildDocument). The ratio of the two is the point.
#include "tessaline/editor/native_text_view_coordinator.hpp"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace {

using namespace tessaline;

QString note(qsizetype bytes) {
    QString out;
    for (int i = 0; out.size() < bytes; ++i) {
        out += QStringLiteral(
                   "## Section %1\n\nThe team met on *Tuesday* to review **item %1**, the `config_%1` file "
                   "and [the plan](https://example.com/plan/%1). Notes follow \\* with an escape.\n\n"
                   "- first point %1\n- [x] done %1\n- [ ] open %1\n\n> a quote for %1\n\n"
                   "```cpp\nint value = %1;\n```\n\n1. one\n1. two\n\n")
                   .arg(i);
    }
    return out;
}

EditorConfiguration configuration() {
    EditorConfiguration c;
    c.markdown.extensions = {std::make_shared<StrikethroughExtension>(),
                             std::make_shared<HighlightExtension>()};
    return c;
}

// Where the keystroke lands: in the text of a paragraph at the middle, or at the very end.
qsizetype place(const QString& text, bool atEnd) {
    if (atEnd) return text.size();
    return text.indexOf(QStringLiteral("Tuesday"), text.size() / 2) + 3;
}

void BM_Keystroke(benchmark::State& state) {
    const QString text = note(state.range(0) * 1024);
    TextBuffer buffer;
    NativeTextViewCoordinator coordinator(buffer, nullptr, QStringLiteral("Sans"), 14);
    coordinator.apply(configuration());
    const qsizetype at = place(text, state.range(1) != 0);
    coordinator.rebuildDocument(text, false, Range{at, 0});
    buffer.setSelection({at, 0});
    bool insert = true;
    for (auto _ : state) {
        // Typing a letter, then deleting it: the note keeps its size.
        if (insert)
            buffer.replace({at, 0}, QStringLiteral("x"), EditOrigin::Typing);
        else
            buffer.replace({at, 1}, QString(), EditOrigin::Typing);
        insert = !insert;
        benchmark::DoNotOptimize(buffer.attributes().internedCount());
    }
    state.SetLabel(state.range(1) ? "end" : "middle");
}
BENCHMARK(BM_Keystroke)
    ->ArgsProduct({{10, 100, 1024}, {0, 1}})
    ->ArgNames({"KB", "end"})
    ->Unit(benchmark::kMicrosecond);

void BM_RebuildDocument(benchmark::State& state) {
    const QString text = note(state.range(0) * 1024);
    TextBuffer buffer;
    NativeTextViewCoordinator coordinator(buffer, nullptr, QStringLiteral("Sans"), 14);
    coordinator.apply(configuration());
    for (auto _ : state) {
        coordinator.rebuildDocument(text, false, Range{0, 0});
        benchmark::DoNotOptimize(buffer.attributes().internedCount());
    }
}
BENCHMARK(BM_RebuildDocument)->Arg(10)->Arg(100)->Arg(1024)->ArgName("KB")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
