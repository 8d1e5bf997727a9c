// The gallery's catalogue: every design component and view in its main states, as the gallery draws them and
// the pointer sweep drives them. The picture files (*Pictures.cpp) add their own entries.
#include "Account/SignInView.hpp"
#include "App/RootAlerts.hpp"
#include "LayoutCheck.hpp"
#include "Base/FormatLocale.hpp"
#include "Base/Translations.hpp"
#include "Design/Banner.hpp"
#include "Design/Canhoto.hpp"
#include "Design/DestructiveBlock.hpp"
#include "Design/DocumentColumn.hpp"
#include "Design/DuePickerView.hpp"
#include "Design/FolderCard.hpp"
#include "Design/FolderChip.hpp"
#include "Design/Fonts.hpp"
#include "Design/Icons.hpp"
#include "Design/Lockup.hpp"
#include "Design/MoreMenu.hpp"
#include "Design/PageHeader.hpp"
#include "Design/PelmosetMark.hpp"
#include "Design/Picotado.hpp"
#include "Design/ReminderCard.hpp"
#include "Design/ReminderMarks.hpp"
#include "Design/SessionBanners.hpp"
#include "Design/SheetDialog.hpp"
#include "Design/SleepingTovikSticker.hpp"
#include "Design/StyledButton.hpp"
#include "Design/SuggestionStar.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeBinding.hpp"
#include "Design/ThemeLabel.hpp"
#include "Design/TornEdge.hpp"
#include "Meetings/MeetingNotesView.hpp"
#include "Meetings/NoteActionBarView.hpp"
#include "Recording/CaptureBanners.hpp"
#include "Recording/MicrophoneMenu.hpp"
#include "Recording/RecordingMarker.hpp"
#include "Recording/RecordingPill.hpp"
#include "Recording/RecordingView.hpp"
#include "Reminders/ReminderComposer.hpp"
#include "Reminders/ReminderRows.hpp"
#include "Reminders/ReminderToastView.hpp"
#include "Reminders/SuggestionCardsView.hpp"
#include "Reminders/SuggestionEditorView.hpp"
#include "Reminders/SuggestionRowsView.hpp"
#include "Updates/UpdateBanner.hpp"
#include "Window/RootView.hpp"
#include "Workspace/NameColorView.hpp"

#include "Base/Texts.hpp"
#include "Gallery.hpp"
#include "LongNames.hpp"
#include "Reminders/ToastText.hpp"
#include "SchemeFollow.hpp"
#include "Shared/DueTexts.hpp"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace gallery {

namespace {
feature::Locale chosenLocale{"en_US"};
}  // namespace

feature::Locale locale() {
    return chosenLocale;
}

void setLocale(feature::Locale chosen) {
    chosenLocale = std::move(chosen);
}

RootViewStore still(AppFeature::State state) {
    auto held = std::make_shared<AppFeature::State>(lengthened(std::move(state)));
    return RootViewStore([held] { return held.get(); }, [](AppFeature::Action) {},
                         [](RootViewStore::Observer) { return feature::Observation{}; });
}

Entry::Entry(QString area, QString name, QString state, std::function<AppFeature::State()> root,
             std::function<QWidget*(const RootViewStore&)> over, std::optional<Theme::ThemeColor> backdrop)
    : area(std::move(area)),
      name(std::move(name)),
      state(std::move(state)),
      make([root, over] { return over(still(root())); }),
      backdrop(backdrop),
      root(std::move(root)),
      over(std::move(over)) {}

Stage::Stage(QWidget* content, std::optional<Theme::ThemeColor> backdrop)
    : content_(content), backdrop_(backdrop.value_or(Theme::page)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(content);
}

void Stage::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), backdrop_.color());
}

namespace {
QStringList* windowFaults = nullptr;
bool windowFaultsInEnglish = true;
}  // namespace

void checkWindows(bool english, QStringList* into) {
    windowFaults = into;
    windowFaultsInEnglish = english;
}

QPixmap grabbedWindow(QWidget& window) {
    QPixmap picture = window.grab();
    if (windowFaults) *windowFaults += layoutFaults(window, picture.toImage(), windowFaultsInEnglish);
    return picture;
}

QWidget* retaken(std::function<QPixmap()> take) {
    auto* picture = new QLabel;
    picture->setPixmap(take());
    ThemeBinding::onSchemeChange(picture, [picture, take = std::move(take)] {
        // Its windows are made after the change has reached every widget.
        QTimer::singleShot(0, picture, [picture, take] { picture->setPixmap(take()); });
    });
    return picture;
}

namespace {
constexpr const char* kPlace = "galleryPlace";
constexpr int kSidebarWidth = 232;  // SidebarView::kWidth
}  // namespace

QWidget* placed(QWidget* page, QSize size, Place place) {
    page->setFixedSize(size);
    page->setProperty(kPlace, static_cast<int>(place));
    return page;
}

std::vector<Size> sizesOf(const QWidget* content) {
    std::vector<Size> sizes{{QString(), std::nullopt}};
    const QVariant place = content->property(kPlace);
    if (!place.isValid()) return sizes;
    const int beside = place.toInt() == static_cast<int>(Place::content) ? kSidebarWidth : 0;
    sizes.push_back({QStringLiteral("least"), QSize(860 - beside, 560)});
    sizes.push_back({QStringLiteral("largest"), QSize(1920 - beside, 1080)});
    return sizes;
}

QWidget* sheetOverWindow(std::function<QWidget*()> content) {
    return retaken([content = std::move(content)] {
        QWidget window;
        window.setFixedSize(860, 560);
        window.setAutoFillBackground(true);
        window.show();
        auto* sheet = new SheetDialog(content(), &window);
        sheet->show();
        QCoreApplication::processEvents();
        QPixmap picture = grabbedWindow(window);
        {
            // The card's round corners, which a grab leaves square.
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            const QRect card(sheet->geometry().topLeft() - window.geometry().topLeft(), sheet->size());
            QPainterPath shape;
            shape.addRoundedRect(QRectF(card), 12, 12);
            painter.setClipPath(shape);
            painter.drawPixmap(card.topLeft(), sheet->grab());
        }
        delete sheet;
        return picture;
    });
}

QWidget* row(std::initializer_list<QWidget*> children, int spacing) {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* child : children) layout->addWidget(child, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return holder;
}

QWidget* column(std::initializer_list<QWidget*> children, int width, int spacing) {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* child : children) layout->addWidget(child);
    holder->setFixedWidth(width);
    return holder;
}

std::vector<void (*)(std::vector<Entry>&)>& pictureSets() {
    static std::vector<void (*)(std::vector<Entry>&)> sets;
    return sets;
}

PictureSet::PictureSet(void (*add)(std::vector<Entry>&)) { pictureSets().push_back(add); }

}  // namespace gallery

