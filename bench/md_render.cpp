// The live preview's costs on a 100 KB note: a keystroke's scoped restyle and relayout next to a full
// styling pass, and our layout of the styled note next to plain QTextLayout of its paragraphs.
#include "section_note.hpp"
#include "tessaline/document_parse_state.hpp"
#include "tessaline/render/markdown_layout.hpp"
#include "tessaline/render/markdown_styler.hpp"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTextLayout>

namespace {

using namespace tessaline;

constexpr double kWidth = 600;

MarkdownStyler::StyleRequest request(const QString& text, const MarkdownEditorConfiguration& config,
                                     std::vector<Range> scopes, qsizetype caret) {
    MarkdownStyler::StyleRequest r;
    r.text = &text;
    r.configuration = &config;
    r.fontSize = 14;
    r.caret = caret;
    r.scopes = std::move(scopes);
    return r;
}

void BM_FullStylingPass(benchmark::State& state) {
    const QString text = sectionNote(100 * 1024);
    const MarkdownEditorConfiguration config;
    AttributeStore store(text.size());
    for (auto _ : state) {
        MarkdownStyler::applyStyles(request(text, config, {{0, text.size()}}, 5), store);
        benchmark::DoNotOptimize(store.internedCount());
    }
}
BENCHMARK(BM_FullStylingPass)->Unit(benchmark::kMillisecond);

// One typed character in the middle of the note: incremental parse, store splice, scoped restyle of its
// paragraph, relayout of the paragraphs it meets.
void BM_KeystrokeScopedRestyleAndRelayout(benchmark::State& state) {
    QString text = sectionNote(100 * 1024);
    const MarkdownEditorConfiguration config;
    AttributeStore store(text.size());
    MarkdownStyler::applyStyles(request(text, config, {{0, text.size()}}, 5), store);
    MarkdownLayout layout(&text, &store);
    layout.setWidth(kWidth);
    layout.relayout();
    DocumentParseState parse;
    const ExtensionRegistry registry;
    parse.update(text, std::nullopt, registry);
    const qsizetype at = text.indexOf(QStringLiteral("Tuesday"), text.size() / 2) + 3;
    bool insert = true;
    for (auto _ : state) {
        if (insert) {
            text.insert(at, u'x');
            store.replace(at, 0, 1);
            layout.textEdited(at, 0, 1);
        } else {
            text.remove(at, 1);
            store.replace(at, 1, 0);
            layout.textEdited(at, 1, 0);
        }
        const auto tokens = parse.update(text, TextEdit{{at, insert ? 1 : 0}, insert ? 1 : -1}, registry);
        const auto blocks = parse.blocks();
        const auto& p = layout.paragraphs()[layout.paragraphAt(at)];
        auto r = request(text, config, {p.withTerminator()}, at + 1);
        r.tokens = &tokens;
        r.blocks = &blocks;
        MarkdownStyler::applyStyles(r, store);
        layout.restyled(p.withTerminator());
        benchmark::DoNotOptimize(layout.height());
        insert = !insert;
    }
}
BENCHMARK(BM_KeystrokeScopedRestyleAndRelayout)->Unit(benchmark::kMicrosecond);

void BM_OurLayout(benchmark::State& state) {
    const QString text = sectionNote(100 * 1024);
    const MarkdownEditorConfiguration config;
    AttributeStore store(text.size());
    MarkdownStyler::applyStyles(request(text, config, {{0, text.size()}}, -1), store);
    MarkdownLayout layout(&text, &store);
    layout.setWidth(kWidth);
    for (auto _ : state) {
        layout.relayout();
        benchmark::DoNotOptimize(layout.height());
    }
}
BENCHMARK(BM_OurLayout)->Unit(benchmark::kMillisecond);

void BM_PlainQTextLayoutOfTheParagraphs(benchmark::State& state) {
    const QString text = sectionNote(100 * 1024);
    const QStringList paragraphs = text.split(u'\n');
    for (auto _ : state) {
        double height = 0;
        for (const QString& paragraph : paragraphs) {
            QTextLayout layout(paragraph);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(kWidth);
                line.setPosition({0, height});
                height += line.height();
            }
            layout.endLayout();
        }
        benchmark::DoNotOptimize(height);
    }
}
BENCHMARK(BM_PlainQTextLayoutOfTheParagraphs)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
