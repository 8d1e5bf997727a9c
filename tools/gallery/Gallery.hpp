// What a picture file of the gallery needs: an entry per picture, the row and column holders, and the
// registration of a file's pictures (a static `gallery::PictureSet` calling its add function).
#pragma once

#include "Design/Theme.hpp"

#include <feature/date.hpp>

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace gallery {

struct Entry {
    Entry(QString area, QString name, QString state, std::function<QWidget*()> make,
          std::optional<Theme::ThemeColor> backdrop = std::nullopt)
        : area(std::move(area)),
          name(std::move(name)),
          state(std::move(state)),
          make(std::move(make)),
          backdrop(backdrop) {}

    QString area;
    QString name;
    QString state;
    std::function<QWidget*()> make;
    std::optional<Theme::ThemeColor> backdrop;
};

// A picture of windows of their own (an alert, an open menu, a panel): taken now and again after each change
// of the scheme, as those windows would be drawn.
QWidget* retaken(std::function<QPixmap()> take);

// Children side by side, or one above the other in a column of the given width.
QWidget* row(std::initializer_list<QWidget*> children, int spacing = 12);
QWidget* column(std::initializer_list<QWidget*> children, int width, int spacing = 12);

// The formats' locale of the pictures: en_US, or the chosen interface language on the same region ("de_US").
feature::Locale locale();

// A file's pictures join the gallery through one of these at namespace scope.
struct PictureSet {
    explicit PictureSet(void (*add)(std::vector<Entry>&));
};

}  // namespace gallery
