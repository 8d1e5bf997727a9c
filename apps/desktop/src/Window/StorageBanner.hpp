// The banner over a meeting or recording page whose note the local store refused: what failed and what the
// person can do. It draws nothing, and takes no space, while no failure is given.
#pragma once

#include "Shared/StorageFailure.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class Banner;

class StorageBanner : public QWidget {
  public:
    explicit StorageBanner(QWidget* parent = nullptr);

    // Shows the failure's banner, or hides; an unchanged text keeps the banner as it is.
    void render(const std::optional<StorageFailure>& failure);
    // The text shown; empty while hidden.
    const QString& text() const { return text_; }

  private:
    QPointer<Banner> banner_;
    QString text_;
};
