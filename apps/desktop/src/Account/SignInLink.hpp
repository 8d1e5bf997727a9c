// The one reader of sign-in links: pelmoset://sign-in?code=CODE, where the code is opaque text from the
// server. The browser sign-in's callback also carries the `state` of the page it answers. The reader works
// on the link's own text because QUrl folds the scheme and the host to lower case, and a sign-in link is
// only one whose scheme and host are written exactly as above.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace SignInLink {

inline constexpr std::string_view kScheme = "pelmoset";
inline constexpr std::string_view kHost = "sign-in";

// The code of a sign-in link: the value of its first query item named exactly "code", percent-decoded (a
// "+" stays a "+"). None for any other address, and when that first item has no value or an empty one. A
// link whose items decode to bytes that are no UTF-8, or to a NUL (which the core's C interface would cut
// the code at), does not split into its parts: none.
std::optional<std::string> code(std::string_view link);

// The `state` of a sign-in link, read the same way from its first item named "state"; none when the link
// is not a sign-in link or carries no usable state.
std::optional<std::string> state(std::string_view link);

}  // namespace SignInLink
