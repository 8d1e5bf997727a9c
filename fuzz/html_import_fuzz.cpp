// The HTML converter on arbitrary pasted HTML: it finishes, and what it writes, read back as Markdown, holds
// no link but web and mail links and no picture at all.
#include "markdown_fuzz_input.hpp"

#include "tessaline/block_tree.hpp"
#include "tessaline/html_to_markdown.hpp"

namespace {

using namespace markdown_fuzz;

bool allowedLink(QStringView url) {
    url = url.trimmed();
    if (url.startsWith(u'<')) url = url.mid(1);
    for (const char16_t* scheme : {u"http:", u"https:", u"mailto:"})
        if (url.startsWith(QStringView(scheme), Qt::CaseInsensitive)) return true;
    return false;
}

void checkNodes(const InlineNodes& nodes, const QString& text) {
    for (const InlineNode& n : nodes) {
        if (n.kind == InlineNode::Kind::Image || n.kind == InlineNode::Kind::ImageEmbed) fail();
        if (n.kind == InlineNode::Kind::Link &&
            !allowedLink(QStringView(text).mid(n.url.location, n.url.length)))
            fail();
        checkNodes(n.children, text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 64 * 1024) return 0;
    const QString html = textOf(data + 1, size - 1, data[0] & 0x80);
    const auto markdown = HTMLToMarkdownConverter::markdown(html);
    if (!markdown) return 0;
    if (markdown->isEmpty()) fail();
    for (const BlockNode& b :
         BlockNode::parseDocument(*markdown, std::nullopt, std::nullopt, ExtensionRegistry::empty())) {
        checkNodes(b.inlines, *markdown);
        for (const ListItem& item : b.items) checkNodes(item.inlines, *markdown);
    }
    return 0;
}
