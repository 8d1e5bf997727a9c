// The small controls of the home, folder and search pages besides the meetings' own: a list chip of the
// pending-reminders block, the folder page's perforated card and the empty home. Each draws what it was last
// given and calls its callbacks; none keeps state of its own.
#pragma once

#include "Home/HomeModel.hpp"
#include "Meetings/MeetingParts.hpp"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class QMenu;
class QVariantAnimation;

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
