#include "App/PlaceholderClient.hpp"

#include "App/Log.hpp"

#include <string>

namespace PlaceholderClient {

void logUse(std::string_view category, std::string_view operation) {
    Log::Logger(std::string(category)).error("{} is not available in this build", Log::pub(operation));
}

}  // namespace PlaceholderClient
