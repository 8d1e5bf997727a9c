// The incremental re-parse against a fresh one: a document and a script of edits both come from the input;
// after every edit the state's blocks and tokens must equal a full parse of the edited text. The edit is
// reported as the editor reports it, or (for some inputs) not at all, so both paths of the update run.
#include "markdown_fuzz_input.hpp"

#include "tessaline/block_parser.hpp"
#include "tessaline/document_parse_state.hpp"
#include "tessaline/markdown_token.hpp"

#include <algorithm>
#include <iterator>

namespace {

using namespace markdown_fuzz;

// Pieces that Markdown cares about, so short scripts reach the block and inline rules.
const char16_t* const kFragments[] = {
    u"a",      u"word ",      u" ",
    u"\n",     u"\n\n",       u"*",
    u"**",     u"_",          u"`",
    u"```",    u"$",          u"$$",
    u"# ",     u"> ",         u"- ",
    u"1. ",    u"| a |",      u"|---|\n",
    u":::",    u"[x](u)",     u"~~",
    u"==",     u"[[n|i]]",    u"\r\n",
    u"- [ ] ", u"\\",         u"@color(red){x}",
    u"\r",     u"\t",         u"    ",
    u"\u2028", u"\U0001F600", u"![a](b)",
    u"<",      u"\n---\n",    u"$x$",
};

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool done() const { return at >= size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    unsigned word() { return byte() | (unsigned(byte()) << 8); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3 || size > 16 * 1024) return 0;
    Reader in{data, size};
    const std::uint8_t flags = in.byte();
    const Syntax& s = syntax(flags % 3);
    const bool reportEdits = !(flags & 0x40);
    // The document: as many bytes as the next two say, the rest is the script.
    const std::size_t docLength = std::min<std::size_t>(in.byte() * 64u + in.byte(), size - in.at);
    QString text = textOf(data + in.at, docLength, flags & 0x80);
    in.at += docLength;

    DocumentParseState state;
    state.update(text, std::nullopt, s.registry);
    for (int step = 0; !in.done() && step < 64; ++step) {
        const std::uint8_t op = in.byte();
        const qsizetype at = text.isEmpty() ? 0 : qsizetype(in.word()) % (text.size() + 1);
        TextEdit edit;
        if (op % 4 == 0 && !text.isEmpty()) {
            const qsizetype length =
                std::min<qsizetype>(1 + in.byte() % 16, text.size() - std::min(at, text.size()));
            text.remove(at, length);
            edit = {{at, 0}, -length};
        } else if (op % 4 == 1 && at < text.size()) {
            const qsizetype length = std::min<qsizetype>(1 + in.byte() % 4, text.size() - at);
            const QString piece = QString::fromUtf16(kFragments[in.byte() % std::size(kFragments)]);
            text.replace(at, length, piece);
            edit = {{at, piece.size()}, piece.size() - length};
        } else if (op % 4 == 2) {
            // A unit of the input itself: any character, surrogate halves included.
            const QChar unit(char16_t(in.word()));
            text.insert(at, unit);
            edit = {{at, 1}, 1};
        } else {
            const QString piece = QString::fromUtf16(kFragments[in.byte() % std::size(kFragments)]);
            text.insert(at, piece);
            edit = {{at, piece.size()}, piece.size()};
        }
        const auto tokens =
            state.update(text, reportEdits ? std::optional<TextEdit>(edit) : std::nullopt, s.registry);
        const auto blocks = Block::parse(text, s.registry);
        if (state.blocks() != blocks) fail();
        if (tokens != MarkdownToken::tokens(blocks, text, s.registry)) fail();
    }
    return 0;
}
