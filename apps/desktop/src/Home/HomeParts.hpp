// The small controls of the home, folder and search pages: the "New note" button with its menu of teams and
// folders, a list chip of the pending-reminders block, the suggestions chip of a meeting row, the place label
// of a row, the folder page's perforated card and the empty home. Each draws what it was last given and calls
// its callbacks; none keeps state of its own.
#pragma once

#include "Home/HomeModel.hpp"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class QMenu;
class QVariantAnimation;

// The capsule "New note" button. With a menu it offers a new note in any team or folder through its context
// menu, which stays available while the button is disabled.
class NewNoteButton : public QAbstractButton {
  public:
    using Send = std::function<void(AppFeature::Action)>;
    NewNoteButton(Send send, bool withMenu, QWidget* parent = nullptr);

    // The teams of the menu, and whether the button takes clicks (not while sign-in is presented).
    void render(std::vector<NoteMenuTeam> teams, bool enabled);
    // The menu as it would open now; its owner deletes it.
    QMenu* makeMenu() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Send send_;
    bool withMenu_;
    std::vector<NoteMenuTeam> teams_;
};

// Holds the "New note" button and carries its context menu, which a disabled button would not receive.
class NewNoteControl : public QWidget {
  public:
    NewNoteControl(NewNoteButton::Send send, bool withMenu, QWidget* parent = nullptr);
    NewNoteButton* button() const { return button_; }

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    NewNoteButton* button_;
    bool withMenu_;
};

// One chip of the pending-reminders block: icon, name and detail on a rounded fill; a suggested list has a
// dashed outline and no fill. Entering and leaving report through `hover`; the highlight is the caller's.
class HomeListButton : public QAbstractButton {
  public:
    // `action` gets the chip shown at the time of the click.
    // `reducesMotion` (empty: the desktop's wish) makes the hover's change of fill a 0.15 s ease.
    HomeListButton(std::function<void(bool)> hover, std::function<void(const HomeListChip&)> action,
                   QWidget* parent = nullptr, std::function<bool()> reducesMotion = {});

    void render(const HomeListChip& chip, bool isHovered);
    const HomeListChip& chip() const { return chip_; }
    bool isHovered() const { return hovered_; }
    // How far the fill has gone from the plain one (0) to the hovered one (1).
    double hoverFill() const { return fill_; }
    QVariantAnimation* hoverAnimation() const { return fillMotion_; }
    // The roll of a list's changed count: the old digits leave as the new ones come in.
    QVariantAnimation* countRoll() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::function<void(bool)> hover_;
    std::function<bool()> reducesMotion_;
    HomeListChip chip_;
    bool hovered_ = false;
    double fill_ = 0;
    QVariantAnimation* fillMotion_;
    class RollingText* countRoll_;
};

// The star, "%lld reminders" and a chevron on an accent capsule.
class SuggestionsChip : public QAbstractButton {
  public:
    explicit SuggestionsChip(std::function<void()> action, QWidget* parent = nullptr);
    void setCount(std::int64_t count);
    std::int64_t count() const { return count_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

  private:
    std::int64_t count_ = 0;
    QString text_;
};

// A row's place: the folder's dot and text, or a lock and a text.
class PlaceLabel : public QWidget {
  public:
    explicit PlaceLabel(QWidget* parent = nullptr);
    void render(const RowPlaceLabel& label);
    const RowPlaceLabel& label() const { return label_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    RowPlaceLabel label_;
};

// The folder page's card: the count line over the folder's name on a perforated card of its colour.
class FolderHeaderCard : public QWidget {
  public:
    explicit FolderHeaderCard(QWidget* parent = nullptr);
    void render(const FolderPageModel& model);

    QSize sizeHint() const override { return {400, kHeight}; }

    static constexpr int kHeight = 150;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString countLine_;
    QString name_;
    std::uint32_t color_ = 0;
    bool dark_ = false;
};

// The sleeping sticker, "No notes yet" and the hint below it.
QWidget* makeEmptyHome();
