#include "Permissions/NameFeature.hpp"

#include "Sync/AccountClient.hpp"
#include "Base/Log.hpp"
#include "Base/Texts.hpp"
#include "Permissions/NameStep.hpp"
#include "Shared/Names.hpp"

#include <feature/attempt.hpp>
#include <feature/dependencies.hpp>
#include <feature/overloaded.hpp>

namespace {

using Feature = NameFeature;
using Effect = feature::Effect<Feature::Action>;

using feature::Overloaded;

Effect saveEffect(client_core::Session session, std::string name) {
    return Effect::run([client = feature::dependency<AccountClient>(), session = std::move(session),
                        name = std::move(name)](feature::Send<Feature::Action> send) -> feature::Task<void> {
        std::optional<client_core::AccountError> failure =
            co_await feature::attempt<client_core::AccountError>(client.rename(session, name));
        if (!failure) Log::Logger("settings").info("new account named");
        send(Feature::Saved{failure});
    });
}

}  // namespace

namespace NameStep {

std::string trimmed(const std::string& name) {
    return Names::trimmed(name);
}

bool canContinue(const NameFeature::State& state) {
    return !state.isSaving && !trimmed(state.name).empty();
}

const std::string& failureText() {
    static const std::string text =
        Texts::localized("Couldn't save the name. Check your connection and try again.");
    return text;
}

}  // namespace NameStep

Effect NameFeature::reduce(State& state, const Action& action) {
    return std::visit(Overloaded{
                          [&](const Binding& binding) {
                              binding.apply(state.name);
                              return Effect::none();
                          },
                          [&](const ContinueTapped&) {
                              std::string name = NameStep::trimmed(state.name);
                              if (name.empty() || state.isSaving) return Effect::none();
                              state.isSaving = true;
                              if (state.error) state.error.reset();
                              return saveEffect(state.session, std::move(name));
                          },
                          [&](const Saved& saved) {
                              state.isSaving = false;
                              if (saved.error) {
                                  if (state.error != NameStep::failureText())
                                      state.error = NameStep::failureText();
                                  return Effect::none();
                              }
                              return Effect::send(Delegate{Delegate::Named{NameStep::trimmed(state.name)}});
                          },
                          [&](const Delegate&) { return Effect::none(); },
                      },
                      action);
}
