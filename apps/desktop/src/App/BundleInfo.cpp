#include "BundleInfo.hpp"

#include "BundleInfoValues.hpp"

namespace {

std::optional<std::string> present(const char* value) {
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

}  // namespace

const BundleInfo& BundleInfo::main() {
    static const BundleInfo info{present(PELMOSET_BUNDLE_VERSION), present(PELMOSET_BUNDLE_CORE_API_URL),
                                 present(PELMOSET_BUNDLE_WEB_URL), present(PELMOSET_BUNDLE_FEED_URL)};
    return info;
}

std::string BundleInfo::coreAPIURLOrFallback() const {
    if (coreAPIURL) return *coreAPIURL;
#ifdef PELMOSET_DEV_MODE
    return "http://127.0.0.1:8080";
#else
    return {};
#endif
}

std::string BundleInfo::webURLOrFallback() const {
    if (webURL) return *webURL;
#ifdef PELMOSET_DEV_MODE
    return "http://127.0.0.1:3000";
#else
    return {};
#endif
}
