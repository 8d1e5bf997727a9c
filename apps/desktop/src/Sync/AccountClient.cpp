#include "Sync/AccountClient.hpp"

#include "Base/Log.hpp"
#include "Shared/Identifiers.hpp"
#include "Sync/MeetingSyncClient.hpp"

#include <feature/dependencies.hpp>
#include <feature/executor.hpp>
#include <feature/overloaded.hpp>

#include <cxxabi.h>
#include <time.h>

#include <coroutine>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <typeinfo>
#include <utility>
#include <variant>

namespace {

using client_core::AccountApiProtocol;
using client_core::Session;
using feature::Task;
using Nothing = std::monostate;

const Log::Logger& apiLog() {
    static const Log::Logger logger("api");
    return logger;
}

// Slow HTTP exchanges wait here, never on the pool the store calls use. Never destroyed: its threads hold
// the TLS library's per-thread state, which must not outlive that library's exit handler.
feature::WorkerPool& accountPool() {
    static auto* pool = new feature::WorkerPool(8);
    return *pool;
}

std::chrono::nanoseconds bootTime() {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The demangled type of the exception being handled.
std::string currentExceptionType() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (!type) return "unknown";
    int status = 0;
    char* name = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name ? name : type->name();
    std::free(name);
    return text;
}

// The live client's shared parts: the one AccountApi, made under the lock and kept.
struct Live {
    AccountClient::Options options;
    std::mutex apiMutex;
    std::shared_ptr<AccountApiProtocol> api;

    std::shared_ptr<AccountApiProtocol> theApi() {
        std::lock_guard lock(apiMutex);
        if (!api) api = options.makeApi(options.baseURL);
        return api;
    }
};

template <class T>
using Outcome = std::variant<T, AccountError>;

// Makes the core call with the one object; a failure that is no AccountError is logged by its type and
// becomes Unreachable.
template <class T>
Outcome<T> runOnApi(Live& live, const std::string& name, const std::function<T(AccountApiProtocol&)>& work) {
    std::shared_ptr<AccountApiProtocol> api = live.theApi();
    try {
        return work(*api);
    } catch (const AccountError& error) {
        return error;
    } catch (...) {
        apiLog().error("{} failed outside the account API: {}", Log::pub(name),
                       Log::pub(currentExceptionType()));
        return AccountError::unreachable();
    }
}

// Runs `fn` on the account pool and resumes the awaiting task on its own executor.
template <class R>
struct OnAccountPool {
    std::function<R()> fn;
    std::optional<R> result;

