// One keystroke through the editor's whole change cycle (should-change and its typing rules, incremental
// parse, restyle scope, styling pass, attribute store, the queued text-binding write) at the middle and at
// the end of 10 KB, 100 KB, 1 MB, 5 MB and 10 MB notes, next to a cold full parse of the same note and to
// loading it whole (rebuildDocument). The keystroke's share of the cold parse is the point; its growth with
// the note is set beside the bare move of the text after the caret, which a flat text pays at every key.
#include "tessaline/block_parser.hpp"
#include "tessaline/document_parse_state.hpp"
#include "tessaline/editor/native_text_view_coordinator.hpp"

#include "ratio_report.hpp"
#include "section_note.hpp"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using namespace tessaline;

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

// Typing a letter, then deleting it, at `at`: the note keeps its size. The event loop's turn runs the
// text-binding write the change queued, as it does between two keys.
void typeAndDelete(benchmark::State& state, const QString& text, qsizetype at) {
    TextBuffer buffer;
    NativeTextViewCoordinator coordinator(buffer, nullptr, QStringLiteral("Sans"), 14);
    coordinator.apply(configuration());
    coordinator.rebuildDocument(text, false, Range{at, 0});
    // A long note loads in slices and is parsed on a worker, not editable until the last slice is in: the
    // keys go to the whole note, parsed and styled, as a person's do once it has settled.
    coordinator.finishLoading();
    while (coordinator.awaitsBackgroundParse() && !coordinator.takeFinishedBackgroundParse())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    while (coordinator.styleDeferredFor(100)) {
    }
    buffer.setSelection({at, 0});
    QCoreApplication::processEvents();
    if (buffer.text() != text) state.SkipWithError("the note is not loaded whole");
    bool insert = true;
    for (auto _ : state) {
        if (insert)
            buffer.replace({at, 0}, QStringLiteral("x"), EditOrigin::Typing);
        else
            buffer.replace({at, 1}, QString(), EditOrigin::Typing);
        insert = !insert;
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(buffer.attributes().internedCount());
    }
    if (!insert && buffer.text().size() != text.size() + 1) state.SkipWithError("the key changed nothing");
}

void BM_Keystroke(benchmark::State& state) {
    const QString text = sectionNote(state.range(0) * 1024);
    typeAndDelete(state, text, place(text, state.range(1) != 0));
    state.SetLabel(state.range(1) ? "end" : "middle");
}
BENCHMARK(BM_Keystroke)
    ->ArgsProduct({{10, 100, 1024, 5120, 10240}, {0, 1}})
    ->ArgNames({"KB", "end"})
    ->Unit(benchmark::kMicrosecond);

// The same keystroke at the middle of a note whose every section ends with a small table, as a long paste
// of rich text gives: each table's picture holds its place in the text, which every keystroke above it moves.
void BM_KeystrokeAboveTables(benchmark::State& state) {
    QString text;
    for (int i = 0; text.size() < state.range(0) * 1024; ++i)
        text += QStringLiteral(
                    "## Section %1\n\nThe team met on *Tuesday* to review **item %1**.\n\n"
                    "| a | b |\n|---|---|\n| %1 | two |\n\n")
                    .arg(i);
    typeAndDelete(state, text, place(text, false));
}
BENCHMARK(BM_KeystrokeAboveTables)
    ->Arg(1024)
    ->Arg(5120)
    ->Arg(10240)
    ->ArgName("KB")
    ->Unit(benchmark::kMicrosecond);

// The peer of the keystroke's growth: the same letter typed and deleted at the same place in a plain string
// of the note, which moves the text after it as the editor's flat text does.
void BM_TailMove(benchmark::State& state) {
    QString text = sectionNote(state.range(0) * 1024);
    text.reserve(text.size() + 16);
    const qsizetype at = place(text, false);
    bool insert = true;
    for (auto _ : state) {
        if (insert)
            text.insert(at, u'x');
        else
            text.remove(at, 1);
        insert = !insert;
        benchmark::DoNotOptimize(text.constData());
    }
}
BENCHMARK(BM_TailMove)->Arg(1024)->Arg(5120)->Arg(10240)->ArgName("KB")->Unit(benchmark::kMicrosecond);

