#include "Design/ThemeBinding.hpp"

#include "Design/Appearance.hpp"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

namespace {

// One per widget, its child: it watches the widget's events for the scheme change.
class Binding : public QObject {
  public:
    explicit Binding(QWidget* widget) : QObject(widget), widget_(widget) {
        setObjectName(QStringLiteral("themeBinding"));
        widget->installEventFilter(this);
    }

    static Binding& of(QWidget* widget) {
        if (auto* found =
                widget->findChild<Binding*>(QStringLiteral("themeBinding"), Qt::FindDirectChildrenOnly))
            return *found;
        return *new Binding(widget);
    }

    void addColor(std::optional<QPalette::ColorGroup> group, QPalette::ColorRole role,
                  const Theme::ThemeColor& color) {
        for (Role& held : roles_) {
            if (held.group == group && held.role == role) {
                held.color = color;
                applyColors();
                return;
            }
        }
        roles_.push_back({group, role, color});
        applyColors();
    }
    void setStyleSheet(std::function<QString()> make) {
        make_ = std::move(make);
        applyStyleSheet();
    }
    void addFollower(std::function<void()> apply) { followers_.push_back(std::move(apply)); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == Appearance::schemeChangeEvent()) {
            // A new sheet polishes the widget's palette anew: the colours go over it.
            applyStyleSheet();
            applyColors();
            for (const auto& apply : followers_) apply();
        }
        return false;
    }

  private:
    struct Role {
        std::optional<QPalette::ColorGroup> group;
        QPalette::ColorRole role;
        Theme::ThemeColor color;
    };

    void applyColors() {
        if (roles_.empty()) return;
        QPalette palette = widget_->palette();
        for (const Role& held : roles_) {
            if (held.group)
                palette.setColor(*held.group, held.role, held.color.color());
            else
                palette.setColor(held.role, held.color.color());
        }
        if (palette != widget_->palette() || palette.resolveMask() != widget_->palette().resolveMask())
            widget_->setPalette(palette);
    }
    void applyStyleSheet() {
        if (!make_) return;
        const QString sheet = make_();
        if (sheet != widget_->styleSheet()) widget_->setStyleSheet(sheet);
    }

    QWidget* widget_;
    std::vector<Role> roles_;
    std::function<QString()> make_;
    std::vector<std::function<void()>> followers_;
};

}  // namespace

namespace ThemeBinding {

void color(QWidget* widget, QPalette::ColorRole role, const Theme::ThemeColor& color) {
    Binding::of(widget).addColor(std::nullopt, role, color);
}

void color(QWidget* widget, QPalette::ColorGroup group, QPalette::ColorRole role,
           const Theme::ThemeColor& color) {
    Binding::of(widget).addColor(group, role, color);
}

void styleSheet(QWidget* widget, std::function<QString()> make) {
    Binding::of(widget).setStyleSheet(std::move(make));
}

void follow(QWidget* widget, std::function<void()> apply) {
    apply();
    Binding::of(widget).addFollower(std::move(apply));
}

void onSchemeChange(QWidget* widget, std::function<void()> apply) {
    Binding::of(widget).addFollower(std::move(apply));
}

}  // namespace ThemeBinding
