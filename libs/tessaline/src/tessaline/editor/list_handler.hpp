// The editor's small line rules: what Return does at the end of a list item, a quote or an opening fence,
// what Tab does on a list line, the self-closing pairs, the arrow, typing at the edges of pictured blocks,
// Return inside a table and quote continuation of pasted lines; and the editor's own programmatic edit.
#pragma once

#include "tessaline/editor/text_buffer.hpp"
#include "tessaline/markdown_token.hpp"
#include "tessaline/render/editor_configuration.hpp"

#include <QRegularExpression>
#include <QString>

#include <optional>
#include <vector>

namespace tessaline::MarkdownListHandler {

const QRegularExpression& listItemRegex();
const QRegularExpression& blockquoteRegex();
const QRegularExpression& bareDashRegex();
const QRegularExpression& leadingWhitespaceRegex();

// Should-change rules. `handleInput` answers true when the buffer is to apply the replacement itself;
// the other two answer true when they made the change.
bool handleInput(const std::optional<QString>& replacement, Range range, TextBuffer& buffer,
                 const ListStyle& lists, bool insideCode);
// A closer typed directly before the same closer that its opener inserted moves the caret over it instead;
// true when it did. Any other closer is typed.
bool stepOverCloser(const std::optional<QString>& replacement, Range range, TextBuffer& buffer,
                    const ListStyle& lists);
bool redirectInputAtBlockEdges(const std::optional<QString>& replacement, Range range,
                               const std::vector<MarkdownToken>& blocks, TextBuffer& buffer);
bool insertTableLineBreak(const std::optional<QString>& replacement, Range range,
                          const std::vector<MarkdownToken>& tables, TextBuffer& buffer);

// The pasted text with every line break followed by the quote markers of the line pasted into.
QString continueBlockquote(const QString& pasted, qsizetype location, const QString& current);

// The editor's own edit through the change cycle, clamped to the text; the caret is left to the buffer.
void replaceText(TextBuffer& buffer, Range range, const QString& replacement);
bool insertPair(const QString& open, const QString& close, Range range, TextBuffer& buffer);
bool removeLinePrefix(TextBuffer& buffer, Range lineRange, qsizetype prefixLength);
// Tabs plus half the spaces, wherever they stand.
int indentLevel(QStringView text);
// The decimal digit string plus one ("9" gives "10"), whatever its length.
QString incrementedDigits(const QString& digits);

}  // namespace tessaline::MarkdownListHandler