    bool await_ready() noexcept { return false; }
    template <feature::ContextPromise P>
    void await_suspend(std::coroutine_handle<P> h) {
        feature::ContextPtr ctx = h.promise().ctx;
        accountPool().post([this, h, ctx] {
            result.emplace(fn());
            ctx->resume(h);
        });
    }
    R await_resume() { return std::move(*result); }
};

// Times the call on the boot clock in whole milliseconds (truncated), logs its end and gives the record
// or throws the AccountError. The caller's cancellation does not stop it.
template <class T>
Task<T> timedCall(std::shared_ptr<Live> live, std::string name, std::function<T(AccountApiProtocol&)> work) {
    const auto start = live->options.now();
    auto make = [live, name, work]() -> Task<Outcome<T>> {
        OnAccountPool<Outcome<T>> onPool{[live, name, work] { return runOnApi<T>(*live, name, work); },
                                         std::nullopt};
        co_return co_await onPool;
    };
    Outcome<T> outcome = co_await feature::detached(make);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(live->options.now() - start);
    const long long ms = elapsed.count();
    if (auto* error = std::get_if<AccountError>(&outcome)) {
        apiLog().notice("{} failed in {} ms: {}", Log::pub(name), Log::pub(ms),
                        Log::pub(client_core::errorDescription(*error)));
        throw *error;
    }
    apiLog().debug("{} succeeded in {} ms", Log::pub(name), Log::pub(ms));
    co_return std::move(feature::getOfTwo<T>(outcome));
}

template <class R, class T, class Convert>
Task<R> convertedCall(std::shared_ptr<Live> live, std::string name,
                      std::function<T(AccountApiProtocol&)> work, Convert convert) {
    T record = co_await timedCall<T>(std::move(live), std::move(name), std::move(work));
    std::optional<R> value = convert(record);
    if (!value) throw AccountError::rejected(0);
    co_return std::move(*value);
}

template <class T>
Task<T> recordCall(std::shared_ptr<Live> live, std::string name, std::function<T(AccountApiProtocol&)> work) {
    co_return co_await timedCall<T>(std::move(live), std::move(name), std::move(work));
}

Task<void> voidCall(std::shared_ptr<Live> live, std::string name,
                    std::function<void(AccountApiProtocol&)> work) {
    std::function<Nothing(AccountApiProtocol&)> step = [work](AccountApiProtocol& api) {
        work(api);
        return Nothing{};
    };
    co_await timedCall<Nothing>(std::move(live), std::move(name), std::move(step));
}

Task<void> deleteMeetingCall(std::shared_ptr<Live> live, Session session, QUuid meeting) {
    std::shared_ptr<client_core::MeetingStore> store;
    try {
        store = live->options.storeProvider();
    } catch (...) {
        throw AccountError::rejected(0);
    }
    // Meeting identifiers reach the core in upper case, as everywhere else. The work is named: g++ 12
    // copies a lambda built inside a co_await operand bitwise and frees its captures twice.
    const std::string id = Identifiers::upper(meeting);
    std::function<void(AccountApiProtocol&)> work = [session, store, id](AccountApiProtocol& api) {
        api.deleteMeeting(session, *store, id);
    };
    co_await voidCall(live, "deleteMeeting", std::move(work));
}

std::optional<Team> team(const client_core::RemoteTeam& record) {
    return Team::from(record);
}

std::optional<Folder> folder(const client_core::RemoteFolder& record) {
    return Folder::from(record);
}

template <class R, class... Args>
std::function<Task<R>(Args...)> placeholderOperation(std::string name, const R& (*value)()) {
    return [name = std::move(name), value](Args...) -> Task<R> {
        feature::reportIssue("Unimplemented: " + name);
        return [](R placeholder) -> Task<R> { co_return placeholder; }(value());
    };
}

const Team& placeholderTeam() {
    static const Team team{QUuid::createUuid(), "", 0, Role::owner, {}, {}, false};
    return team;
}

const Account& placeholderAccount() {
    static const Account account{Person{QUuid::createUuid(), "", "", 0}, {}, {}, {}};
    return account;
}

const Invitation& placeholderInvitation() {
    static const Invitation invitation{QUuid::createUuid(),           placeholderTeam(), "", 0,
                                       Invitation::Source::token(""), std::nullopt};
    return invitation;
}

const Folder& placeholderFolder() {
    static const Folder folder{QUuid::createUuid(), QUuid::createUuid(), "", 0};
    return folder;
}

}  // namespace

bool isUnauthorized(const AccountError& error) {
    return error.kind() == AccountError::Kind::Unauthorized;
}

bool isUnreadableAnswer(const AccountError& error) {
    return error.kind() == AccountError::Kind::Rejected &&
           (error.status() == 0 || (error.status() >= 200 && error.status() <= 299));
}

AccountClient AccountClient::liveValue() {
    return live(MeetingSyncClient::coreAPIURL(), MeetingStoreClient::storeProvider());
}

AccountClient AccountClient::live(std::string baseURL, StoreProvider storeProvider) {
    return live(Options{std::move(baseURL), std::move(storeProvider),
                        [](const std::string& url) { return std::make_shared<client_core::AccountApi>(url); },
                        &bootTime});
}

