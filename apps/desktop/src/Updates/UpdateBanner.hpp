// The banner that offers a restart once an update is downloaded: the information banner with the update's
// version and a "Restart" action, inset 16 points on each side.
#pragma once

#include <QWidget>

#include <functional>

class UpdateBanner : public QWidget {
    Q_OBJECT
  public:
    UpdateBanner(const QString& version, std::function<void()> restart, QWidget* parent = nullptr);

    static QString message(const QString& version);
};
