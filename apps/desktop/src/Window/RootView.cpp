#include "Window/RootView.hpp"

#include "Base/Texts.hpp"

#include "Account/AccountView.hpp"
#include "Account/SignInView.hpp"
#include "App/RootDerived.hpp"
#include "App/RootHomePages.hpp"
#include "App/RootReminderPages.hpp"
#include "App/RootSidebar.hpp"
#include "App/RootTeamPage.hpp"
#include "Base/IssueReporting.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/Appearance.hpp"
#include "Design/SheetDialog.hpp"
#include "Design/Spinner.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeBinding.hpp"
#include "Design/TypingFocus.hpp"
#include "Editor/MarkdownEditor.hpp"
#include "Home/HomePages.hpp"
#include "Meetings/MeetingNotesView.hpp"
#include "Permissions/OnboardingViews.hpp"
#include "Recording/RecordingPill.hpp"
#include "Recording/RecordingView.hpp"
#include "Sidebar/SidebarView.hpp"
#include "Window/StorageBanner.hpp"
#include "Window/StorageTexts.hpp"
#include "Window/StoreUnavailableView.hpp"
#include "Window/MainWindow.hpp"
#include "Workspace/InvitationView.hpp"
#include "Workspace/NameColorView.hpp"
#include "Workspace/TeamSettingsView.hpp"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

using State = AppFeature::State;
using Action = AppFeature::Action;

struct SlotRow {
    RootSlot slot;
    const char* objectName;
};

// The objectName of each slot's view.
constexpr SlotRow kSlots[] = {
    {RootSlot::nameStep, "NameView"},
    {RootSlot::permissionsStep, "PermissionsView"},
    {RootSlot::signIn, "SignInView"},
    {RootSlot::sidebar, "SidebarView"},
    {RootSlot::recording, "RecordingView"},
    {RootSlot::suggestionsPage, "SuggestionsView"},
    {RootSlot::remindersPage, "RemindersView"},
    {RootSlot::teamPage, "TeamView"},
    {RootSlot::folderPage, "FolderView"},
    {RootSlot::homePage, "HomeView"},
    {RootSlot::searchPage, "SearchView"},
    {RootSlot::meetingPage, "MeetingNotesView"},
    {RootSlot::teamSettingsPage, "TeamSettingsView"},
    {RootSlot::accountPage, "AccountView"},
    {RootSlot::permissionsPage, "PermissionsView"},
    {RootSlot::createTeamSheet, "NameColorView"},
    {RootSlot::createFolderSheet, "NameColorView"},
    {RootSlot::editFolderSheet, "NameColorView"},
    {RootSlot::listSheet, "NameColorView"},
    {RootSlot::invitationSheet, "InvitationView"},
    {RootSlot::signInSheet, "SignInView"},
    {RootSlot::storeUnavailable, "StoreUnavailableView"},
};

// A slot with no view for the state at hand is a fault of the caller: it is reported, and the place stays
// empty.
QWidget* unshown(RootSlot slot) {
    IssueReporting::report("RootView: no view for the slot " + rootSlotName(slot).toStdString());
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("unshown"));
    return view;
}

using NameColorStore = NameColorView::Store;

// The reminders screen's list sheet, present while the screen names a list.
NameColorStore listSheetStore(const RootViewStore& store) {
    return store.scope<NameColorFeature::State, NameColorFeature::Action>(
        [](const State& s) { return s.remindersUI.nameColor.get(); },
        [](NameColorFeature::Action a) -> Action {
            return AppFeature::RemindersScreen{RemindersFeature::NameColor{
                feature::PresentationAction<NameColorFeature::Action>(std::in_place_index<1>, std::move(a))}};
        });
}

