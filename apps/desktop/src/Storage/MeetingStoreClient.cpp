#include "Storage/MeetingStoreClient.hpp"

#include "Base/Log.hpp"
#include "Shared/Identifiers.hpp"
#include "Storage/StoreConversions.hpp"

#include <feature/dependencies.hpp>
#include <feature/locked.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>
#include <type_traits>
#include <utility>

namespace {

using client_core::MeetingStore;
using feature::Task;
namespace conv = StoreConversions;

const Log::Logger& storageLog() {
    static const Log::Logger logger("storage");
    return logger;
}

// A new database file is made with mode 0600 before the core opens it, so nobody else can read it. A file
// already there is left as it is until the core has taken it: one it refuses is not even touched.
void prepareDatabaseFile(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) ::close(fd);  // EEXIST and the rest: the core's open tells what is wrong with the path
}

// The mode of a file the core opened, tightened to 0600 where it was wider.
void tightenDatabaseFile(const std::filesystem::path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & 0777) == 0600) return;
    if (::chmod(file.c_str(), 0600) != 0)
        storageLog().error("the store's file mode could not be tightened: {}", Log::pub(std::strerror(errno)));
}

// "<file>.damaged-20261231T002200Z", with "-2", "-3" … while that name or a companion of it is taken.
std::string keptName(const std::string& file) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = file + ".damaged-" + stamp;
    std::string name = base;
    for (int n = 2;; ++n) {
        std::error_code error;
        bool taken = false;
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            taken = taken || std::filesystem::exists(name + suffix, error);
        if (!taken) return name;
        name = base + "-" + std::to_string(n);
    }
}

std::string setFileAside(const std::string& file) {
    const std::string kept = keptName(file);
    if (std::rename(file.c_str(), kept.c_str()) != 0) {
        storageLog().error("the store's file could not be set aside: {}", Log::pub(std::strerror(errno)));
        throw StorageFailure(StorageFailure::Case::storageUnavailable);
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string from = file + suffix;
        std::error_code error;
        if (std::filesystem::exists(from, error) && std::rename(from.c_str(), (kept + suffix).c_str()) != 0)
            storageLog().error("the store file's {} could not be set aside", Log::pub(suffix));
    }
    storageLog().notice("the store's file was set aside for a new one");
    return kept;
}

Task<std::string> setAsideOnPool(std::string file) {
    auto call = [file = std::move(file)] { return setFileAside(file); };
    co_return co_await feature::blocking(call);
}

// Runs `work` with the store on the worker pool; a failure is mapped, logged once and thrown as the
// StorageFailure.
template <class T, class Work>
Task<T> onStore(StoreProvider provider, Work work) {
    auto call = [provider = std::move(provider), work = std::move(work)]() -> T {
        try {
            std::shared_ptr<MeetingStore> store = provider();
            return work(*store);
        } catch (...) {
            StorageFailure failure = StorageFailure::fromCurrentException();
            logStorageFailure(failure);
            throw failure;
        }
    };
    if constexpr (std::is_void_v<T>) {
        co_await feature::blocking(call);
    } else {
        co_return co_await feature::blocking(call);
    }
}

}  // namespace

void logStorageFailure(const StorageFailure& failure) {
    if (failure.kind() == StorageFailure::Case::unexpected) {
        storageLog().error("storage failure: unexpected {}", failure.message());
    } else {
        storageLog().error("storage failure: {}", Log::pub(failure.description()));
    }
}

std::filesystem::path MeetingStoreClient::applicationSupportDirectory() {
    const StorageFailure unavailable(StorageFailure::Case::applicationSupportUnavailable);
    std::filesystem::path base;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data && data[0] == '/') {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        throw unavailable;
    }
    std::error_code error;
    std::filesystem::create_directories(base, error);
    if (error || !std::filesystem::is_directory(base, error)) throw unavailable;
    const std::filesystem::path folder = base / "Pelmoset";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) throw unavailable;
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) throw unavailable;
    if ((info.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) throw unavailable;
    return folder;
}

std::filesystem::path MeetingStoreClient::storeFile() {
    std::filesystem::path base;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data && data[0] == '/') {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    }
    return base / "Pelmoset" / "pelmoset.sqlite";
}

