// The chosen microphone: one device by its id whenever it is present, or automatic.
#pragma once

#include <string>
#include <variant>

struct InputChoice {
    struct Device {
        std::string uid;
        bool operator==(const Device&) const = default;
    };
    struct Automatic {
        bool operator==(const Automatic&) const = default;
    };

    std::variant<Device, Automatic> value = Automatic{};

    static InputChoice device(std::string uid) { return {Device{std::move(uid)}}; }
    static InputChoice automatic() { return {Automatic{}}; }

    bool isAutomatic() const { return std::holds_alternative<Automatic>(value); }
    // The chosen device's id, null for automatic.
    const std::string* deviceUID() const {
        const auto* chosen = std::get_if<Device>(&value);
        return chosen ? &chosen->uid : nullptr;
    }

    bool operator==(const InputChoice&) const = default;
};