// The destination's name-and-colour sheet of the slot's case, or none while it holds another.
std::optional<NameColorStore> destinationSheetStore(RootSlot slot, const RootViewStore& store) {
    auto sheet =
        AppDestination::scope(store.scopePresented<AppFeature::DestinationAction>(&State::destination));
    const State* state = store.state();
    const AppDestination::State* destination = state ? state->destination.get() : nullptr;
    if (!destination) return std::nullopt;
    switch (slot) {
        case RootSlot::createTeamSheet:
            if (std::holds_alternative<AppDestination::CreateTeamSheet>(*destination))
                return std::get<AppDestination::CreateTeamStore>(sheet).store;
            break;
        case RootSlot::createFolderSheet:
            if (auto* made = std::get_if<AppDestination::CreateFolderStore>(&sheet)) return made->store;
            break;
        case RootSlot::editFolderSheet:
            if (auto* made = std::get_if<AppDestination::EditFolderStore>(&sheet)) return made->store;
            break;
        default:
            break;
    }
    return std::nullopt;
}

// Takes the holder's views off screen; they go once the event that led here has been handled, since one of
// them may be the sender of it.
void clear(QWidget* in) {
    for (QWidget* child : in->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->setParent(nullptr);
        child->deleteLater();
    }
}

QWidget* holder(QWidget* parent) {
    auto* made = new QWidget(parent);
    auto* layout = new QVBoxLayout(made);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return made;
}

// The keyboard back where the person was before the pages that went opened: at the control of the page now
// in front that opened the first of them while it is still shown, else at the first field of that page.
void giveKeyboardBack(QWidget* opener, QWidget* front) {
    // Under the recording's page the pages wait unseen; the keyboard stays where it is.
    if (!front || !front->isVisible()) return;
    if (opener && opener->isVisible() && opener->isEnabled() && opener->focusPolicy() != Qt::NoFocus &&
        front->isAncestorOf(opener)) {
        TypingFocus::give(opener);
        return;
    }
    if (QWidget* field = TypingFocus::firstPlace(front)) field->setFocus(Qt::OtherFocusReason);
}

Action dismissDestination() {
    return AppFeature::DestinationAction{
        feature::PresentationAction<AppDestination::Action>(feature::Dismiss{})};
}

Action dismissSignIn() {
    return AppFeature::SignIn{feature::PresentationAction<SignInFeature::Action>(feature::Dismiss{})};
}

Action dismissList() {
    return AppFeature::RemindersScreen{RemindersFeature::NameColor{
        feature::PresentationAction<NameColorFeature::Action>(feature::Dismiss{})}};
}

Action recordingAction(RecordingFeature::Action action) {
    return AppFeature::Recording{feature::PresentationAction<RecordingFeature::Action>(std::move(action))};
}

// Whether the sheet's presented state exists in this state.
bool sheetPresented(RootView::Sheet sheet, const State& state) {
    using Sheet = RootView::Sheet;
    const AppDestination::State* destination = state.destination.get();
    switch (sheet) {
        case Sheet::createTeam:
            return destination && std::holds_alternative<AppDestination::CreateTeamSheet>(*destination);
        case Sheet::createFolder:
            return destination && std::holds_alternative<AppDestination::CreateFolderSheet>(*destination);
        case Sheet::editFolder:
            return destination && std::holds_alternative<AppDestination::EditFolderSheet>(*destination);
        case Sheet::list:
            return state.remindersUI.nameColor.has_value();
        case Sheet::invitation:
            return destination && std::holds_alternative<AppDestination::InvitationSheet>(*destination);
        case Sheet::signIn:
            // Without an account sign-in fills the window instead.
            return state.account.has_value() && state.signIn.has_value();
    }
    return false;
}

Action sheetDismiss(RootView::Sheet sheet) {
    switch (sheet) {
        case RootView::Sheet::list:
            return dismissList();
        case RootView::Sheet::signIn:
            return dismissSignIn();
        default:
            return dismissDestination();
    }
}

RootSlot sheetSlot(RootView::Sheet sheet) {
    constexpr RootSlot order[] = {RootSlot::createTeamSheet, RootSlot::createFolderSheet,
                                  RootSlot::editFolderSheet, RootSlot::listSheet,
                                  RootSlot::invitationSheet, RootSlot::signInSheet};
    return order[static_cast<std::size_t>(sheet)];
}

