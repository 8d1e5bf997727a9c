#include "MenuBar/StatusItem.hpp"

#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace {

class TrayStatusItem : public StatusItem {
  public:
    TrayStatusItem() {
        icon_.setObjectName("menuBarIcon");
        // No context menu: both buttons toggle the panel.
        QObject::connect(&icon_, &QSystemTrayIcon::activated, &icon_, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context ||
                reason == QSystemTrayIcon::DoubleClick) {
                if (clicked) clicked();
            }
        });
    }

    void setIcon(const QImage& picture, const QString& toolTip) override {
        icon_.setIcon(QIcon(QPixmap::fromImage(picture)));
        icon_.setToolTip(toolTip);
        if (!icon_.isVisible()) icon_.show();
    }
    QRect geometry() const override { return icon_.geometry(); }
    bool isHosted() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }

  private:
    QSystemTrayIcon icon_;
};

}  // namespace

std::unique_ptr<StatusItem> StatusItem::tray() {
    return std::make_unique<TrayStatusItem>();
}
