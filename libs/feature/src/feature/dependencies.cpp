#include "feature/dependencies.hpp"

#include <atomic>
#include <cstdio>
#include <random>

namespace feature {

namespace {

std::string randomUuid() {
    thread_local std::mt19937_64 rng{std::random_device{}()};
    std::uint64_t a = rng(), b = rng();
    a = (a & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;  // version 4
    b = (b & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;  // RFC 4122 variant
    char buf[37];
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xffff), static_cast<unsigned>(a & 0xffff),
                  static_cast<unsigned>(b >> 48), static_cast<unsigned long long>(b & 0xffffffffffffULL));
    return buf;
}

const std::shared_ptr<const DependencyValues>& liveDefaults() {
    static const auto values = std::make_shared<const DependencyValues>(DependencyValues::live());
    return values;
}

}  // namespace

DependencyValues DependencyValues::live() {
    DependencyValues d;
    d.mode_ = Mode::live;
    d.now = [] { return Date::now(); };
    d.calendar = Calendar::current();
    d.locale = Locale::current();
    d.uuid = randomUuid;
    d.clock = ContinuousClock::live();
    return d;
}

DependencyValues DependencyValues::test() {
    DependencyValues d;
    d.mode_ = Mode::test;
    d.now = unimplemented<Date()>("DateGenerator.now");
    d.calendar = Calendar();
    d.locale = Locale{"en_US"};
    d.uuid = unimplemented<std::string()>("UUIDGenerator.uuid");
    d.clock = std::make_shared<UnimplementedClock>();
    return d;
}

std::shared_ptr<const DependencyValues> currentDependencies() {
    const TaskLocals* locals = detail::currentTaskLocals();
    if (locals && locals->dependencies) return locals->dependencies;
    return liveDefaults();
}

const DependencyValues& dependencies() {
    const TaskLocals* locals = detail::currentTaskLocals();
    if (locals && locals->dependencies) return *locals->dependencies;
    return *liveDefaults();
}

void DismissEffect::operator()() const {
    const TaskLocals* locals = detail::currentTaskLocals();
    if (locals && locals->dismiss) {
        locals->dismiss();
        return;
    }
    reportIssue("dismiss called outside an effect of a presented child or stack element");
}

std::function<std::string()> incrementingUuid() {
    auto next = std::make_shared<std::atomic<unsigned long long>>(0);
    return [next] {
        char buf[37];
        std::snprintf(buf, sizeof buf, "00000000-0000-0000-0000-%012llx", next->fetch_add(1));
        return std::string(buf);
    };
}

}  // namespace feature
