#include "Window/StorageTexts.hpp"

#include "Base/BidiText.hpp"
#include "Base/Texts.hpp"
#include "Design/AlertBox.hpp"

#include <QAbstractButton>

namespace StorageTexts {

using Case = StorageFailure::Case;

QString notSaved(const StorageFailure& failure) {
    if (failure.kind() == Case::diskFull)
        return Texts::tr(
            "The disk is full, so this note isn't being saved. Free some space and keep pelmoset "
            "open: it saves what it holds once there is room.");
    if (failure.kind() == Case::fileReplaced)
        return Texts::tr(
            "This note isn't being saved: the file pelmoset keeps your notes in was replaced or moved "
            "while pelmoset was open. Put the file back and keep pelmoset open, or what it holds of this "
            "note is lost.");
    return Texts::tr(
        "This note isn't being saved: pelmoset can't write to its storage. Keep pelmoset open, "
        "or what it holds of this note is lost.");
}

QString unavailableTitle(const StorageFailure& failure) {
    if (failure.kind() == Case::newerVersion) return Texts::tr("Your notes need a newer pelmoset");
    return Texts::tr("pelmoset can't open your notes");
}

QString unavailableMessage(const StorageFailure& failure, const QString& store) {
    QString why;
    switch (failure.kind()) {
        case Case::newerVersion:
            why = Texts::tr(
                "They were saved by a newer version of pelmoset. Install that version to open "
                "them; this one leaves them as they are.");
            break;
        case Case::corrupted:
            why = Texts::tr(
                "The file they are kept in isn't readable. Keep a copy of it before you do "
                "anything else with it.");
            break;
        case Case::diskFull:
            why = Texts::tr("The disk is full. Free some space, then open pelmoset again.");
            break;
        case Case::applicationSupportUnavailable:
        case Case::storageUnavailable:
        case Case::fileReplaced:
            why = Texts::tr(
                "The file or its folder can't be opened, or another pelmoset is using it. Check "
                "that the folder exists and can be written, then open pelmoset again.");
            break;
        case Case::migrationFailed:
        case Case::invalidRecord:
        case Case::unexpected:
            why = Texts::tr("Open pelmoset again; if this stays, keep a copy of the file.");
            break;
    }
    const QString kept = Texts::tr("Nothing was changed or deleted. Your notes are in %1");
    return why + QStringLiteral("\n\n") + kept.arg(BidiText::inLine(store, kept));
}

bool offersSettingAside(const StorageFailure& failure) {
    return failure.kind() == Case::corrupted;
}

QString settingAsideMessage() {
    return Texts::tr(
        "pelmoset can set this file aside, under a new name beside it, and start again with your notes "
        "from the server. Notes and changes not yet sent to the server are only in this file: the new "
        "one won't have them.");
}

QString setAsideFailed() {
    return Texts::tr("pelmoset couldn't set the file aside. Nothing was changed.");
}

bool confirmQuit(QWidget* window, std::size_t count) {
    AlertBox box(window);
    box.setObjectName(QStringLiteral("quitUnsaved"));
    box.setTexts(
        Texts::tr("Quit without saving?"),
        count == 1
            ? Texts::tr("A note couldn't be saved. What pelmoset still holds of it is lost if it quits "
                        "now; keep it open until there is room on the disk or the storage works again.")
            : Texts::tr("Some notes couldn't be saved. What pelmoset still holds of them is lost if it "
                        "quits now; keep it open until there is room on the disk or the storage works "
                        "again."));
    QAbstractButton* quit = box.addConfirm(Texts::tr("Quit anyway"), true);
    box.addCancel(Texts::tr("Keep pelmoset open"));
    box.exec();
    return box.clickedButton() == quit;
}

}  // namespace StorageTexts
