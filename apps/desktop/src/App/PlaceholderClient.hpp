// The live operations of clients whose real service this build does not have yet: each use is logged as an
// error in the client's category, and the operation then answers its placeholder.
#pragma once

#include <string_view>

namespace PlaceholderClient {

// Logs "<operation> is not available in this build" at error level in `category`.
void logUse(std::string_view category, std::string_view operation);

}  // namespace PlaceholderClient
