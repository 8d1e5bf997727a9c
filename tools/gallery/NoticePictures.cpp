// The notice panel's card of each kind, alone and with the footer of the notices behind it, in a panel that
// follows the root's notices as the status item's does.
#include "MenuBar/NoticeStackView.hpp"
#include "MenuBar/NoticesFeatureRules.hpp"

#include "Gallery.hpp"

#include <QEnterEvent>

namespace {

// The notice window as the status item holds it: the stack placed by hand, the window taking the size the
// stack measures after each render, and the pointer's coming and going sent as the notices' hover.
class NoticePanel : public QWidget {
  public:
    explicit NoticePanel(const RootViewStore& store) : store_(store) {
        stack_ = new NoticeStackView(
            [store](NoticesFeature::Action action) { store.send(AppFeature::Notices{std::move(action)}); },
            {},
            [](const QUuid&) {
                return std::optional(NoticeMeeting{"Design review", 3900});
            },
            feature::Calendar(), gallery::locale(), false, this);
        stack_->setFixedWidth(340);
        follow();
        observation_ = store.observe([this](const AppFeature::State* before, const AppFeature::State* after) {
            if (after && (!before || !(before->notices == after->notices))) follow();
        });
    }

  protected:
    void enterEvent(QEnterEvent*) override {
        store_.send(AppFeature::Notices{NoticesFeature::Hovered{true}});
    }
    void leaveEvent(QEvent*) override { store_.send(AppFeature::Notices{NoticesFeature::Hovered{false}}); }

  private:
    void follow() {
        const AppFeature::State* state = store_.state();
        if (!state) return;
        stack_->render(state->notices);
        stack_->adjustSize();
        setFixedSize(stack_->size());
    }

    RootViewStore store_;
    NoticeStackView* stack_;
    feature::Observation observation_;
};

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
    const std::vector<BarNotice> behind = {
        make(BarNotice::Reminder{uuid(7), "Call the bank", "", feature::Date{0}}),
        make(BarNotice::Suggestions{uuid(8), 2, "Retro"})};
    for (const auto& [name, notice] : kinds) {
        for (const bool footer : {false, true}) {
            all.push_back({QStringLiteral("Notices"), name, footer ? "footer" : "alone",
                           [notice = notice, footer, behind] {
                               AppFeature::State state;
                               state.notices.stack.append(notice);
                               if (footer)
                                   for (const BarNotice& other : behind) state.notices.stack.append(other);
                               return state;
                           },
                           [](const RootViewStore& store) { return new NoticePanel(store); }});
        }
    }
}

const gallery::PictureSet notices(addNotices);

}  // namespace
