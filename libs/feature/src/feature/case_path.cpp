#include "feature/case_path.hpp"

namespace feature::detail {

std::string tidyTypeName(std::string_view raw) {
    std::string s(raw);
    for (std::string_view junk : {"(anonymous namespace)::", "{anonymous}::"}) {
        for (auto at = s.find(junk); at != std::string::npos; at = s.find(junk)) s.erase(at, junk.size());
    }
    return s;
}

}  // namespace feature::detail
