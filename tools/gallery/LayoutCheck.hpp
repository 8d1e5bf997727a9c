// The gallery's check over a drawn view state: texts cut while there is room, siblings that overlap, children
// drawn outside their parent, scroll bars made by hidden pages, text without enough contrast, rules not in
// the hairline colour, and plural keys asked without their number.
#pragma once

#include <QImage>
#include <QStringList>
#include <QTranslator>
#include <QWidget>

#include <utility>
#include <vector>

namespace gallery {

// Each fault of the view as "<widget>: <what is wrong>"; `picture` is `view.grab()` at a ratio of 1. In
// `english` a count of one before a plural word is a fault too.
QStringList layoutFaults(const QWidget& view, const QImage& picture, bool english);

// Installed above every catalogue, it answers nothing and notes each key that carries "%n" but was asked
// without a count (its text then keeps a literal "%n" or the caller's number in one fixed form), and each
// "(s)" key that no catalogue gives a form for the number asked.
class PluralWatch : public QTranslator {
  public:
    // `below` are the installed translators, the one asked first first.
    explicit PluralWatch(std::vector<const QTranslator*> below) : below_(std::move(below)) {}
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override;
    // The keys noted since the last call.
    QStringList take();

  private:
    std::vector<const QTranslator*> below_;
    mutable QStringList uncounted_;
};

}  // namespace gallery
