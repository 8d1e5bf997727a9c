// The capsule that shows where a note is filed, its team and folder ("Design · Specs"). Editable, it opens a
// menu to file the note in another folder of its team, in no folder, or in a folder of another team, and
// reports the choice through one of its two callbacks; read-only, it is the label alone. It holds nothing
// beyond what it was last given.
#pragma once

// moc cannot read the model's headers; it needs none of their types.
#ifndef Q_MOC_RUN
#include "Shared/Workspace.hpp"
#endif

#include <QToolButton>
#include <QUuid>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QMenu;

class FolderChip : public QToolButton {
    Q_OBJECT
  public:
    struct Model {
        std::string teamName;
        std::vector<Folder> folders;
        std::optional<QUuid> folderID;
        std::vector<PlacementTeam> otherTeams;
        bool isEditable = true;
        bool recordedBySomeoneElse = false;
        bool operator==(const Model&) const = default;
    };
    // A folder of the note's own team, or none for no folder.
    using Pick = std::function<void(std::optional<QUuid> folder)>;
    // Another team, and one of its folders or none.
    using PickTeam = std::function<void(QUuid team, std::optional<QUuid> folder)>;

    FolderChip(Model model, Pick pick, PickTeam pickTeam, QWidget* parent = nullptr);

    // Rebuilds the label and the menu when the model changed.
    void render(const Model& model);
    const Model& model() const { return model_; }

    // The folder of `folders` that `folderID` names.
    static const Folder* currentFolder(const Model& model);
    // "Team · Folder", or "Team · No folder".
    QString labelText() const;
    // The items (none while read-only).
    QMenu* itemsMenu() const { return menu_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int kHeight = 24;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void rebuild();

    Model model_;
    Pick pick_;
    PickTeam pickTeam_;
    QMenu* menu_ = nullptr;
};
