// Rich copy of an editor selection: plain text, the engine's raw Markdown and the rendered HTML document,
// in that order, into one QMimeData.
#pragma once

#include "tessaline/directive_registry.hpp"
#include "tessaline/extension_registry.hpp"

#include <QMimeData>
#include <QString>

#include <optional>
#include <vector>

namespace tessaline {

inline const QString kRawMarkdownMimeType = QStringLiteral("dev.tessaline.raw-markdown");

// The HTML document around a rendered fragment.
QString wrapHTMLDocument(const QString& body);

void writeRichCopy(const QString& text, const std::optional<QString>& rawMarkdown, QMimeData& to,
                   const std::vector<ExtensionPtr>& extensions, const std::vector<DirectivePtr>& directives,
                   const DirectiveRegistrySettings& settings);

}  // namespace tessaline
