// The capture permissions screen: a row per channel (the microphone, then the meeting applications' audio)
// with the control its status calls for. In onboarding (step 2 of 2) a footer offers Start once both are
// allowed, or Do this later; as a page of the main window a back bar leads away. It renders the feature's
// state, sends `task` each time it comes on screen and the feature's tap actions.
#pragma once

#include "Permissions/PermissionsFeature.hpp"

#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QStackedWidget;
class StyledButton;
class ThemeLabel;
class Spinner;

class PermissionsView : public QWidget {
  public:
    using Send = std::function<void(PermissionsFeature::Action)>;

    PermissionsView(const PermissionsFeature::State& state, Send send, bool reduceMotion = false,
                    QWidget* parent = nullptr);

    void render(const PermissionsFeature::State& state);

    // How a status, spinner or error change moves: 0.15 s ease-in-out with reduced motion, else a spring.
    static int motionMilliseconds(bool reduceMotion) { return reduceMotion ? 150 : 200; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    struct Row {
        client_core::AudioChannel channel;
        ThemeLabel* subtitle = nullptr;
        QString description;
        QStackedWidget* control = nullptr;
        StyledButton* allow = nullptr;
        Spinner* spinner = nullptr;
        ThemeLabel* error = nullptr;
    };
    QWidget* makeList(QWidget* parent);
    QWidget* makeRow(Row& row, QWidget* parent);
    QWidget* makeFirstAccess();
    QWidget* makeSettings();
    void fade(QWidget* widget);

    Send send_;
    bool reduceMotion_;
    PermissionsFeature::Context context_;
    std::array<Row, 2> rows_;
    QWidget* startReason_ = nullptr;
    StyledButton* start_ = nullptr;
    QWidget* later_ = nullptr;
};
