// The application's client of the core's local store, and the process's one opener of that store, which
// the sync, reminder and account clients share. Every operation runs on the worker pool, may be called from
// any thread and fails only with a StorageFailure, which it logs once in "storage".
#pragma once

#include "MeetingStore.hpp"
#include "Shared/Meeting.hpp"
#include "Shared/StorageFailure.hpp"
#include "Shared/Workspace.hpp"

#include <feature/task.hpp>

#include <QUuid>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Returns the one open store, opening it on first use; throws StorageFailure. A failed open is not
// remembered: the next call tries again.
using StoreProvider = std::function<std::shared_ptr<client_core::MeetingStore>()>;

struct MeetingStoreClient {
    template <class T>
    using Task = feature::Task<T>;

    std::function<Task<std::vector<Meeting>>()> load;
    // The first `count` meetings of `load`, in its order, read without the rest. Its test value fails
    // quietly, so a launch in a test reads the whole list at once unless the test gives it this read.
    std::function<Task<std::vector<Meeting>>(std::uint32_t count)> loadNewest;
    // The meetings of `load` among `ids`, in its order: what a batch of the sync changed, read without the
    // rest of the list.
    std::function<Task<std::vector<Meeting>>(std::vector<QUuid> ids)> loadIDs;
    std::function<Task<void>(QUuid id, feature::Date startedAt, QUuid teamID)> begin;
    std::function<Task<void>(Meeting meeting)> save;
    std::function<Task<void>(QUuid id, std::string title, std::string notes, feature::Date editedAt,
                             std::int64_t baseVersion)>
        updateNotes;
    std::function<Task<void>(QUuid id, std::string body, feature::Date editedAt, std::int64_t baseVersion)>
        updateEnhanced;
    std::function<Task<std::vector<TranscriptEntry>>(QUuid id)> transcript;
    std::function<Task<std::optional<client_core::EnhancedNote>>(QUuid id)> enhancedNote;
    std::function<Task<std::optional<client_core::NotesCopy>>(QUuid id, std::int64_t shownVersion)>
        newerNotes;
    std::function<Task<void>(QUuid id, QUuid teamID, std::optional<QUuid> folderID)> place;
    std::function<Task<std::optional<client_core::LocalAccount>>()> account;
    std::function<Task<bool>(client_core::LocalAccount account)> adopt;
    std::function<Task<std::vector<Team>>()> teams;
    std::function<Task<std::uint32_t>(std::vector<Team> teams)> replaceTeams;
    std::function<Task<void>()> wipe;
    std::function<Task<std::map<QUuid, std::int64_t>>()> pendingByTeam;
    std::function<Task<std::vector<Folder>>()> folders;
    std::function<Task<void>(Folder folder)> upsertFolder;
    std::function<Task<void>(QUuid id)> removeFolder;
    // The path the store's damaged file was set aside under when this launch opened it; none otherwise.
    std::function<Task<std::optional<std::string>>()> keptDamagedFile;
    // Runs the store's integrity check where the open left it for later; the path a damaged file was then
    // set aside under, told once; none otherwise.
    std::function<Task<std::optional<std::string>>()> checkIntegrity;
    // The meetings that this launch's open of the store ended because a previous run left them recording
    // (a crash, a forced quit): they end where their stored audio ends.
    std::function<Task<std::vector<QUuid>>()> endedAtOpen;
    // Renames the store's file that could not be opened, with its log, log index and journal, beside it
    // under "<file>.damaged-<UTC time>" and returns that path; the next operation opens a new store. Only
    // while no store has the file open (its open failed).
    std::function<Task<std::string>()> setAside;
    // Where the store's file is, for telling the person; opens nothing.
    std::function<std::string()> file;

    // Every operation over the store that `provider` gives, whose file is `file`.
    static MeetingStoreClient live(StoreProvider provider, std::filesystem::path file = storeFile());
    static MeetingStoreClient liveValue();
    static MeetingStoreClient testValue();

    // The process's opener of "pelmoset.sqlite" in applicationSupportDirectory(), made on first use.
    static const StoreProvider& storeProvider();
    // An opener of "pelmoset.sqlite" in the folder that `directory` gives (or throws for).
    static StoreProvider makeStoreProvider(std::function<std::filesystem::path()> directory);
    // $XDG_DATA_HOME/Pelmoset (else ~/.local/share/Pelmoset), made when missing, with mode 0700; throws
    // StorageFailure(applicationSupportUnavailable) when it cannot be found or made.
    static std::filesystem::path applicationSupportDirectory();
    // "pelmoset.sqlite" in the folder applicationSupportDirectory() gives, found without making or checking
    // anything.
    static std::filesystem::path storeFile();
};

// "storage failure: diskFull", or "storage failure: unexpected <private>" for `unexpected`.
void logStorageFailure(const StorageFailure& failure);
