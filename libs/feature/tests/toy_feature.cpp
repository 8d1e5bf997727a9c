// The toy application's reducers, compiled once for the tests that run it.
#include "toy_feature.hpp"

namespace toy {

Effect<Counter::Action> Counter::reduce(State& s, const Action& a) {
    if (std::holds_alternative<Increment>(a)) ++s.value;
    if (std::holds_alternative<Decrement>(a)) --s.value;
    return Effect<Action>::none();
}

Effect<Timer::Action> Timer::reduce(State& s, const Action& a) {
    using E = Effect<Action>;
    if (std::holds_alternative<Start>(a)) {
        auto client = feature::dependency<TickClient>();
        return E::run([client](feature::Send<Action> send) -> feature::Task<void> {
                   auto stream = client.ticks();
                   while (auto v = co_await stream.next()) send(Tick{*v});
               })
            .cancellable(CancelID::ticks, true);
    }
    if (auto* t = std::get_if<Tick>(&a)) {
        s.ticks.push_back(t->value);
        return E::none();
    }
    if (auto* v = std::get_if<Save>(&a)) {
        auto client = feature::dependency<TickClient>();
        return E::run([client, text = v->text](feature::Send<Action> send) -> feature::Task<void> {
            auto save = [client, text] { return client.save(text); };
            auto result = co_await feature::blocking(save);
            send(Saved{result});
        });
    }
    if (auto* v = std::get_if<Saved>(&a)) {
        s.saved = v->result;
        return E::none();
    }
    if (std::holds_alternative<Close>(a)) {
        auto dismiss = feature::dependencies().dismiss;
        return E::run([dismiss](feature::Send<Action>) -> feature::Task<void> {
            dismiss();
            co_return;
        });
    }
    return E::none();
}

Effect<Confirm::Action> Confirm::reduce(State&, const Action& a) {
    if (std::holds_alternative<Cancelled>(a)) {
        return Effect<Action>::run([](feature::Send<Action> send) -> feature::Task<void> {
            send.dismiss();
            co_return;
        });
    }
    return Effect<Action>::none();
}

Effect<Destination::Action> Destination::reduce(State& s, const Action& a) {
    return feature::Compose(s, a)
        .caseLet<TimerSheet, TimerAction>(Timer{})
        .caseLet<ConfirmSheet, ConfirmAction>(Confirm{})
        .done();
}

Effect<Page::Action> Page::reduce(State& s, const Action& a) {
    using E = Effect<Action>;
    if (std::holds_alternative<Load>(a)) {
        auto clock = feature::dependencies().clock;
        return E::run([clock](feature::Send<Action> send) -> feature::Task<void> {
                   co_await clock->sleep(feature::seconds(1));
                   send(Loaded{});
               })
            .cancellable(CancelID::load, true);
    }
    if (std::holds_alternative<Loaded>(a)) {
        ++s.loads;
        return E::none();
    }
    if (std::holds_alternative<Done>(a)) {
        auto dismiss = feature::dependencies().dismiss;
        return E::run([dismiss](feature::Send<Action>) -> feature::Task<void> {
            dismiss();
            co_return;
        });
    }
    return E::none();
}

Effect<App::Action> App::reduce(State& state, const Action& action) {
    return feature::Compose(state, action)
        .scope<CounterAction>(&State::counter, Counter{})
        .scope<TotalAction>([](const State& s) { return Counter::State{s.total}; },
                            [](State& s, Counter::State c) { s.total = c.value; }, Counter{})
        .ifLet<TimerAction>(&State::timer, Timer{})
        .ifLet<DestinationAction>(&State::destination, Destination{})
        .forEach<PathAction>(&State::path, Page{})
        .reduce([this](State& s, const Action& a) { return core(s, a); });
}

Effect<App::Action> App::core(State& s, const Action& a) {
    using E = Effect<Action>;
    if (auto* t = std::get_if<TimerAction>(&a)) {
        if (feature::holds<Timer::Tick>(*t)) s.log.push_back("parent saw tick");
        if (std::holds_alternative<feature::Dismiss>(t->action)) s.log.push_back("parent saw dismiss");
    }
    if (auto* p = std::get_if<PathAction>(&a)) {
        if (auto* pop = std::get_if<feature::StackPopFrom>(&p->action)) {
            // The parent sees the pop before the elements go.
            s.log.push_back("pop with " + std::to_string(s.path.size()) + " pages");
            (void)pop;
        }
    }
    if (std::holds_alternative<OpenTimer>(a)) s.timer = Timer::State{};
    if (auto* o = std::get_if<OpenConfirm>(&a)) s.destination = Destination::ConfirmSheet{{o->message}};
    if (std::holds_alternative<OpenTimerSheet>(a)) s.destination = Destination::TimerSheet{};
    if (auto* d = std::get_if<DestinationAction>(&a)) {
        if (feature::holds<Confirm::Confirmed>(*d)) s.log.push_back("confirmed");
    }
    if (std::holds_alternative<CloseTimer>(a)) s.timer = std::nullopt;
    if (std::holds_alternative<ReplaceTimer>(a)) s.timer = Timer::State{};
    if (auto* q = std::get_if<Search>(&a)) {
        auto clock = feature::dependencies().clock;
        return E::run([clock, query = q->query](feature::Send<Action> send) -> feature::Task<void> {
                   co_await clock->sleep(feature::seconds(0.5));
                   send(SearchResult{query});
               })
            .cancellable(CancelID::search, true);
    }
    if (auto* r = std::get_if<SearchResult>(&a)) s.log.push_back("found " + r->query);
    if (std::holds_alternative<Chain>(a)) {
        auto clock = feature::dependencies().clock;
        auto step = [clock](int n) {
            return E::run([clock, n](feature::Send<Action> send) -> feature::Task<void> {
                co_await clock->sleep(feature::seconds(1));
                send(Step{n});
            });
        };
        return E::concatenate(step(1), step(2), E::send(Step{3})).cancellable(CancelID::chain);
    }
    if (auto* st = std::get_if<Step>(&a)) s.log.push_back("step " + std::to_string(st->n));
    if (std::holds_alternative<StopChain>(a)) return E::cancel(CancelID::chain);
    if (std::holds_alternative<SendTwice>(a)) {
        return E::merge(E::send(Noted{"first"}), E::send(Noted{"second"}));
    }
    if (auto* n = std::get_if<Noted>(&a)) s.log.push_back(n->what);
    return E::none();
}

}  // namespace toy