StoreProvider MeetingStoreClient::makeStoreProvider(std::function<std::filesystem::path()> directory) {
    auto slot = std::make_shared<feature::Locked<std::shared_ptr<MeetingStore>>>();
    return [slot, directory = std::move(directory)]() -> std::shared_ptr<MeetingStore> {
        return slot->withLock([&](std::shared_ptr<MeetingStore>& store) {
            if (store) return store;
            const std::filesystem::path file = directory() / "pelmoset.sqlite";
            prepareDatabaseFile(file);
            try {
                store = std::make_shared<MeetingStore>(file.string());
            } catch (...) {
                throw StorageFailure::fromCurrentException();
            }
            tightenDatabaseFile(file);
            return store;
        });
    };
}

const StoreProvider& MeetingStoreClient::storeProvider() {
    static const StoreProvider provider = makeStoreProvider(&MeetingStoreClient::applicationSupportDirectory);
    return provider;
}

MeetingStoreClient MeetingStoreClient::liveValue() {
    return live(storeProvider());
}

MeetingStoreClient MeetingStoreClient::live(StoreProvider provider, std::filesystem::path file) {
    MeetingStoreClient c;
    c.file = [file = file.string()] { return file; };
    c.load = [provider] {
        return onStore<std::vector<Meeting>>(provider, [](MeetingStore& store) {
            const client_core::MeetingList records = store.listed();
            const std::size_t read = records.size();
            auto meetings = conv::meetings(records);
            storageLog().debug("loaded {} meetings of {} records", Log::pub(meetings.size()), Log::pub(read));
            return meetings;
        });
    };
    c.loadNewest = [provider](std::uint32_t count) {
        return onStore<std::vector<Meeting>>(provider, [count](MeetingStore& store) {
            auto meetings = conv::meetings(store.listedNewest(count));
            storageLog().debug("loaded the newest {} meetings", Log::pub(meetings.size()));
            return meetings;
        });
    };
    c.loadIDs = [provider](std::vector<QUuid> ids) {
        return onStore<std::vector<Meeting>>(provider, [ids = std::move(ids)](MeetingStore& store) {
            std::vector<std::string> spelled;
            spelled.reserve(ids.size());
            for (const QUuid& id : ids) spelled.push_back(Identifiers::upper(id));
            auto meetings = conv::meetings(store.listedByIds(spelled));
            storageLog().debug("loaded {} of {} meetings asked for", Log::pub(meetings.size()),
                               Log::pub(ids.size()));
            return meetings;
        });
    };
    c.begin = [provider](QUuid id, feature::Date startedAt, QUuid teamID) {
        return onStore<void>(provider, [=](MeetingStore& store) {
            store.begin(Identifiers::upper(id), "", conv::timestamp(startedAt), Identifiers::lower(teamID),
                        conv::utcOffsetMinutes(startedAt));
            storageLog().debug("meeting {} begun in team {}", Log::pub(Identifiers::upper(id)),
                               Log::pub(Identifiers::upper(teamID)));
        });
    };
    c.save = [provider](Meeting meeting) {
        return onStore<void>(provider, [meeting = std::move(meeting)](MeetingStore& store) {
            store.save(conv::record(meeting));
            storageLog().debug("meeting {} saved", Log::pub(Identifiers::upper(meeting.id)));
        });
    };
    c.updateNotes = [provider](QUuid id, std::string title, std::string notes, feature::Date editedAt,
                               std::int64_t baseVersion) {
        return onStore<void>(provider, [=](MeetingStore& store) {
            store.updateNotes(Identifiers::upper(id), title, notes, conv::timestamp(editedAt), baseVersion);
            storageLog().debug("notes of meeting {} stored on version {}", Log::pub(Identifiers::upper(id)),
                               Log::pub(baseVersion));
        });
    };
    c.updateEnhanced = [provider](QUuid id, std::string body, feature::Date editedAt,
                                  std::int64_t baseVersion) {
        return onStore<void>(provider, [=](MeetingStore& store) {
            store.updateEnhanced(Identifiers::upper(id), body, conv::timestamp(editedAt), baseVersion);
            storageLog().debug("enhanced note of meeting {} stored on version {}",
                               Log::pub(Identifiers::upper(id)), Log::pub(baseVersion));
        });
    };
    c.transcript = [provider](QUuid id) {
        return onStore<std::vector<TranscriptEntry>>(provider, [=](MeetingStore& store) {
            return conv::entries(store.transcript(Identifiers::upper(id)));
        });
    };
    c.enhancedNote = [provider](QUuid id) {
        return onStore<std::optional<client_core::EnhancedNote>>(
            provider, [=](MeetingStore& store) -> std::optional<client_core::EnhancedNote> {
                auto note = store.enhancedNote(Identifiers::upper(id));
                if (!note) return std::nullopt;
                return conv::normalized(std::move(*note));
            });
    };
    c.newerNotes = [provider](QUuid id, std::int64_t shownVersion) {
        return onStore<std::optional<client_core::NotesCopy>>(
            provider, [=](MeetingStore& store) -> std::optional<client_core::NotesCopy> {
                auto copy = store.newerNotes(Identifiers::upper(id), shownVersion);
                if (!copy) return std::nullopt;
                return conv::normalized(std::move(*copy));
            });
    };
    c.place = [provider](QUuid id, QUuid teamID, std::optional<QUuid> folderID) {
        return onStore<void>(provider, [=](MeetingStore& store) {
            std::optional<std::string> folder;
            if (folderID) folder = Identifiers::lower(*folderID);
            if (store.place(Identifiers::upper(id), Identifiers::lower(teamID), folder)) {
                storageLog().debug("meeting {} placed in team {}, folder {}",
                                   Log::pub(Identifiers::upper(id)), Log::pub(Identifiers::upper(teamID)),
                                   Log::pub(folderID ? Identifiers::upper(*folderID) : std::string("none")));
            } else {
                storageLog().error("the placement found no meeting, or a folder of another team");
            }
        });
    };
    c.account = [provider] {
        return onStore<std::optional<client_core::LocalAccount>>(
            provider, [](MeetingStore& store) -> std::optional<client_core::LocalAccount> {
                auto account = store.account();
                if (!account) return std::nullopt;
                return conv::normalized(std::move(*account));
            });
    };
    c.adopt = [provider](client_core::LocalAccount account) {
        return onStore<bool>(provider, [account = std::move(account)](MeetingStore& store) {
            const bool adopted = store.adopt(account);
            storageLog().debug("local account adopted: {}", Log::pub(adopted));
            return adopted;
        });
    };
    c.teams = [provider] {
        return onStore<std::vector<Team>>(provider,
                                          [](MeetingStore& store) { return conv::teams(store.teams()); });
    };
    c.replaceTeams = [provider](std::vector<Team> teams) {
        return onStore<std::uint32_t>(provider, [teams = std::move(teams)](MeetingStore& store) {
            std::vector<client_core::RemoteTeam> records;
            records.reserve(teams.size());
            for (const Team& team : teams) records.push_back(conv::record(team));
            const std::uint32_t moved = store.replaceTeams(records);
            storageLog().debug("{} teams stored, {} meetings moved to Pessoal", Log::pub(records.size()),
                               Log::pub(moved));
            return moved;
        });
    };
    c.wipe = [provider] {
        return onStore<void>(provider, [](MeetingStore& store) {
            store.wipe();
            storageLog().info("local data wiped");
        });
    };
    c.pendingByTeam = [provider] {
        return onStore<std::map<QUuid, std::int64_t>>(
            provider, [](MeetingStore& store) { return conv::pendingCounts(store.pendingByTeam()); });
    };
    c.folders = [provider] {
        return onStore<std::vector<Folder>>(
            provider, [](MeetingStore& store) { return conv::folders(store.folders()); });
    };
    c.upsertFolder = [provider](Folder folder) {
        return onStore<void>(provider, [folder = std::move(folder)](MeetingStore& store) {
            store.upsertFolder(conv::record(folder));
        });
    };
    c.removeFolder = [provider](QUuid id) {
        return onStore<void>(provider, [=](MeetingStore& store) {
            store.removeFolder(Identifiers::lower(id));
            storageLog().debug("folder {} removed", Log::pub(Identifiers::upper(id)));
        });
    };
    c.keptDamagedFile = [provider] {
        return onStore<std::optional<std::string>>(
            provider, [](MeetingStore& store) { return store.keptDamagedFile(); });
    };
    c.checkIntegrity = [provider] {
        return onStore<std::optional<std::string>>(
            provider, [](MeetingStore& store) { return store.checkIntegrity(); });
    };
    c.setAside = [file = file.string()] { return setAsideOnPool(file); };
    c.endedAtOpen = [provider] {
        return onStore<std::vector<QUuid>>(provider, [](MeetingStore& store) {
            std::vector<QUuid> ids;
            for (const std::string& id : store.endedAtOpen()) {
                if (const auto parsed = Identifiers::parse(id)) ids.push_back(*parsed);
            }
            return ids;
        });
    };
    return c;
}

