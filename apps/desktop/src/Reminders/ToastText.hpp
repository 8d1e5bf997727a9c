// The two texts of the reminders toast: what happened, and the button's word ("Undo" or "See").
#pragma once

#include "Reminders/ReminderToast.hpp"
#include "Shared/DueTexts.hpp"

#include <feature/date.hpp>

#include <string>

struct ToastText {
    std::string message;
    std::string action;

    static ToastText of(const ReminderToast::Kind& kind, feature::Date now, const feature::Calendar& calendar,
                        const feature::Locale& locale, const DueTexts::ListName& listName);

    friend bool operator==(const ToastText&, const ToastText&) = default;
};

// The same texts, as the toast slot asks for them.
ToastText toastText(const ReminderToast::Kind& kind, feature::Date now, const feature::Calendar& calendar,
                    const feature::Locale& locale, const DueTexts::ListName& listName);
