// The notice panel's card of each kind, alone and with the footer of the notices behind it.
#include "MenuBar/NoticeStackView.hpp"
#include "MenuBar/NoticesFeatureRules.hpp"

#include "Gallery.hpp"

namespace {

QUuid uuid(int n) {
    return QUuid(QStringLiteral("0a1b2c3d-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

BarNotice make(BarNotice::Kind kind) {
    return BarNotice{Notices::noticeId(kind), std::move(kind)};
}

void addNotices(std::vector<gallery::Entry>& all) {
    const std::vector<std::pair<const char*, BarNotice>> kinds = {
        {"call", make(BarNotice::CallStarted{"Zoom", 812})},
        {"reminder", make(BarNotice::Reminder{uuid(1), "Send the budget to Ana", "Today, 9:30 AM · Personal",
                                              feature::Date{9.5 * 3600}})},
        {"reminderLong", make(BarNotice::Reminder{
                             uuid(4),
                             "Send the quarterly budget with every line item, the hiring plan and the office "
                             "move to Ana before the board meets",
                             "Today, 9:30 AM · Personal · with the notes from the last two planning meetings",
                             feature::Date{9.5 * 3600}})},
        {"stopped", make(BarNotice::Stopped{StopReason::silence, uuid(2)})},
        {"suggestions", make(BarNotice::Suggestions{uuid(3), 4, "Weekly planning"})},
        {"suggestionsFromMeetings", make(BarNotice::SuggestionsFromMeetings{7, 3})},
    };
    const std::vector<BarNotice> behind = {make(BarNotice::Reminder{uuid(7), "Call the bank", "", feature::Date{0}}),
                                make(BarNotice::Suggestions{uuid(8), 2, "Retro"})};
    for (const auto& [name, notice] : kinds) {
        for (const bool footer : {false, true}) {
            all.push_back({QStringLiteral("Notices"), name, footer ? "footer" : "alone",
                           [notice = notice, footer, behind] {
                               auto* view = new NoticeStackView(
                                   {}, {},
                                   [](const QUuid&) { return std::optional(NoticeMeeting{"Design review", 3900}); },
                                   feature::Calendar(), gallery::locale());
                               NoticesFeature::State state;
                               state.stack.append(notice);
                               if (footer)
                                   for (const BarNotice& other : behind) state.stack.append(other);
                               view->render(state);
                               return view;
                           }});
        }
    }
}

const gallery::PictureSet notices(addNotices);

}  // namespace
