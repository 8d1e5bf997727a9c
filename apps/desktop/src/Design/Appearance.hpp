// The appearance in effect: dark or light, and whether motion should be reduced. Both come from the desktop
// portal's settings ("color-scheme", "enable-animations") and follow its SettingChanged signal; without a
// portal answer the scheme follows the lightness of the application palette.
//
// A change of the scheme in effect (the shared appearance's, or a forced one) is applied in one place: the
// application palette is set for it, every widget receives a `schemeChangeEvent()` (views that keep colours
// of their own give them again: ThemeBinding does it for palette roles and style sheets), and every window
// is drawn again. Colours read at paint time (ThemeColor::color()) follow by themselves.
#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QEvent>
#include <QObject>
#include <QString>

#include <optional>

enum class ColorScheme { light, dark };

class Appearance : public QObject {
    Q_OBJECT
  public:
    // Reads the portal on the given bus once, then follows its changes.
    explicit Appearance(const QDBusConnection& bus, QObject* parent = nullptr);
    ~Appearance() override;

    // The process's appearance on the session bus; made on first use, on the main thread.
    static Appearance& shared();
    // Makes this the appearance that adaptive colours follow (a test's private bus); the caller keeps it
    // alive.
    static void install(Appearance* appearance);

    ColorScheme scheme() const;
    bool reducesMotion() const;

    // The scheme that adaptive colours resolve to on any thread: the override when one is set, else the
    // shared appearance's scheme once it exists, else light.
    static ColorScheme current();
    // Forces every adaptive colour to one scheme (the gallery's light and dark pictures), or lifts the force.
    static void setOverride(std::optional<ColorScheme> scheme);

    // The event every widget receives after the scheme in effect changed, once the palette is set for it.
    static QEvent::Type schemeChangeEvent();

  signals:
    void changed();

  private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

  private:
    std::optional<QVariant> readSetting(const QString& group, const QString& key) const;
    void applyColorScheme(const QVariant& value);
    void applyAnimations(const QVariant& value);
    void publish();

    QDBusConnection bus_;
    std::optional<ColorScheme> portalScheme_;
    bool reducesMotion_ = false;
};
