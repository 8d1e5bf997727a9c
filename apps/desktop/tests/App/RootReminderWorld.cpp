// The reminder tests' world, compiled once instead of in every test file that sets it up.
#include "RootRemindersFixture.hpp"
#include "Shared/Identifiers.hpp"

namespace reminderfixture {

void ReminderWorld::apply(feature::DependencyValues& d) const {
    auto shelf = this->shelf;
    auto now = this->now;
    d.now = [now] { return *now; };
    d.uuid = [] { return Identifiers::lower(kComposed); };
    d.calendar = calendar;
    d.locale = feature::Locale{"en_US"};
    d.clock = clock;

    auto store = ReminderStoreClient::testValue();
    auto failing = [shelf](const std::string& call) {
        shelf->calls.push_back(call);
        if (shelf->writesFail) throw *shelf->writesFail;
    };
    auto reading = [shelf] {
        if (shelf->readsFail) throw *shelf->readsFail;
    };
    store.reminders = [shelf, reading]() -> feature::Task<std::vector<Reminder>> {
        reading();
        co_return shelf->reminders;
    };
    store.suggestions = [shelf, reading]() -> feature::Task<std::vector<Suggestion>> {
        reading();
        co_return shelf->suggestions;
    };
    store.lists = [shelf, reading]() -> feature::Task<std::vector<ReminderListModel>> {
        reading();
        co_return shelf->lists;
    };
    store.listSuggestions = [shelf, reading]() -> feature::Task<std::vector<ListSuggestion>> {
        reading();
        co_return shelf->listSuggestions;
    };
    store.moveSuggestions = [shelf, reading]() -> feature::Task<std::vector<MoveSuggestion>> {
        reading();
        co_return shelf->moveSuggestions;
    };
    store.save = [shelf, failing](Reminder r) -> feature::Task<Reminder> {
        failing("save " + r.title);
        std::erase_if(shelf->reminders, [&](const Reminder& e) { return e.id == r.id; });
        shelf->reminders.push_back(r);
        co_return r;
    };
    store.remove = [shelf, failing](QUuid id) -> feature::Task<void> {
        failing("delete " + Identifiers::upper(id));
        std::erase_if(shelf->reminders, [&](const Reminder& e) { return e.id == id; });
        co_return;
    };
    store.accept = [shelf, failing](QUuid sid, Reminder r) -> feature::Task<Reminder> {
        failing("accept " + Identifiers::upper(sid));
        std::erase_if(shelf->suggestions, [&](const Suggestion& s) { return s.id == sid; });
        shelf->reminders.push_back(r);
        co_return r;
    };
    store.dismiss = [failing](QUuid sid) -> feature::Task<void> {
        failing("dismiss " + Identifiers::upper(sid));
        co_return;
    };
    store.deleteList = [failing](QUuid id) -> feature::Task<void> {
        failing("deleteList " + Identifiers::upper(id));
        co_return;
    };
    store.dismissListSuggestion = [failing](QUuid id) -> feature::Task<void> {
        failing("dismissListSuggestion " + Identifiers::upper(id));
        co_return;
    };
    store.acceptMove = [failing](QUuid id) -> feature::Task<void> {
        failing("acceptMove " + Identifiers::upper(id));
        co_return;
    };
    store.dismissMove = [failing](QUuid id) -> feature::Task<void> {
        failing("dismissMove " + Identifiers::upper(id));
        co_return;
    };
    store.saveList = [shelf](ReminderListModel list) -> feature::Task<ReminderListModel> {
        shelf->calls.push_back("saveList " + list.name);
        if (shelf->listsFail) throw *shelf->listsFail;
        list.openCount = 4;  // the store's own answer
        co_return list;
    };
    store.acceptListSuggestion = [shelf](QUuid sid, QUuid listID, std::string name,
                                         ListColor color) -> feature::Task<ReminderListModel> {
        shelf->calls.push_back("acceptListSuggestion " + Identifiers::upper(sid));
        if (shelf->listsFail) throw *shelf->listsFail;
        co_return ReminderListModel{listID, name, color, 3, 0};
    };
    d.set<ReminderStoreClient>(store);
    d.set<ReminderWriteOrder>(ReminderWriteOrder::make());

    auto sync = MeetingSyncClient::testValue();
    sync.syncNow = [shelf] { shelf->syncs += 1; };
    d.set<MeetingSyncClient>(sync);

    auto meetings = MeetingStoreClient::testValue();
    meetings.transcript = [shelf](QUuid id) -> feature::Task<std::vector<TranscriptEntry>> {
        shelf->calls.push_back("transcript " + Identifiers::upper(id));
        auto found = shelf->transcripts.find(id);
        if (found == shelf->transcripts.end()) throw StorageFailure(StorageFailure::Case::corrupted);
        co_return found->second;
    };
    d.set<MeetingStoreClient>(meetings);

    auto prefs = ReminderPreferencesClient::testValue();
    prefs.clockCheckedAt = [shelf] { return shelf->clockCheckedAt; };
    prefs.setClockCheckedAt = [shelf](Date date) { shelf->checks.push_back(date); };
    prefs.suggestionNotices = [on = suggestionNotices] { return on; };
    d.set<ReminderPreferencesClient>(prefs);

    auto recording = RecordingPreferencesClient::testValue();
    recording.alertsOnCall = [] { return true; };
    d.set<RecordingPreferencesClient>(recording);

    d.set<AppActivationClient>({[shelf] { shelf->activations += 1; }});
}

}  // namespace reminderfixture
