#include "App/RootAlerts.hpp"

#include "Base/BidiText.hpp"
#include "Base/Texts.hpp"

#include "Design/AccessibilityID.hpp"
#include "Design/AlertBox.hpp"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>

#include <cstring>

namespace {

using Kind = RootAlert::Kind;
using Action = AppFeature::Action;

constexpr const char* kStopKey = QT_TRANSLATE_N_NOOP(
    "Pelmoset", "It's only been %n minute(s). If the meeting isn't over, keep recording.");

Action recordingAction(RecordingFeature::Action action) {
    return AppFeature::Recording{feature::PresentationAction<RecordingFeature::Action>(std::move(action))};
}

std::optional<RootAlert> signOutAlert(const AppFeature::State& state) {
    if (!state.isConfirmingSignOut) return std::nullopt;
    return RootAlert{Kind::signOut,
                     Texts::tr("Sign out of your account?"),
                     Texts::tr("Your notes stay on this computer and sync when you sign in again."),
                     Texts::tr("Sign out"),
                     false,
                     {},
                     Texts::tr("Cancel"),
                     AppFeature::SignOutConfirmed{},
                     AppFeature::SignOutCancelled{}};
}

std::optional<RootAlert> stopAlert(const AppFeature::State& state) {
    const RecordingFeature::State* recording = state.recording.get();
    if (!recording || !recording->isConfirmingStop) return std::nullopt;
    return RootAlert{Kind::stopRecording,
                     Texts::tr("Stop recording?"),
                     stopRecordingMessage(recording->stopMinutes),
                     Texts::tr("Stop"),
                     false,
                     {},
                     Texts::tr("Keep recording"),
                     recordingAction(RecordingFeature::StopConfirmed{}),
                     recordingAction(RecordingFeature::StopCancelled{})};
}

std::optional<RootAlert> endNoticeAlert(const AppFeature::State& state) {
    if (!state.endNotice) return std::nullopt;
    return RootAlert{Kind::endNotice,
                     QString::fromStdString(state.endNotice->title()),
                     QString::fromStdString(state.endNotice->message()),
                     {},
                     false,
                     {},
                     Texts::tr("OK"),
                     std::nullopt,
                     AppFeature::EndNoticeDismissed{}};
}

std::optional<RootAlert> deleteFolderAlert(const AppFeature::State& state) {
    if (!state.folderPendingDeletion) return std::nullopt;
    const Folder* folder = state.folders.find(*state.folderPendingDeletion);
    const QString name = folder ? QString::fromStdString(folder->name) : QString();
    const QString question = Texts::tr("Delete the %1 folder?");
    return RootAlert{
        Kind::deleteFolder,
        question.arg(BidiText::inLine(name, question)),
        Texts::tr("The notes stay in the team, without a folder. Each note stays visible only to whoever "
                  "recorded it."),
        Texts::tr("Delete folder"),
        true,
        {},
        Texts::tr("Cancel"),
        AppFeature::FolderDeleteConfirmed{},
        AppFeature::FolderDeleteCancelled{}};
}

std::optional<RootAlert> deleteNoteAlert(const AppFeature::State& state) {
    if (!state.meetingPendingDeletion) return std::nullopt;
    const Meeting* meeting = state.meetings.find(*state.meetingPendingDeletion);
    const bool filed = meeting && meeting->folderID.has_value();
    return RootAlert{
        Kind::deleteNote,
        Texts::tr("Delete this note?"),
        filed ? Texts::tr("It's deleted for everyone in the team, with the audio and the transcript.")
              : Texts::tr("It's deleted with the audio and the transcript."),
        Texts::tr("Delete note"),
        true,
        Accessibility::text(AccessibilityID::homeMeetingDeleteConfirm),
        Texts::tr("Cancel"),
        AppFeature::MeetingDeleteConfirmed{},
        AppFeature::MeetingDeleteCancelled{}};
}

}  // namespace

std::optional<RootAlert> rootAlert(Kind kind, const AppFeature::State& state) {
    switch (kind) {
        case Kind::signOut:
            return signOutAlert(state);
        case Kind::stopRecording:
            return stopAlert(state);
        case Kind::endNotice:
            return endNoticeAlert(state);
        case Kind::deleteFolder:
            return deleteFolderAlert(state);
        case Kind::deleteNote:
            return deleteNoteAlert(state);
    }
    return std::nullopt;
}

QString stopRecordingMessage(std::int64_t minutes) {
    return QCoreApplication::translate("Pelmoset", kStopKey, nullptr, static_cast<int>(minutes));
}

