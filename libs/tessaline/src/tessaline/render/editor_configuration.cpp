#include "tessaline/render/editor_configuration.hpp"

#include "tessaline/render/attribute_runs.hpp"

namespace tessaline {

std::vector<AttributeRun> SyntaxHighlighter::highlight(const QString&, const std::optional<QString>&) const {
    return {};
}

}  // namespace tessaline
