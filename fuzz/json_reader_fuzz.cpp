// The strict JSON reader on arbitrary bytes: whole values, lists of texts and a described body. What it
// reads must write back to text that reads again to the same text.
#include "json/json.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace pj = protocol::json;

struct Inner {
    std::string name;
    std::optional<double> score;
    bool operator==(const Inner&) const = default;
};
struct Outer {
    std::int64_t id = 0;
    std::uint64_t size = 0;
    float ratio = 0;
    bool flag = false;
    std::optional<std::string> note;
    std::vector<Inner> items;
    bool operator==(const Outer&) const = default;
};

constexpr auto describe(pj::Tag<Inner>) {
    using namespace protocol::json;
    return body<Inner>("Inner", required("name", &Inner::name), defaulted("score", &Inner::score));
}
constexpr auto describe(pj::Tag<Outer>) {
    using namespace protocol::json;
    return body<Outer>("Outer", required("id", &Outer::id), required("size", &Outer::size),
                       defaulted("ratio", &Outer::ratio), required("flag", &Outer::flag),
                       optional("note", &Outer::note), defaulted("items", &Outer::items));
}

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto value = pj::read_body_from_str<pj::Value>(text); value.ok()) {
        const std::string written = pj::to_text(*value);
        auto again = pj::read_body_from_str<pj::Value>(written);
        check(again.ok());
        check(pj::to_text(*again) == written);
    }
    if (auto texts = pj::read_list_from_str<std::string>(text); texts.ok()) {
        auto again = pj::read_list_from_str<std::string>(pj::to_json(*texts));
        check(again.ok() && *again == *texts);
    }
    (void)pj::read_body_from_str<Outer>(text);
    (void)pj::read_body_from_str<std::vector<std::int64_t>>(text);
    return 0;
}
