// The Markdown engine's core next to md4c and cmark-gfm: parsing and HTML of a 5 MB note, a keystroke's
// incremental update on a 100 KB and a 5 MB note next to its full parse, and pathological inputs at two
// sizes.
#include "tessaline/block_tree.hpp"
#include "tessaline/document_parse_state.hpp"
#include "tessaline/html_renderer.hpp"

#include "ratio_report.hpp"

#include <benchmark/benchmark.h>
#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>
#include <md4c-html.h>
#include <md4c.h>

#include <QString>

#include <malloc.h>

#include <cstdio>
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

// The three stages of the full parse apart, each on the blocks made once: where its time goes.
void ParseStageBlocks(benchmark::State& state) {
    const QString& text = bigNote();
    const ExtensionRegistry& reg = ExtensionRegistry::empty();
    for (auto _ : state) benchmark::DoNotOptimize(Block::parse(text, reg).size());
    state.SetBytesProcessed(state.iterations() * bigNoteUtf8().size());
}

void ParseStageTokens(benchmark::State& state) {
    const QString& text = bigNote();
    const ExtensionRegistry& reg = ExtensionRegistry::empty();
    const auto blocks = Block::parse(text, reg);
    for (auto _ : state) benchmark::DoNotOptimize(MarkdownToken::tokens(blocks, text, reg).size());
    state.SetBytesProcessed(state.iterations() * bigNoteUtf8().size());
}

void ParseStageTree(benchmark::State& state) {
    const QString& text = bigNote();
    const ExtensionRegistry& reg = ExtensionRegistry::empty();
    const auto blocks = Block::parse(text, reg);
    for (auto _ : state)
        benchmark::DoNotOptimize(BlockNode::parseDocument(text, blocks, std::nullopt, reg).size());
    state.SetBytesProcessed(state.iterations() * bigNoteUtf8().size());
}

// The parse the editor makes of a note it loads (on its worker) and keeps: the blocks and every block's
// inline tokens, by page. The styler's tree above is built per styled stretch, never for the whole note at
// once in the editor.
void ParseTessalineEditor(benchmark::State& state) {
    const QString& text = bigNote();
    const ExtensionRegistry& reg = ExtensionRegistry::empty();
    for (auto _ : state) {
        const auto parse = ParsedMarkdown::build(Block::parse(text, reg), text, reg);
        benchmark::DoNotOptimize(parse->tokenCount());
    }
    state.SetBytesProcessed(state.iterations() * bigNoteUtf8().size());
}

// md4c with the same extensions as cmark-gfm: tables, task lists, strikethrough, bare addresses.
constexpr unsigned kMd4cFlags = MD_FLAG_TABLES | MD_FLAG_TASKLISTS | MD_FLAG_STRIKETHROUGH |
                                MD_FLAG_PERMISSIVEURLAUTOLINKS | MD_FLAG_PERMISSIVEWWWAUTOLINKS |
                                MD_FLAG_PERMISSIVEEMAILAUTOLINKS;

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
    MD_PARSER parser{0,          kMd4cFlags, ignoreBlock, ignoreBlock, ignoreSpan,
                     ignoreSpan, ignoreText, nullptr,     nullptr};
    for (auto _ : state)
        benchmark::DoNotOptimize(md_parse(text.constData(), MD_SIZE(text.size()), &parser, nullptr));
    state.SetBytesProcessed(state.iterations() * text.size());
}

// cmark-gfm with the extensions that do the work ours does on the same note: tables, task lists,
// strikethrough and bare addresses.
cmark_parser* gfmParser() {
    cmark_gfm_core_extensions_ensure_registered();
    cmark_parser* parser = cmark_parser_new(CMARK_OPT_DEFAULT);
    for (const char* name : {"table", "tasklist", "strikethrough", "autolink"})
        if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parser, extension);
    return parser;
}

cmark_node* gfmParse(const QByteArray& text, cmark_parser* parser) {
    cmark_parser_feed(parser, text.constData(), std::size_t(text.size()));
    return cmark_parser_finish(parser);
}

