// The case tables of the reminders feature's actions and requests: every case in declaration order, named
// as the code names it, and the case a value holds.
#include "Reminders/RemindersReducer.hpp"

#include <feature/case_path.hpp>

#include <cctype>

namespace {

using RemindersReducer::CaseRef;
using Action = RemindersFeature::Action;
using Delegate = RemindersFeature::Delegate;

// "NewReminderTapped" → "newReminderTapped".
std::string lowerFirst(std::string name) {
    if (!name.empty()) name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    return name;
}

template <class Variant>
struct CaseNames;
template <class... Cases>
struct CaseNames<std::variant<Cases...>> {
    static const std::vector<std::string>& all() {
        static const std::vector<std::string> names{lowerFirst(feature::caseName<Cases>())...};
        return names;
    }
};

template <class Variant>
std::vector<CaseRef> listing(CaseRef::Of of) {
    std::vector<CaseRef> refs;
    for (std::size_t i = 0; i < std::variant_size_v<Variant>; ++i) refs.push_back(CaseRef{of, i});
    return refs;
}

}  // namespace

namespace RemindersReducer {

std::string CaseRef::name() const {
    const auto& names = of == Of::action ? CaseNames<Action::Cases>::all() : CaseNames<Delegate::Request>::all();
    return index < names.size() ? names[index] : std::string();
}

const std::vector<CaseRef>& actionCases() {
    static const std::vector<CaseRef> cases = listing<Action::Cases>(CaseRef::Of::action);
    return cases;
}

const std::vector<CaseRef>& delegateCases() {
    static const std::vector<CaseRef> cases = listing<Delegate::Request>(CaseRef::Of::delegate);
    return cases;
}

CaseRef caseOf(const Action& action) {
    return CaseRef{CaseRef::Of::action, action.index()};
}

CaseRef caseOf(const Delegate::Request& request) {
    return CaseRef{CaseRef::Of::delegate, request.index()};
}

}  // namespace RemindersReducer

std::string describe(const RemindersReducer::CaseRef& ref) {
    return (ref.of == CaseRef::Of::action ? "Action." : "Delegate.") + ref.name();
}
