// The Markdown engine's core next to md4c and cmark-gfm: parsing and HTML of a 5 MB note, a keystroke's
// incremental update on a 100 KB note next to its full parse, and pathological inputs at two sizes.
#include "tessaline/block_tree.hpp"
#include "tessaline/document_parse_state.hpp"
#include "tessaline/html_renderer.hpp"

#include <benchmark/benchmark.h>
#include <cmark-gfm.h>
#include <md4c-html.h>
#include <md4c.h>

#include <QString>

#include <cstdlib>

namespace {

using namespace tessaline;

// A note of about `bytes` bytes; every section differs so no per-block memo answers for another.
QString note(qsizetype bytes) {
    QString out;
    for (int i = 0; out.size() < bytes; ++i) {
        out +=
            QStringLiteral(
                "## Section %1\n\nThe team met on *Tuesday* to review **item %1**, the `config_%1` file and "
                "[the plan](https://example.com/plan/%1). Notes follow \\* with an escape.\n\n"
                "- first point %1\n- [x] done %1\n- [ ] open %1\n\n> a quote for %1\n\n"
                "```cpp\nint value = %1;\n```\n\n| a | b |\n|---|---|\n| %1 | two |\n\n")
                .arg(i);
    }
    return out;
}

const QString& bigNote() {
    static const QString text = note(5 * 1024 * 1024);
    return text;
}
const QByteArray& bigNoteUtf8() {
    static const QByteArray bytes = bigNote().toUtf8();
    return bytes;
}

void ParseTessaline(benchmark::State& state) {
    const QString& text = bigNote();
    const ExtensionRegistry& reg = ExtensionRegistry::empty();
    for (auto _ : state) {
        const auto blocks = Block::parse(text, reg);
        const auto tokens = MarkdownToken::tokens(blocks, text, reg);
        const auto tree = BlockNode::parseDocument(text, blocks, std::nullopt, reg);
        benchmark::DoNotOptimize(tokens.size() + tree.size());
    }
    state.SetBytesProcessed(state.iterations() * bigNoteUtf8().size());
}

int ignoreBlock(MD_BLOCKTYPE, void*, void*) {
    return 0;
}
int ignoreSpan(MD_SPANTYPE, void*, void*) {
    return 0;
}
int ignoreText(MD_TEXTTYPE, const MD_CHAR*, MD_SIZE, void*) {
    return 0;
}

void ParseMd4c(benchmark::State& state) {
    const QByteArray& text = bigNoteUtf8();
    MD_PARSER parser{0,           MD_FLAG_TABLES | MD_FLAG_TASKLISTS,
                     ignoreBlock, ignoreBlock,
                     ignoreSpan,  ignoreSpan,
                     ignoreText,  nullptr,
                     nullptr};
    for (auto _ : state)
        benchmark::DoNotOptimize(md_parse(text.constData(), MD_SIZE(text.size()), &parser, nullptr));
    state.SetBytesProcessed(state.iterations() * text.size());
}

void ParseCmarkGfm(benchmark::State& state) {
    const QByteArray& text = bigNoteUtf8();
    for (auto _ : state) {
        cmark_node* doc = cmark_parse_document(text.constData(), std::size_t(text.size()), CMARK_OPT_DEFAULT);
        benchmark::DoNotOptimize(doc);
        cmark_node_free(doc);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void HtmlTessaline(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(MarkdownHTMLRenderer::html(bigNote(), {}, {}, {}).size());
    state.SetBytesProcessed(state.iterations() * bigNoteUtf8().size());
}

void collect(const MD_CHAR* text, MD_SIZE size, void* out) {
    static_cast<std::string*>(out)->append(text, size);
}

void HtmlMd4c(benchmark::State& state) {
    const QByteArray& text = bigNoteUtf8();
    for (auto _ : state) {
        std::string out;
        md_html(text.constData(), MD_SIZE(text.size()), collect, &out, MD_FLAG_TABLES | MD_FLAG_TASKLISTS, 0);
        benchmark::DoNotOptimize(out.size());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void HtmlCmarkGfm(benchmark::State& state) {
    const QByteArray& text = bigNoteUtf8();
    for (auto _ : state) {
        char* html = cmark_markdown_to_html(text.constData(), std::size_t(text.size()), CMARK_OPT_DEFAULT);
        benchmark::DoNotOptimize(html);
        std::free(html);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

// One typed letter in the middle of a paragraph of a 100 KB note, then its deletion.
void KeystrokeUpdate(benchmark::State& state) {
    QString text = note(100 * 1024);
    const ExtensionRegistry& reg = ExtensionRegistry::empty();
    DocumentParseState parse;
    parse.update(text, std::nullopt, reg);
    const qsizetype at = text.indexOf(QStringLiteral("to review"), text.size() / 2);
    bool inserted = false;
    for (auto _ : state) {
        if (!inserted) {
            text.insert(at, u'x');
            benchmark::DoNotOptimize(parse.update(text, TextEdit{{at, 1}, 1}, reg).size());
        } else {
            text.remove(at, 1);
            benchmark::DoNotOptimize(parse.update(text, TextEdit{{at, 0}, -1}, reg).size());
        }
        inserted = !inserted;
    }
}

void KeystrokeFullParse(benchmark::State& state) {
    QString text = note(100 * 1024);
    const ExtensionRegistry& reg = ExtensionRegistry::empty();
    DocumentParseState parse;
    const qsizetype at = text.indexOf(QStringLiteral("to review"), text.size() / 2);
    bool inserted = false;
    for (auto _ : state) {
        if (!inserted)
            text.insert(at, u'x');
        else
            text.remove(at, 1);
        inserted = !inserted;
        parse.invalidate();
        benchmark::DoNotOptimize(parse.update(text, std::nullopt, reg).size());
    }
}

QString repeated(const QString& unit, qsizetype times) {
    QString out;
    for (qsizetype i = 0; i < times; ++i) out += unit;
    return out;
}

QString pathological(int kind, qsizetype size) {
    switch (kind) {
        case 0:
            return QString(size, u'[');
        case 1:
            return repeated(QStringLiteral("*a_"), size / 3);
        case 2: {
            const qsizetype depth = size / 6;
            return repeated(QStringLiteral("*a "), depth) + u'x' + repeated(QStringLiteral(" a*"), depth);
        }
        default: {
            QString out;
            for (qsizetype k = 1; out.size() < size; ++k) out += QString(k, u'`') + u'a';
            return out;
        }
    }
}

void Pathological(benchmark::State& state) {
    const QString text = pathological(int(state.range(0)), state.range(1));
    const ExtensionRegistry& reg = ExtensionRegistry::empty();
    // The inline parser directly: the per-block token memo would answer every repetition.
    for (auto _ : state) {
        benchmark::DoNotOptimize(Block::parse(text, reg).size());
        benchmark::DoNotOptimize(InlineParser::parse(text, reg).size());
    }
    static const char* names[] = {"brackets", "star-a-underscore", "deep-emphasis", "distinct-backtick-runs"};
    state.SetLabel(names[state.range(0)]);
}

BENCHMARK(ParseTessaline)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseMd4c)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseCmarkGfm)->Unit(benchmark::kMillisecond);
BENCHMARK(HtmlTessaline)->Unit(benchmark::kMillisecond);
BENCHMARK(HtmlMd4c)->Unit(benchmark::kMillisecond);
BENCHMARK(HtmlCmarkGfm)->Unit(benchmark::kMillisecond);
BENCHMARK(KeystrokeUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(KeystrokeFullParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(Pathological)->ArgsProduct({{0, 1, 2, 3}, {10000, 100000}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