// The counted texts' singulars; a source text is its own plural.
struct Singular {
    const char* source;
    const char* one;
};
constexpr Singular kSingulars[] = {
    {"%n notes only you can see are deleted.", "%n note only you can see is deleted."},
    {"The %@ team is deleted, with %n notes.", "The %@ team is deleted, with %n note."},
    {"%n notes stay in the %@ team, with your name.", "%n note stays in the %@ team, with your name."},
    {"%n notes on this computer haven't synced yet.", "%n note on this computer hasn't synced yet."},
    {"%n notes", "%n note"},
    {"%n reminders", "%n reminder"},
    {"%n meetings", "%n meeting"},
    {"%n notes · %@", "%n note · %@"},
    {"%Ln suggestions for you", "%Ln suggestion for you"},
    {"From %Ln meetings.", "From %Ln meeting."},
    {"%n reminders tomorrow. See them in Scheduled.", "%n reminder tomorrow. See it in Scheduled."},
    {"%n suggestions to review", "%n suggestion to review"},
    {"%n reminders match this list.", "%n reminder matches this list."},
    {"pelmoset heard %n tasks for you in this meeting.", "pelmoset heard %n task for you in this meeting."},
    {"%n suggestions", "%n suggestion"},
    {"%n people", "%n person"},
    {"%n folders", "%n folder"},
    {"Personal · %n notes", "Personal · %n note"},
    {"Team · %1 · %n notes", "Team · %1 · %n note"},
    {"Team · %n notes", "Team · %n note"},
};

QString EnglishNumerus::translate(const char* context, const char* sourceText, const char*, int n) const {
    if (std::strcmp(context, "Pelmoset") != 0) return {};
    if (std::strcmp(sourceText, kStopKey) == 0) {
        return n == 1 ? QStringLiteral("It's only been %n minute. If the meeting isn't over, keep recording.")
                      : QStringLiteral("It's only been %n minutes. If the meeting isn't over, keep recording.");
    }
    if (n != 1) return {};
    for (const Singular& s : kSingulars)
        if (std::strcmp(sourceText, s.source) == 0) return QString::fromUtf8(s.one);
    return {};
}

RootAlerts::RootAlerts(QWidget* host, RootViewStore store)
    : QObject(host), host_(host), store_(std::move(store)) {}

RootAlerts::~RootAlerts() {
    for (QPointer<QMessageBox>& open : boxes_) delete open.data();
}

void RootAlerts::render(const AppFeature::State& state) {
    for (std::size_t i = 0; i < kinds; ++i) {
        const auto kind = static_cast<Kind>(i);
        const std::optional<RootAlert> alert = rootAlert(kind, state);
        QMessageBox* open = boxes_[i];
        if (alert && !open) {
            // The end notice comes on its own (a link, another device, the server's answer): it never takes
            // the keys of a person typing.
            QMessageBox* made = box(*alert);
            if (kind == Kind::endNotice) {
                static_cast<AlertBox*>(made)->openOnItsOwn();
            } else {
                made->open();
            }
        } else if (alert) {
            open->setText(alert->title);
            open->setInformativeText(alert->message);
        } else if (open) {
            // The field no longer asks: the box goes without a cancelling action.
            open->done(QDialog::Rejected);
        }
    }
}

QMessageBox* RootAlerts::shown(Kind kind) const {
    QMessageBox* open = boxes_[static_cast<std::size_t>(kind)];
    return open && open->isVisible() ? open : nullptr;
}

QMessageBox* RootAlerts::box(const RootAlert& alert) {
    const Kind kind = alert.kind;
    QMessageBox* made =
        makeBox(alert, host_->window(), [self = QPointer<RootAlerts>(this)](const Action& action) {
            if (self) self->store_.send(action);
        });
    boxes_[static_cast<std::size_t>(kind)] = made;
    connect(made, &QDialog::finished, this, [this, kind, made] {
        // A box closes once for us: later reports of the same box, or of one already replaced, are not ours.
        if (boxes_[static_cast<std::size_t>(kind)] != made) return;
        boxes_[static_cast<std::size_t>(kind)] = nullptr;
        made->deleteLater();
        closed(kind);
    });
    return made;
}

QMessageBox* RootAlerts::makeBox(const RootAlert& alert, QWidget* parent,
                                 std::function<void(const Action&)> confirmed) {
    auto* box = new AlertBox(parent);
    constexpr const char* names[] = {"signOut", "stopRecording", "endNotice", "deleteFolder", "deleteNote"};
    box->setObjectName(QStringLiteral("alert.") + QLatin1String(names[static_cast<std::size_t>(alert.kind)]));
    box->setTexts(alert.title, alert.message);
    if (alert.confirmed) {
        // The confirming action reaches the store before the box closes and reports it.
        QAbstractButton* confirm = box->addConfirm(
            alert.confirm, alert.destructive, [confirmed, action = *alert.confirmed] { confirmed(action); });
        if (!alert.confirmID.isEmpty()) confirm->setObjectName(alert.confirmID);
    }
    box->addCancel(alert.cancel);
    return box;
}

void RootAlerts::closed(Kind kind) {
    const AppFeature::State* state = store_.state();
    if (!state) return;
    if (std::optional<RootAlert> alert = rootAlert(kind, *state)) store_.send(alert->cancelled);
}