void ParseCmarkGfm(benchmark::State& state) {
    const QByteArray& text = bigNoteUtf8();
    for (auto _ : state) {
        cmark_parser* parser = gfmParser();
        cmark_node* doc = gfmParse(text, parser);
        benchmark::DoNotOptimize(doc);
        cmark_node_free(doc);
        cmark_parser_free(parser);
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
        md_html(text.constData(), MD_SIZE(text.size()), collect, &out, kMd4cFlags, 0);
        benchmark::DoNotOptimize(out.size());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void HtmlCmarkGfm(benchmark::State& state) {
    const QByteArray& text = bigNoteUtf8();
    for (auto _ : state) {
        cmark_parser* parser = gfmParser();
        cmark_node* doc = gfmParse(text, parser);
        char* html = cmark_render_html(doc, CMARK_OPT_DEFAULT, cmark_parser_get_syntax_extensions(parser));
        benchmark::DoNotOptimize(html);
        std::free(html);
        cmark_node_free(doc);
        cmark_parser_free(parser);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

// One typed letter in the middle of a paragraph of a note of the argument's KB, then its deletion: the update
// answered with the shared parse (KeystrokeUpdate), and with the whole token list copied out of it for a
// caller that wants a flat list (KeystrokeUpdateFlat).
template <bool Flat>
void keystroke(benchmark::State& state) {
    QString text = note(state.range(0) * 1024);
    const ExtensionRegistry& reg = ExtensionRegistry::empty();
    DocumentParseState parse;
    parse.update(text, std::nullopt, reg);
    const qsizetype at = text.indexOf(QStringLiteral("to review"), text.size() / 2);
    bool inserted = false;
    const auto update = [&](TextEdit edit) {
        if constexpr (Flat)
            benchmark::DoNotOptimize(parse.update(text, edit, reg).size());
        else
            benchmark::DoNotOptimize(parse.apply(text, edit, reg)->tokenCount());
    };
    for (auto _ : state) {
        if (!inserted) {
            text.insert(at, u'x');
            update(TextEdit{{at, 1}, 1});
        } else {
            text.remove(at, 1);
            update(TextEdit{{at, 0}, -1});
        }
        inserted = !inserted;
    }
    if (!parse.lastUpdateWasIncremental()) state.SkipWithError("the update took the full parse");
}
void KeystrokeUpdate(benchmark::State& state) {
    keystroke<false>(state);
}
void KeystrokeUpdateFlat(benchmark::State& state) {
    keystroke<true>(state);
}

void KeystrokeFullParse(benchmark::State& state) {
    QString text = note(state.range(0) * 1024);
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
        case 3: {
            QString out;
            for (qsizetype k = 1; out.size() < size; ++k) out += QString(k, u'`') + u'a';
            return out;
        }
        default:
            return repeated(QStringLiteral("[a]("), size / 4);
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
    static const char* names[] = {"brackets", "star-a-underscore", "deep-emphasis", "distinct-backtick-runs",
                                  "unclosed-link-targets"};
    state.SetLabel(names[state.range(0)]);
}

BENCHMARK(ParseTessaline)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseTessalineEditor)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseStageBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseStageTokens)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseStageTree)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseMd4c)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseCmarkGfm)->Unit(benchmark::kMillisecond);
BENCHMARK(HtmlTessaline)->Unit(benchmark::kMillisecond);
BENCHMARK(HtmlMd4c)->Unit(benchmark::kMillisecond);
BENCHMARK(HtmlCmarkGfm)->Unit(benchmark::kMillisecond);
BENCHMARK(KeystrokeUpdate)->Arg(100)->Arg(5120)->Unit(benchmark::kMicrosecond);
BENCHMARK(KeystrokeUpdateFlat)->Arg(100)->Arg(5120)->Unit(benchmark::kMicrosecond);
BENCHMARK(KeystrokeFullParse)->Arg(100)->Arg(5120)->Unit(benchmark::kMicrosecond);
BENCHMARK(Pathological)->ArgsProduct({{0, 1, 2, 3, 4}, {10000, 100000}})->Unit(benchmark::kMillisecond);

// The medians of the repetitions (the single run without them), side by side.
void closingLine(const bench::CpuTimes& times) {
    const auto median = [&](const std::string& name) {
        const double m = bench::cpuTime(times, name + "_median");
        return m > 0 ? m : bench::cpuTime(times, name);
    };
    const auto ratio = [&](const char* what, const std::string& ours, const std::string& peer) {
        const double a = median(ours), b = median(peer);
        if (a > 0 && b > 0) std::printf(a / b < 0.1 ? "%s: %.4fx\n" : "%s: %.2fx\n", what, a / b);
    };
    ratio("parse, ours / md4c", "ParseTessaline", "ParseMd4c");
    ratio("the editor's parse (blocks and tokens), ours / md4c", "ParseTessalineEditor", "ParseMd4c");
    ratio("blocks alone, ours / md4c", "ParseStageBlocks", "ParseMd4c");
    ratio("tokens alone, ours / md4c", "ParseStageTokens", "ParseMd4c");
    ratio("the styler's tree alone, ours / md4c", "ParseStageTree", "ParseMd4c");
    ratio("parse, ours / cmark-gfm with extensions", "ParseTessaline", "ParseCmarkGfm");
    ratio("HTML, ours / md4c", "HtmlTessaline", "HtmlMd4c");
    ratio("HTML, ours / cmark-gfm with extensions", "HtmlTessaline", "HtmlCmarkGfm");
    ratio("keystroke at 100 KB, update / full parse", "KeystrokeUpdate/100", "KeystrokeFullParse/100");
    ratio("keystroke at 5 MB, update / full parse", "KeystrokeUpdate/5120", "KeystrokeFullParse/5120");
    const double at5 = median("KeystrokeUpdate/5120");
    if (at5 > 0) std::printf("keystroke at 5 MB: %.3f ms\n", at5 / 1e3);
    const double flat5 = median("KeystrokeUpdateFlat/5120");
    if (flat5 > 0) std::printf("keystroke at 5 MB with the flat token list: %.3f ms\n", flat5 / 1e3);
}

}  // namespace

int main(int argc, char** argv) {
    // As the application sets it: large freed blocks go back to the system, so a row's cost does not hang on
    // what the rows before it left in the allocator.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    return bench::runWithClosingLine(argc, argv, closingLine);
}