namespace {

using gallery::column;
using gallery::Entry;
using gallery::row;

// A shape filled in a colour, with its outline's name below it.
class ShapeView : public QWidget {
  public:
    ShapeView(std::function<QPainterPath(const QRectF&)> path, QSizeF size, Theme::ThemeColor color,
              bool stroke = false)
        : path_(std::move(path)), size_(size), color_(color), stroke_(stroke) {
        setFixedSize(size.toSize());
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape = path_(QRectF(QPointF(0, 0), size_));
        if (stroke_)
            painter.strokePath(shape, QPen(color_.color(), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        else
            painter.fillPath(shape, color_.color());
    }

  private:
    std::function<QPainterPath(const QRectF&)> path_;
    QSizeF size_;
    Theme::ThemeColor color_;
    bool stroke_;
};

// Every icon of the set with its name, in ink.
class IconSheet : public QWidget {
  public:
    IconSheet() {
        auto* grid = new QGridLayout(this);
        grid->setHorizontalSpacing(16);
        grid->setVerticalSpacing(10);
        const QStringList names = Icons::names();
        for (int i = 0; i < names.size(); ++i) {
            auto* cell = new QWidget;
            auto* row = new QHBoxLayout(cell);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(new IconGlyph(names[i]));
            row->addWidget(new ThemeLabel(names[i], Theme::systemFont(11), Theme::inkSecondary));
            row->addStretch(1);
            grid->addWidget(cell, i / 4, i % 4);
        }
    }

  private:
    class IconGlyph : public QWidget {
      public:
        explicit IconGlyph(QString name) : name_(std::move(name)) { setFixedSize(24, 24); }

      protected:
        void paintEvent(QPaintEvent*) override {
            QPainter painter(this);
            Icons::paint(painter, QRectF(rect()), name_, Theme::ink.color());
        }

      private:
        QString name_;
    };
};

StyledButton* button(const QString& title, const ButtonStyle& style, bool pressed, bool enabled) {
    auto* made = new StyledButton(title, style);
    made->setDown(pressed);
    made->setEnabled(enabled);
    return made;
}


// The due picker on Wednesday 11 March 2026, in the gallery's language: with a due day and preset time, and
// without a day.
void addDuePicker(std::vector<Entry>& all) {
    feature::Calendar::Options options;
    options.locale = gallery::locale().identifier;
    options.timeZone = "Europe/Berlin";
    const feature::Calendar calendar(options);
    feature::DateComponents noon;
    noon.year = 2026;
    noon.month = 3;
    noon.day = 11;
    noon.hour = 10;
    const feature::Date now = calendar.date(noon);
    const DuePickerView::Environment environment{calendar, gallery::locale(), [now] { return now; }};
    const DateComponents march{2026, 3, std::nullopt, std::nullopt, std::nullopt};
    all.push_back({QStringLiteral("Reminders"), "duePicker", "dated", [=] {
                       return new DuePickerView(
                           {DateComponents::ymd(2026, 3, 12), DateComponents::hm(9, 0), march, "9:00"}, {},
                           environment);
                   }});
    all.push_back({QStringLiteral("Reminders"), "duePicker", "undated", [=] {
                       return new DuePickerView({std::nullopt, std::nullopt, march, ""}, {}, environment);
                   }});
}

// The reminder pictures' clock: Wednesday 11 March 2026, 10:00 in Berlin, in the gallery's formats.
feature::Calendar reminderCalendar() {
    feature::Calendar::Options options;
    options.locale = gallery::locale().identifier;
    options.timeZone = "Europe/Berlin";
    return feature::Calendar(options);
}

feature::Date reminderNow() {
    feature::DateComponents c;
    c.year = 2026;
    c.month = 3;
    c.day = 11;
    c.hour = 10;
    return reminderCalendar().date(c);
}

// A due day `days` from that clock, with a time or none, as the views word it in the gallery's language.
std::string dueText(int days, std::optional<DateComponents> time = std::nullopt, bool inSentence = false) {
    const feature::Calendar calendar = reminderCalendar();
    const feature::DateComponents day = calendar.components(calendar.addingDays(days, reminderNow()));
    return DueTexts::dueLabel(DateComponents::ymd(day.year, day.month, day.day), time, reminderNow(),
                              calendar, gallery::locale(), inSentence);
}

std::string localized(const char* key) {
    return Texts::localized(key);
}

void addReminderToast(std::vector<Entry>& all) {
    all.push_back({QStringLiteral("Reminders"), "toast", "undo", [] {
                       return new ReminderToastView(
                           ToastText::of(ReminderToast::Completed{"Pay rent", {}}, reminderNow(),
                                         reminderCalendar(), gallery::locale(), {}),
                           {}, {});
                   }});
    all.push_back(
        {QStringLiteral("Reminders"), "toast", "see", [] {
             const ReminderToast::Created created{DateComponents::ymd(2026, 3, 12), DateComponents::hm(9, 0),
                                                  ReminderList::of(ReminderList::Kind::scheduled)};
             return new ReminderToastView(
                 ToastText::of(created, reminderNow(), reminderCalendar(), gallery::locale(), {}), {}, {});
         }});
}

// The name-and-colour sheet for each kind, one with a failure and one with a colour outside the palette.
void addNameColorSheet(std::vector<Entry>& all) {
    using Kind = NameColorFeature::Kind;
    const QUuid id = QUuid::fromString(QStringLiteral("0a1b2c3d-0000-4000-8000-000000000001"));
    const std::tuple<const char*, Kind, const char*, std::uint32_t, const char*> sheets[] = {
        {"team", Kind::team(), "", NameColorFeature::kFirstColor, nullptr},
        {"folder", Kind::folder(std::string("Design")), "Specs", 0x2E7D66, nullptr},
        {"privateFolder", Kind::folder(std::nullopt), "", NameColorFeature::kFirstColor, nullptr},
        {"folderEdit", Kind::folderEdit(id, false), "Customer calls", 0x123456, nullptr},
        {"list", Kind::list(), "Errands", 0xC2553A, "A list with this name exists."},
        {"listEdit", Kind::listEdit(id), "Errands", 0x5F6372, nullptr},
    };
    for (const auto& [state, kind, name, color, error] : sheets) {
        all.push_back({QStringLiteral("Workspace"), "nameColorSheet", QString::fromLatin1(state),
                       [kind = kind, name = name, color = color, error = error] {
                           NameColorFeature::State sheet(kind, name, color);
                           if (error) sheet.error = error;
                           return new NameColorView(sheet, {});
                       }});
    }
}

// The completion circle's four looks, and rows: plain, with chips, hovered, selected, highlighted, done,
// moved, completed, and the new-reminder and notice lines.
void addReminderRows(std::vector<Entry>& all) {
    all.push_back({QStringLiteral("Reminders"), "circle", "states", [] {
                       return row(
                           {new ReminderCircle(false, false, 18, {}), new ReminderCircle(false, true, 18, {}),
                            new ReminderCircle(true, false, 18, {}), new ReminderCircle(true, true, 18, {})});
                   }});
    // Completing, held at a fifth, a half and four fifths of the spring; then the same under reduced motion.
    all.push_back({QStringLiteral("Reminders"), "circle", "completing", [] {
                       std::vector<QWidget*> circles;
                       for (const bool reduced : {false, true})
                           for (const double at : {0.2, 0.5, 0.8}) {
                               auto* circle =
                                   new ReminderCircle(true, false, 18, {}, nullptr, [reduced] { return reduced; });
                               circle->animateFrom(false);
                               auto* motion = circle->findChild<QVariantAnimation*>();
                               motion->pause();
                               motion->setCurrentTime(static_cast<int>(motion->duration() * at));
                               circles.push_back(circle);
                           }
                       return row({circles[0], circles[1], circles[2], circles[3], circles[4], circles[5]});
                   }});
    const auto inputs = [](const char* title) {
        ReminderRow::Inputs in;
        in.reminder.id = QUuid::fromString(QStringLiteral("0a1b2c3d-0000-4000-8000-000000000002"));
        in.reminder.title = title;
        return in;
    };
    Team design;
    design.name = "Design";
    design.color = 0x2E7D66;
    ReminderListModel errands;
    errands.name = "Errands";
    errands.color = ListColor::barro;
    const auto rowOf = [](ReminderRow::Inputs in) { return new ReminderRow(std::move(in), {}, {}, {}); };
    all.push_back({QStringLiteral("Reminders"), "row", "states", [=] {
                       auto plain = inputs("Send the signed contract back");
                       auto chips =
                           inputs("Book the venue for the offsite, with a title long enough to wrap");
                       chips.due = dueText(1, DateComponents::hm(9, 0));
                       chips.list = errands;
                       chips.team = design;
                       chips.source = "Weekly planning";
                       chips.reminder.urgency = Urgency::high;
                       auto overdue = inputs("Renew the passport");
                       overdue.due = dueText(-2);
                       overdue.isOverdue = true;
                       overdue.isHovered = true;
                       overdue.reminder.urgency = Urgency::low;
                       auto selected = inputs("Selected row");
                       selected.isSelected = true;
                       selected.due = dueText(0);
                       auto highlighted = inputs("Highlighted row");
                       highlighted.isHighlighted = true;
                       auto done = inputs("Done, still in place");
                       done.isDone = true;
                       done.due = dueText(0);
                       auto moved = inputs("Moved away");
                       moved.moved =
                           MovedLabel{Texts::fill("Moved to %@", {dueText(1, std::nullopt, true)}),
                                      DueTexts::seeInLabel(
                                          ReminderList::userList(errands.id),
                                          [](const QUuid&) { return std::optional<std::string>("Errands"); }),
                                      {}};
                       Reminder completed;
                       completed.title = "Call the bank";
                       return column(
                           {rowOf(plain), rowOf(chips), rowOf(overdue), rowOf(selected), rowOf(highlighted),
                            rowOf(done), rowOf(moved),
                            new DoneReminderRow(
                                completed,
                                DueTexts::completedLabel(reminderNow() - 16 * 3600 + 5 * 60, reminderNow(),
                                                         reminderCalendar(), gallery::locale()),
                                {}),
                            new NewReminderRow({}),
                            new NoticeLine(DueTexts::noticeLabel(std::nullopt, DateComponents::hm(9, 0),
                                                                 gallery::locale()))},
                           420, 2);
                   }});
}

// The composer with a due day and a team, and without a day.
void addReminderComposer(std::vector<Entry>& all) {
    Team design;
    design.id = QUuid::fromString(QStringLiteral("0a1b2c3d-0000-4000-8000-000000000003"));
    design.name = "Design";
    design.color = 0x2E7D66;
    for (const bool dated : {true, false}) {
        all.push_back({QStringLiteral("Reminders"), "composer", dated ? "dated" : "undated", [=] {
                           auto* field = new QLineEdit(dated ? QStringLiteral("Send the slides") : QString());
                           field->setPlaceholderText(QString::fromStdString(localized("New reminder")));
                           field->setFrame(false);
                           ThemeBinding::color(field, QPalette::Base, Theme::surface);
                           ThemeBinding::color(field, QPalette::Text, Theme::ink);
                           ThemeBinding::color(field, QPalette::PlaceholderText, Theme::inkFaint);
                           ReminderComposer::Inputs inputs{
                               dated ? std::optional<std::string>(dueText(1, DateComponents::hm(9, 0)))
                                     : std::nullopt,
                               design,
                               {design},
                               false};
                           auto* composer = new ReminderComposer(inputs, field, nullptr, {});
                           composer->setFixedWidth(480);
                           return composer;
                       }});
    }
}

// The suggestions page's offer cards: a new list, and moves into an existing list.
void addSuggestionCards(std::vector<Entry>& all) {
    all.push_back(
        {QStringLiteral("Reminders"), "suggestionCards", "both", [] {
             ListSuggestion offer{QUuid::fromString(QStringLiteral("0a1b2c3d-0000-4000-8000-000000000004")),
                                  "Travel", ListColor::verde, 7};
             ReminderListModel errands;
             errands.id = QUuid::fromString(QStringLiteral("0a1b2c3d-0000-4000-8000-000000000005"));
             errands.name = "Errands";
             errands.color = ListColor::barro;
             MoveItem stamps;
             stamps.move.id = QUuid::fromString(QStringLiteral("0a1b2c3d-0000-4000-8000-000000000006"));
             stamps.reminder.title = "Buy stamps";
             stamps.reminder.note = "## Post office\nbefore noon";
             MoveItem parcel;
             parcel.move.id = QUuid::fromString(QStringLiteral("0a1b2c3d-0000-4000-8000-000000000007"));
             parcel.reminder.title = "Pick up the parcel";
             return column(
                 {new NewListCard(offer, {}, {}), new MovesCard(errands, {stamps, parcel}, {}, {}, {})}, 560);
         }});
}

// A meeting's group: its heading and two suggestion rows, one with a quote under the pointer.
void addSuggestionGroup(std::vector<Entry>& all) {
    all.push_back(
        {QStringLiteral("Reminders"), "suggestionGroup", "rows", [] {
             Team design;
             design.name = "Design";
             design.color = 0x2E7D66;
             const QUuid meeting = QUuid::fromString(QStringLiteral("0a1b2c3d-0000-4000-8000-000000000008"));
             auto* origin = new GroupOrigin(
                 {"Weekly planning", dueText(0, DateComponents::hm(9, 0)),
                  GroupOrigin::Place{"Design", std::nullopt, design}, 2, meeting},
                 [] {}, [] {});
             ReminderListModel errands;
             errands.name = "Errands";
             errands.color = ListColor::barro;
             SuggestionRow::Inputs first;
             first.suggestion.title = "Send the deck to the client";
             first.suggestion.urgency = Urgency::medium;
             first.due = dueText(1, DateComponents::hm(9, 0));
             first.team = design;
             first.list = errands;
             TranscriptEntry line;
             line.text = "I'll send the deck over tomorrow morning.";
             line.offset = 754;
             first.quotes = {line};
             first.isQuoteHovered = true;
             SuggestionRow::Inputs second;
             second.suggestion.title = "Book the venue";
             second.due = localized("No date");
             return column({origin, new SuggestionRow(first, {}), new SuggestionRow(second, {})}, 620, 0);
         }});
}

// A suggestion under edit, with its notice and quote.
void addSuggestionEditor(std::vector<Entry>& all) {
    all.push_back({QStringLiteral("Reminders"), "suggestionEditor", "editing", [] {
                       Team design;
                       design.name = "Design";
                       design.color = 0x2E7D66;
                       SuggestionEditor::Inputs inputs;
                       inputs.suggestion.title = "Send the deck to the client";
                       inputs.title = "Send the final deck to the client";
                       inputs.due = dueText(1, DateComponents::hm(9, 0));
                       inputs.notice = localized("Alert on time");
                       inputs.team = design;
                       TranscriptEntry line;
                       line.text = "I'll send the deck over tomorrow morning.";
                       line.offset = 754;
                       inputs.quotes = {line};
                       auto* editor = new SuggestionEditor(inputs, nullptr, {});
                       editor->setFixedWidth(620);
                       return editor;
                   }});
}

// A recording state that only shows: what its views send goes nowhere.
RecordingViewStore recordingStoreOf(std::shared_ptr<RecordingFeature::State> held) {
    return RecordingViewStore([held] { return held.get(); }, [](RecordingFeature::Action) {},
                              [](RecordingViewStore::Observer) { return feature::Observation{}; });
}

std::shared_ptr<RecordingFeature::State> recordingNow(const QString& title, std::uint32_t folderColor) {
    const QUuid team = QUuid::createUuid();
    auto state = std::make_shared<RecordingFeature::State>(QUuid::createUuid(), feature::Date::now() - 754, team);
    state->title = title.toStdString();
    state->teamName = "Personal";
    const QUuid folder = QUuid::createUuid();
    state->folders = {Folder{folder, team, "Design", folderColor}, Folder{QUuid::createUuid(), team, "Specs", 0xB3361C}};
    state->folderID = folder;
    state->micLevel = 0.6f;
    state->inputs = {{"usb", "USB Headset"}};
    state->activeInput = state->inputs[0];
    return state;
}

TranscriptEntry galleryLine(Speaker speaker, std::uint64_t seq, double offset, const char* text) {
    TranscriptEntry entry;
    entry.id = TranscriptEntry::makeID(speaker == Speaker::me ? AudioChannel::Mic : AudioChannel::System, seq);
    entry.speaker = speaker;
    entry.lineSeq = seq;
    entry.offset = offset;
    entry.text = text;
    entry.committed = true;
    return entry;
}

QWidget* recordingPage(std::shared_ptr<RecordingFeature::State> state) {
    return gallery::placed(new RecordingView(recordingStoreOf(std::move(state))), QSize(900, 680),
                           gallery::Place::content);
}

// The marker's window as it stands on a screen, grabbed with its transparent margin.
QWidget* markerPicture(bool expanded) {
    auto state = recordingNow(QStringLiteral("Weekly design sync"), 0x2E7D66);
    state->isMarkerExpanded = expanded;
    state->markerY = 0.3;
    static RecordingPreferencesClient preferences = [] {
        RecordingPreferencesClient client = RecordingPreferencesClient::testValue();
        client.markerY = [] { return std::optional<double>(0.3); };
        return client;
    }();
    return gallery::retaken([state] {
        auto* controller =
            new MarkerPanelController(preferences, [] { return std::optional<QRect>(QRect(0, 0, 800, 600)); });
        // Showing collapses the marker first; this state only shows, so it stays as set.
        controller->show(recordingStoreOf(state));
        controller->relayout(false);
        QCoreApplication::processEvents();
        const QPixmap picture = gallery::grabbedWindow(*controller->panel());
        controller->hide();
        delete controller;
        return picture;
    });
}

void addRecordingPictures(std::vector<Entry>& all) {
    const QString area = QStringLiteral("Recording");
    all.push_back({area, "recordingView", "empty", [] {
                       auto state = recordingNow(QString(), 0x2E7D66);
                       state->folderID.reset();
                       return recordingPage(state);
                   }});
    all.push_back({area, "recordingView", "transcriptBannersConflict", [] {
                       auto state = recordingNow(QStringLiteral("Weekly design sync"), 0x2E7D66);
                       state->notes = "- Review the onboarding flow\n- Decide on the launch date\n- Ana owns the deck";
                       state->conflict = MeetingFeature::Conflict{std::string("Ana Souza")};
                       state->missingChannels = {AudioChannel::System, AudioChannel::Mic};
                       state->liveTranscriptDown = true;
                       state->showsTranscript = true;
                       state->transcript.append(galleryLine(Speaker::them, 1, 2, "Can everyone hear me? Let's start with the onboarding numbers."));
                       state->transcript.append(galleryLine(Speaker::me, 1, 9, "Yes, loud and clear."));
                       state->transcript.append(galleryLine(Speaker::them, 2, 14, "Sign-ups are up twelve percent since the new welcome screen went live."));
                       state->resumptions = {ResumptionMarker{feature::Date::now() - 120, 20}};
                       state->transcript.append(galleryLine(Speaker::me, 2, 21, "Great. Then we keep it and look at the second step next week."));
                       state->focusedLine = state->transcript.begin()->id;
                       return recordingPage(state);
                   }});
    all.push_back({area, "recordingView", "notes", [] {
                       auto state = recordingNow(QStringLiteral("Quarterly planning"), 0x2E7D66);
                       state->notes = "## Goals\n- Ship the **new onboarding** by March\n- Hire two engineers\n\n"
                                      "## Open questions\n1. Budget for the offsite?\n2. Who owns the *launch deck*?\n\n"
                                      "- [ ] Send the agenda\n- [x] Book the room";
                       return recordingPage(state);
                   }});
    all.push_back({area, "recordingView", "listening", [] {
                       auto state = recordingNow(QStringLiteral("Standup"), 0xD9A400);
                       state->showsTranscript = true;
                       return recordingPage(state);
                   }});
    all.push_back({area, "recordingPill", "rest", [] {
                       auto* titled = new RecordingPill({}, {});
                       titled->render({"Weekly design sync", feature::Date::now() - 754, 0.7f});
                       auto* untitled = new RecordingPill({}, {});
                       untitled->render({"", feature::Date::now() - 3723, 0.0f});
                       auto* longTitle = new RecordingPill({}, {});
                       longTitle->render({"A very long meeting title that does not fit in the pill at all",
                                          feature::Date::now() - 5, 0.3f});
                       return column({titled, untitled, longTitle}, 520);
                   }});
    all.push_back({area, "captureBanner", "both", [] {
                       auto* banner = new CaptureBanner({});
                       banner->render({AudioChannel::System, AudioChannel::Mic});
                       return column({banner}, 640);
                   }});
    all.push_back({area, "liveTranscriptBanner", "down", [] {
                       auto* banner = new LiveTranscriptBanner;
                       banner->render(true);
                       return column({banner}, 640);
                   }});
    all.push_back({area, "marker", "collapsed", [] { return markerPicture(false); }});
    all.push_back({area, "marker", "expanded", [] { return markerPicture(true); }});
    all.push_back({QStringLiteral("Design"), "folderChip", "forms", [] {
                       const QUuid team = QUuid::createUuid();
                       const QUuid design = QUuid::createUuid();
                       FolderChip::Model filed{"Personal", {Folder{design, team, "Design", 0x2E7D66}}, design, {}, true, false};
                       FolderChip::Model none = filed;
                       none.folderID.reset();
                       FolderChip::Model readOnly = filed;
                       readOnly.isEditable = false;
                       return row({new FolderChip(filed, {}, {}), new FolderChip(none, {}, {}),
                                   new FolderChip(readOnly, {}, {})});
                   }});
    all.push_back({QStringLiteral("Design"), "folderChip", "menu", [] {
                       const QUuid team = QUuid::createUuid();
                       const QUuid studio = QUuid::createUuid();
                       const QUuid design = QUuid::createUuid();
                       FolderChip::Model model{"Personal",
                                               {Folder{design, team, "Design", 0x2E7D66}, Folder{QUuid::createUuid(), team, "Specs", 0xB3361C}},
                                               design,
                                               {PlacementTeam{studio, "Studio", {Folder{QUuid::createUuid(), studio, "Clients", 0xD9A400}}}},
                                               true,
                                               false};
                       auto* chip = new FolderChip(model, {}, {});
                       QPointer<QMenu> items = chip->itemsMenu();
                       auto* picture = gallery::retaken([items] {
                           if (!items) return QPixmap();
                           items->ensurePolished();
                           return gallery::grabbedWindow(*items);
                       });
                       return column({chip, picture}, 320, 4);
                   }});
}

QWidget* rootViewOf(const RootViewStore& store) {
    return gallery::placed(new RootView(store), QSize(860, 560), gallery::Place::window);
}

AppFeature::State signedInWithPill() {
    AppFeature::State state;
    Account account;
    account.person.name = "Ana Souza";
    state.account = account;
    // The pill counts from its start with the wall clock: a start at the epoch read "499562:46:23".
    RecordingFeature::State recording(QUuid::createUuid(), feature::Date{feature::Date::now().seconds - 754},
                                      QUuid::createUuid());
    recording.title = "Weekly design sync";
    state.recording = recording;
    return state;
}

// A notice of each kind, with what it names as long as it comes: a path, a title of one long word.
AppFeature::EndNotice sampleNotice(AppFeature::EndNotice::Kind kind) {
    using Notice = AppFeature::EndNotice;
    const std::string kept = "/home/ana.montenegro/.local/share/Pelmoset/pelmoset.sqlite.damaged-20261231T084102Z";
    switch (kind) {
        case Notice::Kind::noteNotDeleted:
            return Notice::noteNotDeleted(MeetingFeature::DeleteProblem::refused);
        case Notice::Kind::noteNotSaved:
            return Notice::noteNotSaved("Kundenzufriedenheitsbefragungsauswertungsbesprechung", true);
        case Notice::Kind::damagedStoreKept:
            return Notice::damagedStoreKept(kept);
        case Notice::Kind::storeSetAside:
            return Notice::storeSetAside(kept);
        case Notice::Kind::disconnected:
        case Notice::Kind::accountDeleted:
        case Notice::Kind::invitationGone:
        case Notice::Kind::invitationUnavailable:
        case Notice::Kind::folderNotDeleted:
            return Notice::of(kind);
    }
    return Notice::of(kind);
}

// A picture of the alert as the root view opens it.
QWidget* alertPicture(RootAlert::Kind kind, const AppFeature::State& state) {
    const std::optional<RootAlert> alert = rootAlert(kind, state);
    if (!alert) return new QLabel;
    return gallery::retaken([alert = *alert] {
        QMessageBox* box = RootAlerts::makeBox(alert, nullptr, [](const AppFeature::Action&) {});
        box->show();
        QCoreApplication::processEvents();
        const QPixmap picture = gallery::grabbedWindow(*box);
        delete box;
        return picture;
    });
}

void addRootPictures(std::vector<Entry>& all) {
    all.push_back({QStringLiteral("App"), "rootView", "loading", [] { return AppFeature::State{}; }, rootViewOf});
    all.push_back({QStringLiteral("App"), "rootView", "signedInWithPill", signedInWithPill, rootViewOf});
    using Kind = RootAlert::Kind;
    const auto with = [](auto edit) {
        AppFeature::State state;
        edit(state);
        return state;
    };
    all.push_back({QStringLiteral("App"), "alert", "signOut", [with] {
                       return alertPicture(Kind::signOut,
                                           with([](auto& s) { s.isConfirmingSignOut = true; }));
                   }});
    all.push_back({QStringLiteral("App"), "alert", "stopRecording", [with] {
                       return alertPicture(Kind::stopRecording, with([](auto& s) {
                                               RecordingFeature::State recording(QUuid::createUuid(),
                                                                                 feature::Date{0},
                                                                                 QUuid::createUuid());
                                               recording.isConfirmingStop = true;
                                               recording.stopMinutes = 1;
                                               s.recording = recording;
                                           }));
                   }});
    // Every notice, those that name a note or a file with a name no line holds.
    for (const auto& [kind, name] : featureNames(static_cast<AppFeature::EndNotice::Kind*>(nullptr))) {
        all.push_back({QStringLiteral("App"), "alert", QStringLiteral("endNotice.%1").arg(QLatin1String(name)),
                       [with, kind = kind] {
                           return alertPicture(Kind::endNotice,
                                               with([&](auto& s) { s.endNotice = sampleNotice(kind); }));
                       }});
    }
    const std::pair<const char*, const char*> folders[] = {
        {"deleteFolder", "Design"}, {"deleteFolder.longName", "Quarterly-planning-and-customer-research-2026"}};
    for (const auto& [picture, name] : folders) {
        all.push_back({QStringLiteral("App"), "alert", picture,
                       [with, name = name] {
                           return alertPicture(
                               Kind::deleteFolder, with([&](auto& s) {
                                   const QUuid id = QUuid::createUuid();
                                   s.folders = {Folder{id, QUuid::createUuid(), name, 0x2F3E9E}};
                                   s.folderPendingDeletion = id;
                               }));
                       }});
    }
    all.push_back({QStringLiteral("App"), "alert", "deleteNote", [with] {
                       return alertPicture(Kind::deleteNote, with([](auto& s) {
                                               s.meetingPendingDeletion = QUuid::createUuid();
                                           }));
                   }});
}

// The sign-in view over a state that only shows, at the window's least width.
QWidget* signInViewOf(SignInFeature::State state) {
    auto held = std::make_shared<SignInFeature::State>(std::move(state));
    auto* view =
        new SignInView(SignInView::Store([held] { return held.get(); }, [](SignInFeature::Action) {},
                                         [](SignInView::Store::Observer) { return feature::Observation{}; }));
    return gallery::placed(view, QSize(860, 660), gallery::Place::window);
}

void addSignInPictures(std::vector<Entry>& all) {
    using Phase = SignInFeature::State::Phase;
    const std::pair<const char*, Phase> phases[] = {
        {"idle", Phase{Phase::Idle{}}},
        {"waitingBrowser", Phase{Phase::WaitingBrowser{}}},
        {"finishing", Phase{Phase::Finishing{}}},
        {"confirming", Phase{Phase::Confirming{"code", {"Ana Souza", "ana.souza@example.com"}}}},
    };
    all.push_back({QStringLiteral("Account"), "signInView", "sheet", [] {
                       return gallery::sheetOverWindow([] {
                           auto held = std::make_shared<SignInFeature::State>(std::nullopt);
                           return new SignInView(SignInView::Store(
                               [held] { return held.get(); }, [](SignInFeature::Action) {},
                               [](SignInView::Store::Observer) { return feature::Observation{}; }));
                       });
                   }});
    for (const auto& [name, phase] : phases) {
        for (const bool withError : {false, true}) {
            all.push_back({QStringLiteral("Account"), "signInView",
                           QString::fromLatin1(name) + (withError ? QStringLiteral(".error") : QString()),
                           [phase = phase, withError] {
                               SignInFeature::State state(std::nullopt);
                               state.phase = phase;
                               if (withError) state.error = SignInFeature::unusableAccountMessage();
                               return signInViewOf(std::move(state));
                           }});
        }
    }
    all.push_back({QStringLiteral("Account"), "signInView", "idle.noKeychain", [] {
                       SignInFeature::State state(std::nullopt);
                       state.error = SignInFeature::noKeychainMessage();
                       return signInViewOf(std::move(state));
                   }});
    all.push_back({QStringLiteral("Design"), "sessionBanner", "rest",
                   [] { return column({new SessionBanner([] {})}, 640); }});
    all.push_back({QStringLiteral("Design"), "remoteBanner", "unavailable", [] {
                       return column({new RemoteBanner(client_core::RemoteStatus::Unavailable, [] {})}, 640);
                   }});
    all.push_back({QStringLiteral("Design"), "remoteBanner", "outdated", [] {
                       return column({new RemoteBanner(client_core::RemoteStatus::Outdated, [] {})}, 640);
                   }});
    // A build with no updater of its own, as the Debian package is.
    all.push_back({QStringLiteral("Design"), "remoteBanner", "outdatedWithoutUpdater", [] {
                       return column({new RemoteBanner(client_core::RemoteStatus::Outdated, {})}, 640);
                   }});
}

// A meeting page over a state that only shows.
MeetingFeature::State meetingState() {
    Meeting meeting;
    meeting.id = QUuid::fromString(QStringLiteral("{6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8}"));
    meeting.title = "Weekly design sync";
    meeting.startedAt = feature::Date{1797500400};  // a Thursday morning, in the UTC calendar below
    meeting.duration = 47 * 60;
    meeting.notes =
        "## Decisions\n- Ship the new onboarding on **Monday**\n- Keep the old importer one more week\n"
        "  - Ana checks the numbers\n\n## Open questions\nWho owns the ==release notes==?";
    MeetingFeature::State state(meeting);
    state.teamName = "Design";
    state.isTabSettled = true;
    state.editedBy = std::string("Ana Souza");
    return state;
}

QWidget* meetingPage(MeetingFeature::State state) {
    auto held = std::make_shared<MeetingFeature::State>(std::move(state));
    MeetingNotesView::Environment environment;
    environment.locale = gallery::locale();
    environment.calendar = feature::Calendar();
    environment.now = [] { return feature::Date{1797500400 + 3 * 3600}; };
    auto* view = new MeetingNotesView(
        MeetingViewStore([held] { return held.get(); }, [](MeetingFeature::Action) {},
                         [](MeetingViewStore::Observer) { return feature::Observation{}; }),
        environment);
    return gallery::placed(view, QSize(860, 640), gallery::Place::content);
}

// The alert the page opens, grabbed on its own.
QWidget* meetingAlert(MeetingFeature::State state, bool unfile) {
    return gallery::retaken([state, unfile] {
        auto* page = meetingPage(state);
        page->show();
        QCoreApplication::processEvents();
        auto* page_ = static_cast<MeetingNotesView*>(page);
        QMessageBox* box = unfile ? page_->unfileConfirmation() : page_->deleteConfirmation();
        QPixmap picture;
        if (box) {
            box->show();
            QCoreApplication::processEvents();
            picture = gallery::grabbedWindow(*box);
        }
        delete page;
        return picture;
    });
}

void addMeetingPictures(std::vector<Entry>& all) {
    using Tab = MeetingFeature::Tab;
    using EnhancedState = client_core::EnhancedState;
    const auto with = [](auto edit) {
        MeetingFeature::State state = meetingState();
        edit(state);
        return state;
    };
    const auto enhanced = [](EnhancedState s, std::optional<std::string> body) {
        client_core::EnhancedNote note;
        note.state = s;
        note.body = std::move(body);
        note.version = 3;
        return note;
    };
    const std::string aiBody =
        "## Summary\nThe team agreed to ship the new onboarding on Monday.\n- Ana checks the numbers\n"
        "- Ben writes the release notes";
    all.push_back({QStringLiteral("Meetings"), "meetingPage", "myNotes",
                   [with] { return meetingPage(with([](auto& s) { s.tab = Tab::myNotes; })); }});
    all.push_back({QStringLiteral("Meetings"), "meetingPage", "aiWriting", [with, enhanced] {
                       return meetingPage(with([&](auto& s) {
                           s.tab = Tab::notes;
                           s.enhanced =
                               enhanced(EnhancedState::Generating,
                                        "## Summary\nThe team agreed to ship the new **onboarding**");
                       }));
                   }});
    all.push_back({QStringLiteral("Meetings"), "meetingPage", "aiReady", [with, enhanced, aiBody] {
                       return meetingPage(with([&](auto& s) {
                           s.tab = Tab::notes;
                           s.enhanced = enhanced(EnhancedState::Ready, aiBody);
                           s.enhancedBody = aiBody;
                           s.pendingSuggestions = 3;
                           s.conflict = MeetingFeature::Conflict{std::string("Ben Ito")};
                       }));
                   }});
    all.push_back({QStringLiteral("Meetings"), "meetingPage", "aiEmpty", [with, enhanced] {
                       return meetingPage(with([&](auto& s) {
                           s.tab = Tab::notes;
                           s.enhanced = enhanced(EnhancedState::Empty, std::nullopt);
                       }));
                   }});
    all.push_back({QStringLiteral("Meetings"), "meetingPage", "aiFailed", [with, enhanced, aiBody] {
                       return meetingPage(with([&](auto& s) {
                           s.tab = Tab::notes;
                           s.enhanced = enhanced(EnhancedState::Failed, aiBody);
                           s.retryProblem = MeetingFeature::RetryProblem::refused;
                           s.deleteProblem = MeetingFeature::DeleteProblem::refused;
                       }));
                   }});
    all.push_back({QStringLiteral("Meetings"), "meetingPage", "transcript", [with] {
                       return meetingPage(with([](auto& s) {
                           s.tab = Tab::transcript;
                           const std::vector<std::tuple<Speaker, double, const char*>> lines{
                               {Speaker::me, 4, "Shall we start with the onboarding numbers?"},
                               {Speaker::them, 11,
                                "Sure. Completion went from 61 to 74 percent after the new "
                                "first screen, which is more than we hoped for."},
                               {Speaker::me, 38, "Great. Then Monday it is."},
                               {Speaker::them, 95, "One more thing about the importer before we go."},
                               {Speaker::me, 101, "Go ahead."}};
                           std::uint64_t seq[2] = {0, 0};
                           for (const auto& [speaker, offset, text] : lines) {
                               TranscriptEntry e;
                               const auto channel =
                                   speaker == Speaker::me ? AudioChannel::Mic : AudioChannel::System;
                               e.lineSeq = seq[speaker == Speaker::me ? 0 : 1]++;
                               e.id = TranscriptEntry::makeID(channel, e.lineSeq);
                               e.speaker = speaker;
                               e.offset = offset;
                               e.text = text;
                               e.committed = true;
                               s.transcript.append(e);
                           }
                           s.resumptions = {{feature::Date{1797500400 + 3600}, 90}};
                           s.focusedLine = TranscriptEntry::makeID(AudioChannel::System, 0);
                       }));
                   }});
    all.push_back({QStringLiteral("Meetings"), "meetingPage", "longTitleConflictAndError", [with] {
                       return meetingPage(with([](auto& s) {
                           s.tab = Tab::myNotes;
                           s.meeting.title =
                               "Weekly design sync with the whole onboarding team, the importer people and "
                               "everyone who asked about the Monday launch";
                           s.conflict = MeetingFeature::Conflict{std::string("Ana Souza")};
                           s.deleteProblem = MeetingFeature::DeleteProblem::refused;
                       }));
                   }});
    all.push_back({QStringLiteral("Meetings"), "meetingPage", "cutShort", [with] {
                       return meetingPage(with([](auto& s) {
                           s.tab = Tab::myNotes;
                           s.recordingCutShort = true;
                       }));
                   }});
    all.push_back({QStringLiteral("Meetings"), "meetingPage", "deleteConfirmation", [with] {
                       return meetingAlert(with([](auto& s) {
                                               s.isConfirmingDelete = true;
                                               s.folderID = QUuid::createUuid();
                                           }),
                                           false);
                   }});
    all.push_back({QStringLiteral("Meetings"), "meetingPage", "unfileConfirmation", [with] {
                       return meetingAlert(with([](auto& s) { s.isConfirmingUnfile = true; }), true);
                   }});
    all.push_back({QStringLiteral("Meetings"), "noteActionBar", "resuming", [] {
                       auto* resuming = new NoteActionBarView([] {}, [] {});
                       resuming->setInputs({true, true}, true, true);
                       auto* copyOnly = new NoteActionBarView([] {}, [] {});
                       copyOnly->setInputs({false, true}, false, false);
                       return row({resuming, copyOnly});
                   }});
}

}  // namespace

std::vector<Entry> gallery::catalogue() {
    std::vector<Entry> all;
    const QString longText = QStringLiteral(
        "No connection to pelmoset. Recording continues and the note is sent later, once the connection is "
        "back.");

    for (const auto& [state, pressed, enabled] :
         {std::tuple{QStringLiteral("rest"), false, true}, std::tuple{QStringLiteral("pressed"), true, true},
          std::tuple{QStringLiteral("disabled"), false, false}}) {
        all.push_back(
            {QStringLiteral("Design"), "buttons", state, [pressed = pressed, enabled = enabled] {
                 return row({button(QStringLiteral("Continue"), ButtonStyle::filledStyle(), pressed, enabled),
                             button(QStringLiteral("Cancel"), ButtonStyle::outlinedStyle(), pressed, enabled),
                             button(QStringLiteral("Not now"), ButtonStyle::quietStyle(Theme::accent),
                                    pressed, enabled),
                             button(QStringLiteral("Delete note"), ButtonStyle::destructiveStyle(), pressed,
                                    enabled)});
             }});
    }
    const std::pair<QString, Banner::Tone> tones[] = {{QStringLiteral("info"), Banner::Tone::info},
                                                      {QStringLiteral("attention"), Banner::Tone::attention},
                                                      {QStringLiteral("neutral"), Banner::Tone::neutral}};
    for (const auto& [state, tone] : tones) {
        all.push_back(
            {QStringLiteral("Design"), "banner", state, [tone = tone] {
                 return column(
                     {new Banner(tone, QStringLiteral("exclamationmark.icloud"),
                                 QStringLiteral("Plain banner")),
                      new Banner(tone, QStringLiteral("mic.slash"), QStringLiteral("The microphone is off."),
                                 Banner::Action{QStringLiteral("Open Settings"),
                                                AccessibilityID::captureBannerOpenMicSettings,
                                                {}},
                                 Banner::Dismiss{AccessibilityID::noteConflictDismiss, {}})},
                     520);
             }});
    }
    all.push_back(
        {QStringLiteral("Design"), "banner", "long", [longText] {
             return column(
                 {new Banner(
                     Banner::Tone::info, QStringLiteral("exclamationmark.icloud"), longText,
                     Banner::Action{QStringLiteral("Try again"), AccessibilityID::remoteBannerUpdate, {}},
                     Banner::Dismiss{AccessibilityID::noteConflictDismiss, {}})},
                 320);
         }});
    all.push_back({QStringLiteral("Design"), "moreMenu", "rest", [] {
                       auto* title = new ThemeLabel(QStringLiteral("Weekly sync"),
                                                    Theme::systemFont(13, QFont::Medium), Theme::ink);
                       return row({title, new MoreMenu});
                   }});
    all.push_back({QStringLiteral("Design"), "destructiveBlock", "rest", [] {
                       return column(
                           {new DestructiveBlock(QStringLiteral("Deleting your account removes your notes, "
                                                                "recordings and reminders from every device. "
                                                                "This cannot be undone."),
                                                 new StyledButton(QStringLiteral("Delete account"),
                                                                  ButtonStyle::filledStyle()))},
                           360);
                   }});
    all.push_back({QStringLiteral("Design"), "pageHeader", "rest", [] {
                       return column(
                           {new PageHeader(QStringLiteral("Tuesday, 16 December"), QStringLiteral("Notes"))},
                           480);
                   }});
    all.push_back({QStringLiteral("Design"), "pageHeader", "long", [] {
                       return column(
                           {new PageHeader(QStringLiteral("Design review"),
                                           QStringLiteral("A long title that wraps onto a second line"))},
                           360);
                   }});
    all.push_back(
        {QStringLiteral("Design"), "documentColumn", "rest", [] {
             auto* page = new DocumentColumn;
             page->addWidget(new PageHeader(QStringLiteral("Reminders"), QStringLiteral("Your reminders")));
             page->addWidget(new Banner(Banner::Tone::neutral, QStringLiteral("clock"),
                                        QStringLiteral("Three reminders are due today.")));
             page->addWidget(
                 row({new StyledButton(QStringLiteral("New reminder"), ButtonStyle::filledStyle())}));
             page->setFixedSize(900, 260);
             return page;
         }});
    all.push_back({QStringLiteral("Design"), "shapes", "rest", [] {
                       return row({new ShapeView(
                                       [](const QRectF& r) {
                                           return Canhoto{46, 7, 10}.path(r);
                                       },
                                       QSizeF(206, 110), Theme::accent),
                                   new ShapeView(
                                       [](const QRectF& r) {
                                           return Picotado{7, 10, 2}.path(r);
                                       },
                                       QSizeF(198, 84), Theme::success),
                                   new ShapeView([](const QRectF& r) { return SuggestionStar{}.path(r); },
                                                 QSizeF(32, 32), Theme::accent, true)},
                                  20);
                   }});
    all.push_back({QStringLiteral("Design"), "tornEdge", "rest",
                   [] {
                       return new ShapeView([](const QRectF& r) { return TornEdge{}.path(r); },
                                            QSizeF(640, 40), Theme::sidebar);
                   },
                   Theme::accentTint});
    all.push_back(
        {QStringLiteral("Design"), "reminderCard", "rest", [] {
             return row(
                 {new ReminderCard(QStringLiteral("Send the deck"), QStringLiteral("Tomorrow · 09:00"),
                                   0x2F3E9E, ReminderCard::Mark::circle, {}),
                  new ReminderCard(QStringLiteral("Book the venue"), QStringLiteral("From Weekly sync"),
                                   0xD9A400, ReminderCard::Mark::sparkle, {}),
                  new ReminderCard(QStringLiteral("A very long reminder title that cannot fit"),
                                   QStringLiteral("A caption that is far too long too"), 0xB3361C,
                                   ReminderCard::Mark::circle, {})});
         }});
    all.push_back(
        {QStringLiteral("Design"), "folderCard", "rest", [] {
             return row({new FolderCard(QStringLiteral("Design"), 0x2F3E9E, 1),
                         new FolderCard(QStringLiteral("Customer calls"), 0xD9A400, 12),
                         new FolderCard(QStringLiteral("A folder with a very long name"), 0x1E7A47, 12345)});
         }});
    all.push_back({QStringLiteral("Design"), "mark", "rest", [] {
                       auto* small = new PelmosetMark;
                       small->setFixedSize(24, 24);
                       auto* large = new PelmosetMark;
                       large->setFixedSize(128, 128);
                       auto* wide = new PelmosetMark;
                       wide->setFixedSize(100, 60);
                       return row({small, large, wide}, 24);
                   }});
    all.push_back({QStringLiteral("Design"), "lockup", "rest", [] { return new Lockup; }, Theme::brand});
    all.push_back({QStringLiteral("Design"), "sleepingSticker", "rest",
                   [] { return new SleepingTovikSticker; }, Theme::sidebar});
    all.push_back({QStringLiteral("Design"), "icons", "sheet", [] { return new IconSheet; }});
    all.push_back({QStringLiteral("Recording"), "microphoneMenu", "forms", [] {
                       const std::vector<AudioInputDevice> inputs = {{"usb", "USB Headset"},
                                                                     {"webcam", "Webcam microphone"}};
                       auto* wide = new MicrophoneMenu(true, {});
                       wide->render({inputs, InputChoice::automatic(), inputs[0]});
                       auto* compact = new MicrophoneMenu(false, {});
                       compact->render({inputs, InputChoice::device("webcam"), inputs[1]});
                       auto* none = new MicrophoneMenu(false, {});
                       return column({wide, row({compact, none})}, 320);
                   }});
    all.push_back({QStringLiteral("Recording"), "microphoneMenu", "open", [] {
                       const std::vector<AudioInputDevice> inputs = {{"usb", "USB Headset"},
                                                                     {"webcam", "Webcam microphone"}};
                       auto* menu = new MicrophoneMenu(true, {});
                       menu->render({inputs, InputChoice::device("webcam"), inputs[1]});
                       // The items as they open under the label.
                       QPointer<QMenu> items = menu->itemsMenu();
                       auto* picture = gallery::retaken([items] {
                           if (!items) return QPixmap();
                           items->ensurePolished();
                           return gallery::grabbedWindow(*items);
                       });
                       return column({menu, picture}, 520, 4);
                   }});
    all.push_back({QStringLiteral("Updates"), "updateBanner", "rest",
                   [] { return column({new UpdateBanner(QStringLiteral("2.2"), {})}, 640); }});
    addReminderRows(all);
    addSuggestionCards(all);
    addSuggestionGroup(all);
    addSuggestionEditor(all);
    addReminderComposer(all);
    addDuePicker(all);
    addReminderToast(all);
    addNameColorSheet(all);
    addRootPictures(all);
    addSignInPictures(all);
    addRecordingPictures(all);
    addMeetingPictures(all);
    for (auto* add : gallery::pictureSets()) add(all);
    return all;
}

