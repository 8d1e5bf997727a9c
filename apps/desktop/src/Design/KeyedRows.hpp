// The rows of a column kept by key between renders: a render asks for each row in order, reusing the widget
// made for that key (so hover, focus and a drag in progress survive) or making it, and `finish` sets the
// column to exactly those rows in that order; the rows not asked for go.
#pragma once

#include "Design/Retire.hpp"

#include <QBoxLayout>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <unordered_set>
#include <vector>

class KeyedRows {
  public:
    explicit KeyedRows(QBoxLayout* layout) : layout_(layout) {}

    template <class W>
    W* row(const QString& key, const std::function<W*()>& make) {
        W* kept = nullptr;
        if (auto found = rows_.find(key); found != rows_.end()) {
            kept = dynamic_cast<W*>(found->second.data());
            if (!kept) {  // another kind of row now: the old one goes
                if (found->second) Design::retire(found->second.data());
                rows_.erase(found);
            }
        }
        if (!kept) {
            kept = make();
            rows_[key] = kept;
        }
        order_.push_back(kept);
        return kept;
    }

    // A widget made afresh on every render (headings and the like).
    void add(QWidget* widget) { order_.push_back(widget); }

    // Hiding or showing a row under the pointer sends it Leave or Enter at once, which may render the view
    // again: the maps and the layout are settled first, and the widgets shown and retired from lists of
    // this call's own.
    void finish() {
        const std::vector<QWidget*> order = std::move(order_);
        order_.clear();
        for (int i = layout_->count() - 1; i >= 0; --i) delete layout_->takeAt(i);
        const std::unordered_set<QWidget*> used(order.begin(), order.end());
        std::unordered_set<QWidget*> kept;
        std::vector<QPointer<QWidget>> leaving;
        for (auto it = rows_.begin(); it != rows_.end();) {
            if (!it->second || !used.count(it->second.data())) {
                if (it->second) leaving.emplace_back(it->second.data());
                it = rows_.erase(it);
            } else {
                kept.insert(it->second.data());
                ++it;
            }
        }
        for (QWidget* w : fresh_)
            if (!used.count(w)) leaving.emplace_back(w);
        fresh_.clear();
        for (QWidget* w : order)
            if (!kept.count(w)) fresh_.push_back(w);
        // New rows are shown while the column is empty: showing a child lays out its parent's layouts, which
        // would otherwise lay out the whole column once for every new row. A render that a show causes
        // finishes the column itself.
        const unsigned pass = ++passes_;
        QWidget* parent = layout_->parentWidget();
        const std::vector<QPointer<QWidget>> showing(order.begin(), order.end());
        for (const QPointer<QWidget>& w : showing) {
            if (passes_ != pass) break;
            if (!w) continue;
            if (w->parentWidget() != parent) w->setParent(parent);
            if (w) w->show();
        }
        // The rows are the parent's children already: an item each, without `addWidget`'s search of the
        // parent's layouts for them (which makes a render quadratic in the rows).
        if (passes_ == pass)
            for (const QPointer<QWidget>& w : showing)
                if (w) layout_->addItem(new QWidgetItem(w.data()));
        for (const QPointer<QWidget>& w : leaving) Design::retire(w.data());
    }

    QWidget* find(const QString& key) const {
        auto found = rows_.find(key);
        return found == rows_.end() ? nullptr : found->second.data();
    }

  private:
    QBoxLayout* layout_;
    std::map<QString, QPointer<QWidget>> rows_;
    std::vector<QWidget*> order_;
    std::vector<QWidget*> fresh_;  // the unkeyed widgets of the last render
    unsigned passes_ = 0;
};