RootSlot pageSlot(RootPage page) {
    switch (page) {
        case RootPage::suggestions:
            return RootSlot::suggestionsPage;
        case RootPage::reminders:
            return RootSlot::remindersPage;
        case RootPage::team:
            return RootSlot::teamPage;
        case RootPage::folder:
            return RootSlot::folderPage;
        case RootPage::home:
            return RootSlot::homePage;
        case RootPage::search:
            return RootSlot::searchPage;
    }
    return RootSlot::homePage;
}

}  // namespace

RootContent rootContent(const State& state) {
    if (state.storeFailure) return RootContent::storeUnavailable;
    if (state.naming) return RootContent::nameStep;
    if (state.permissions) return RootContent::permissions;
    if (!state.account) return state.signIn ? RootContent::signIn : RootContent::loading;
    return RootContent::signedIn;
}

RootPage rootPage(const State& state) {
    const SidebarItem& selection = state.sidebarSelection;
    switch (selection.kind) {
        case SidebarItem::Kind::reminders:
            return selection.reminders.kind == ReminderList::Kind::suggestions ? RootPage::suggestions
                                                                               : RootPage::reminders;
        case SidebarItem::Kind::team:
            return state.teams.contains(selection.id) ? RootPage::team : RootPage::home;
        case SidebarItem::Kind::folder:
            return state.folders.contains(selection.id) ? RootPage::folder : RootPage::home;
        case SidebarItem::Kind::home:
            return RootPage::home;
        case SidebarItem::Kind::search:
            return RootPage::search;
    }
    return RootPage::home;
}

bool showsRecordingView(const State& state) {
    return state.recording.has_value() && state.showsRecording;
}

// The account page opens from the menu while signed in and no recording page covers the pages.
static bool canOpenSettings(const State& state) {
    return state.account && state.session && !showsRecordingView(state);
}

bool showsRecordingPill(const State& state) {
    return state.recording.has_value() && !state.showsRecording;
}

std::optional<StorageFailure> shownStorageFailure(const State& state) {
    QUuid meeting;
    if (showsRecordingView(state)) {
        meeting = state.recording->meetingID;
    } else if (!state.path.empty()) {
        const auto* page = std::get_if<AppPath::MeetingPage>(&state.path.back().state);
        if (!page) return std::nullopt;
        meeting = page->state.meeting.id;
    } else {
        return std::nullopt;
    }
    const auto found = state.unsavedMeetings.find(meeting);
    if (found == state.unsavedMeetings.end()) return std::nullopt;
    return found->second;
}

QString rootSlotName(RootSlot slot) {
    for (const SlotRow& row : kSlots)
        if (row.slot == slot) return QString::fromLatin1(row.objectName);
    return {};
}

// The page of the path's element with this id, by the case it holds.
QWidget* makePathPage(const RootViewStore& store, feature::StackElementId element, RootSlot slot) {
    const State* state = store.state();
    const AppPath::State* page = state ? state->path[element] : nullptr;
    if (!page) return unshown(slot);
    const auto pageStore = store.scopeElement<AppFeature::PathAction>(&State::path, element);
    auto scoped = AppPath::scope(pageStore);
    if (std::holds_alternative<AppPath::MeetingPage>(*page))
        return new MeetingNotesView(std::get<AppPath::MeetingStore>(scoped).store);
    if (std::holds_alternative<AppPath::AccountPage>(*page))
        return new AccountView(std::get<AppPath::AccountStore>(scoped).store);
    if (std::holds_alternative<AppPath::TeamSettingsPage>(*page))
        return new TeamSettingsView(std::get<AppPath::TeamSettingsStore>(scoped).store);
    return unshown(slot);
}

