#include "feature/case_path.hpp"

#include <map>
#include <mutex>

namespace feature::detail {

std::string tidyTypeName(std::string_view raw) {
    std::string s(raw);
    for (std::string_view junk : {"(anonymous namespace)::", "{anonymous}::"}) {
        for (auto at = s.find(junk); at != std::string::npos; at = s.find(junk)) s.erase(at, junk.size());
    }
    return s;
}

namespace {

struct Names {
    std::string type;
    std::string kase;
};

// By raw name; nodes never move, so the names handed out stay valid.
const Names& namesOf(std::string_view raw) {
    static std::mutex lock;
    static std::map<std::string, Names, std::less<>> names;
    std::lock_guard guard(lock);
    auto at = names.find(raw);
    if (at == names.end()) {
        std::string type = tidyTypeName(raw);
        std::string kase = type.substr(0, type.find('<'));
        auto last = kase.rfind("::");
        if (last != std::string::npos) kase = kase.substr(last + 2);
        at = names.emplace(std::string(raw), Names{std::move(type), std::move(kase)}).first;
    }
    return at->second;
}

}  // namespace

const std::string& typeNameOf(std::string_view raw) { return namesOf(raw).type; }

const std::string& caseNameOfType(std::string_view raw) { return namesOf(raw).kase; }

}  // namespace feature::detail
