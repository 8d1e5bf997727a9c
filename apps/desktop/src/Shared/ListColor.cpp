#include "Shared/ListColor.hpp"

namespace {

struct ColorEntry {
    ListColor color;
    const char* raw;
    std::uint32_t rgb;
};
constexpr ColorEntry kColors[] = {
    {ListColor::jacinto, "jacinto", 0x2F3E9E}, {ListColor::verde, "verde", 0x2E7D66},
    {ListColor::ouro, "ouro", 0xD9A400},       {ListColor::barro, "barro", 0xC2553A},
    {ListColor::grafite, "grafite", 0x5F6372},
};
constexpr const char* kUrgencies[] = {"low", "medium", "high"};

}  // namespace

namespace ListColors {

std::optional<ListColor> fromRaw(std::string_view raw) {
    for (const ColorEntry& entry : kColors) {
        if (raw == entry.raw) return entry.color;
    }
    return std::nullopt;
}

const char* raw(ListColor color) {
    return kColors[static_cast<int>(color)].raw;
}

std::uint32_t rgb(ListColor color) {
    return kColors[static_cast<int>(color)].rgb;
}

std::optional<ListColor> matching(std::uint32_t value) {
    for (const ColorEntry& entry : kColors) {
        if (entry.rgb == value) return entry.color;
    }
    return std::nullopt;
}

}  // namespace ListColors

namespace Urgencies {

std::optional<Urgency> fromRaw(std::string_view raw) {
    for (Urgency urgency : allCases) {
        if (raw == kUrgencies[static_cast<int>(urgency)]) return urgency;
    }
    return std::nullopt;
}

const char* raw(Urgency urgency) {
    return kUrgencies[static_cast<int>(urgency)];
}

}  // namespace Urgencies

std::string describe(ListColor color) {
    return ListColors::raw(color);
}

std::string describe(Urgency urgency) {
    return Urgencies::raw(urgency);
}