// The permissions page of the path's element with this id.
QWidget* makePermissionsPage(const RootViewStore& store, feature::StackElementId element) {
    const State* state = store.state();
    const AppPath::State* page = state ? state->path[element] : nullptr;
    if (!page || !std::holds_alternative<AppPath::PermissionsPage>(*page))
        return unshown(RootSlot::permissionsPage);
    const auto pageStore = store.scopeElement<AppFeature::PathAction>(&State::path, element);
    QWidget* view = makePermissionsView(std::get<AppPath::PermissionsStore>(AppPath::scope(pageStore)).store,
                                        Appearance::shared().reducesMotion());
    return view ? view : unshown(RootSlot::permissionsPage);
}

QWidget* makeRootSlot(RootSlot slot, const RootViewStore& store) {
    switch (slot) {
        case RootSlot::remindersPage: {
            auto* page = new RemindersPage(RootReminderPages::remindersPage(store),
                                           {[] { return feature::Date::now(); }, feature::Calendar::current(),
                                            feature::Locale::current()});
            page->setObjectName(rootSlotName(slot));
            return page;
        }
        case RootSlot::suggestionsPage:
            return new SuggestionsPage(RootReminderPages::suggestionsPage(store),
                                       {[] { return feature::Date::now(); }, feature::Calendar::current(),
                                        feature::Locale::current()});
        case RootSlot::sidebar:
            return new SidebarView(RootSidebar::sidebar(store));
        case RootSlot::homePage:
        case RootSlot::folderPage:
        case RootSlot::searchPage: {
            const PageEnvironment environment{[] { return feature::Date::now(); }, feature::Calendar::current(),
                                              feature::Locale::current()};
            if (slot == RootSlot::homePage) return new HomeView(RootHomePages::homePage(store), environment);
            if (slot == RootSlot::searchPage) return new SearchView(RootHomePages::searchPage(store), environment);
            const State* state = store.state();
            return new FolderView(RootHomePages::folderPage(store, state ? state->sidebarSelection.id : QUuid()),
                                  environment);
        }
        case RootSlot::signIn:
        case RootSlot::signInSheet:
            return new SignInView(store.scopePresented<AppFeature::SignIn>(&State::signIn),
                                  Appearance::shared().reducesMotion());
        case RootSlot::recording:
            return new RecordingView(store.scopePresented<AppFeature::Recording>(&State::recording));
        case RootSlot::storeUnavailable: {
            const State* state = store.state();
            if (!state || !state->storeFailure) return unshown(slot);
            auto* view = new StoreUnavailableView(
                *state->storeFailure, QString::fromStdString(state->storeFile),
                [store] { store.send(AppFeature::StoreSetAsideTapped{}); }, state->storeSetAsideFailed);
            view->setObjectName(rootSlotName(slot));
            return view;
        }
        case RootSlot::nameStep:
            if (QWidget* view = makeNameView(store.scopePresented<AppFeature::Naming>(&State::naming))) return view;
            return unshown(slot);
        case RootSlot::permissionsStep:
            if (QWidget* view = makePermissionsView(
                    store.scopePresented<AppFeature::Permissions>(&State::permissions),
                    Appearance::shared().reducesMotion()))
                return view;
            return unshown(slot);
        case RootSlot::teamPage: {
            const State* state = store.state();
            const Team* team = state ? state->teams.find(state->sidebarSelection.id) : nullptr;
            if (!team) return unshown(slot);
            auto* page = makeTeamPage(store, *team,
                                      {[] { return feature::Date::now(); }, feature::Calendar::current(),
                                       feature::Locale::current()});
            page->setObjectName(rootSlotName(slot));
            return page;
        }
        case RootSlot::createTeamSheet:
        case RootSlot::createFolderSheet:
        case RootSlot::editFolderSheet:
            if (auto sheet = destinationSheetStore(slot, store))
                if (NameColorView* view = NameColorView::bound(*sheet)) {
                    view->setObjectName(rootSlotName(slot));
                    return view;
                }
            return unshown(slot);
        case RootSlot::listSheet:
            if (NameColorView* view = NameColorView::bound(listSheetStore(store))) {
                view->setObjectName(rootSlotName(slot));
                return view;
            }
            return unshown(slot);
        case RootSlot::invitationSheet: {
            auto sheet = AppDestination::scope(store.scopePresented<AppFeature::DestinationAction>(&State::destination));
            if (auto* invitation = std::get_if<AppDestination::InvitationStore>(&sheet))
                return new InvitationView(invitation->store);
            return unshown(slot);
        }
        case RootSlot::meetingPage:
        case RootSlot::teamSettingsPage:
        case RootSlot::accountPage:
        case RootSlot::permissionsPage:
            // Pages of the path belong to one element each: the root view makes them by that element.
            break;
    }
    return unshown(slot);
}

