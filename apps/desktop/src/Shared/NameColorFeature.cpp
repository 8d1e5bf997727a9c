#include "Shared/NameColorFeature.hpp"

#include "Base/Texts.hpp"
#include "Shared/Names.hpp"

#include <feature/dependencies.hpp>
#include <feature/overloaded.hpp>

namespace {

using Feature = NameColorFeature;
using Effect = feature::Effect<Feature::Action>;

using feature::Overloaded;

}  // namespace

const std::array<NameColorFeature::PaletteEntry, 5>& NameColorFeature::palette() {
    static const std::array<PaletteEntry, 5> entries{{
        //: A color name
        {QT_TRANSLATE_NOOP("Pelmoset", "Hyacinth"), 0x2F3E9E},
        //: A color name
        {QT_TRANSLATE_NOOP("Pelmoset", "Green"), 0x2E7D66},
        //: A color name
        {QT_TRANSLATE_NOOP("Pelmoset", "Gold"), 0xD9A400},
        //: A color name
        {QT_TRANSLATE_NOOP("Pelmoset", "Clay"), 0xC2553A},
        //: A color name
        {QT_TRANSLATE_NOOP("Pelmoset", "Graphite"), 0x5F6372},
    }};
    return entries;
}

NameColorFeature::Texts NameColorFeature::texts(const Kind& kind) {
    return std::visit(
        Overloaded{
            [](const Kind::Folder& folder) {
                std::string hint;
                if (folder.teamName) {
                    hint = ::Texts::localized("Everyone in the %@ team will see this folder.");
                    const auto at = hint.find("%@");
                    if (at != std::string::npos) hint.replace(at, 2, *folder.teamName);
                } else {
                    hint = ::Texts::localized("Only you will see this folder.");
                }
                return Texts{::Texts::localized("New folder"), hint, ::Texts::localized("Folder name"),
                             ::Texts::localized("Create folder")};
            },
            [](const Kind::FolderEdit& edit) {
                return Texts{::Texts::localized("Edit folder"),
                             edit.isPersonal
                                 ? ::Texts::localized("Only you will see the new name and color.")
                                 : ::Texts::localized("The whole team will see the new name and color."),
                             ::Texts::localized("Folder name"), ::Texts::localized("Save")};
            },
            [](const Kind::ListEdit&) {
                return Texts{::Texts::localized("Edit list"),
                             ::Texts::localized("Only you will see the new name and color."),
                             ::Texts::localized("List name"), ::Texts::localized("Save")};
            },
            [](const Kind::Team&) {
                return Texts{::Texts::localized("Create team"),
                             ::Texts::localized("You'll be the team's owner and can invite people later."),
                             ::Texts::localized("Team name"), ::Texts::localized("Create team")};
            },
            [](const Kind::List&) {
                return Texts{::Texts::localized("New list"),
                             ::Texts::localized(
                                 "Only you will see this list. pelmoset will start suggesting tasks for it."),
                             ::Texts::localized("List name"), ::Texts::localized("Create list")};
            },
        },
        kind.value);
}

std::string NameColorFeature::trimmed(const std::string& name) {
    return Names::trimmed(name);
}

bool NameColorFeature::canSubmit(const State& state) {
    return !state.isSubmitting && !trimmed(state.name).empty();
}

Effect NameColorFeature::reduce(State& state, const Action& action) {
    return std::visit(
        Overloaded{
            [&](const Binding& binding) {
                binding.apply(state.name);
                return Effect::none();
            },
            [&](const ColorPicked& picked) {
                if (state.color != picked.color) state.color = picked.color;
                return Effect::none();
            },
            [&](const SubmitFailed& failed) {
                state.isSubmitting = false;
                state.error = failed.message;
                return Effect::none();
            },
            [&](const Delegate&) { return Effect::none(); },
            [&](const SubmitTapped&) {
                std::string name = trimmed(state.name);
                if (name.empty() || state.isSubmitting) return Effect::none();
                state.isSubmitting = true;
                state.error.reset();
                return Effect::send(Delegate{Delegate::Submitted{std::move(name), state.color}});
            },
            [&](const CancelTapped&) {
                return Effect::run([dismiss = feature::dependencies().dismiss](
                                       feature::Send<Action>) -> feature::Task<void> {
                    dismiss();
                    co_return;
                });
            },
        },
        action);
}
