#include "tessaline/render/editor_configuration.hpp"

#include "tessaline/render/attribute_runs.hpp"

#include <typeinfo>

namespace tessaline {

std::vector<AttributeRun> SyntaxHighlighter::highlight(const QString&, const std::optional<QString>&) const {
    return {};
}

std::optional<LatexRenderResult> LatexRenderer::render(const QString&, LatexRenderMode, double,
                                                       const MarkdownEditorTheme&) const {
    return std::nullopt;
}

QString LatexRenderer::typeName() const {
    return QString::fromLatin1(typeid(*this).name());
}

}  // namespace tessaline
