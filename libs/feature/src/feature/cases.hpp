// Actions and enumeration states of many cases. A plain std::variant of N cases is copied, moved and
// destroyed through code whose size grows with N squared, and every file that passes one along compiles
// that code again. FEATURE_CASES declares the variant as a struct of its own whose copies, moves and
// destruction are compiled once, in the feature's source file (FEATURE_CASES_DEFINE); everything else of
// std::variant (construction from a case, std::get_if, std::visit, index) works on it unchanged.
#pragma once

#include <new>
#include <type_traits>
#include <utility>
#include <variant>

#define FEATURE_CASES(Name, ...)                  \
    struct Name : std::variant<__VA_ARGS__> {     \
        using Cases = std::variant<__VA_ARGS__>;  \
        using Cases::Cases;                       \
        Name() = default;                         \
        Name(const Name&);                        \
        Name(Name&&) noexcept;                    \
        Name& operator=(const Name&);             \
        Name& operator=(Name&&) noexcept;         \
        ~Name();                                  \
    }

// The copy, in the feature's source file (or a file of its own where the cases are many):
// `FEATURE_CASES_DEFINE_COPY(AppFeature::Action, Action);`.
#define FEATURE_CASES_DEFINE_COPY(Qualified, Name) Qualified::Name(const Name&) = default

// The move, the destruction and both assignments. Assigning destroys and constructs instead of using the
// variant's own assignments, which would compile every pairing of cases once more.
#define FEATURE_CASES_DEFINE_MOVE(Qualified, Name)                                                   \
    static_assert(std::is_nothrow_move_constructible_v<Qualified::Cases>,                          \
                  #Qualified " moves without throwing");                                           \
    Qualified::Name(Name&&) noexcept = default;                                                    \
    Qualified::~Name() = default;                                                                  \
    Qualified& Qualified::operator=(const Name& other) {                                           \
        if (this != &other) {                                                                      \
            Qualified copy(other);                                                                 \
            this->~Name();                                                                         \
            ::new (static_cast<void*>(this)) Qualified(std::move(copy));                           \
        }                                                                                          \
        return *this;                                                                              \
    }                                                                                              \
    Qualified& Qualified::operator=(Name&& other) noexcept {                                       \
        if (this != &other) {                                                                      \
            this->~Name();                                                                         \
            ::new (static_cast<void*>(this)) Qualified(std::move(other));                          \
        }                                                                                          \
        return *this;                                                                              \
    }

#define FEATURE_CASES_DEFINE(Qualified, Name) \
    FEATURE_CASES_DEFINE_COPY(Qualified, Name); \
    FEATURE_CASES_DEFINE_MOVE(Qualified, Name)
