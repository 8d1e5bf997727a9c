// The one-line notice that the capture, transcript, conflict, session, connection and update banners are
// built on: a symbol, a wrapping text, an optional underlined action and an optional close button, on a
// rounded fill whose colours follow the tone.
#pragma once

#include "AccessibilityID.hpp"
#include "Theme.hpp"

#include <QWidget>

#include <functional>
#include <optional>

class IconView;
class ThemeLabel;
class QAbstractButton;

class Banner : public QWidget {
    Q_OBJECT
  public:
    enum class Tone { info, attention, neutral };

    struct Action {
        QString title;  // already localised
        AccessibilityID id;
        std::function<void()> perform;
    };
    struct Dismiss {
        AccessibilityID id;
        std::function<void()> perform;
    };

    Banner(Tone tone, const QString& systemImage, const QString& text,
           std::optional<Action> action = std::nullopt, std::optional<Dismiss> dismiss = std::nullopt,
           QWidget* parent = nullptr);

    Tone tone() const { return tone_; }

    static Theme::ThemeColor foreground(Tone tone);
    static Theme::ThemeColor background(Tone tone);
    // The background's opacity over what lies behind: the attention tone's gold is drawn at 0.2.
    static qreal backgroundOpacity(Tone tone);

    static constexpr int kMinimumHeight = 32;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Tone tone_;
};