MeetingStoreClient MeetingStoreClient::testValue() {
    using feature::unimplemented;
    MeetingStoreClient c;
    c.load = unimplemented<Task<std::vector<Meeting>>()>("MeetingStoreClient.load");
    c.loadNewest = [](std::uint32_t) -> Task<std::vector<Meeting>> {
        throw StorageFailure::unexpected("MeetingStoreClient.loadNewest has no test value");
        co_return std::vector<Meeting>{};
    };
    c.loadIDs = unimplemented<Task<std::vector<Meeting>>(std::vector<QUuid>)>("MeetingStoreClient.loadIDs");
    c.begin = unimplemented<Task<void>(QUuid, feature::Date, QUuid)>("MeetingStoreClient.begin");
    c.save = unimplemented<Task<void>(Meeting)>("MeetingStoreClient.save");
    c.updateNotes = unimplemented<Task<void>(QUuid, std::string, std::string, feature::Date, std::int64_t)>(
        "MeetingStoreClient.updateNotes");
    c.updateEnhanced = unimplemented<Task<void>(QUuid, std::string, feature::Date, std::int64_t)>(
        "MeetingStoreClient.updateEnhanced");
    c.transcript = unimplemented<Task<std::vector<TranscriptEntry>>(QUuid)>("MeetingStoreClient.transcript");
    c.enhancedNote = unimplemented<Task<std::optional<client_core::EnhancedNote>>(QUuid)>(
        "MeetingStoreClient.enhancedNote");
    c.newerNotes = unimplemented<Task<std::optional<client_core::NotesCopy>>(QUuid, std::int64_t)>(
        "MeetingStoreClient.newerNotes");
    c.place = unimplemented<Task<void>(QUuid, QUuid, std::optional<QUuid>)>("MeetingStoreClient.place");
    c.account = unimplemented<Task<std::optional<client_core::LocalAccount>>()>("MeetingStoreClient.account");
    c.adopt = unimplemented<Task<bool>(client_core::LocalAccount)>("MeetingStoreClient.adopt");
    c.teams = unimplemented<Task<std::vector<Team>>()>("MeetingStoreClient.teams");
    c.replaceTeams = unimplemented<Task<std::uint32_t>(std::vector<Team>)>("MeetingStoreClient.replaceTeams");
    c.wipe = unimplemented<Task<void>()>("MeetingStoreClient.wipe");
    c.pendingByTeam =
        unimplemented<Task<std::map<QUuid, std::int64_t>>()>("MeetingStoreClient.pendingByTeam");
    c.folders = unimplemented<Task<std::vector<Folder>>()>("MeetingStoreClient.folders");
    c.upsertFolder = unimplemented<Task<void>(Folder)>("MeetingStoreClient.upsertFolder");
    c.removeFolder = unimplemented<Task<void>(QUuid)>("MeetingStoreClient.removeFolder");
    c.keptDamagedFile =
        unimplemented<Task<std::optional<std::string>>()>("MeetingStoreClient.keptDamagedFile");
    c.checkIntegrity = unimplemented<Task<std::optional<std::string>>()>("MeetingStoreClient.checkIntegrity");
    c.endedAtOpen = unimplemented<Task<std::vector<QUuid>>()>("MeetingStoreClient.endedAtOpen");
    c.setAside = unimplemented<Task<std::string>()>("MeetingStoreClient.setAside");
    c.file = unimplemented<std::string()>("MeetingStoreClient.file");
    return c;
}
