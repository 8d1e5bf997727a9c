#include "faults.hpp"

#include "json/json.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace dev_server {
namespace {

namespace pj = protocol::json;
using client_core::devserver::Received;
using client_core::devserver::Reply;

constexpr std::string_view kRequestPath = "/dev/faults";

struct FaultBody {
    std::string method;
    std::string path;
    std::int64_t status = 0;
    std::optional<std::string> body;
    std::optional<std::vector<std::vector<std::string>>> headers;
};
constexpr auto describe(pj::Tag<FaultBody>) {
    using namespace protocol::json;
    using R = FaultBody;
    return body<R>("FaultBody", required("method", &R::method), required("path", &R::path),
                   required("status", &R::status), optional("body", &R::body),
                   optional("headers", &R::headers));
}

std::vector<std::string_view> segments(std::string_view path) {
    std::vector<std::string_view> out;
    while (!path.empty()) {
        const std::size_t end = path.find('/');
        if (end != 0) out.push_back(path.substr(0, end));
        if (end == std::string_view::npos) break;
        path.remove_prefix(end + 1);
    }
    return out;
}

bool matches(const Fault& fault, const Received& request) {
    if (fault.method != request.method) return false;
    const std::string path = request.path();
    const auto wanted = segments(fault.path), asked = segments(path);
    if (wanted.size() != asked.size()) return false;
    for (std::size_t i = 0; i < wanted.size(); ++i)
        if (wanted[i] != "*" && wanted[i] != asked[i]) return false;
    return true;
}

std::optional<Fault> read_fault(const std::string& text) {
    auto read = pj::read_body_from_str<FaultBody>(text);
    if (!read.ok()) return std::nullopt;
    const FaultBody& body = *read;
    if (body.method.empty() || body.path.empty() || body.path.front() != '/' || body.status < 100 ||
        body.status > 599)
        return std::nullopt;
    Fault fault{body.method, body.path, static_cast<unsigned>(body.status), body.body.value_or(""), {}};
    for (const auto& header : body.headers.value_or(std::vector<std::vector<std::string>>{})) {
        if (header.size() != 2 || header[0].empty()) return std::nullopt;
        fault.headers.emplace_back(header[0], header[1]);
    }
    return fault;
}

}  // namespace

void Faults::answer_next(Fault fault) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(fault));
}

void Faults::clear() {
    std::lock_guard lock(mutex_);
    pending_.clear();
}

std::size_t Faults::pending() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

std::optional<Reply> Faults::take(const Received& request) {
    if (requests_ && request.method == "POST" && request.path() == kRequestPath) {
        auto fault = read_fault(request.body);
        if (!fault) return Reply::json(400, R"({"error":"bad_body"})");
        answer_next(std::move(*fault));
        return Reply::empty(204);
    }
    std::lock_guard lock(mutex_);
    const auto found = std::find_if(pending_.begin(), pending_.end(),
                                    [&](const Fault& fault) { return matches(fault, request); });
    if (found == pending_.end()) return std::nullopt;
    Reply reply = found->body.empty() ? Reply::empty(found->status) : Reply::json(found->status, found->body);
    for (auto& header : found->headers) reply.headers.push_back(std::move(header));
    pending_.erase(found);
    return reply;
}

}  // namespace dev_server
