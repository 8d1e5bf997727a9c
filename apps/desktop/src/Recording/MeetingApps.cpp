#include "MeetingApps.hpp"

#include "Base/Log.hpp"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

const Log::Logger meetingAppsLog("call-detection");

// Whether the identifier is the name or the name followed by "." and more.
bool belongsTo(const std::string& identifier, const std::string& name) {
    if (name.empty() || identifier.size() < name.size()) return false;
    if (identifier.compare(0, name.size(), name) != 0) return false;
    return identifier.size() == name.size() || identifier[name.size()] == '.';
}

std::optional<std::vector<std::string>> texts(const QJsonValue& value) {
    if (!value.isArray()) return std::nullopt;
    std::vector<std::string> result;
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isString() || item.toString().isEmpty()) return std::nullopt;
        result.push_back(item.toString().toStdString());
    }
    return result;
}

}  // namespace

const std::set<std::string>& MeetingApps::bundleIDs() {
    static const std::set<std::string> entries{
        "us.zoom.xos",
        "com.microsoft.teams2",
        "com.microsoft.teams",
        "com.tinyspeck.slackmacgap",
        "com.apple.FaceTime",
        "Cisco-Systems.Spark",
        "com.cisco.webexmeetingsapp",
        "com.hnc.Discord",
        "com.google.Chrome",
        "com.apple.Safari",
        "company.thebrowser.Browser",
        "com.microsoft.edgemac",
        "org.mozilla.firefox",
        "com.brave.Browser",
        "com.vivaldi.Vivaldi",
        "com.operasoftware.Opera",
        "company.thebrowser.dia",
    };
    return entries;
}

std::optional<std::string> MeetingApps::appID(const std::string& bundleID) {
    if (bundleID.empty()) return std::nullopt;
    const auto& entries = bundleIDs();
    if (entries.contains(bundleID)) return bundleID;
    std::optional<std::string> best;
    for (const std::string& entry : entries) {
        if (belongsTo(bundleID, entry) && (!best || entry.size() > best->size())) best = entry;
    }
    return best;
}

std::optional<MeetingApps::Table> MeetingApps::parseIdentities(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    Table table;
    const QJsonObject root = document.object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string entry = it.key().toStdString();
        if (!bundleIDs().contains(entry) || !it.value().isObject()) return std::nullopt;
        const QJsonObject fields = it.value().toObject();
        auto binaries = texts(fields.value("binaries"));
        auto flatpakIDs = texts(fields.value("flatpakIDs"));
        if (!binaries || !flatpakIDs) return std::nullopt;
        table[entry] = Identities{std::move(*binaries), std::move(*flatpakIDs)};
    }
    return table;
}

const MeetingApps::Table& MeetingApps::identities() {
    static const Table table = [] {
        QFile file(QStringLiteral(":/data/meeting-apps.json"));
        std::optional<Table> parsed;
        if (file.open(QIODevice::ReadOnly)) parsed = parseIdentities(file.readAll());
        if (!parsed) {
            meetingAppsLog.error("the meeting applications' identities were not read");
            return Table{};
        }
        return *parsed;
    }();
    return table;
}

std::optional<std::string> MeetingApps::entryFor(const AudioProcess& process, const Table& table) {
    if (!process.flatpakID.empty()) {
        std::optional<std::string> best;
        std::size_t bestLength = 0;
        for (const auto& [entry, ids] : table) {
            for (const std::string& id : ids.flatpakIDs) {
                if (belongsTo(process.flatpakID, id) && (!best || id.size() > bestLength)) {
                    best = entry;
                    bestLength = id.size();
                }
            }
        }
        if (best) return best;
    }
    if (!process.binary.empty()) {
        for (const auto& [entry, ids] : table) {
            if (std::find(ids.binaries.begin(), ids.binaries.end(), process.binary) != ids.binaries.end()) {
                return entry;
            }
        }
    }
    return std::nullopt;
}

std::vector<std::uint32_t> MeetingApps::processObjects(const std::vector<AudioProcess>& processes,
                                                       std::int32_t ownPid, const Table& table) {
    std::vector<std::uint32_t> ids;
    for (const AudioProcess& process : processes) {
        if (process.pid == ownPid) continue;
        if (entryFor(process, table)) ids.push_back(process.objectID);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}
