// The reminder page's two chip menus: the list the reminder is in (or none) and its urgency (or none). They
// show the values given and report each choice; a render gives the same chip the new value.
#pragma once

#include "Shared/ListColor.hpp"
#include "Shared/ReminderListModel.hpp"

#include <QToolButton>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

// The text a chip keeps when its row is short of room: about three letters and the ellipsis.
inline constexpr int kShortestChipText = 40;

// A chip (optional glyph and a text) that opens its menu on a click. A row short of room narrows it to its
// minimum, the text cut with an ellipsis.
class ChipMenu : public QToolButton {
  public:
    using Icon = std::function<void(QPainter&, QPointF origin)>;

    ChipMenu(QString text, std::optional<QSize> iconSize, Icon icon, QWidget* parent = nullptr);

    // The next render's text and glyph: the same chip, with the keyboard it may have.
    void setContent(QString text, std::optional<QSize> iconSize, Icon icon);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    std::optional<QSize> iconSize_;
    Icon icon_;
};

ChipMenu* makeListPicker(const std::optional<ReminderListModel>& list,
                         const std::vector<ReminderListModel>& lists,
                         std::function<void(std::optional<QUuid>)> pick, QWidget* parent = nullptr);

// The chip given the value again: its text, glyph and menu follow, the chip itself stays.
void setListPicker(ChipMenu* chip, const std::optional<ReminderListModel>& list,
                   const std::vector<ReminderListModel>& lists,
                   std::function<void(std::optional<QUuid>)> pick);

ChipMenu* makeUrgencyPicker(std::optional<Urgency> urgency, std::function<void(std::optional<Urgency>)> pick,
                            QWidget* parent = nullptr);

void setUrgencyPicker(ChipMenu* chip, std::optional<Urgency> urgency,
                      std::function<void(std::optional<Urgency>)> pick);
