// The closed vocabulary of accessibility identifiers. Every control carries one as its objectName, beside an
// accessible name, so tests and screen readers find it whatever the interface language. Repeated
// controls take a parameterised form: the raw value, a full stop and the item's key.
#pragma once

#include "Shared/Speaker.hpp"

#include <QString>
#include <QUuid>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

class QWidget;

// clang-format off
#define PELMOSET_ACCESSIBILITY_IDS(X) \
    X(homeNewNote) X(sidebarHome) X(sidebarFolder) X(sidebarTeam) X(sidebarTeamToggle) X(sidebarTeamMenu) \
    X(sidebarCreateTeam) X(sidebarReminders) X(sidebarNewList) X(reminderPageBack) X(reminderList) \
    X(reminderUrgency) X(sidebarInvitation) X(teamSettingsOpen) X(teamSettingsBack) X(teamSettingsName) \
    X(teamSettingsInviteField) X(teamSettingsInvite) X(teamSettingsRole) X(teamSettingsPendingRow) \
    X(teamSettingsResend) X(teamSettingsCancelInvite) X(teamSettingsPeopleError) X(teamSettingsLinkToggle) \
    X(teamSettingsLink) X(teamSettingsLinkCopy) X(teamSettingsLinkRotate) X(teamSettingsLeave) \
    X(teamSettingsDelete) X(teamSettingsDeleteConfirm) X(invitationAccept) X(invitationDecline) \
    X(invitationError) X(signInBrowser) X(signInReopen) X(signInCancel) X(signInError) X(signInWaiting) \
    X(signInFinishing) X(signInConfirmation) X(signInConfirm) X(signInConfirmCancel) X(loading) X(listRefused) \
    X(onboardingName) X(onboardingContinue) X(permissionsScreen) X(permissionsAllow) X(permissionsStatus) \
    X(permissionsOpenSettings) X(permissionsError) X(permissionsStart) X(permissionsStartReason) \
    X(permissionsLater) X(sidebarSearch) X(sidebarNewFolder) X(searchField) X(nameField) X(nameSubmit) \
    X(folderChip) X(folderPeople) X(folderActions) X(homeMeetingRow) X(homeMeetingPlace) \
    X(homeReminderCard) X(homeSuggestionsChip) X(sidebarNewReminder) X(remindersNew) X(reminderMovedLink) \
    X(reminderTime) X(reminderDue) X(reminderToast) X(reminderToastAction) X(remindersUndated) \
    X(remindersFirst) X(reminderComposer) X(reminderComposerDue) X(reminderComposerRemoveDate) \
    X(reminderRow) X(reminderCircle) X(reminderSource) X(reminderTitle) X(reminderNote) X(suggestionRow) \
    X(suggestionAccept) X(suggestionQuote) X(suggestionDismiss) X(suggestionsAcceptAll) \
    X(suggestionsOpenNote) X(meetingSuggestionsBanner) X(meetingSuggestionsReview) X(homeMeetingOpen) \
    X(homeMeetingDelete) X(homeMeetingDeleteConfirm) X(teamScreen) X(teamScreenMenu) X(teamFolderCard) \
    X(remoteBanner) X(remoteBannerUpdate) X(listRefusedBanner) X(syncDiskFullBanner) X(updateBanner) X(updateRestart) X(sessionBanner) \
    X(sessionBannerSignIn) X(storageBanner) X(storeUnavailable) X(storeUnavailableQuit) X(storeUnavailableSetAside) \
    X(accountFooter) X(accountMenuName) X(accountMenuEmail) X(accountMenuSignOut) \
    X(accountMenuAccount) X(accountMenuPermissions) X(accountScreen) X(accountNameField) \
    X(accountLanguage) X(accountShowsMarker) X(accountAlertsOnCall) X(accountOpensAtLogin) \
    X(accountNoticeTime) X(accountSuggestionNotices) X(accountComputerRow) X(accountDisconnect) \
    X(accountSignOut) X(accountDelete) X(recordEyebrow) X(recordTitle) X(recordNotes) X(recordStop) \
    X(recordBack) X(recordMicrophone) X(recordingPill) X(recordingPillStop) X(menuBarOpen) X(menuBarStop) \
    X(menuBarIcon) X(menuBarPanel) X(menuBarList) X(menuBarRow) X(menuBarCircle) X(menuBarAdd) \
    X(menuBarComposer) X(menuBarOpenApp) X(noticeFront) X(noticeAction) X(noticeClose) X(noticeSeeAll) \
    X(marker) X(markerStop) X(transcriptToggle) X(transcriptPanel) X(transcriptResumed) X(transcriptClose) \
    X(transcriptLine) X(captureBanner) X(captureBannerOpenMicSettings) X(captureBannerOpenSystemSettings) \
    X(liveTranscriptBanner) X(noteBack) X(noteMore) X(noteResume) X(noteResumeError) X(noteEyebrow) \
    X(noteAITitle) X(noteTitle) X(noteNotes) X(noteTranscript) X(noteTranscriptLine) X(transcriptFocus) \
    X(noteTabNotes) X(noteTabMyNotes) X(noteTabTranscript) X(noteEnhancedEditor) X(noteFailedEdit) \
    X(noteWriting) X(noteWritingLabel) X(noteCopy) X(noteCopyMenu) X(noteRetry) X(noteEditedBy) \
    X(noteConflictBanner) X(noteConflictDismiss) X(noteDelete) X(noteDeleteConfirm) X(noteDeleteError) \
    X(noteTranscriptStatus) X(noteCutShort)
