// The image passes: image links "![alt](target)" ask the host's image provider, image embeds "![[name]]" go
// through the shared embed cache. A token alone in its paragraph is drawn in place of its source, or below
// its source line while the caret touches it; anything else (inside a sentence, no picture, an empty target)
// stays source with muted markers.
#pragma once

#include "tessaline/render/attribute_runs.hpp"
#include "tessaline/render/styling_context.hpp"

namespace tessaline::MarkdownStyler {

std::vector<AttributeRun> imageLinkRuns(const StylingContext& context);
std::vector<AttributeRun> imageEmbedRuns(const StylingContext& context);

}  // namespace tessaline::MarkdownStyler
