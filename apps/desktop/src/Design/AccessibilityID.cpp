#include "AccessibilityID.hpp"

#include "Base/BidiText.hpp"

#include <QWidget>

#include <algorithm>
#include <string>

namespace Accessibility {
namespace {

constexpr std::array<std::string_view, kAllIDs.size()> kRawValues = {
#define PELMOSET_ACCESSIBILITY_RAW(name) #name,
    PELMOSET_ACCESSIBILITY_IDS(PELMOSET_ACCESSIBILITY_RAW)
#undef PELMOSET_ACCESSIBILITY_RAW
};

QString keyed(std::string_view raw, const QString& key) {
    return QString::fromLatin1(raw.data(), static_cast<qsizetype>(raw.size())) + QLatin1Char('.') + key;
}

}  // namespace

std::string_view rawValue(AccessibilityID id) {
    return kRawValues[static_cast<std::size_t>(id)];
}

QString text(AccessibilityID id) {
    const std::string_view raw = rawValue(id);
    return QString::fromLatin1(raw.data(), static_cast<qsizetype>(raw.size()));
}

std::optional<AccessibilityID> fromRawValue(std::string_view text) {
    const auto found = std::find(kRawValues.begin(), kRawValues.end(), text);
    if (found == kRawValues.end()) return std::nullopt;
    return kAllIDs[static_cast<std::size_t>(found - kRawValues.begin())];
}

std::string_view channel(Speaker speaker) {
    return speaker == Speaker::me ? "mic" : "system";
}

QString lineKey(Speaker speaker, std::uint64_t sequence) {
    return keyed(channel(speaker), QString::number(sequence));
}

QString transcriptLineIdentifier(Speaker speaker, std::uint64_t sequence) {
    return keyed(rawValue(AccessibilityID::transcriptLine), lineKey(speaker, sequence));
}

QString noteTranscriptLineIdentifier(Speaker speaker, std::uint64_t sequence) {
    return keyed(rawValue(AccessibilityID::noteTranscriptLine), lineKey(speaker, sequence));
}

QString uuidText(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QString suggestionsAcceptAllIdentifier(const std::optional<QUuid>& meeting) {
    return keyed(rawValue(AccessibilityID::suggestionsAcceptAll),
                 meeting ? uuidText(*meeting) : QStringLiteral("none"));
}

QString suggestionsOpenNoteIdentifier(const QUuid& meeting) {
    return keyed(rawValue(AccessibilityID::suggestionsOpenNote), uuidText(meeting));
}

void apply(QWidget* widget, const QString& identifier, const QString& accessibleName) {
    widget->setObjectName(identifier);
    // Read aloud in logical order: a filled text's isolation marks and a value's own controls mean nothing
    // there.
    if (!accessibleName.isEmpty()) widget->setAccessibleName(BidiText::withoutControls(accessibleName));
}

void apply(QWidget* widget, AccessibilityID id, const QString& accessibleName) {
    apply(widget, text(id), accessibleName);
}

}  // namespace Accessibility
