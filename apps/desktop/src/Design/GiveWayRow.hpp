// A line of items that share one row, left to right in the interface's direction. What cannot shrink (a
// time, a count, a chip whose least width is its whole width) is laid out first and keeps its width; the
// rest (names, which elide) give way from the widest down: each gets its whole width up to a level that the
// room left decides, so the shortest name stays whole the longest. Room to spare stays at the row's end.
#pragma once

#include <QLayout>
#include <QList>

class GiveWayRow : public QLayout {
    Q_OBJECT
  public:
    explicit GiveWayRow(int spacing, QWidget* parent = nullptr);
    ~GiveWayRow() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return {}; }
    void setGeometry(const QRect& rect) override;

    // The widths the items get in `width`, in order (0 for a hidden one): the rule above.
    static QList<int> widths(const QList<QSize>& least, const QList<QSize>& whole, int width, int spacing);

  private:
    QSize total(bool least) const;
    QList<QLayoutItem*> items_;
    int gap_;
};
