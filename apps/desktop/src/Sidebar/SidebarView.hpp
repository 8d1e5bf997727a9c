// The main window's navigation column: an empty band, Home, Search (also Ctrl+K), then, scrolling, the
// Reminders section (the built-in lists, Suggestions while anything waits, the person's lists, which take
// dragged reminders and lists, and "New list") and the Meetings section (a block per team with its folders
// and menu, the invitations received and "Create team"), and the account footer at the bottom. It
// draws its slice of the root's state and keeps nothing but its widgets: rows are kept by key between renders,
// and every gesture goes to the root.
#pragma once

#include "Design/FolderActions.hpp"
#include "Reminders/RemindersFeature.hpp"
#include "Sidebar/AccountFooter.hpp"
#include "Sidebar/SidebarModel.hpp"
#include "Design/TeamMenuAnchor.hpp"

#include <feature/store.hpp>

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class KeyedRows;
class QMenu;
class QVBoxLayout;

// What the sidebar's gestures ask of the root.
struct SidebarActions {
    std::function<void(SidebarItem)> select;
    std::function<void(SidebarSection)> toggleSection;
    std::function<void()> newReminder;
    std::function<void(RemindersFeature::Action)> reminders;  // the reminders screen's own
    std::function<void(const QUuid&)> toggleTeam;             // a team block's collapse
    std::function<void(TeamMenu)> toggleTeamMenu;
    std::function<void()> dismissTeamMenu;
    std::function<std::vector<TeamMenuItem>(const Team&)> teamMenu;  // a team menu's items
    std::function<std::optional<FolderActions>(const QUuid&)> folderMenu;  // a folder menu's items as it opens
    std::function<void(const QUuid&)> invitation;
    std::function<void()> createTeam;
};
using SidebarSend = std::shared_ptr<const SidebarActions>;

// A 34-point selectable row: a 16-point glyph, a title and an optional trailing count, pill or hint, on a
// rounded selected fill. No hover look of its own.
class SidebarRow : public QAbstractButton {
  public:
    enum class Trailing { none, count, pill, faintCount, hint };
    struct Content {
        std::function<void(QPainter&, QPointF, const QColor&)> glyph;  // in a 16 by 16 box
        QString glyphKey;  // tells two glyphs apart between renders
        QString title;
        QString trailing;
        Trailing trailingKind = Trailing::none;
    };

    SidebarRow(int leading, std::function<void()> action, QWidget* parent = nullptr);

    void render(Content content, bool isSelected);
    bool isSelected() const { return selected_; }
    const Content& content() const { return content_; }
    // The context menu's items, when the row has one.
    void setMenu(std::function<void(QMenu&)> fill) { menu_ = std::move(fill); }
    // The context menu as it would open now (none without items); its owner deletes it.
    QMenu* makeMenu() const;

    QSize sizeHint() const override { return {212, 34}; }
    // Whether motion should be quiet; by default the desktop's wish.
    void setReducesMotion(std::function<bool()> reduces) { reducesMotion_ = std::move(reduces); }
    // The roll of a changed count: the old digits leave as the new ones come in.
    class QVariantAnimation* countRoll() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    int leading_;
    Content content_;
    std::function<bool()> reducesMotion_;
    class RollingText* roll_;
    bool selected_ = false;
    double backdrop_ = 0;  // how far the drop highlight of a list row has come in (0 to 1)
    std::function<void(QMenu&)> menu_;
};

class SidebarView : public QWidget {
  public:
    // The sidebar's slice (none before the root's first state), word of its changes, its gestures, and its
    // footer's.
    struct Root {
        std::function<std::optional<SidebarSlice>()> data;
        std::function<feature::Observation(std::function<void()> changed)> observe;
        SidebarActions actions;
        AccountFooter::Root footer;
    };

    explicit SidebarView(Root root, std::shared_ptr<MenuPresenter> presenter = sharedMenuPresenter(),
                         QWidget* parent = nullptr);
    ~SidebarView() override;

    // A row by its accessibility identifier.
    QWidget* control(const QString& identifier) const;
    // Whether motion should be quiet (a test's setting); by default the desktop's wish.
    void setReducesMotion(std::function<bool()> reduces) { reducesMotion_ = std::move(reduces); }

    static constexpr int kWidth = 232;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void render();
    void renderReminders(const SidebarSlice& slice);
    void renderMeetings(const SidebarSlice& slice);

    std::function<std::optional<SidebarSlice>()> data_;
    SidebarSend send_;
    std::shared_ptr<MenuPresenter> presenter_;
    SidebarRow* home_;
    SidebarRow* search_;
    QVBoxLayout* sections_;
    std::unique_ptr<KeyedRows> rows_;
    std::function<bool()> reducesMotion_;
    // The lists' rows as last shown, and the rows of lists that went, kept while they leave.
    std::vector<QUuid> shownLists_;
    std::set<QUuid> leavingLists_;
    std::vector<QWidget*> arriving_;
    bool rendered_ = false;
    bool listsShown_ = false;
};
