// The name-and-colour sheet: a name and one palette colour for a new team, a new or edited folder, or a new
// or edited reminder list. The presenter does the creation or update and answers failures back.
#pragma once

#include "Shared/NameBinding.hpp"

#include <feature/effect.hpp>
#include <feature/fields.hpp>

#include <QUuid>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

struct NameColorFeature {
    // What is being named; fixed for the life of the sheet.
    struct Kind {
        // A new folder; the shared team's name whose members will see it, none when only the user will.
        struct Folder {
            std::optional<std::string> teamName;
            bool operator==(const Folder&) const = default;
        };
        struct FolderEdit {
            QUuid folder;
            bool isPersonal = false;
            bool operator==(const FolderEdit&) const = default;
        };
        struct ListEdit {
            QUuid list;
            bool operator==(const ListEdit&) const = default;
        };
        struct Team {
            bool operator==(const Team&) const = default;
        };
        struct List {
            bool operator==(const List&) const = default;
        };
        std::variant<Folder, FolderEdit, ListEdit, Team, List> value;

        static Kind folder(std::optional<std::string> teamName) { return {Folder{std::move(teamName)}}; }
        static Kind folderEdit(const QUuid& folder, bool isPersonal) {
            return {FolderEdit{folder, isPersonal}};
        }
        static Kind listEdit(const QUuid& list) { return {ListEdit{list}}; }
        static Kind team() { return {Team{}}; }
        static Kind list() { return {List{}}; }

        bool operator==(const Kind&) const = default;
    };

    // The palette's first colour, Hyacinth: where a sheet starts when the presenter gives none.
    static constexpr std::uint32_t kFirstColor = 0x2F3E9E;

    struct State {
        Kind kind;
        std::string name;                   // as typed
        std::uint32_t color = kFirstColor;  // 0xRRGGBB
        bool isSubmitting = false;
        std::optional<std::string> error;  // the presenter's last failure text

        State(Kind kind, std::string name, std::uint32_t color = kFirstColor)
            : kind(std::move(kind)), name(std::move(name)), color(color) {}

        FEATURE_FIELDS(State, kind, name, color, isSubmitting, error)
    };

    // The result for the presenter; also the action's `delegate` case.
    struct Delegate {
        // The trimmed name and the chosen colour.
        struct Submitted {
            std::string name;
            std::uint32_t color;  // no initialiser, as the first case of `action`
            bool operator==(const Submitted&) const = default;
        };
        std::variant<Submitted> action;
        bool operator==(const Delegate&) const = default;
    };

    // The name field's write.
    using Binding = NameBinding;
    struct ColorPicked {
        std::uint32_t color = 0;
        bool operator==(const ColorPicked&) const = default;
    };
    // From the presenter: the text for the user.
    struct SubmitFailed {
        std::string message;
        bool operator==(const SubmitFailed&) const = default;
    };
    struct SubmitTapped {
        bool operator==(const SubmitTapped&) const = default;
    };
    struct CancelTapped {
        bool operator==(const CancelTapped&) const = default;
    };
    using Action = std::variant<Binding, ColorPicked, SubmitFailed, Delegate, SubmitTapped, CancelTapped>;

    feature::Effect<Action> reduce(State& state, const Action& action);

    // The five colours, in the order of ListColor; `name` is a localisation key.
    struct PaletteEntry {
        const char* name;
        std::uint32_t hex;
    };
    static const std::array<PaletteEntry, 5>& palette();

    // The kind's texts, localised.
    struct Texts {
        std::string title;
        std::string hint;
        std::string placeholder;
        std::string submit;
    };
    static Texts texts(const Kind& kind);

    // The name without white space and new lines at either end.
    static std::string trimmed(const std::string& name);
    // What the submit button allows: a name that is not blank, and no submit running.
    static bool canSubmit(const State& state);
};
