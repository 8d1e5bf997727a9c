// Text from data (titles, names, server texts) among other text: the directional controls a value carries
// (embeddings, overrides, isolates) stay inside it, so a title such as "\u202Etxt.exe" can reverse only
// itself, never the sentence around it. For display only: what is stored, searched, sorted or copied keeps
// the value as it came.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace BidiText {

// The value with each embedding, override and isolate it leaves open closed before the end of its
// paragraph, and each terminator that closes nothing of its own dropped (such a one would close what
// surrounds it). Nesting deeper than the bidirectional algorithm keeps is cut to a depth it keeps. Enough
// for a value drawn alone in its own label.
QString closed(const QString& value);
std::string closed(std::string_view utf8);

// The value closed and put between FIRST STRONG ISOLATE and POP DIRECTIONAL ISOLATE, paragraph by
// paragraph: its own direction (from its first strong letter) and its controls act inside it only, and the
// text around it keeps its order. Empty stays empty. For a value put into a line of other text.
QString isolated(const QString& value);
std::string isolated(std::string_view utf8);

// Whether the text holds what can take the text around it out of a left-to-right order: a directional
// control, a right-to-left letter or an Arabic-Indic digit.
bool canReorder(const QString& text);

// The value as it goes into `line` (the line's own text, without its values): isolated when it or the line
// can reorder, else as it stands, since every character of both then takes the line's left-to-right level
// with or without the isolate. Keeps invisible characters out of the ordinary texts, which also leave the
// application (notifications, window titles) for renderers that may not know the isolates.
QString inLine(const QString& value, const QString& line = {});
std::string inLine(std::string_view value, std::string_view line = {});

// The text without directional formatting characters: what an accessible name is read as (speech reads
// the logical order; the controls mean nothing there).
QString withoutControls(const QString& text);

}  // namespace BidiText
