#include "Account/AccountFeature.hpp"

#include "Account/LanguageClient.hpp"

#include <feature/dependencies.hpp>

namespace {

std::optional<std::string> chosenLanguage() {
    if (auto current = feature::dependency<LanguageClient>().current()) return current->toStdString();
    return std::nullopt;
}

}  // namespace

AccountFeature::State::State(Person person, client_core::Session session,
                             feature::IdentifiedArray<Team> teams, bool isRecording)
    : person(std::move(person)),
      session(std::move(session)),
      teams(std::move(teams)),
      isRecording(isRecording),
      name(this->person.name),
      language(chosenLanguage()) {}

feature::Effect<AccountFeature::Action> AccountFeature::reduce(State&, const Action&) {
    return feature::Effect<Action>::none();
}
