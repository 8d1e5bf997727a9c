// The formula passes: display formulas ("$$…$$" alone in their paragraph) drawn centred in place of their
// paragraph, inline formulas drawn in the line on their first content character; the source shows, with
// muted markers, while the caret touches a formula or when the renderer draws none.
#pragma once

#include "tessaline/render/attribute_runs.hpp"
#include "tessaline/render/styling_context.hpp"

namespace tessaline::MarkdownStyler {

std::vector<AttributeRun> blockLatexRuns(const StylingContext& context);
std::vector<AttributeRun> inlineLatexRuns(const StylingContext& context);

}  // namespace tessaline::MarkdownStyler