RootView::RootView(RootViewStore store, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), lastState_(QGuiApplication::applicationState()) {
    setObjectName(QStringLiteral("root"));
    setAutoFillBackground(true);
    ThemeBinding::color(this, QPalette::Window, Theme::page);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    content_ = new QStackedWidget(this);
    layout->addWidget(content_);

    for (std::size_t i = 0; i < holders_.size(); ++i) {
        holders_[i] = holder(content_);
        content_->addWidget(holders_[i]);
    }
    auto* loading = new Spinner;
    Accessibility::apply(loading, AccessibilityID::loading, Texts::tr("Loading"));
    holders_[static_cast<std::size_t>(RootContent::loading)]->layout()->addWidget(loading);
    static_cast<QVBoxLayout*>(holders_[static_cast<std::size_t>(RootContent::loading)]->layout())
        ->setAlignment(loading, Qt::AlignCenter);

    // The signed-in layout: the sidebar beside the page area.
    QWidget* signedIn = holders_[static_cast<std::size_t>(RootContent::signedIn)];
    delete signedIn->layout();
    auto* row = new QHBoxLayout(signedIn);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    sidebarHolder_ = holder(signedIn);
    sidebarHolder_->setFixedWidth(SidebarView::kWidth);
    row->addWidget(sidebarHolder_);
    auto* areaColumn = new QWidget(signedIn);
    auto* areaLayout = new QVBoxLayout(areaColumn);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->setSpacing(0);
    storageBanner_ = new StorageBanner(areaColumn);
    areaLayout->addWidget(storageBanner_);
    area_ = new QStackedWidget(areaColumn);
    areaLayout->addWidget(area_, 1);
    row->addWidget(areaColumn, 1);

    auto* stack = new QWidget(area_);
    auto* stackLayout = new QVBoxLayout(stack);
    stackLayout->setContentsMargins(0, 0, 0, 0);
    stackLayout->setSpacing(0);
    pages_ = new QStackedWidget(stack);
    stackLayout->addWidget(pages_, 1);
    pages_->addWidget(new QWidget);  // the root page's place

    pill_ = new QWidget(stack);
    auto* pillRow = new QHBoxLayout(pill_);
    // The capsule's own shadow room makes up the rest of the 20 points below it.
    pillRow->setContentsMargins(0, 0, 0, 4);
    pillRow->addStretch();
    pillCapsule_ = new RecordingPill([this] { store_.send(AppFeature::RecordingPillTapped{}); },
                                     [this] { store_.send(recordingAction(RecordingFeature::StopTapped{})); },
                                     {}, pill_);
    pillRow->addWidget(pillCapsule_);
    pillRow->addStretch();
    stackLayout->addWidget(pill_);
    area_->addWidget(stack);
    recordingHolder_ = holder(area_);
    area_->addWidget(recordingHolder_);

    alerts_ = new RootAlerts(this, store_);
    feature::qt::bind(this, store_, [this](feature::qt::Reader<State>& read) { render(read); });
    // The pill follows the recording's own fields, which change in place (the level about twenty times a
    // second): the binding above sees the recording only come and go.
    const RecordingViewStore recording = store_.scopePresented<AppFeature::Recording>(&State::recording);
    feature::qt::bind(
        pillCapsule_, recording, [this, recording](feature::qt::Reader<RecordingFeature::State>& read) {
            using Recording = RecordingFeature::State;
            read(&Recording::startedAt);
            read(&Recording::resumed);
            pillCapsule_->render({read(&Recording::title), RecordingParts::timerStart(*recording.state()),
                                  read(&Recording::micLevel)});
        });
    // The stop confirmation follows a field inside the presented recording, which changes in place: the
    // binding above sees a presented child change only when it comes or goes.
    const feature::Observation confirming =
        store_.observe([alerts = QPointer<RootAlerts>(alerts_)](const State* before, const State* after) {
            const bool was = before && before->recording && before->recording->isConfirmingStop;
            const bool is = after && after->recording && after->recording->isConfirmingStop;
            if (alerts && after && was != is) alerts->render(*after);
        });
    QObject::connect(new QObject(this), &QObject::destroyed, [confirming] {});
    observeApplication();
    // Whatever the page, tab or control that has the keyboard does (goes, hides, is replaced), the keyboard
    // stays in the page shown; the sidebar has it only when the person took it there.
    keepKeyboard_ = TypingFocus::keepsInside(this, [this] { return shownPage(); });
}