AccountClient AccountClient::live(Options options) {
    auto l = std::make_shared<Live>();
    l->options = std::move(options);
    using Api = AccountApiProtocol;
    AccountClient c;
    c.signIn = [l](client_core::SignInRequest request) {
        return recordCall<client_core::SignedIn>(l, "signIn",
                                                 [request](Api& api) { return api.signIn(request); });
    };
    c.previewCode = [l](std::string code) {
        return recordCall<client_core::SignInCodePreview>(
            l, "previewCode", [code](Api& api) { return api.previewSignInCode(code); });
    };
    c.redeemCode = [l](std::string code, std::optional<std::string> verifier,
                       client_core::DeviceInfo device) {
        return recordCall<client_core::SignedIn>(
            l, "redeemCode", [=](Api& api) { return api.redeemSignInCode(code, verifier, device); });
    };
    c.me = [l](Session session) {
        return convertedCall<Account, client_core::RemoteAccount>(
            l, "me", [session](Api& api) { return api.me(session); },
            [](const client_core::RemoteAccount& record) { return Account::from(record); });
    };
    c.rename = [l](Session session, std::string name) {
        return voidCall(l, "rename", [=](Api& api) { api.rename(session, name); });
    };
    c.updateDevice = [l](Session session, client_core::DeviceInfo device) {
        return voidCall(l, "updateDevice", [=](Api& api) { api.updateDevice(session, device); });
    };
    c.signOut = [l](Session session) {
        return voidCall(l, "signOut", [=](Api& api) { api.signOut(session); });
    };
    c.createTeam = [l](Session session, std::string name, std::uint32_t color) {
        return convertedCall<Team, client_core::RemoteTeam>(
            l, "createTeam", [=](Api& api) { return api.createTeam(session, name, color); }, team);
    };
    c.updateTeam = [l](Session session, QUuid id, std::optional<std::string> name,
                       std::optional<std::uint32_t> color) {
        const std::string teamID = Identifiers::lower(id);
        return convertedCall<Team, client_core::RemoteTeam>(
            l, "updateTeam", [=](Api& api) { return api.updateTeam(session, teamID, name, color); }, team);
    };
    c.leaveTeam = [l](Session session, QUuid id) {
        const std::string teamID = Identifiers::lower(id);
        return voidCall(l, "leaveTeam", [=](Api& api) { api.leaveTeam(session, teamID); });
    };
    c.deleteTeam = [l](Session session, QUuid id) {
        const std::string teamID = Identifiers::lower(id);
        return voidCall(l, "deleteTeam", [=](Api& api) { api.deleteTeam(session, teamID); });
    };
    c.sessions = [l](Session session) {
        return convertedCall<std::vector<ComputerSession>, std::vector<client_core::DeviceSession>>(
            l, "sessions", [=](Api& api) { return api.sessions(session); },
            [](const std::vector<client_core::DeviceSession>& records) {
                std::vector<ComputerSession> out;
                for (const auto& r : records) out.push_back(ComputerSession::from(r));
                return std::optional(std::move(out));
            });
    };
    c.revokeSession = [l](Session session, std::string sessionID) {
        return voidCall(l, "revokeSession", [=](Api& api) { api.revokeSession(session, sessionID); });
    };
    c.deletionPreview = [l](Session session) {
        return recordCall<client_core::DeletionPreview>(
            l, "deletionPreview", [=](Api& api) { return api.deletionPreview(session); });
    };
    c.deleteAccount = [l](Session session) {
        return voidCall(l, "deleteAccount", [=](Api& api) { api.deleteAccount(session); });
    };
    c.teamPeople = [l](Session session, QUuid id) {
        const std::string teamID = Identifiers::lower(id);
        return recordCall<client_core::TeamPeople>(l, "teamPeople",
                                                   [=](Api& api) { return api.teamPeople(session, teamID); });
    };
    c.invite = [l](Session session, QUuid id, std::vector<std::string> emails) {
        const std::string teamID = Identifiers::lower(id);
        return recordCall<std::vector<client_core::PendingInvitation>>(
            l, "invite", [=](Api& api) { return api.invite(session, teamID, emails); });
    };
    c.resendInvitation = [l](Session session, QUuid id, std::string invitation) {
        const std::string teamID = Identifiers::lower(id);
        return recordCall<client_core::PendingInvitation>(l, "resendInvitation", [=](Api& api) {
            return api.resendInvitation(session, teamID, invitation);
        });
    };
    c.cancelInvitation = [l](Session session, QUuid id, std::string invitation) {
        const std::string teamID = Identifiers::lower(id);
        return voidCall(l, "cancelInvitation",
                        [=](Api& api) { api.cancelInvitation(session, teamID, invitation); });
    };
    c.setTeamLink = [l](Session session, QUuid id, bool enabled) {
        const std::string teamID = Identifiers::lower(id);
        return recordCall<client_core::TeamLink>(
            l, "setTeamLink", [=](Api& api) { return api.setTeamLink(session, teamID, enabled); });
    };
    c.rotateTeamLink = [l](Session session, QUuid id) {
        const std::string teamID = Identifiers::lower(id);
        return recordCall<client_core::TeamLink>(
            l, "rotateTeamLink", [=](Api& api) { return api.rotateTeamLink(session, teamID); });
    };
    c.setRole = [l](Session session, QUuid id, std::string person, bool owner) {
        const std::string teamID = Identifiers::lower(id);
        return voidCall(l, "setRole", [=](Api& api) { api.setRole(session, teamID, person, owner); });
    };
    c.removeMember = [l](Session session, QUuid id, std::string person) {
        const std::string teamID = Identifiers::lower(id);
        return voidCall(l, "removeMember", [=](Api& api) { api.removeMember(session, teamID, person); });
    };
    c.previewInvitation = [l](std::string token) {
        return convertedCall<Invitation, client_core::InvitationPreview>(
            l, "previewInvitation", [=](Api& api) { return api.previewInvitation(token); },
            [token](const client_core::InvitationPreview& preview) {
                return Invitation::from(preview, token);
            });
    };
    c.acceptInvitation = [l](Session session, std::string token) {
        return convertedCall<Team, client_core::RemoteTeam>(
            l, "acceptInvitation", [=](Api& api) { return api.acceptInvitation(session, token); }, team);
    };
    c.acceptInvitationByID = [l](Session session, QUuid id) {
        const std::string invitation = Identifiers::lower(id);
        return convertedCall<Team, client_core::RemoteTeam>(
            l, "acceptInvitationByID",
            [=](Api& api) { return api.acceptInvitationById(session, invitation); }, team);
    };
    c.declineInvitation = [l](Session session, QUuid id) {
        const std::string invitation = Identifiers::lower(id);
        return voidCall(l, "declineInvitation",
                        [=](Api& api) { api.declineInvitation(session, invitation); });
    };
    c.createFolder = [l](Session session, QUuid id, std::string name, std::uint32_t color) {
        const std::string teamID = Identifiers::lower(id);
        return convertedCall<Folder, client_core::RemoteFolder>(
            l, "createFolder", [=](Api& api) { return api.createFolder(session, teamID, name, color); },
            folder);
    };
    c.updateFolder = [l](Session session, QUuid id, std::optional<std::string> name,
                         std::optional<std::uint32_t> color) {
        const std::string folderID = Identifiers::lower(id);
        return convertedCall<Folder, client_core::RemoteFolder>(
            l, "updateFolder", [=](Api& api) { return api.updateFolder(session, folderID, name, color); },
            folder);
    };
    c.deleteFolder = [l](Session session, QUuid id) {
        const std::string folderID = Identifiers::lower(id);
        return voidCall(l, "deleteFolder", [=](Api& api) { api.deleteFolder(session, folderID); });
    };
    c.deleteMeeting = [l](Session session, QUuid meeting) { return deleteMeetingCall(l, session, meeting); };
    return c;
}

