#include "Meetings/ConflictBanner.hpp"

#include "Base/BidiText.hpp"
#include "Base/Texts.hpp"

ConflictBanner::ConflictBanner(const MeetingFeature::Conflict& conflict, std::function<void()> dismiss,
                               QWidget* parent)
    : Banner(Banner::Tone::neutral, QStringLiteral("arrow.left.arrow.right"), message(conflict), std::nullopt,
             Banner::Dismiss{AccessibilityID::noteConflictDismiss, std::move(dismiss)}, parent) {
    Accessibility::apply(this, AccessibilityID::noteConflictBanner);
}

QString ConflictBanner::message(const MeetingFeature::Conflict& conflict) {
    if (conflict.editorName) {
        const QString sentence =
            Texts::tr("%1 edited this note while you were writing. This is the version that was saved.");
        return sentence.arg(BidiText::inLine(QString::fromStdString(*conflict.editorName), sentence));
    }
    return Texts::tr(
        "Someone else edited this note while you were writing. This is the version that was saved.");
}
