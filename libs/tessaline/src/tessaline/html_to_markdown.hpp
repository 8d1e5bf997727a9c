// Pasted HTML to Markdown in the engine's dialect, through a tolerant tokenizer of its own and a small
// element tree; no HTML engine is involved.
#pragma once

#include <QString>

#include <optional>

namespace tessaline {

struct HTMLToMarkdownConverter {
    // Nothing when the input holds no tag or renders to nothing.
    static std::optional<QString> markdown(const QString& html);
};

// Pasted HTML nests at most this deep; deeper elements add their text to the deepest kept one.
inline constexpr int kMaxPastedHTMLDepth = 256;

}  // namespace tessaline