QDialog* RootView::sheet(Sheet which) const {
    QDialog* open = sheets_[static_cast<std::size_t>(which)];
    return open && open->isVisible() ? open : nullptr;
}

QWidget* RootView::shownPage() const {
    const int index = content_->currentIndex();
    if (index != static_cast<int>(RootContent::signedIn)) return content_->currentWidget();
    if (area_->currentWidget() == recordingHolder_) return recordingHolder_;
    return pages_->currentWidget();
}

void RootView::showSlot(QWidget* in, std::optional<RootSlot>& shown, RootSlot slot) {
    if (shown == slot) return;
    clear(in);
    in->layout()->addWidget(makeRootSlot(slot, store_));
    shown = slot;
}

void RootView::render(feature::qt::Reader<State>& read) {
    const State& state = *store_.state();
    read(&State::storeFailure);
    read(&State::naming);
    read(&State::permissions);
    read(&State::account);
    read(&State::signIn);
    const RootContent content = rootContent(state);
    const auto index = static_cast<std::size_t>(content);
    switch (content) {
        case RootContent::nameStep:
            showSlot(holders_[index], shown_[index], RootSlot::nameStep);
            break;
        case RootContent::permissions:
            showSlot(holders_[index], shown_[index], RootSlot::permissionsStep);
            break;
        case RootContent::signIn:
            showSlot(holders_[index], shown_[index], RootSlot::signIn);
            break;
        case RootContent::storeUnavailable:
            // A failed try at setting the file aside shows on the page already made.
            read(&State::storeSetAsideFailed);
            if (shown_[index] == RootSlot::storeUnavailable &&
                shownSetAsideFailed_ != state.storeSetAsideFailed) {
                clear(holders_[index]);
                shown_[index].reset();
            }
            shownSetAsideFailed_ = state.storeSetAsideFailed;
            showSlot(holders_[index], shown_[index], RootSlot::storeUnavailable);
            break;
        case RootContent::loading:
            break;
        case RootContent::signedIn:
            renderSignedIn(read);
            break;
    }
    // A full-window step leaves nothing behind: its view is made again when it comes back.
    for (std::size_t i = 0; i < holders_.size(); ++i) {
        if (i == index || !shown_[i]) continue;
        clear(holders_[i]);
        shown_[i].reset();
    }
    content_->setCurrentIndex(static_cast<int>(index));

    renderSheets(read);
    read(&State::isConfirmingSignOut);
    read(&State::recording);
    read(&State::endNotice);
    if (read(&State::folderPendingDeletion)) read(&State::folders);
    if (read(&State::meetingPendingDeletion)) read(&State::meetings);
    alerts_->render(state);
    if (keepKeyboard_) keepKeyboard_();
}

