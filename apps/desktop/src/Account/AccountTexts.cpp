#include "Account/AccountTexts.hpp"

#include "Base/BidiText.hpp"
#include "Base/Texts.hpp"
#include "Shared/DueTexts.hpp"
#include "Shared/Identifiers.hpp"

#include <unicode/listformatter.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <memory>
#include <set>

namespace AccountTexts {

namespace {

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// The UUIDs among the preview's team ids; the others name no team here.
void addTeamIDs(const std::vector<client_core::TeamNotes>& teams, std::set<QUuid>& ids) {
    for (const auto& team : teams) {
        if (auto id = Identifiers::parse(team.team_id)) ids.insert(*id);
    }
}

}  // namespace

std::vector<std::string> deletionSentences(std::uint64_t personalNotes,
                                           const std::vector<client_core::TeamNotes>& deletedTeams,
                                           const std::vector<client_core::TeamNotes>& keptTeams,
                                           const std::map<QUuid, std::int64_t>& unsynced,
                                           const feature::IdentifiedArray<Team>& teams) {
    std::vector<std::string> sentences;
    sentences.push_back(
        Texts::localized("%n notes only you can see are deleted.", nullptr, static_cast<int>(personalNotes)));
    for (const auto& team : deletedTeams) {
        sentences.push_back(Texts::put(
            Texts::localized("The %@ team is deleted, with %n notes.", nullptr, static_cast<int>(team.notes)),
            {team.name}));
    }
    for (const auto& team : keptTeams) {
        if (team.notes == 0) continue;
        sentences.push_back(Texts::put(Texts::localized("%n notes stay in the %@ team, with your name.",
                                                        nullptr, static_cast<int>(team.notes)),
                                       {team.name}));
    }
    std::set<QUuid> named;
    addTeamIDs(deletedTeams, named);
    addTeamIDs(keptTeams, named);
    std::int64_t total = 0;
    for (const Team& team : teams) {
        if (!team.isPersonal && !named.count(team.id)) continue;
        if (auto count = unsynced.find(team.id); count != unsynced.end()) total += count->second;
    }
    if (total >= 1) {
        sentences.push_back(Texts::localized("%n notes on this computer haven't synced yet.", nullptr,
                                             static_cast<int>(total)));
    }
    return sentences;
}

std::string onlyOwnerMessage(const std::vector<std::string>& teams, const feature::Locale& locale) {
    if (teams.size() == 1) {
        return Texts::fill(
            "You're the only owner of the %@ team. Hand its ownership to someone else before deleting "
            "the account.",
            {teams.front()});
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::ListFormatter> formatter(icu::ListFormatter::createInstance(
        icu::Locale(locale.identifier.c_str()), ULISTFMT_TYPE_AND, ULISTFMT_WIDTH_WIDE, status));
    std::vector<icu::UnicodeString> names;
    for (const auto& team : teams) names.push_back(icu::UnicodeString::fromUTF8(BidiText::inLine(team)));
    std::string joined;
    icu::UnicodeString out;
    if (formatter && U_SUCCESS(status)) {
        formatter->format(names.data(), static_cast<int32_t>(names.size()), out, status);
    }
    if (U_SUCCESS(status)) {
        joined = utf8(out);
    } else {  // without the locale's data: a plain comma list
        for (std::size_t i = 0; i < teams.size(); ++i) joined += (i ? ", " : "") + BidiText::inLine(teams[i]);
    }
    return Texts::fill(
        "You're the only owner of the %@ teams. Hand their ownership to someone else before deleting "
        "the account.",
        {joined});
}

std::string relativeTimeText(feature::Date date, feature::Date now, const feature::Locale& locale) {
    const double ago = now.timeIntervalSince(date);
    //: When a computer was last used.
    if (ago < 60) return Texts::localized("just now");
    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(icu::Locale(locale.identifier.c_str()), nullptr,
                                             UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE, status);
    if (U_FAILURE(status)) return Texts::localized("just now");
    // The largest unit that fits, counted in whole units, as the platform's formatter does.
    struct Unit {
        double seconds;
        URelativeDateTimeUnit unit;
    };
    static const Unit units[] = {{365 * 86400.0, UDAT_REL_UNIT_YEAR}, {30 * 86400.0, UDAT_REL_UNIT_MONTH},
                                 {7 * 86400.0, UDAT_REL_UNIT_WEEK},   {86400.0, UDAT_REL_UNIT_DAY},
                                 {3600.0, UDAT_REL_UNIT_HOUR},        {60.0, UDAT_REL_UNIT_MINUTE}};
    for (const Unit& unit : units) {
        if (ago < unit.seconds) continue;
        const double count = static_cast<double>(static_cast<std::int64_t>(ago / unit.seconds));
        icu::UnicodeString out;
        formatter.formatNumeric(-count, unit.unit, out, status);
        if (U_SUCCESS(status)) return utf8(out);
        break;
    }
    return Texts::localized("just now");
}

}  // namespace AccountTexts
