// The notice panel's feature: the notices on screen, the ones parked while a recording is shown, their
// expiry, and the user's answers, which go to the root feature.
#pragma once

#include "MenuBar/Notice.hpp"

#include <feature/effect.hpp>
#include <feature/fields.hpp>
#include <feature/identified_array.hpp>

#include <optional>
#include <string>
#include <variant>

struct NoticesFeature {
    // How long a reminder notice is put off.
    enum class Snooze { minutes15, hour, tomorrow };

    // The user's answer to a notice.
    struct Answer {
        struct SnoozeFor {
            Snooze snooze;  // no initialiser, as the first case of `value`
            bool operator==(const SnoozeFor&) const = default;
        };
        struct Record {
            bool operator==(const Record&) const = default;
        };
        struct Complete {
            bool operator==(const Complete&) const = default;
        };
        struct OpenNote {
            bool operator==(const OpenNote&) const = default;
        };
        struct Review {
            bool operator==(const Review&) const = default;
        };
        // The notice's message was clicked.
        struct Open {
            bool operator==(const Open&) const = default;
        };
        std::variant<SnoozeFor, Record, Complete, OpenNote, Review, Open> value;

        static Answer snooze(Snooze snooze) { return {SnoozeFor{snooze}}; }
        static Answer record() { return {Record{}}; }
        static Answer complete() { return {Complete{}}; }
        static Answer openNote() { return {OpenNote{}}; }
        static Answer review() { return {Review{}}; }
        static Answer open() { return {Open{}}; }

        bool operator==(const Answer&) const = default;
    };

    using Notices = feature::IdentifiedArray<BarNotice>;

    struct State {
        Notices stack;  // oldest first
        Notices held;   // parked while holding, in arrival order
        bool isHovering = false;
        bool isHolding = false;
        std::optional<std::string> snoozeMenuFor;

        FEATURE_FIELDS(State, stack, held, isHovering, isHolding, snoozeMenuFor)
    };

    // Reports to the root feature; also the action's `delegate` case.
    struct Delegate {
        // The notice is already gone from the stack.
        struct Answered {
            BarNotice notice;
            Answer answer;
            bool operator==(const Answered&) const = default;
        };
        struct SeeAll {
            bool operator==(const SeeAll&) const = default;
        };
        std::variant<Answered, SeeAll> action;
        bool operator==(const Delegate&) const = default;
    };

    struct Posted {
        BarNotice notice;
        bool operator==(const Posted&) const = default;
    };
    struct Withdrawn {
        std::string id;
        bool operator==(const Withdrawn&) const = default;
    };
    struct Hold {
        bool holding = false;
        bool operator==(const Hold&) const = default;
    };
    struct CloseTapped {
        std::string id;
        bool operator==(const CloseTapped&) const = default;
    };
    struct Hovered {
        bool hovering = false;
        bool operator==(const Hovered&) const = default;
    };
    struct Expired {
        std::string id;
        bool operator==(const Expired&) const = default;
    };
    // The id of the notice whose snooze menu opened; none once it closed.
    struct SnoozeMenuToggled {
        std::optional<std::string> id;
        bool operator==(const SnoozeMenuToggled&) const = default;
    };
    struct Answered {
        std::string id;
        Answer answer;
        bool operator==(const Answered&) const = default;
    };
    struct SeeAllTapped {
        bool operator==(const SeeAllTapped&) const = default;
    };
    struct Cleared {
        bool operator==(const Cleared&) const = default;
    };
    // A reminder notice's body said again as the calendar reads it now (the time zone changed); shown or
    // held, its place and its expiry stay.
    struct Reworded {
        std::string id;
        std::string body;
        bool operator==(const Reworded&) const = default;
    };
    using Action = std::variant<Posted, Withdrawn, Hold, CloseTapped, Hovered, Expired, SnoozeMenuToggled,
                                Answered, Delegate, SeeAllTapped, Cleared, Reworded>;

    feature::Effect<Action> reduce(State& state, const Action& action);
};