void RootView::renderSignedIn(feature::qt::Reader<State>& read) {
    const State& state = *store_.state();
    showSlot(sidebarHolder_, sidebarShown_, RootSlot::sidebar);
    read(&State::recording);
    read(&State::showsRecording);
    // The part of the note typed in while recording; the note's page takes it over when the recording ends.
    std::optional<TypingFocus::Held> typing;
    if (showsRecordingView(state)) {
        showSlot(recordingHolder_, recordingShown_, RootSlot::recording);
        area_->setCurrentWidget(recordingHolder_);
    } else {
        if (recordingShown_) typing = TypingFocus::heldIn(recordingHolder_);
        area_->setCurrentIndex(0);
        if (recordingShown_) {
            clear(recordingHolder_);
            recordingShown_.reset();
        }
    }
    pill_->setVisible(showsRecordingPill(state));

    read(&State::sidebarSelection);
    read(&State::teams);
    read(&State::folders);
    const feature::StackState<AppPath::State>& path = read(&State::path);
    const RootPage page = rootPage(state);
    const QUuid id = page == RootPage::team || page == RootPage::folder ? state.sidebarSelection.id : QUuid();
    if (rootPageShown_ != std::pair{page, id}) {
        QWidget* old = pages_->widget(0);
        QWidget* made = makeRootSlot(pageSlot(page), store_);
        pages_->insertWidget(0, made);
        pages_->removeWidget(old);
        old->hide();
        old->deleteLater();
        rootPageShown_ = std::pair{page, id};
        // A page that names a field for its keyboard (search) gives it the focus as it opens, once shown.
        if (made->focusProxy() && path.empty()) {
            made->setFocus(Qt::OtherFocusReason);
            QTimer::singleShot(0, made, [made] {
                if (made->isVisible() && !made->focusProxy()->hasFocus())
                    made->setFocus(Qt::OtherFocusReason);
            });
        }
    }
    renderPages(path);
    if (typing) TypingFocus::handTo(pages_->currentWidget(), *typing);
    read(&State::unsavedMeetings);
    storageBanner_->render(shownStorageFailure(state));
}

void RootView::renderPages(const feature::StackState<AppPath::State>& path) {
    constexpr RootSlot order[] = {RootSlot::meetingPage, RootSlot::teamSettingsPage, RootSlot::accountPage,
                                  RootSlot::permissionsPage};
    std::vector<std::pair<feature::StackElementId, std::size_t>> wanted;
    for (const auto& element : path) wanted.emplace_back(element.id, element.state.index());
    std::size_t keep = 0;
    while (keep < pushed_.size() && keep < wanted.size() && pushed_[keep] == wanted[keep]) ++keep;
    // Read before the pages go: hiding one hands the keyboard on along the focus chain.
    QWidget* const keyboard = window()->focusWidget();
    bool keyboardGoes = false;
    QPointer<QWidget> opener;
    while (pushed_.size() > keep) {
        QWidget* gone = pages_->widget(static_cast<int>(pushed_.size()));
        if (!keyboard || gone == keyboard || gone->isAncestorOf(keyboard)) keyboardGoes = true;
        opener = openers_.back();
        pages_->removeWidget(gone);
        gone->deleteLater();
        pushed_.pop_back();
        openers_.pop_back();
    }
    for (std::size_t i = keep; i < wanted.size(); ++i) {
        const RootSlot slot = order[wanted[i].second];
        openers_.emplace_back(window()->focusWidget());
        pages_->addWidget(slot == RootSlot::permissionsPage ? makePermissionsPage(store_, wanted[i].first)
                                                            : makePathPage(store_, wanted[i].first, slot));
        pushed_.push_back(wanted[i]);
    }
    pages_->setCurrentIndex(static_cast<int>(pushed_.size()));
    if (keyboardGoes && keep == wanted.size()) giveKeyboardBack(opener, pages_->currentWidget());
}

