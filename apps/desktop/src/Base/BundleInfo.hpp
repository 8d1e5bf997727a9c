// What the build says about itself: its version and its service addresses, fixed at configure time from the
// CMake cache (PELMOSET_VERSION, PELMOSET_CORE_API_URL, PELMOSET_WEB_URL, PELMOSET_FEED_URL). An empty value
// is an absent key. Builds for users are refused at configure time unless both service addresses are https
// and no update feed is set; the loopback fallbacks exist in development builds only.
#pragma once

#include <optional>
#include <string>

struct BundleInfo {
    std::optional<std::string> shortVersion;  // "CFBundleShortVersionString"
    std::optional<std::string> coreAPIURL;    // "CoreAPIURL"
    std::optional<std::string> webURL;        // "WebURL"
    std::optional<std::string> feedURL;       // "SUFeedURL"

    // This build's values.
    static const BundleInfo& main();

    // The version for logs and the device record: the short version, else "0".
    std::string versionOrZero() const { return shortVersion.value_or("0"); }
    // The Core API's base URL; without one, a development build uses the local server over plain HTTP on port
    // 8080 and any other build has none (an empty text). A development build takes $PELMOSET_CORE_API_URL first.
    std::string coreAPIURLOrFallback() const;
    // The website's base URL; without one, a development build uses the local site on port 3000
    // ($PELMOSET_WEB_URL first).
    std::string webURLOrFallback() const;
};
