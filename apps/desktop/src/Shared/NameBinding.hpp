// The binding of a name field, one type for every feature that edits a name as typed (the name and colour
// sheet, the name step, the account page): the text as the person edited it.
#pragma once

#include <string>
#include <utility>
#include <variant>

struct NameBinding {
    struct SetName {
        std::string value;
        bool operator==(const SetName&) const = default;
    };
    std::variant<SetName> change;
    bool operator==(const NameBinding&) const = default;

    // The edited text into `name`, which is written only when it differs.
    void apply(std::string& name) const {
        const std::string& value = std::get<SetName>(change).value;
        if (name != value) name = value;
    }
};
