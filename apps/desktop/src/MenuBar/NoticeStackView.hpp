// The notice panel's content: the front notice on a card (the mark, its eyebrow, Close, the message and
// the kind's buttons) and, while more are stacked, a footer counting and naming the ones behind it with
// See all. It renders the notices feature's state; answers go out as the feature's actions, and Snooze
// goes to the panel's host, which opens the snooze menu.
#pragma once

#include "Design/Motion.hpp"
#include "MenuBar/NoticesFeature.hpp"

#include <feature/date.hpp>

#include <QLabel>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QHBoxLayout;
class QVBoxLayout;
class ThemeLabel;

// What a stopped notice shows of its meeting.
struct NoticeMeeting {
    std::string title;      // may be empty
    double duration = 0;    // seconds
};

namespace NoticeTexts {

// "Reminder · 9:30 AM" for a reminder, else the kind's label ("Call", "Recording stopped", "Suggestions").
QString eyebrow(const BarNotice& notice, const feature::Calendar& calendar, const feature::Locale& locale);
QString headline(const BarNotice& notice);
// None for a call, and for a stopped notice whose meeting is not known.
std::optional<QString> detail(const BarNotice& notice, const std::optional<NoticeMeeting>& meeting,
                              const feature::Locale& locale);
// The minutes of `seconds`, rounded half away from zero and at least one, in hours and minutes.
QString duration(double seconds, const feature::Locale& locale);
// The kind labels of the notices behind the front one, each once, joined as a list ("Reminder and
// Suggestions").
QString behind(const NoticesFeature::State& state, const feature::Locale& locale);

}  // namespace NoticeTexts

class NoticeStackView : public QWidget {
  public:
    using Send = std::function<void(NoticesFeature::Action)>;
    using Snooze = std::function<void(const std::string& id)>;
    using Meetings = std::function<std::optional<NoticeMeeting>(const QUuid& meeting)>;

    NoticeStackView(Send send, Snooze snooze, Meetings meetings, feature::Calendar calendar,
                    feature::Locale locale, bool reduceMotion = false, QWidget* parent = nullptr);

    void render(const NoticesFeature::State& state);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QWidget* makeCard(const BarNotice& notice);
    QWidget* makeFooter(const NoticesFeature::State& state);
    void leave(QWidget* card, const Motion::Timing& timing);

    Send send_;
    Snooze snooze_;
    Meetings meetings_;
    feature::Calendar calendar_;
    feature::Locale locale_;
    bool reduceMotion_;
    QVBoxLayout* content_;
    QWidget* card_ = nullptr;
    QWidget* footer_ = nullptr;
    std::optional<std::string> shown_;  // the front notice's id
    // The front card's eyebrow and what it says, read again in a new zone (a reminder's time).
    QPointer<QLabel> eyebrow_;
    std::optional<BarNotice> eyebrowNotice_;
};
