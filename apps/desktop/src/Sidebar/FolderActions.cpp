#include "Sidebar/FolderActions.hpp"

#include "Base/Texts.hpp"

#include <QMenu>

void addFolderActions(QMenu& menu, const RootState& state, const Folder& folder,
                      const std::function<void(AppFeature::Action)>& send) {
    const QUuid id = folder.id;
    QAction* edit = menu.addAction(QString::fromStdString(Texts::localized("Rename and change color")));
    edit->setObjectName(QStringLiteral("folderEdit"));
    QObject::connect(edit, &QAction::triggered, &menu, [send, id] { send(AppFeature::FolderEditTapped{id}); });
    if (!ownsFolderTeam(state, folder)) return;
    QAction* remove = menu.addAction(QString::fromStdString(Texts::localized("Delete folder")));
    remove->setObjectName(QStringLiteral("folderDelete"));
    QObject::connect(remove, &QAction::triggered, &menu, [send, id] { send(AppFeature::FolderDeleteTapped{id}); });
}