// clang-format on

enum class AccessibilityID {
#define PELMOSET_ACCESSIBILITY_CASE(name) name,
    PELMOSET_ACCESSIBILITY_IDS(PELMOSET_ACCESSIBILITY_CASE)
#undef PELMOSET_ACCESSIBILITY_CASE
};

namespace Accessibility {

inline constexpr std::array kAllIDs = {
#define PELMOSET_ACCESSIBILITY_ENTRY(name) AccessibilityID::name,
    PELMOSET_ACCESSIBILITY_IDS(PELMOSET_ACCESSIBILITY_ENTRY)
#undef PELMOSET_ACCESSIBILITY_ENTRY
};

// Every case in declaration order.
inline constexpr const auto& allCases() {
    return kAllIDs;
}

// The raw value: exactly the case name.
std::string_view rawValue(AccessibilityID id);
QString text(AccessibilityID id);
// The case whose raw value is exactly this text (case-sensitive), or none.
std::optional<AccessibilityID> fromRawValue(std::string_view text);

// "mic" for the microphone's lines, "system" for the meeting application's.
std::string_view channel(Speaker speaker);
// channel + "." + sequence, e.g. "mic.0".
QString lineKey(Speaker speaker, std::uint64_t sequence);
// "transcriptLine." + line key: a line of the live transcript.
QString transcriptLineIdentifier(Speaker speaker, std::uint64_t sequence);
// "noteTranscriptLine." + line key: a line of a meeting's transcript.
QString noteTranscriptLineIdentifier(Speaker speaker, std::uint64_t sequence);
// "suggestionsAcceptAll." + the meeting's upper-case UUID, or "suggestionsAcceptAll.none".
QString suggestionsAcceptAllIdentifier(const std::optional<QUuid>& meeting);
// "suggestionsOpenNote." + the meeting's upper-case UUID.
QString suggestionsOpenNoteIdentifier(const QUuid& meeting);
// The upper-case hyphenated form of a UUID (36 characters).
QString uuidText(const QUuid& id);

// Puts the identifier on a widget as its objectName, and the accessible name when one is given.
void apply(QWidget* widget, AccessibilityID id, const QString& accessibleName = {});
void apply(QWidget* widget, const QString& identifier, const QString& accessibleName = {});

}  // namespace Accessibility

template <>
struct std::hash<AccessibilityID> {
    std::size_t operator()(AccessibilityID id) const noexcept {
        return std::hash<std::string_view>{}(Accessibility::rawValue(id));
    }
};
