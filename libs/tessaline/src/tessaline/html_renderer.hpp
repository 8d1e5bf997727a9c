// Markdown to an HTML fragment: one element (or run of elements) per block of the block tree, joined by line
// feeds, text escaped and bare addresses linked. Extensions and directives write their own HTML.
#pragma once

#include "tessaline/directive_registry.hpp"
#include "tessaline/extension_registry.hpp"

#include <QString>

#include <vector>

namespace tessaline {

struct MarkdownHTMLRenderer {
    static QString html(const QString& text, const std::vector<ExtensionPtr>& extensions,
                        const std::vector<DirectivePtr>& directives,
                        const DirectiveRegistrySettings& settings);
    // Escaped text with every detected address made a link.
    static QString autolinkHTML(QStringView text);
    // Whether a link or image destination uses a scheme that runs code or embeds data.
    static bool isUnsafeDestination(QStringView url);
    // Whether an image source is an absolute http or https address, the only pictures a copy references.
    static bool isWebSource(QStringView url);
};

}  // namespace tessaline
