#include "routes.hpp"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>

namespace dev_server {

std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string new_id() {
    static std::mutex mutex;
    static std::mt19937_64 random{std::random_device{}()};
    std::lock_guard lock(mutex);
    std::uint64_t hi = random(), lo = random();
    hi = (hi & ~0xF000ULL) | 0x4000ULL;
    lo = (lo & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;
    char text[40];
    std::snprintf(
        text, sizeof text, "%08llx-%04llx-%04llx-%04llx-%012llx", static_cast<unsigned long long>(hi >> 32),
        static_cast<unsigned long long>((hi >> 16) & 0xFFFF), static_cast<unsigned long long>(hi & 0xFFFF),
        static_cast<unsigned long long>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFULL));
    return text;
}

Reply json(unsigned status, std::string body) {
    return Reply::json(status, std::move(body));
}
Reply error(unsigned status, const std::string& code) {
    return Reply::json(status, R"({"error":")" + code + "\"}");
}
Reply not_found() {
    return error(404, "not_found");
}
Reply bad_body() {
    return error(400, "bad_body");
}
Reply done() {
    return Reply::empty(204);
}
Reply unauthorized() {
    return json(401, R"({"reason":"revoked"})");
}

std::optional<Caller> caller_of(const Store& db, const Received& request) {
    std::string auth = request.header("Authorization").value_or("");
    if (!auth.starts_with("Bearer ")) return std::nullopt;
    auto session = db.get<SessionRecord>("session", auth.substr(7));
    if (!session) return std::nullopt;
    std::string device = request.header("X-Device-Id").value_or("");
    if (!session->device_id.empty() && device != session->device_id) return std::nullopt;
    auto person = db.get<ah::PersonBody>("person", session->person_id);
    if (!person) return std::nullopt;
    return Caller{*session, *person};
}

std::optional<MemberRecord> Call::member_of(const std::string& team, const std::string& person) const {
    return db.get<MemberRecord>("member", team + "/" + person);
}

std::vector<std::string> Call::team_ids(const std::string& person) const {
    std::vector<std::string> out;
    for (const MemberRecord& m : db.all<MemberRecord>("member", person)) out.push_back(m.team_id);
    return out;
}

void Call::add_member(const std::string& team, const std::string& person, const std::string& role) {
    db.put("member", team + "/" + person, person, MemberRecord{team, person, role});
}

std::optional<TeamRecord> Call::team_of(const Caller& c, const std::string& id, bool owner) const {
    auto m = member_of(id, c.person.id);
    if (!m || (owner && m->role != "owner")) return std::nullopt;
    return db.get<TeamRecord>("team", id);
}

}  // namespace dev_server