AccountClient AccountClient::testValue() {
    using client_core::DeviceInfo;
    using client_core::SignedIn;
    using feature::unimplemented;
    AccountClient c;
    c.signIn = unimplemented<Task<SignedIn>(client_core::SignInRequest)>("AccountClient.signIn");
    c.previewCode =
        unimplemented<Task<client_core::SignInCodePreview>(std::string)>("AccountClient.previewCode");
    c.redeemCode = unimplemented<Task<SignedIn>(std::string, std::optional<std::string>, DeviceInfo)>(
        "AccountClient.redeemCode");
    c.me = placeholderOperation<Account, Session>("AccountClient.me", &placeholderAccount);
    c.rename = unimplemented<Task<void>(Session, std::string)>("AccountClient.rename");
    c.updateDevice = unimplemented<Task<void>(Session, DeviceInfo)>("AccountClient.updateDevice");
    c.signOut = unimplemented<Task<void>(Session)>("AccountClient.signOut");
    c.createTeam = placeholderOperation<Team, Session, std::string, std::uint32_t>("AccountClient.createTeam",
                                                                                   &placeholderTeam);
    c.updateTeam =
        placeholderOperation<Team, Session, QUuid, std::optional<std::string>, std::optional<std::uint32_t>>(
            "AccountClient.updateTeam", &placeholderTeam);
    c.leaveTeam = unimplemented<Task<void>(Session, QUuid)>("AccountClient.leaveTeam");
    c.deleteTeam = unimplemented<Task<void>(Session, QUuid)>("AccountClient.deleteTeam");
    c.sessions = unimplemented<Task<std::vector<ComputerSession>>(Session)>("AccountClient.sessions");
    c.revokeSession = unimplemented<Task<void>(Session, std::string)>("AccountClient.revokeSession");
    c.deletionPreview =
        unimplemented<Task<client_core::DeletionPreview>(Session)>("AccountClient.deletionPreview");
    c.deleteAccount = unimplemented<Task<void>(Session)>("AccountClient.deleteAccount");
    c.teamPeople = unimplemented<Task<client_core::TeamPeople>(Session, QUuid)>("AccountClient.teamPeople");
    c.invite = unimplemented<Task<std::vector<client_core::PendingInvitation>>(
        Session, QUuid, std::vector<std::string>)>("AccountClient.invite");
    c.resendInvitation = unimplemented<Task<client_core::PendingInvitation>(Session, QUuid, std::string)>(
        "AccountClient.resendInvitation");
    c.cancelInvitation =
        unimplemented<Task<void>(Session, QUuid, std::string)>("AccountClient.cancelInvitation");
    c.setTeamLink =
        unimplemented<Task<client_core::TeamLink>(Session, QUuid, bool)>("AccountClient.setTeamLink");
    c.rotateTeamLink =
        unimplemented<Task<client_core::TeamLink>(Session, QUuid)>("AccountClient.rotateTeamLink");
    c.setRole = unimplemented<Task<void>(Session, QUuid, std::string, bool)>("AccountClient.setRole");
    c.removeMember = unimplemented<Task<void>(Session, QUuid, std::string)>("AccountClient.removeMember");
    c.previewInvitation = placeholderOperation<Invitation, std::string>("AccountClient.previewInvitation",
                                                                        &placeholderInvitation);
    c.acceptInvitation =
        placeholderOperation<Team, Session, std::string>("AccountClient.acceptInvitation", &placeholderTeam);
    c.acceptInvitationByID =
        placeholderOperation<Team, Session, QUuid>("AccountClient.acceptInvitationByID", &placeholderTeam);
    c.declineInvitation = unimplemented<Task<void>(Session, QUuid)>("AccountClient.declineInvitation");
    c.createFolder = placeholderOperation<Folder, Session, QUuid, std::string, std::uint32_t>(
        "AccountClient.createFolder", &placeholderFolder);
    c.updateFolder =
        placeholderOperation<Folder, Session, QUuid, std::optional<std::string>,
                             std::optional<std::uint32_t>>("AccountClient.updateFolder", &placeholderFolder);
    c.deleteFolder = unimplemented<Task<void>(Session, QUuid)>("AccountClient.deleteFolder");
    c.deleteMeeting = unimplemented<Task<void>(Session, QUuid)>("AccountClient.deleteMeeting");
    return c;
}
