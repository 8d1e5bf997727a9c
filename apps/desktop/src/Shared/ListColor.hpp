// The five colours of a reminder list and the three urgencies of a reminder: closed vocabularies whose raw
// texts cross the core interface unchanged.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class ListColor { jacinto, verde, ouro, barro, grafite };

namespace ListColors {
// In declaration order.
inline constexpr std::array<ListColor, 5> allCases{ListColor::jacinto, ListColor::verde, ListColor::ouro,
                                                   ListColor::barro, ListColor::grafite};
// The case whose raw text is exactly `raw` (case-sensitive, untrimmed).
std::optional<ListColor> fromRaw(std::string_view raw);
const char* raw(ListColor color);
// 0xRRGGBB, drawn at full opacity.
std::uint32_t rgb(ListColor color);
// The first colour whose rgb value is `rgb`.
std::optional<ListColor> matching(std::uint32_t rgb);
}  // namespace ListColors

// Ordered low < medium < high.
enum class Urgency { low, medium, high };

namespace Urgencies {
inline constexpr std::array<Urgency, 3> allCases{Urgency::low, Urgency::medium, Urgency::high};
std::optional<Urgency> fromRaw(std::string_view raw);
const char* raw(Urgency urgency);
}  // namespace Urgencies

std::string describe(ListColor color);
std::string describe(Urgency urgency);
