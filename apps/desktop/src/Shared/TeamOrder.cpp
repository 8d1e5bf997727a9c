#include "Shared/TeamOrder.hpp"

#include "Shared/RootOrdering.hpp"

namespace TeamOrder {

bool before(const Team& a, const Team& b, const feature::Locale& locale) {
    if (a.isPersonal != b.isPersonal) return a.isPersonal;
    const int order = localizedStandardCompare(a.name, b.name, locale);
    if (order != 0) return order < 0;
    return identifierBefore(a.id, b.id);
}

void sortForDisplay(std::vector<Team>& teams, const feature::Locale& locale) {
    ::sortForDisplay(teams, locale);
}

}  // namespace TeamOrder
