#include "Reminders/TeamOrder.hpp"

#include "Meetings/Identifiers.hpp"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace {

// One collator per locale on each thread.
const QCollator& collator(const feature::Locale& locale) {
    thread_local std::map<std::string, std::unique_ptr<QCollator>> cache;
    auto found = cache.find(locale.identifier);
    if (found != cache.end()) return *found->second;
    auto made = std::make_unique<QCollator>(QLocale(QString::fromStdString(locale.identifier)));
    made->setNumericMode(true);
    made->setCaseSensitivity(Qt::CaseInsensitive);
    return *cache.emplace(locale.identifier, std::move(made)).first->second;
}

}  // namespace

namespace TeamOrder {

bool before(const Team& a, const Team& b, const feature::Locale& locale) {
    if (a.isPersonal != b.isPersonal) return a.isPersonal;
    const int order =
        collator(locale).compare(QString::fromStdString(a.name), QString::fromStdString(b.name));
    if (order != 0) return order < 0;
    return Identifiers::upper(a.id) < Identifiers::upper(b.id);
}

void sortForDisplay(std::vector<Team>& teams, const feature::Locale& locale) {
    std::stable_sort(teams.begin(), teams.end(),
                     [&](const Team& a, const Team& b) { return before(a, b, locale); });
}

}  // namespace TeamOrder
