#include "Design/FolderActions.hpp"

#include "Base/Texts.hpp"

#include <QMenu>

void addFolderActions(QMenu& menu, const FolderActions& actions) {
    QAction* edit = menu.addAction(QString::fromStdString(Texts::localized("Rename and change color")));
    edit->setObjectName(QStringLiteral("folderEdit"));
    QObject::connect(edit, &QAction::triggered, &menu, actions.edit);
    if (!actions.remove) return;
    QAction* remove = menu.addAction(QString::fromStdString(Texts::localized("Delete folder")));
    remove->setObjectName(QStringLiteral("folderDelete"));
    QObject::connect(remove, &QAction::triggered, &menu, actions.remove);
}
