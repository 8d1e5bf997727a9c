#include "Appearance.hpp"

#include "Base/Log.hpp"
#include "Design/Theme.hpp"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusReply>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QWidget>

#include <utility>
#include <vector>

#include <atomic>

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString kInterfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString kColorScheme = QStringLiteral("color-scheme");
const QString kEnableAnimations = QStringLiteral("enable-animations");

// -1 none, else the ColorScheme value.
std::atomic<int> overrideScheme{-1};
std::atomic<int> sharedScheme{-1};
Appearance* sharedInstance = nullptr;
// The scheme the widgets were last given (-1 before the first), on the main thread.
int restyledScheme = -1;

// Portal values arrive as variants inside variants (Read) or as one variant (ReadOne).
QVariant unwrapped(QVariant value) {
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

// The palette the platform gave, taken before this process sets one of its own.
const QPalette& platformPalette() {
    static const QPalette palette = QGuiApplication::palette();
    return palette;
}

ColorScheme paletteScheme() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return ColorScheme::light;
    return platformPalette().color(QPalette::Window).lightness() < 128 ? ColorScheme::dark : ColorScheme::light;
}

QPalette darkPalette() {
    using namespace Theme;
    const auto dark = [](const ThemeColor& c) { return c.resolve(ColorScheme::dark); };
    QPalette palette(dark(wash), dark(page));
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        palette.setColor(group, QPalette::Window, dark(page));
        palette.setColor(group, QPalette::Base, dark(surface));
        palette.setColor(group, QPalette::AlternateBase, dark(wash));
        palette.setColor(group, QPalette::Button, dark(wash));
        palette.setColor(group, QPalette::ToolTipBase, dark(surface));
        for (const QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText})
            palette.setColor(group, role, disabled ? dark(inkFaint) : dark(ink));
        palette.setColor(group, QPalette::PlaceholderText, dark(inkFaint));
        palette.setColor(group, QPalette::Highlight, dark(accent));
        palette.setColor(group, QPalette::HighlightedText, dark(white));
        palette.setColor(group, QPalette::Link, dark(accent));
        palette.setColor(group, QPalette::Light, dark(rule).lighter(130));
        palette.setColor(group, QPalette::Midlight, dark(rule));
        palette.setColor(group, QPalette::Mid, dark(rule));
        palette.setColor(group, QPalette::Dark, dark(sidebar));
        palette.setColor(group, QPalette::Shadow, QColor(0, 0, 0));
    }
    return palette;
}

// Qt's own controls (scroll bars, menus, tool tips, plain labels) draw with the application palette: under
// the dark scheme one made of the theme's dark colours, under the light one the platform's.
void applyPalette(ColorScheme scheme) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
    const bool platformIsDark = paletteScheme() == ColorScheme::dark;
    QPalette wanted = platformPalette();
    if (scheme == ColorScheme::dark && !platformIsDark) wanted = darkPalette();
    if (scheme == ColorScheme::light && platformIsDark) wanted = QApplication::style()->standardPalette();
    if (QApplication::palette() != wanted) QApplication::setPalette(wanted);
}

// Gives every widget the scheme in effect when it is not the one they have: the palette first, then the
// style sheets polished again, the event to each widget (which may make or retire widgets: the list is held
// by guarded pointers), then a redraw.
void restyle() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
    const ColorScheme scheme = Appearance::current();
    applyPalette(scheme);
    if (std::exchange(restyledScheme, static_cast<int>(scheme)) == static_cast<int>(scheme)) return;
    Log::Logger("app").debug("restyling for the {} scheme",
                             Log::pub(scheme == ColorScheme::dark ? "dark" : "light"));
    std::vector<QPointer<QWidget>> widgets;
    for (QWidget* widget : QApplication::allWidgets()) widgets.emplace_back(widget);
    // A widget with a style sheet of its own took its palette when the sheet was polished, and keeps it
    // through a change of the application palette: polished again, it takes the new one. Then the colours
    // that views give themselves go over it.
    for (const QPointer<QWidget>& widget : widgets) {
        if (widget && !widget->styleSheet().isEmpty()) widget->setStyleSheet(widget->styleSheet());
    }
    for (const QPointer<QWidget>& widget : widgets) {
        if (!widget) continue;
        QEvent changed(Appearance::schemeChangeEvent());
        QCoreApplication::sendEvent(widget, &changed);
    }
    for (QWidget* window : QApplication::topLevelWidgets()) window->update();
}

}  // namespace

QEvent::Type Appearance::schemeChangeEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

Appearance::Appearance(const QDBusConnection& bus, QObject* parent) : QObject(parent), bus_(bus) {
    if (!bus_.isConnected()) return;
    if (auto scheme = readSetting(kAppearanceGroup, kColorScheme)) applyColorScheme(*scheme);
    if (auto animations = readSetting(kInterfaceGroup, kEnableAnimations)) applyAnimations(*animations);
    bus_.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
                 SLOT(settingChanged(QString, QString, QDBusVariant)));
}

Appearance::~Appearance() {
    if (sharedInstance != this) return;
    sharedInstance = nullptr;
    sharedScheme.store(-1);
}

Appearance& Appearance::shared() {
    if (sharedInstance == nullptr)
        install(new Appearance(QDBusConnection::sessionBus(), QCoreApplication::instance()));
    return *sharedInstance;
}

void Appearance::install(Appearance* appearance) {
    sharedInstance = appearance;
    appearance->publish();
}

std::optional<QVariant> Appearance::readSetting(const QString& group, const QString& key) const {
    for (const QString& method : {QStringLiteral("ReadOne"), QStringLiteral("Read")}) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface, method);
        call << group << key;
        const QDBusMessage answer = bus_.call(call, QDBus::Block, 2000);
        if (answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty())
            return unwrapped(answer.arguments().first());
    }
    return std::nullopt;
}

ColorScheme Appearance::scheme() const {
    return portalScheme_.value_or(paletteScheme());
}

bool Appearance::reducesMotion() const {
    return reducesMotion_;
}

ColorScheme Appearance::current() {
    if (const int forced = overrideScheme.load(); forced >= 0) return static_cast<ColorScheme>(forced);
    if (const int shared = sharedScheme.load(); shared >= 0) return static_cast<ColorScheme>(shared);
    return ColorScheme::light;
}

void Appearance::setOverride(std::optional<ColorScheme> scheme) {
    overrideScheme.store(scheme ? static_cast<int>(*scheme) : -1);
    restyle();
}

// color-scheme: 1 prefers dark, 2 prefers light, 0 states no preference (the palette decides).
void Appearance::applyColorScheme(const QVariant& value) {
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (ok && scheme == 1)
        portalScheme_ = ColorScheme::dark;
    else if (ok && scheme == 2)
        portalScheme_ = ColorScheme::light;
    else
        portalScheme_.reset();
}

void Appearance::applyAnimations(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool) reducesMotion_ = !value.toBool();
}

void Appearance::settingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    if (group == kAppearanceGroup && key == kColorScheme)
        applyColorScheme(unwrapped(value.variant()));
    else if (group == kInterfaceGroup && key == kEnableAnimations)
        applyAnimations(unwrapped(value.variant()));
    else
        return;
    if (this == sharedInstance) publish();
    Log::Logger("app").debug("appearance changed: {} {}", Log::pub(group), Log::pub(key));
    emit changed();
}

// The shared appearance's scheme is what adaptive colours draw with; every widget follows it.
void Appearance::publish() {
    sharedScheme.store(static_cast<int>(scheme()));
    restyle();
}
