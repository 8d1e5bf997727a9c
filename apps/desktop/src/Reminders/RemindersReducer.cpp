// The reminders feature's reduce step: one handler per action, each changing the state and returning one
// effect. Writes and navigation leave as Delegate requests; the feature's only long work is its five
// timers, each under its own cancellation id.
#include "Reminders/RemindersReducer.hpp"

#include "Base/Texts.hpp"
#include "Shared/DateInTitle.hpp"
#include "Shared/DuePicker.hpp"
#include "Shared/Identifiers.hpp"
#include "Shared/ReminderGroup.hpp"

#include <feature/compose.hpp>
#include <feature/dependencies.hpp>
#include <feature/issues.hpp>

#include <algorithm>
#include <array>
#include <chrono>

using namespace RemindersReducer;

namespace {

using Feature = RemindersFeature;
using Action = Feature::Action;
using Effect = feature::Effect<Action>;
using Delegate = Feature::Delegate;
using State = Feature::State;
using CancelID = Feature::CancelID;

Effect request(Delegate::Request request) {
    return Effect::send(Action{Delegate{std::move(request)}});
}

// One save request per reminder, in order; nothing for none.
Effect saveEach(std::initializer_list<const std::optional<Reminder>*> reminders) {
    std::vector<Effect> saves;
    for (const auto* r : reminders) {
        if (*r) saves.push_back(request(Delegate::Save{**r}));
    }
    return Effect::merge(std::move(saves));
}

Effect openList(ReminderList list) {
    return request(Delegate::OpenList{list});
}

QUuid newID() {
    const std::string text = feature::dependencies().uuid();
    if (std::optional<QUuid> id = Identifiers::parse(text)) return *id;
    feature::reportIssue("the UUID source gave no UUID: " + text);
    return QUuid::createUuid();
}

// Sets a due field in every open buffer; the composer only while it is the active one, where a change
// also ends the link between its date and its title.
template <class Set>
void applyDue(State& s, Set set) {
    if (s.editing) set(*s.editing);
    if (s.suggestionDraft) set(*s.suggestionDraft);
    if (!s.editing && !s.suggestionDraft && s.composer) {
        ReminderEdit copy = *s.composer;
        set(copy);
        if (!(copy == *s.composer)) {
            s.composer = std::move(copy);
            s.composerPhrase.reset();
            s.composerDateRemoved = true;
        }
    }
}

bool composerIsActive(const State& s) {
    return s.composer && !s.editing && !s.suggestionDraft;
}

std::string trimmedSpacesAndTabs(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The new position of a list dragged in the sidebar; none for a move that changes nothing.
std::optional<ReminderListModel> movedList(std::vector<ReminderListModel> ordered,
                                           const std::vector<int>& from, int to) {
    if (from.empty()) return std::nullopt;
    const int first = *std::min_element(from.begin(), from.end());
    const int count = static_cast<int>(ordered.size());
    if (first < 0 || first >= count || to == first || to == first + 1) return std::nullopt;
    // Every offset of `from` moves to `to`, as a list view's move does.
    std::vector<ReminderListModel> moving, staying;
    int before = 0;
    for (int i = 0; i < count; ++i) {
        if (std::find(from.begin(), from.end(), i) != from.end()) {
            moving.push_back(ordered[i]);
        } else {
            if (i < to) ++before;
            staying.push_back(ordered[i]);
        }
    }
    staying.insert(staying.begin() + std::min<int>(before, static_cast<int>(staying.size())), moving.begin(),
                   moving.end());
    ordered = std::move(staying);
    const int offset = first < to ? to - 1 : to;
    if (offset < 0 || offset >= count) return std::nullopt;
    ReminderListModel list = ordered[offset];
    const bool isLast = offset == count - 1;
    if (isLast) {
        if (offset == 0) return std::nullopt;
        list.position = ordered[offset - 1].position + 1.0;
    } else if (offset == 0) {
        list.position = ordered[1].position - 1.0;
    } else {
        list.position = (ordered[offset - 1].position + ordered[offset + 1].position) * 0.5;
    }
    return list;
}

struct Step {
    State& s;
    const feature::DependencyValues& deps;
    const feature::Calendar& calendar;
    // Read only by the cases that need it: a test sets the date source only where it matters.
    std::optional<feature::Date> nowValue;
    feature::Date nowDate() {
        if (!nowValue) nowValue = deps.now();
        return *nowValue;
    }

    // ----- Composer, selection and hover -----

    Effect operator()(const Feature::NewReminderTapped&) {
        s.closeSuggestionEditor();
        const std::optional<Reminder> created = s.takeComposedReminder();
        const std::optional<Reminder> edited = finishEditor(s, nowDate(), calendar);
        s.composer =
            ReminderEdit::composing(newID(), s.personalTeamID, s.defaultDueDate(nowDate(), calendar));
        Effect saves = saveEach({&created, &edited});
        Effect pins = pinsTimerEffect(s);
        return Effect::merge(std::move(saves), std::move(pins), Effect::cancel(CancelID::autosave),
                             s.createdToast(created));
    }

    Effect operator()(const Feature::ComposerTitleChanged& a) {
        if (!s.composer) return Effect::none();
        const bool hadPhrase = s.composerPhrase.has_value();
        s.composer->title = a.title;
        if (!s.composerDateRemoved) {
            if (auto found = DateInTitle::find(a.title, calendar, deps.locale, nowDate())) {
                s.composer->dueDate = found->date;
                s.composer->dueTime = found->time;
                s.composerPhrase = found->phrase;
                return Effect::none();
            }
        }
        if (hadPhrase) {
            s.composer->dueDate = s.defaultDueDate(nowDate(), calendar);
            s.composer->dueTime.reset();
            s.composerPhrase.reset();
        }
        return Effect::none();
    }

    Effect operator()(const Feature::ComposerDateRemoved&) {
        if (s.composer) {
            s.composer->dueDate.reset();
            s.composer->dueTime.reset();
        }
        s.composerPhrase.reset();
        s.composerDateRemoved = true;
        return Effect::none();
    }

    Effect operator()(const Feature::ComposerTeamPicked& a) {
        if (s.composer) s.composer->teamID = a.teamID;
        return Effect::none();
    }

    Effect operator()(const Feature::ComposerSubmitted&) {
        const QUuid team = s.composer ? s.composer->teamID : s.personalTeamID;
        const std::optional<Reminder> made = s.takeComposedReminder();
        if (!made) return Effect::none();
        s.composer = ReminderEdit::composing(newID(), team, s.defaultDueDate(nowDate(), calendar));
        Effect save = saveEach({&made});
        return Effect::merge(std::move(save), s.createdToast(made));
    }

    Effect operator()(const Feature::SelectionMoved& a) {
        if (a.order.empty()) return Effect::none();
        const auto at = s.selected ? std::find(a.order.begin(), a.order.end(), *s.selected) : a.order.end();
        if (at == a.order.end()) {
            s.selected = a.step >= 1 ? a.order.front() : a.order.back();
            return Effect::none();
        }
        const long last = static_cast<long>(a.order.size()) - 1;
        const long index = std::clamp(static_cast<long>(at - a.order.begin()) + a.step, 0L, last);
        s.selected = a.order[static_cast<std::size_t>(index)];
        return Effect::none();
    }

    Effect operator()(const Feature::HoverChanged& a) {
        if (a.entered) {
            s.hovered = a.hover;
        } else if (s.hovered == a.hover) {
            s.hovered.reset();  // a late leave of another element keeps the newer hover
        }
        return Effect::none();
    }

    // ----- Completion, pins and the toast -----

    Effect operator()(const Feature::CircleTapped& a) {
        const Reminder* stored = s.reminders.find(a.reminderID);
        if (!stored) return Effect::none();
        Reminder reminder = *stored;
        const QUuid id = a.reminderID;

        if (auto pin = s.pins.find(id); pin != s.pins.end() && pin->second.kind == PinReason::Kind::done) {
            // A second click within the pin takes the completion back.
            s.pins.erase(id);
            s.placed.erase(id);
            reminder.completedAt.reset();
            std::vector<Effect> effects;
            effects.push_back(request(Delegate::Save{reminder}));
            effects.push_back(pinsTimerEffect(s));
            if (s.toast) {
                const auto* completed = std::get_if<ReminderToast::Completed>(&s.toast->kind);
                if (completed && completed->id == id) {
                    s.toast.reset();
                    effects.push_back(Effect::cancel(CancelID::toast));
                }
            }
            return Effect::merge(std::move(effects));
        }

        const auto held = s.placed.find(id);
        const Reminder snapshot = held != s.placed.end() ? held->second : reminder;
        if (s.expanded == id) {
            if (std::optional<Reminder> changed = closeEditor(s)) reminder = std::move(*changed);
        }
        if (reminder.completedAt) {
            reminder.completedAt.reset();
        } else {
            reminder.completedAt = nowDate();
        }
        s.placed[id] = snapshot;
        pinAfterChange(s, id, reminder, nowDate(), calendar);
        Effect pins = pinsTimerEffect(s);
        Effect effect = Effect::merge(request(Delegate::Save{reminder}), std::move(pins),
                                      Effect::cancel(CancelID::autosave));
        if (!reminder.completedAt) return effect;
        return Effect::merge(std::move(effect), s.raiseToast(ReminderToast::Completed{reminder.title, id}));
    }

    Effect operator()(const Feature::CompleteToggled&) {
        if (!s.expanded) return Effect::none();
        return Effect::send(Feature::CircleTapped{*s.expanded});
    }

    Effect operator()(const Feature::PinsExpired&) {
        for (const auto& [id, reason] : s.pins) {
            if (s.expanded != id) s.placed.erase(id);
        }
        s.pins.clear();
        return Effect::none();
    }

    Effect operator()(const Feature::PinDestinationTapped& a) {
        const auto pin = s.pins.find(a.reminderID);
        if (pin == s.pins.end() || pin->second.kind != PinReason::Kind::moved) return Effect::none();
        return openList(pin->second.to);
    }

    Effect operator()(const Feature::ToastHovered& a) {
        if (!s.toast) return Effect::none();
        if (a.hovering) return Effect::cancel(CancelID::toast);
        return Feature::toastTimer();
    }

    Effect operator()(const Feature::ToastActionTapped&) {
        if (!s.toast) return Effect::none();
        const ReminderToast::Kind kind = std::move(s.toast->kind);
        s.toast.reset();
        Effect base = Effect::cancel(CancelID::toast);  // the held write is dropped
        if (const auto* completed = std::get_if<ReminderToast::Completed>(&kind)) {
            const Reminder* stored = s.reminders.find(completed->id);
            if (!stored) return base;
            Reminder reopened = *stored;
            reopened.completedAt.reset();
            s.pins.erase(completed->id);
            s.placed.erase(completed->id);
            Effect pins = pinsTimerEffect(s);
            return Effect::merge(std::move(base), request(Delegate::Save{reopened}), std::move(pins));
        }
        if (const auto* deleted = std::get_if<ReminderToast::Deleted>(&kind)) {
            const Reminder* stored = s.reminders.find(deleted->reminder.id);
            if (stored && *stored == deleted->reminder) return base;
            return Effect::merge(std::move(base), request(Delegate::Save{deleted->reminder}));
        }
        if (const auto* created = std::get_if<ReminderToast::Created>(&kind))
            return Effect::merge(std::move(base), openList(created->list));
        if (const auto* accepted = std::get_if<ReminderToast::Accepted>(&kind))
            return Effect::merge(std::move(base), openList(accepted->list));
        if (std::holds_alternative<ReminderToast::Dismissed>(kind))
            return Effect::merge(std::move(base), request(Delegate::Restore{}));
        return base;
    }

    Effect operator()(const Feature::ToastExpired&) {
        Effect commit = s.finishToast();
        s.toast.reset();
        return commit;
    }

    Effect operator()(const Feature::Quitting&) {
        Effect commit = s.finishToast();
        s.toast.reset();
        // The page's typing that the autosave pause still holds is handed over too, after the toast's write.
        std::optional<Reminder> edited;
        if (s.editing) {
            if (const Reminder* stored = s.reminders.find(s.editing->id)) {
                Reminder applied = s.editing->applied(*stored);
                if (!(applied == *stored)) edited = std::move(applied);
            }
        }
        if (!edited) return Effect::merge(Effect::cancel(CancelID::toast), std::move(commit));
        return Effect::merge(Effect::cancel(CancelID::toast), std::move(commit), saveEach({&edited}),
                             Effect::cancel(CancelID::autosave));
    }

    // ----- The reminder's page -----

    Effect operator()(const Feature::RowTapped& a) {
        s.selected = a.reminderID;
        const bool wasOpen = s.expanded == a.reminderID;
        const std::optional<Reminder> created = s.takeComposedReminder();
        const std::optional<Reminder> edited = finishEditor(s, nowDate(), calendar);
        if (!wasOpen) {
            if (const Reminder* r = s.reminders.find(a.reminderID)) {
                s.expanded = a.reminderID;
                s.editing = ReminderEdit(*r);
                s.pins.erase(a.reminderID);
                if (!s.placed.count(a.reminderID)) s.placed[a.reminderID] = *r;
            }
        }
        Effect saves = saveEach({&created, &edited});
        Effect pins = pinsTimerEffect(s);
        return Effect::merge(std::move(saves), std::move(pins), Effect::cancel(CancelID::autosave),
                             s.createdToast(created));
    }

    Effect operator()(const Feature::TitleChanged& a) {
        if (s.editing) s.editing->title = a.title;
        return autosaveTimerEffect(s);
    }

    Effect operator()(const Feature::NoteChanged& a) {
        if (s.editing) s.editing->note = a.note;
        return autosaveTimerEffect(s);
    }

    // A picker's choice is saved at once when it changes the stored reminder.
    template <class Change>
    Effect pickerChange(Change change) {
        if (!s.editing) return Effect::none();
        const Reminder* stored = s.reminders.find(s.editing->id);
        if (!stored) return Effect::none();
        change(*s.editing);
        Reminder updated = s.editing->applied(*stored);
        if (updated == *stored) return Effect::none();
        return request(Delegate::Save{std::move(updated)});
    }

    Effect operator()(const Feature::TeamPicked& a) {
        return pickerChange([&](ReminderEdit& e) { e.teamID = a.teamID; });
    }
    Effect operator()(const Feature::ListPicked& a) {
        return pickerChange([&](ReminderEdit& e) { e.listID = a.listID; });
    }
    Effect operator()(const Feature::UrgencyPicked& a) {
        return pickerChange([&](ReminderEdit& e) {
            e.urgency = a.urgency;
            e.urgencyReason.clear();  // the person's own choice carries no reason
        });
    }

    Effect operator()(const Feature::AutosaveFired&) {
        if (!s.editing) return Effect::none();
        const Reminder* stored = s.reminders.find(s.editing->id);
        if (!stored) return Effect::none();
        Reminder updated = s.editing->applied(*stored);
        if (updated == *stored) return Effect::none();
        return request(Delegate::Save{std::move(updated)});
    }

    Effect operator()(const Feature::WriteConfirmed& a) {
        if (s.expanded != a.reminderID) return Effect::none();
        s.saved = a.reminderID;
        return timer(CancelID::saved, savedSeconds, Feature::SavedExpired{});
    }

    Effect operator()(const Feature::SavedExpired&) {
        s.saved.reset();
        return Effect::none();
    }

    Effect operator()(const Feature::HighlightExpired&) {
        s.highlighted.reset();
        return Effect::none();
    }

    Effect operator()(const Feature::BackTapped&) {
        if (!s.expanded) return Effect::none();
        const QUuid id = *s.expanded;
        const std::optional<Reminder> edited = finishEditor(s, nowDate(), calendar);
        s.selected = id;
        s.highlighted = id;
        s.saved.reset();
        Effect saves = saveEach({&edited});
        Effect pins = pinsTimerEffect(s);
        return Effect::merge(std::move(saves), std::move(pins), Effect::cancel(CancelID::autosave),
                             Effect::cancel(CancelID::saved),
                             timer(CancelID::highlight, highlightSeconds, Feature::HighlightExpired{}));
    }

    Effect operator()(const Feature::EditingEnded&) {
        const std::optional<Reminder> created = s.takeComposedReminder();
        const std::optional<Reminder> edited = finishEditor(s, nowDate(), calendar);
        Effect saves = saveEach({&created, &edited});
        Effect pins = pinsTimerEffect(s);
        return Effect::merge(std::move(saves), std::move(pins), Effect::cancel(CancelID::autosave),
                             s.createdToast(created));
    }

    Effect operator()(const Feature::DeleteTapped&) {
        if (!s.expanded) return Effect::none();
        const Reminder* stored = s.reminders.find(*s.expanded);
        if (!stored) return Effect::none();
        const QUuid id = *s.expanded;
        // The page's pending edits travel with the deleted reminder, so undoing brings them back.
        Reminder deleted = s.editing ? s.editing->applied(*stored) : *stored;
        s.expanded.reset();
        s.editing.reset();
        s.isDatePickerOpen = false;
        s.placed.erase(id);
        if (s.selected == id) s.selected.reset();
        return Effect::merge(s.raiseToast(ReminderToast::Deleted{std::move(deleted)}),
                             Effect::cancel(CancelID::autosave));
    }

    Effect operator()(const Feature::SelectedDeleted&) {
        if (!s.selected) return Effect::none();
        const Reminder* stored = s.reminders.find(*s.selected);
        if (!stored) return Effect::none();
        const QUuid id = *s.selected;
        s.selected.reset();
        if (s.expanded == id) return Effect::send(Feature::DeleteTapped{});
        s.placed.erase(id);
        return s.raiseToast(ReminderToast::Deleted{*stored});
    }

    Effect operator()(const Feature::SourceTapped&) {
        if (!s.expanded) return Effect::none();
        const Reminder* stored = s.reminders.find(*s.expanded);
        if (!stored || !stored->sourceMeetingID) return Effect::none();
        const QUuid meeting = *stored->sourceMeetingID;
        const std::vector<std::string> keys = stored->sourceKeys;
        const std::optional<Reminder> edited = finishEditor(s, nowDate(), calendar);
        Effect saves = saveEach({&edited});
        // A row the page leaves pinned still lets go on time.
        Effect pins = pinsTimerEffect(s);
        return Effect::merge(
            Effect::cancel(CancelID::autosave),
            Effect::concatenate(std::move(saves), request(Delegate::OpenSource{meeting, keys})),
            std::move(pins));
    }

    Effect operator()(const Feature::QuoteTapped& a) {
        const Suggestion* suggestion = s.suggestions.find(a.suggestionID);
        if (!suggestion || !suggestion->sourceMeetingID) return Effect::none();
        return request(Delegate::OpenSource{*suggestion->sourceMeetingID, suggestion->sourceKeys});
    }

    Effect operator()(const Feature::DoneToggled&) {
        s.showsDone = !s.showsDone;
        return Effect::none();
    }

    // ----- Due date and time -----

    Effect operator()(const Feature::DueDateChanged& a) {
        applyDue(s, [&](ReminderEdit& e) { e.dueDate = a.date; });
        if (!a.date) {
            const bool composerOwnsPicker = composerIsActive(s);
            applyDue(s, [](ReminderEdit& e) { e.dueTime.reset(); });
            s.timeText.clear();
            if (composerOwnsPicker) s.isDatePickerOpen = false;
        }
        return autosaveTimerEffect(s);
    }

    Effect operator()(const Feature::DueTimeChanged& a) {
        applyDue(s, [&](ReminderEdit& e) { e.dueTime = a.time; });
        return autosaveTimerEffect(s);
    }

    Effect operator()(const Feature::TimePresetTapped& a) {
        s.timeText = DuePicker::timeText(a.time);
        applyDue(s, [&](ReminderEdit& e) { e.dueTime = a.time; });
        return autosaveTimerEffect(s);
    }

    Effect operator()(const Feature::TimeTextChanged& a) {
        s.timeText = a.text;
        const std::string typed = trimmedSpacesAndTabs(a.text);
        std::optional<DateComponents> time;
        if (!typed.empty()) {
            time = DuePicker::parseTime(typed);
            if (!time) return Effect::none();  // typing is free until it reads as a time
        }
        applyDue(s, [&](ReminderEdit& e) { e.dueTime = time; });
        return autosaveTimerEffect(s);
    }

    Effect operator()(const Feature::TimeSubmitted&) {
        const ReminderEdit* active = activeEdit(s);
        s.timeText = DuePicker::timeText(active ? active->dueTime : std::nullopt);
        s.isDatePickerOpen = false;
        return Effect::none();
    }

    Effect operator()(const Feature::DatePickerPresented& a) {
        s.isDatePickerOpen = a.presented;
        if (!a.presented) return Effect::none();
        const ReminderEdit* active = activeEdit(s);
        const DateComponents day =
            active && active->dueDate ? *active->dueDate : DateComponents::dayOf(nowDate(), calendar);
        DateComponents month;
        month.year = day.year;
        month.month = day.month;
        s.pickerMonth = month;
        s.timeText = DuePicker::timeText(active ? active->dueTime : std::nullopt);
        return Effect::none();
    }

    Effect operator()(const Feature::PickerMonthStepped& a) {
        if (s.pickerMonth) s.pickerMonth = DuePicker::stepMonth(*s.pickerMonth, a.months, calendar);
        return Effect::none();
    }

    // ----- Suggestions -----

    Effect operator()(const Feature::SuggestionTapped& a) {
        if (s.editingSuggestion == a.suggestionID) return Effect::none();
        const Suggestion* suggestion = s.suggestions.find(a.suggestionID);
        if (!suggestion) return Effect::none();
        s.editingSuggestion = a.suggestionID;
        s.suggestionDraft = ReminderEdit::draft(*suggestion);
        s.isDatePickerOpen = false;
        return Effect::none();
    }

    Effect operator()(const Feature::SuggestionTitleChanged& a) {
        if (s.suggestionDraft) s.suggestionDraft->title = a.title;
        return Effect::none();
    }

    Effect operator()(const Feature::SuggestionTeamPicked& a) {
        if (s.suggestionDraft) s.suggestionDraft->teamID = a.teamID;
        return Effect::none();
    }

    Effect operator()(const Feature::SuggestionListPicked& a) {
        s.pickedLists[a.suggestionID] = a.listID;
        return Effect::none();
    }

    Effect operator()(const Feature::SuggestionCancelTapped&) {
        s.closeSuggestionEditor();
        return Effect::none();
    }

    Effect operator()(const Feature::SuggestionAcceptTapped& a) {
        const Suggestion* found = s.suggestions.find(a.suggestionID);
        if (!found) return Effect::none();
        const Suggestion suggestion = *found;
        std::optional<ReminderEdit> draft;
        if (s.editingSuggestion == a.suggestionID) {
            draft = s.suggestionDraft;
            s.closeSuggestionEditor();
        }
        Reminder reminder = s.acceptedReminder(suggestion, draft, newID(), 0);
        s.pickedLists.erase(a.suggestionID);
        const ReminderList shown = reminder.listID ? ReminderList::userList(*reminder.listID)
                                                   : Feature::smartList(reminder, nowDate(), calendar);
        return Effect::merge(request(Delegate::Accept{a.suggestionID, std::move(reminder)}),
                             s.raiseToast(ReminderToast::Accepted{shown}));
    }

    Effect operator()(const Feature::AcceptAllTapped& a) {
        const std::vector<Suggestion> found = s.suggestionsWithIDs(a.suggestionIDs);
        std::vector<std::pair<QUuid, Reminder>> accepted;
        for (std::size_t i = 0; i < found.size(); ++i) {
            const std::optional<ReminderEdit> draft =
                s.editingSuggestion == found[i].id ? s.suggestionDraft : std::nullopt;
            accepted.emplace_back(found[i].id,
                                  s.acceptedReminder(found[i], draft, newID(), static_cast<int>(i)));
        }
        if (s.editingSuggestion && std::find(a.suggestionIDs.begin(), a.suggestionIDs.end(),
                                             *s.editingSuggestion) != a.suggestionIDs.end())
            s.closeSuggestionEditor();
        if (accepted.empty()) return Effect::none();
        const ReminderList shown = accepted.size() == 1
                                       ? Feature::smartList(accepted[0].second, nowDate(), calendar)
                                       : ReminderList::of(ReminderList::Kind::all);
        return Effect::merge(Effect::concatenate(Feature::acceptEffects(accepted)),
                             s.raiseToast(ReminderToast::Accepted{shown}));
    }

    Effect operator()(const Feature::SuggestionDismissTapped& a) {
        const Suggestion* found = s.suggestions.find(a.suggestionID);
        if (!found) return Effect::none();
        const Suggestion suggestion = *found;
        if (s.editingSuggestion == a.suggestionID) s.closeSuggestionEditor();
        // The earlier toast's write goes first, then the hide; the dismissal waits for this toast's end.
        return s.raiseToast(ReminderToast::Dismissed{suggestion});
    }

    Effect operator()(const Feature::OpenNoteTapped& a) {
        return request(Delegate::OpenMeeting{a.meetingID});
    }

    // ----- Lists and list suggestions -----

    Effect operator()(const Feature::NewListTapped&) {
        std::vector<ReminderListModel> all(s.lists.begin(), s.lists.end());
        const ListColor color = leastUsedColor(all);
        s.nameColor = NameColorFeature::State(NameColorFeature::Kind::list(), "", ListColors::rgb(color));
        return Effect::none();
    }

    Effect operator()(const Feature::EditListTapped& a) {
        const ReminderListModel* list = s.lists.find(a.listID);
        if (!list) return Effect::none();
        s.nameColor = NameColorFeature::State(NameColorFeature::Kind::listEdit(a.listID), list->name,
                                              ListColors::rgb(list->color));
        return Effect::none();
    }

    Effect operator()(const Feature::NameColor& a) {
        const auto* sheetAction = std::get_if<NameColorFeature::Action>(&a.action);
        if (!sheetAction || !s.nameColor) return Effect::none();
        const auto* delegate = std::get_if<NameColorFeature::Delegate>(sheetAction);
        if (!delegate) return Effect::none();
        const auto& submitted = std::visit(
            [](const NameColorFeature::Delegate::Submitted& s) -> const auto& { return s; },
            delegate->action);
        const ListColor color = ListColors::matching(submitted.color).value_or(ListColor::jacinto);
        if (const auto* edit = std::get_if<NameColorFeature::Kind::ListEdit>(&s.nameColor->kind.value)) {
            const ReminderListModel* list = s.lists.find(edit->list);
            if (!list) return Effect::none();
            ReminderListModel renamed = *list;
            renamed.name = submitted.name;
            renamed.color = color;
            return request(Delegate::SaveList{std::move(renamed)});
        }
        ReminderListModel made;
        made.id = newID();
        made.name = submitted.name;
        made.color = color;
        made.position = 1.0;
        if (!s.lists.empty()) {
            made.position = s.lists.front().position;
            for (const ReminderListModel& l : s.lists) made.position = std::max(made.position, l.position);
            made.position += 1.0;
        }
        return request(Delegate::SaveList{std::move(made)});
    }

    Effect operator()(const Feature::ListSaved& a) {
        const bool wasNew =
            s.nameColor && std::holds_alternative<NameColorFeature::Kind::List>(s.nameColor->kind.value);
        s.nameColor.reset();
        if (!wasNew) return Effect::none();
        return openList(ReminderList::userList(a.list.id));
    }

    Effect operator()(const Feature::ListSaveFailed& a) {
        const std::string message = a.failure.kind() == ListWriteFailure::Case::nameTaken
                                        ? Texts::localized("Another list already has this name.")
                                        : Texts::localized("Couldn't save the list. Try again.");
        return Effect::send(Feature::NameColor{feature::PresentationAction<NameColorFeature::Action>(
            std::in_place_index<1>, NameColorFeature::SubmitFailed{message})});
    }

    Effect operator()(const Feature::DeleteListConfirmed& a) {
        const ReminderListModel* list = s.lists.find(a.listID);
        if (!list) return Effect::none();
        Effect toast = s.raiseToast(ReminderToast::ListDeleted{*list});
        if (!(s.list == ReminderList::userList(a.listID))) return toast;
        return Effect::merge(std::move(toast), openList(ReminderList::of(ReminderList::Kind::today)));
    }

    Effect operator()(const Feature::ListMoved& a) {
        const std::vector<ReminderListModel> shown =
            s.hidingDeletedList(std::vector<ReminderListModel>(s.lists.begin(), s.lists.end()));
        std::optional<ReminderListModel> moved = movedList(Feature::listsByPosition(shown), a.from, a.to);
        if (!moved) return Effect::none();
        return request(Delegate::SaveList{std::move(*moved)});
    }

    Effect operator()(const Feature::ListTapped& a) { return openList(ReminderList::userList(a.listID)); }

    Effect operator()(const Feature::ListLeft&) {
        s.selected.reset();
        s.hovered.reset();
        s.pins.clear();
        std::erase_if(s.placed, [&](const auto& entry) { return s.expanded != entry.first; });
        return Effect::cancel(CancelID::pins);
    }

    Effect operator()(const Feature::AcceptListSuggestion& a) {
        const ListSuggestion* suggestion = s.listSuggestions.find(a.suggestionID);
        if (!suggestion) return Effect::none();
        return request(Delegate::AcceptListSuggestion{
            ListAcceptance{a.suggestionID, newID(), suggestion->name, suggestion->color}});
    }

    Effect operator()(const Feature::DismissListSuggestion& a) {
        const ListSuggestion* suggestion = s.listSuggestions.find(a.suggestionID);
        if (!suggestion) return Effect::none();
        return s.raiseToast(ReminderToast::ListSuggestionDismissed{*suggestion});
    }

    Effect operator()(const Feature::Delegate&) { return Effect::none(); }

    // ----- Moves and drops -----

    Effect operator()(const Feature::AcceptMoves& a) {
        const ReminderListModel* list = s.lists.find(a.listID);
        if (!list) return Effect::none();
        std::vector<QUuid> moves = Feature::moveSuggestionIDs(pendingMoves(s, a.listID));
        if (moves.empty()) return Effect::none();
        return s.raiseToast(ReminderToast::MovesAccepted{*list, std::move(moves)});
    }

    Effect operator()(const Feature::DismissMoves& a) {
        const ReminderListModel* list = s.lists.find(a.listID);
        if (!list) return Effect::none();
        std::vector<QUuid> moves = Feature::moveSuggestionIDs(pendingMoves(s, a.listID));
        if (moves.empty()) return Effect::none();
        return s.raiseToast(ReminderToast::MovesDismissed{*list, std::move(moves)});
    }

    Effect operator()(const Feature::KeepReminder& a) {
        s.kept.insert(a.moveSuggestionID);
        return request(Delegate::DismissMoves{{a.moveSuggestionID}});
    }

    Effect operator()(const Feature::MovesBannerTapped&) {
        return openList(ReminderList::of(ReminderList::Kind::suggestions));
    }

    Effect operator()(const Feature::DropTargeted& a) {
        s.dropTarget = a.listID;
        return Effect::none();
    }

    Effect operator()(const Feature::ReminderDropped& a) {
        s.dropTarget.reset();  // every drop ends the highlight
        const Reminder* stored = s.reminders.find(a.reminderID);
        if (!stored || stored->listID == a.onList || !s.lists.find(a.onList)) return Effect::none();
        Reminder moved = *stored;
        moved.listID = a.onList;
        return request(Delegate::Save{std::move(moved)});
    }
};

}  // namespace

// ----- Shared steps -----

namespace RemindersReducer {

const ReminderEdit* activeEdit(const State& s) {
    if (s.editing) return &*s.editing;
    if (s.suggestionDraft) return &*s.suggestionDraft;
    if (s.composer) return &*s.composer;
    return nullptr;
}

std::optional<Reminder> closeEditor(State& s) {
    return s.takeEditedReminder();
}

std::optional<Reminder> finishEditor(State& s, feature::Date now, const feature::Calendar& calendar) {
    if (!s.expanded) return closeEditor(s);
    const QUuid id = *s.expanded;
    std::optional<Reminder> changed = closeEditor(s);
    std::optional<Reminder> after = changed;
    if (!after) {
        if (const Reminder* stored = s.reminders.find(id)) after = *stored;
    }
    pinAfterChange(s, id, after, now, calendar);
    return changed;
}

void pinAfterChange(State& s, const QUuid& id, const std::optional<Reminder>& after, feature::Date now,
                    const feature::Calendar& calendar) {
    const auto held = s.placed.find(id);
    if (held == s.placed.end()) return;  // only a row with a held place can stay in it
    if (!after) {
        s.placed.erase(held);
        return;
    }
    const Reminder& before = held->second;
    std::optional<PinReason> reason;
    if (!Reminders::includes(s.list, before, now, calendar)) {
        // The row was not on this page: nothing to hold.
    } else if (after->completedAt) {
        reason = PinReason::done();
    } else if (Reminders::includes(s.list, *after, now, calendar)) {
        if (s.list.kind == ReminderList::Kind::all && after->teamID != before.teamID)
            reason = PinReason::toTeam(after->teamID);
    } else {
        reason = PinReason::moved(RemindersFeature::smartList(*after, now, calendar), after->dueDate,
                                  after->dueTime);
    }
    if (reason) {
        s.pins[id] = *reason;
    } else {
        s.placed.erase(id);
    }
}

feature::Effect<Action> pinsTimerEffect(const State& s) {
    if (s.pins.empty()) return Effect::cancel(CancelID::pins);
    return timer(CancelID::pins, pinsSeconds, RemindersFeature::PinsExpired{});
}

feature::Effect<Action> autosaveTimerEffect(const State& s) {
    if (!s.editing) return Effect::none();
    return timer(CancelID::autosave, autosaveSeconds, RemindersFeature::AutosaveFired{});
}

std::int64_t moveCount(const State& s, const QUuid& listID) {
    return std::count_if(s.moveSuggestions.begin(), s.moveSuggestions.end(),
                         [&](const MoveSuggestion& m) { return m.listID == listID; });
}

std::vector<Reminder> placedReminders(const State& s, const std::vector<Reminder>& all) {
    std::vector<Reminder> shown = s.hidingDeletedReminder(all);
    for (Reminder& r : shown) {
        if (auto held = s.placed.find(r.id); held != s.placed.end()) r = held->second;
    }
    return shown;
}

feature::Effect<Action> timer(CancelID id, double seconds, Action sent) {
    std::shared_ptr<feature::Clock> clock = feature::dependencies().clock;
    return Effect::run([clock, seconds, sent](feature::Send<Action> send) -> feature::Task<void> {
               co_await clock->sleep(
                   std::chrono::duration_cast<feature::Duration>(std::chrono::duration<double>(seconds)));
               send(sent);
           })
        .cancellable(id, true);
}

ListColor leastUsedColor(const std::vector<ReminderListModel>& lists) {
    std::array<int, ListColors::allCases.size()> uses{};
    for (const ReminderListModel& l : lists) ++uses[static_cast<std::size_t>(l.color)];
    std::size_t best = 0;
    for (std::size_t i = 1; i < uses.size(); ++i) {
        if (uses[i] < uses[best]) best = i;  // a later colour wins only with strictly fewer uses
    }
    return ListColors::allCases[best];
}

}  // namespace RemindersReducer

feature::Effect<Action> RemindersFeature::reduce(State& state, const Action& action) {
    return feature::Compose(state, action)
        .ifLet<NameColor, NameColorFeature>(&State::nameColor)
        .reduce([](State& s, const Action& a) {
            const feature::DependencyValues& deps = feature::dependencies();
            Step step{s, deps, deps.calendar, std::nullopt};
            return std::visit(step, a);
        });
}