void RootView::renderSheets(feature::qt::Reader<State>& read) {
    read(&State::destination);
    read(&State::remindersUI);
    const State& state = *store_.state();
    for (std::size_t i = 0; i < sheetCount; ++i) {
        const auto which = static_cast<Sheet>(i);
        const bool presented = sheetPresented(which, state);
        QDialog* open = sheets_[i];
        if (presented && !open) {
            auto* dialog = new SheetDialog(makeRootSlot(sheetSlot(which), store_), window());
            dialog->setObjectName(QStringLiteral("sheet.") + rootSlotName(sheetSlot(which)));
            sheets_[i] = dialog;
            connect(dialog, &QDialog::finished, this, [this, which, dialog] {
                auto& slot = sheets_[static_cast<std::size_t>(which)];
                if (slot != dialog) return;
                slot = nullptr;
                dialog->deleteLater();
                // Closed by the person (Escape, the window's close): the root clears the state.
                if (const State* now = store_.state(); now && sheetPresented(which, *now))
                    store_.send(sheetDismiss(which));
            });
            dialog->open();
        } else if (!presented && open) {
            open->done(QDialog::Rejected);
        }
    }
}

void RootView::observeApplication() {
    // Bound to this view: with the window gone nothing is reported.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState now) {
        const bool wasActive = lastState_ == Qt::ApplicationActive;
        lastState_ = now;
        const bool isActive = now == Qt::ApplicationActive;
        if (isActive == wasActive) return;
        if (isActive)
            store_.send(AppFeature::AppBecameActive{});
        else
            store_.send(AppFeature::AppResignedActive{});
    });
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { sendWillTerminate(store_); });
}

void sendWillTerminate(const RootViewStore& store) {
    MarkdownEditor::handOverTyping();
    store.send(AppFeature::WillTerminate{});
}

void connectWindow(pelmoset::MainWindow& window, const RootViewStore& store) {
    QObject::connect(&window, &pelmoset::MainWindow::checkForUpdatesTriggered, &window,
                     [store] { store.send(AppFeature::Updates{UpdatesFeature::CheckTapped{}}); });
    QObject::connect(&window, &pelmoset::MainWindow::newNoteTriggered, &window, [store] {
        // The shortcut may fire between a state change and the command's update.
        if (const State* state = store.state(); state && canStartNote(*state))
            store.send(AppFeature::NewNoteTapped{});
    });
    QObject::connect(&window, &pelmoset::MainWindow::settingsTriggered, &window, [store] {
        if (const State* state = store.state(); state && canOpenSettings(*state))
            store.send(AppFeature::AccountTapped{});
    });
    QObject::connect(&window, &pelmoset::MainWindow::urlOpened, &window,
                     [store](const QString& link) { store.send(AppFeature::UrlOpened{link.toStdString()}); });
    // With notes or audio the store refused still held, the person decides whether to quit.
    window.setQuitGuard([store, at = &window] {
        const State* state = store.state();
        if (!state || state->unsavedMeetings.empty()) return true;
        return StorageTexts::confirmQuit(at, state->unsavedMeetings.size());
    });
    QAction* newNote = window.newNoteAction();
    feature::qt::bind(&window, store, [newNote, store](feature::qt::Reader<State>& read) {
        read(&State::recording);
        read(&State::resumingMeeting);
        read(&State::account);
        read(&State::signIn);
        read(&State::naming);
        read(&State::permissions);
        read(&State::isWipingLocalData);
        newNote->setEnabled(canStartNote(*store.state()));
    });
    QAction* settings = window.settingsAction();
    feature::qt::bind(&window, store, [settings, store](feature::qt::Reader<State>& read) {
        read(&State::account);
        read(&State::session);
        read(&State::recording);
        read(&State::showsRecording);
        settings->setEnabled(canOpenSettings(*store.state()));
    });
}
