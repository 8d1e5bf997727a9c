// The meeting tests' clients, compiled once instead of in every test file that sets them up.
#include "RootMeetingsFixture.hpp"
#include "Shared/Identifiers.hpp"

namespace rootmeetings {

std::function<void(feature::DependencyValues&)> Clients::deps() const {
    return [c = *this](feature::DependencyValues& d) {
        auto log = c.calls;
        d.now = [now = c.now] { return *now; };
        d.uuid = [] { return std::string("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"); };
        auto store = MeetingStoreClient::testValue();
        store.begin = [log, c](QUuid m, feature::Date, QUuid team) -> feature::Task<void> {
            log->push_back("store.begin " + Identifiers::upper(m) + " " + Identifiers::upper(team));
            if (c.beginFails) throw *c.beginFails;
            co_return;
        };
        d.clock = c.clock;
        store.save = [log, c](Meeting m) -> feature::Task<void> {
            log->push_back("store.save " + Identifiers::upper(m.id));
            c.saved->push_back(m);
            if (*c.refusing) throw **c.refusing;
            co_return;
        };
        store.updateNotes = [log, c](QUuid m, std::string, std::string notes, feature::Date at,
                                     std::int64_t) -> feature::Task<void> {
            log->push_back("store.updateNotes " + Identifiers::upper(m) + " " + notes);
            c.editTimes->push_back(at.seconds);
            *c.now = *c.now + 1;  // a save takes time: one run must still stamp one edit time
            if (auto f = c.notesFail.find(m); f != c.notesFail.end()) throw f->second;
            if (*c.refusing) throw **c.refusing;
            co_return;
        };
        store.updateEnhanced = [log, c](QUuid m, std::string body, feature::Date,
                                        std::int64_t) -> feature::Task<void> {
            log->push_back("store.updateEnhanced " + Identifiers::upper(m) + " " + body);
            if (*c.refusing) throw **c.refusing;
            co_return;
        };
        store.place = [log](QUuid m, QUuid team, std::optional<QUuid> f) -> feature::Task<void> {
            log->push_back("store.place " + Identifiers::upper(m) + " " + Identifiers::upper(team) + " " +
                           (f ? Identifiers::upper(*f) : std::string("none")));
            co_return;
        };
        store.transcript = [log, c](QUuid) -> feature::Task<std::vector<TranscriptEntry>> {
            log->push_back("store.transcript");
            co_return c.transcript;
        };
        d.set<MeetingStoreClient>(store);

        auto sync = MeetingSyncClient::testValue();
        sync.start = [log, c](QUuid m, feature::Date, QUuid) -> feature::Task<Status> {
            log->push_back("sync.start " + Identifiers::upper(m));
            co_return c.startStatus;
        };
        sync.end = [log, c](Meeting m) -> feature::Task<Status> {
            log->push_back("sync.end " + Identifiers::upper(m.id));
            c.endedDurations->push_back(m.duration);
            co_return c.endStatus;
        };
        sync.resumptions = [](QUuid) -> feature::Task<std::vector<ResumptionMarker>> {
            co_return std::vector<ResumptionMarker>{{feature::Date{500}, 60}};
        };
        d.set<MeetingSyncClient>(sync);

        auto sleep = SleepClient::test();
        sleep.delaySleep = [log] { log->push_back("sleep.delay"); };
        sleep.allowSleep = [log] { log->push_back("sleep.allow"); };
        d.set<SleepClient>(sleep);

        auto client = AccountClient::testValue();
        client.deleteMeeting = [log, c](client_core::Session, QUuid m) -> feature::Task<void> {
            log->push_back("account.deleteMeeting " + Identifiers::upper(m));
            if (c.deleteFails) throw *c.deleteFails;
            co_return;
        };
        d.set<AccountClient>(client);
        auto devices = AudioDevicesClient::testValue();
        devices.callInputs = [] { return feature::AsyncStream<std::vector<CallInput>>::finished(); };
        d.set<AudioDevicesClient>(devices);
        recordingClients(d, c.captures);
    };
}

}  // namespace rootmeetings