// The peer: the note parsed whole from nothing, blocks and tokens, with the configuration's extensions.
void BM_ColdParse(benchmark::State& state) {
    QString text = sectionNote(state.range(0) * 1024);
    const EditorConfiguration c = configuration();
    const ExtensionRegistry registry(c.markdown.extensions, c.markdown.directives);
    DocumentParseState parse;
    const qsizetype at = place(text, false);
    bool inserted = false;
    for (auto _ : state) {
        // A changed letter each time, so that no memo of the whole text answers.
        if (!inserted)
            text.insert(at, u'x');
        else
            text.remove(at, 1);
        inserted = !inserted;
        parse.invalidate();
        benchmark::DoNotOptimize(parse.apply(text, std::nullopt, registry)->tokenCount());
    }
}
BENCHMARK(BM_ColdParse)->Arg(100)->Arg(5120)->ArgName("KB")->Unit(benchmark::kMicrosecond);

void BM_RebuildDocument(benchmark::State& state) {
    const QString text = sectionNote(state.range(0) * 1024);
    TextBuffer buffer;
    NativeTextViewCoordinator coordinator(buffer, nullptr, QStringLiteral("Sans"), 14);
    coordinator.apply(configuration());
    for (auto _ : state) {
        coordinator.rebuildDocument(text, false, Range{0, 0});
        benchmark::DoNotOptimize(buffer.attributes().internedCount());
    }
}
BENCHMARK(BM_RebuildDocument)->Arg(10)->Arg(100)->Arg(1024)->ArgName("KB")->Unit(benchmark::kMillisecond);

void closingLine(const bench::Medians& m) {
    const auto ratio = [&](const char* what, const std::string& ours, const std::string& peer) {
        const double a = m.cpu(ours), b = m.cpu(peer);
        if (a > 0 && b > 0) std::printf("%s: %.4fx (1/%.0f)\n", what, a / b, b / a);
    };
    ratio("keystroke at 100 KB (middle), editor / cold full parse", "BM_Keystroke/KB:100/end:0",
          "BM_ColdParse/KB:100");
    ratio("keystroke at 100 KB (end), editor / cold full parse", "BM_Keystroke/KB:100/end:1",
          "BM_ColdParse/KB:100");
    ratio("keystroke at 5 MB (middle), editor / cold full parse", "BM_Keystroke/KB:5120/end:0",
          "BM_ColdParse/KB:5120");
    // Growth with the note: each size's keystroke in microseconds per megabyte, beside the bare move of the
    // text after the caret at that size.
    for (const char* kb : {"1024", "5120", "10240"}) {
        const double mb = std::stod(kb) / 1024;
        const double move = m.cpu(std::string("BM_TailMove/KB:") + kb);
        for (const auto& [where, name] :
             {std::pair{"middle", std::string("BM_Keystroke/KB:") + kb + "/end:0"},
              std::pair{"above tables", std::string("BM_KeystrokeAboveTables/KB:") + kb}}) {
            const double key = m.cpu(name);
            if (key > 0 && move > 0)
                std::printf(
                    "keystroke at %g MB (%s): %.1f us/MB; the bare move of the text after it: %.1f us\n", mb,
                    where, key / mb, move);
        }
    }
    for (const char* where : {"0", "1"}) {
        const double at5 = m.cpu(std::string("BM_Keystroke/KB:5120/end:") + where);
        if (at5 > 0)
            std::printf("keystroke at 5 MB (%s) in the editor: %.3f ms\n", where[0] == '0' ? "middle" : "end",
                        at5 / 1e3);
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return bench::runWithClosingLine(argc, argv, closingLine);
}
