// The menu-bar panel signed out, with groups and a composer, with the date picker, while recording, and
// opened from the tray icon in a bar; the tray icon's three states, and its squares on light and dark bars.
#include "Gallery.hpp"
#include "LongNames.hpp"

#include "App/RootMenuBar.hpp"
#include "Design/DuePickerView.hpp"
#include "MenuBar/MenuBarIcon.hpp"
#include "MenuBar/PanelPlacement.hpp"
#include "MenuBar/PanelViews.hpp"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <memory>

namespace {

using State = AppFeature::State;

QUuid id(int n) {
    return QUuid::fromString(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

feature::Calendar utc() {
    return feature::Calendar();
}

feature::Date reference() {
    feature::DateComponents c;
    c.year = 2026;
    c.month = 12;
    c.day = 17;
    c.hour = 10;
    return utc().date(c);
}

PanelEnvironment environment() {
    return {[] { return reference(); }, utc(), gallery::locale()};
}

// The root state a picture's panel reads, kept alive by the picture.
class Held : public QObject {
  public:
    State state;
    RootViewStore store() {
        return RootViewStore([this] { return &state; }, [](AppFeature::Action) {},
                             [this](RootViewStore::Observer fn) -> feature::Observation {
                                 auto held = std::make_shared<RootViewStore::Observer>(std::move(fn));
                                 observers_.push_back(held);
                                 return held;
                             });
    }

  private:
    std::vector<std::shared_ptr<RootViewStore::Observer>> observers_;
};

Reminder reminder(int n, std::string title, DateComponents day, std::optional<DateComponents> time = {},
                  std::optional<Urgency> urgency = {}) {
    Reminder r;
    r.id = id(n);
    r.teamID = id(1);
    r.title = std::move(title);
    r.dueDate = day;
    r.dueTime = time;
    r.urgency = urgency;
    r.position = n;
    return r;
}

State signedIn() {
    State s;
    Account account;
    account.person = Person{id(9), "Ana Souza", "ana@example.com", 0x2E7D66};
    Team personal = Team::personal(id(1));
    personal.name = "Personal";
    account.teams = {personal};
    s.account = account;
    Team design;
    design.id = id(2);
    design.name = "Design";
    design.color = 0xC2553A;
    s.teams = feature::IdentifiedArray<Team>({personal, design});
    s.countsDate = reference();
    const QUuid errands = id(70);
    s.lists = feature::IdentifiedArray<ReminderListModel>({ReminderListModel{errands, "Errands", ListColor::verde, 1, 1}});
    Reminder listed = reminder(11, "Send the signed contract back to Rita", DateComponents::ymd(2026, 12, 16), {},
                               Urgency::high);
    listed.listID = errands;
    Reminder design1 = reminder(12, "Review the onboarding screens", DateComponents::ymd(2026, 12, 17),
                                DateComponents::hm(15, 30));
    design1.teamID = id(2);
    s.reminders = feature::IdentifiedArray<Reminder>({
        listed,
        design1,
        reminder(13, "Book the room for Thursday's retro", DateComponents::ymd(2026, 12, 17)),
    });
    Meeting weekly;
    weekly.id = id(40);
    weekly.title = "Weekly product sync";
    weekly.teamID = id(2);
    weekly.startedAt = reference() - 3600;
    Meeting untitled;
    untitled.id = id(41);
    untitled.teamID = id(1);
    untitled.startedAt = reference() - 86400;
    s.meetings = feature::IdentifiedArray<Meeting>({weekly, untitled});
    Suggestion suggestion;
    suggestion.id = id(60);
    suggestion.teamID = id(1);
    suggestion.title = "Share the notes";
    s.suggestions = feature::IdentifiedArray<Suggestion>({suggestion});
    return s;
}

QWidget* panel(State state) {
    auto* held = new Held;
    held->state = gallery::lengthened(std::move(state));
    auto* view = new MenuBarPanelView(RootMenuBar::panel(held->store()), {}, environment());
    held->setParent(view);
    view->resize(view->sizeHint());
    return view;
}

QWidget* icons() {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setSpacing(16);
    for (int state : {0, 1, 2}) {
        // Three times its size, to be looked at.
        QWidget* label = gallery::retaken([state] {
            QPixmap pixmap = QPixmap::fromImage(MenuBarIcon::image(state, Appearance::current(), 3));
            pixmap.setDevicePixelRatio(1);
            return pixmap;
        });
        label->setObjectName(QStringLiteral("menuBarIcon.%1").arg(state));
        label->setFixedSize(MenuBarIcon::size(state) * 3);
        layout->addWidget(label);
    }
    layout->addStretch(1);
    return holder;
}

// The icon's squares at every size the hosts ask for, state by state: on a light and a dark bar inked for
// them, then the mark for a bar of unknown colour on both.
class IconBars : public QWidget {
  public:
    IconBars() { setFixedSize(4 * (3 * 60 + 20), 5 * 56 + 10); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        int x = 0;
        for (const bool known : {true, false}) {
            for (ColorScheme bar : {ColorScheme::light, ColorScheme::dark}) {
                p.fillRect(QRect(x, 0, 3 * 60 + 10, height()),
                           bar == ColorScheme::light ? QColor(0xF2, 0xF2, 0xF0) : QColor(0x1F, 0x1F, 0x22));
                const MenuBarIcon::BarScheme ink = known ? MenuBarIcon::barScheme(bar) : std::nullopt;
                int y = 6;
                for (int side : MenuBarIcon::kSquareSides) {
                    for (int state : {0, 1, 2}) {
                        const QImage square = MenuBarIcon::square(state, ink, side);
                        p.drawImage(QPoint(x + 6 + state * 60 + (48 - side) / 2, y + (48 - side) / 2), square);
                    }
                    y += 56;
                }
                x += 3 * 60 + 20;
            }
        }
    }
};

// The top of a screen: a dark bar with the icon at 22 points, and the panel hanging from it where the
// status item places it.
QWidget* panelFromIcon(State state) {
    auto* screen = new QWidget;
    screen->setFixedSize(720, 640);
    auto* view = static_cast<MenuBarPanelView*>(panel(std::move(state)));
    view->setParent(screen);
    const QRectF icon(520, 3, 22, 22);
    const QRectF available(0, 28, screen->width(), screen->height() - 28);
    const QRect frame = PanelPlacement::frame(icon, available, QSizeF(view->sizeHint())).toRect();
    view->setGeometry(frame);
    struct Bar : QWidget {
        QRectF icon;
        using QWidget::QWidget;
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            p.fillRect(rect(), QColor(0x1F, 0x1F, 0x22));
            p.drawImage(icon.topLeft(),
                        MenuBarIcon::square(1, MenuBarIcon::barScheme(ColorScheme::dark), 22));
        }
    };
    auto* bar = new Bar(screen);
    bar->icon = icon;
    bar->setGeometry(0, 0, screen->width(), 28);
    bar->lower();
    return screen;
}

void add(std::vector<gallery::Entry>& entries) {
    entries.emplace_back("MenuBar", "panel", "signedOut", [] { return panel(State{}); }, Theme::sidebar);
    entries.emplace_back("MenuBar", "panel", "groups", [] {
        State s = signedIn();
        s.menuBar.list = ReminderList::of(ReminderList::Kind::all);
        return panel(s);
    }, Theme::sidebar);
    entries.emplace_back("MenuBar", "panel", "scheduled", [] {
        State s = signedIn();
        s.menuBar.list = ReminderList::of(ReminderList::Kind::scheduled);
        return panel(s);
    }, Theme::sidebar);
    entries.emplace_back("MenuBar", "panel", "composer", [] {
        State s = signedIn();
        ReminderEdit edit = ReminderEdit::composing(id(80), Team::placeholderID(), DateComponents::ymd(2026, 12, 18));
        edit.title = "Call Ana tomorrow at 3pm";
        edit.dueTime = DateComponents::hm(15, 0);
        s.menuBar.composer = edit;
        s.menuBar.composerPhrase = "tomorrow at 3pm";
        return panel(s);
    }, Theme::sidebar);
    entries.emplace_back("MenuBar", "panel", "datePicker", [] {
        State s = signedIn();
        ReminderEdit edit = ReminderEdit::composing(id(80), Team::placeholderID(), DateComponents::ymd(2026, 12, 22));
        edit.title = "Renew the passport";
        s.menuBar.composer = edit;
        auto* holder = new QWidget;
        auto* layout = new QHBoxLayout(holder);
        layout->setSpacing(16);
        layout->addWidget(panel(s), 0, Qt::AlignTop);
        // The popover's content as the panel shows it under the date chip.
        auto* picker = new DuePickerView({edit.dueDate, std::nullopt, DateComponents{2026, 12, {}, {}, {}}, ""},
                                         [](DuePicker::Pick) {},
                                         {utc(), gallery::locale(), [] { return reference(); }});
        layout->addWidget(picker, 0, Qt::AlignTop);
        return holder;
    }, Theme::sidebar);
    entries.emplace_back("MenuBar", "panel", "recording", [] {
        State s = signedIn();
        RecordingFeature::State recording(id(40), reference() - 152, id(1));
        recording.title = "Weekly product sync";
        s.recording = recording;
        return panel(s);
    }, Theme::sidebar);
    entries.emplace_back("MenuBar", "panel", "empty", [] {
        State s = signedIn();
        s.reminders = feature::IdentifiedArray<Reminder>({reminder(20, "Tomorrow's thing", DateComponents::ymd(2026, 12, 18))});
        s.meetings = {};
        s.suggestions = {};
        return panel(s);
    }, Theme::sidebar);
    // A title of one long word, one of 300 combining marks stacked on a letter, a list and a team beside the
    // due day: each kept to the panel's width and its own row.
    entries.emplace_back("MenuBar", "panel", "longTexts", [] {
        State s = signedIn();
        Reminder word = reminder(31, "Donaudampfschifffahrtsgesellschaftskapitänsmützenabzeichenhersteller",
                                 DateComponents::ymd(2026, 12, 16), DateComponents::hm(9, 30));
        word.listID = id(70);
        word.teamID = id(2);
        std::string marks = "A";
        for (int i = 0; i < 300; ++i) marks += "\u0301";
        Reminder stacked = reminder(32, marks, DateComponents::ymd(2026, 12, 16));
        s.reminders = feature::IdentifiedArray<Reminder>({word, stacked, *s.reminders.find(id(12))});
        return panel(s);
    }, Theme::sidebar);
    entries.emplace_back("MenuBar", "icon", "states", [] { return icons(); }, Theme::sidebar);
    entries.emplace_back(
        "MenuBar", "icon", "bars", [] { return new IconBars; }, Theme::sidebar);
    entries.emplace_back(
        "MenuBar", "panel", "fromIcon",
        [] {
            State s = signedIn();
            s.reminders.append(reminder(30, "Pay the electricity bill", DateComponents::ymd(2026, 12, 16)));
            return panelFromIcon(s);
        },
        Theme::page);
}

const gallery::PictureSet pictures(add);

}  // namespace
