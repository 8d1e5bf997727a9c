// HTML export of arbitrary Markdown under each syntax configuration: it finishes, every picture it references
// is on the web, no link runs script or embeds data, and every style attribute holds only plain declarations
// (names, numbers in any notation, units, colours).
#include "markdown_fuzz_input.hpp"

#include "tessaline/html_renderer.hpp"

namespace {

using namespace markdown_fuzz;

// The value of each `attribute="…"` in the output, in order.
std::vector<QStringView> attributeValues(const QString& html, QStringView attribute) {
    std::vector<QStringView> out;
    const QString opener = attribute.toString() + QStringLiteral("=\"");
    for (qsizetype at = html.indexOf(opener); at >= 0; at = html.indexOf(opener, at + 1)) {
        const qsizetype from = at + opener.size();
        const qsizetype end = html.indexOf(u'"', from);
        if (end < 0) fail();  // an attribute the output never closes
        out.push_back(QStringView(html).mid(from, end - from));
    }
    return out;
}

bool plainStyle(QStringView style) {
    for (QChar c : style)
        if (!(c.isLetterOrNumber() || QStringView(u" #:;.%-_+").contains(c))) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 64 * 1024) return 0;
    const Syntax& s = syntax(data[0] % 3);
    const QString text = textOf(data + 1, size - 1, data[0] & 0x80);
    const QString html = MarkdownHTMLRenderer::html(text, s.extensions, s.directives, {});
    // Only elements open; text and values come out escaped.
    for (QStringView src : attributeValues(html, u" src"))
        if (!MarkdownHTMLRenderer::isWebSource(src)) fail();
    for (QStringView href : attributeValues(html, u" href"))
        if (MarkdownHTMLRenderer::isUnsafeDestination(href)) fail();
    for (QStringView style : attributeValues(html, u" style"))
        if (!plainStyle(style)) fail();
    return 0;
}
