#include "tessaline/rich_copy.hpp"

#include "tessaline/html_renderer.hpp"

namespace tessaline {

QString wrapHTMLDocument(const QString& body) {
    return QLatin1String("<html><head><meta charset=\"utf-8\"></head><body>") + body +
           QLatin1String("</body></html>");
}

void writeRichCopy(const QString& text, const std::optional<QString>& rawMarkdown, QMimeData& to,
                   const std::vector<ExtensionPtr>& extensions, const std::vector<DirectivePtr>& directives,
                   const DirectiveRegistrySettings& settings) {
    to.clear();
    to.setData(QStringLiteral("text/plain"), text.toUtf8());
    to.setData(kRawMarkdownMimeType, rawMarkdown.value_or(text).toUtf8());
    const QString fragment = MarkdownHTMLRenderer::html(text, extensions, directives, settings);
    to.setData(QStringLiteral("text/html"), wrapHTMLDocument(fragment).toUtf8());
}

}  // namespace tessaline
