#include "MenuBar/NoticesFeature.hpp"

#include "Base/Log.hpp"
#include "MenuBar/NoticesFeatureRules.hpp"

#include <feature/clock.hpp>
#include <feature/dependencies.hpp>
#include <feature/overloaded.hpp>

#include <chrono>
#include <functional>
#include <vector>

namespace {

using Feature = NoticesFeature;
using Effect = feature::Effect<Feature::Action>;

// The identity of one notice's expiry timer.
struct ExpiryID {
    std::string id;
    bool operator==(const ExpiryID&) const = default;
};

}  // namespace

template <>
struct std::hash<ExpiryID> {
    std::size_t operator()(const ExpiryID& e) const { return std::hash<std::string>{}(e.id); }
};

namespace {

constexpr auto kExpiry = std::chrono::seconds(8);

const Log::Logger& noticesFeatureLog() {
    static const Log::Logger logger("notices");
    return logger;
}

Effect cancelExpiry(const std::string& id) {
    return Effect::cancel(ExpiryID{id});
}

Effect startExpiry(const BarNotice& notice, const Feature::State& state) {
    if (::Notices::staysUntilAnswered(notice) || state.isHovering) return cancelExpiry(notice.id);
    std::shared_ptr<feature::Clock> clock = feature::dependencies().clock;
    return Effect::run([clock, notice](feature::Send<Feature::Action> send) -> feature::Task<void> {
               co_await clock->sleep(std::chrono::duration_cast<feature::Duration>(kExpiry));
               send(Feature::Expired{notice.id});
           })
        .cancellable(ExpiryID{notice.id}, true);
}

Effect removeNotice(const std::string& id, Feature::State& state) {
    if (state.stack.contains(id)) state.stack.remove(id);
    if (state.snoozeMenuFor == id) state.snoozeMenuFor.reset();
    if (state.stack.empty() && state.isHovering) state.isHovering = false;
    return cancelExpiry(id);
}

Effect startEvery(const Feature::State& state) {
    std::vector<Effect> effects;
    for (const BarNotice& notice : state.stack) effects.push_back(startExpiry(notice, state));
    return Effect::merge(std::move(effects));
}

}  // namespace

Effect NoticesFeature::reduce(State& state, const Action& action) {
    return std::visit(
        feature::Overloaded{
            [&](const Posted& posted) {
                const BarNotice& notice = posted.notice;
                noticesFeatureLog().info("posted {} {}", Log::pub(::Notices::kindName(notice)),
                                         Log::pub(notice.id));
                if (state.isHolding && !std::holds_alternative<BarNotice::CallStarted>(notice.kind)) {
                    state.held.append(notice);
                    return Effect::none();
                }
                state.stack.append(notice);
                return startExpiry(notice, state);
            },
            [&](const Withdrawn& withdrawn) {
                if (state.held.contains(withdrawn.id)) state.held.remove(withdrawn.id);
                return removeNotice(withdrawn.id, state);
            },
            [&](const Hold& hold) {
                if (state.isHolding != hold.holding) state.isHolding = hold.holding;
                std::vector<Effect> effects;
                if (hold.holding) {
                    std::vector<BarNotice> parked;
                    for (const BarNotice& notice : state.stack)
                        if (!std::holds_alternative<BarNotice::CallStarted>(notice.kind))
                            parked.push_back(notice);
                    for (const BarNotice& notice : parked) state.held.append(notice);
                    for (const BarNotice& notice : parked) effects.push_back(removeNotice(notice.id, state));
                } else {
                    const Notices taken = state.held;
                    if (!state.held.empty()) state.held = Notices{};
                    for (const BarNotice& notice : taken) {
                        state.stack.append(notice);
                        effects.push_back(startExpiry(notice, state));
                    }
                }
                return Effect::merge(std::move(effects));
            },
            [&](const CloseTapped& closed) { return removeNotice(closed.id, state); },
            [&](const Expired& expired) { return removeNotice(expired.id, state); },
            [&](const Hovered& hovered) {
                if (state.isHovering != hovered.hovering) state.isHovering = hovered.hovering;
                if (!hovered.hovering) return startEvery(state);
                std::vector<Effect> cancels;
                for (const BarNotice& notice : state.stack) cancels.push_back(cancelExpiry(notice.id));
                return Effect::merge(std::move(cancels));
            },
            [&](const SnoozeMenuToggled& toggled) {
                if (state.snoozeMenuFor != toggled.id) state.snoozeMenuFor = toggled.id;
                return Effect::none();
            },
            [&](const Answered& answered) {
                const BarNotice* found = state.stack.find(answered.id);
                if (!found) return Effect::none();
                const BarNotice notice = *found;
                noticesFeatureLog().info("answered {} {}", Log::pub(::Notices::kindName(notice)),
                                         Log::pub(notice.id));
                Effect removal = removeNotice(answered.id, state);
                return Effect::merge(std::move(removal),
                                     Effect::send(Delegate{Delegate::Answered{notice, answered.answer}}));
            },
            [&](const Delegate&) { return Effect::none(); },
            [&](const SeeAllTapped&) {
                if (state.isHovering) state.isHovering = false;
                return Effect::merge(startEvery(state), Effect::send(Delegate{Delegate::SeeAll{}}));
            },
            [&](const Cleared&) {
                std::vector<std::string> ids = state.stack.ids();
                for (const std::string& id : state.held.ids()) ids.push_back(id);
                if (!state.stack.empty()) state.stack = Notices{};
                if (!state.held.empty()) state.held = Notices{};
                if (state.snoozeMenuFor) state.snoozeMenuFor.reset();
                if (state.isHovering) state.isHovering = false;
                std::vector<Effect> cancels;
                for (const std::string& id : ids) cancels.push_back(cancelExpiry(id));
                return Effect::merge(std::move(cancels));
            },
            [&](const Reworded& reworded) {
                for (Notices* notices : {&state.stack, &state.held}) {
                    BarNotice* notice = notices->findMutable(reworded.id);
                    auto* reminder = notice ? std::get_if<BarNotice::Reminder>(&notice->kind) : nullptr;
                    if (reminder && reminder->body != reworded.body) reminder->body = reworded.body;
                }
                return Effect::none();
            },
        },
        action);
}
