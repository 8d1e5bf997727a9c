// The catalogue of meeting applications: 17 entries, and the data file that says which client binaries
// (exact names) and Flatpak ids (an id, or an id followed by "." and more) belong to each.
#pragma once

#include "AudioProcess.hpp"

#include <QByteArray>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class MeetingApps {
  public:
    struct Identities {
        std::vector<std::string> binaries;
        std::vector<std::string> flatpakIDs;
        bool operator==(const Identities&) const = default;
    };
    using Table = std::map<std::string, Identities>;

    // The 17 entries, built once.
    static const std::set<std::string>& bundleIDs();

    // The entry an identifier belongs to: itself when it is an entry, else the longest entry E such that the
    // identifier begins with E followed by "."; case-sensitive; the empty identifier belongs to nothing.
    static std::optional<std::string> appID(const std::string& bundleID);

    // The built-in data file (":/data/meeting-apps.json"); empty, with an error log, when it does not read.
    static const Table& identities();
    // A data file's table; none when it is not an object of catalogue entries with lists of texts.
    static std::optional<Table> parseIdentities(const QByteArray& json);

    // The entry of a graph node: its Flatpak id by the prefix rule, else its binary exactly.
    static std::optional<std::string> entryFor(const AudioProcess& process,
                                               const Table& table = identities());

    // The sorted node ids of catalogued applications, never those of our own process.
    static std::vector<std::uint32_t> processObjects(const std::vector<AudioProcess>& processes,
                                                     std::int32_t ownPid, const Table& table = identities());
};
