// The rules of pasting: what counts as structured HTML, how pasted text is normalised, and which files on
// the clipboard are read as text (regular files of a text type, small enough to hold).
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace tessaline {

// Files larger than this are never read from the clipboard or a drop.
inline constexpr qint64 kMaxPastedFileBytes = 8 * 1024 * 1024;

// Typographic bullets become list items; three or more line breaks become two; trimmed at both ends.
QString normalizePastedText(const QString& text);
// A structural tag, or two paragraphs with inline formatting.
bool htmlHasStructure(const QString& html);
// How often "<name" opens a tag (up to `limit`).
int countTags(const QString& html, const QString& name, int limit);
// The text a browser shows for HTML, as a plain-text paste takes it: what a picture or another object stood
// for is gone, and the blanks around it are one.
QString plainTextOfHtml(const QString& html);
// The last line is a table row without a final line break.
bool endsWithTableRow(const QString& text);
// The first readable text file among the URLs: a regular local file with a text extension, below the size
// limit, read as UTF-8 (Latin-1 when it is not valid UTF-8).
std::optional<QString> textFileContents(const QList<QUrl>& urls);

}  // namespace tessaline
