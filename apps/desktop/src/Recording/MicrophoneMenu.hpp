// The recording's microphone menu: "Automatic (computer default)" and every input device, a checkmark on
// the choice, and a word that a pick applies from now on. Its label names the device actually recorded
// (the active input), or "Microphone". Wide form: a filled row across the width; compact form: at most
// 160 wide in the colours around it. Renders from the recording state's inputs, choice and active input
// and sends each pick.
#pragma once

#include "AudioInputDevice.hpp"
#include "Shared/InputChoice.hpp"

#include <feature/qt/view_binding.hpp>
#include <feature/store.hpp>

#include <QToolButton>

#include <functional>
#include <optional>
#include <vector>

class QMenu;

class MicrophoneMenu : public QToolButton {
    Q_OBJECT

  public:
    struct Model {
        std::vector<AudioInputDevice> inputs;
        InputChoice choice;
        std::optional<AudioInputDevice> activeInput;
        bool operator==(const Model&) const = default;
    };

    MicrophoneMenu(bool fillsWidth, std::function<void(InputChoice)> picked, QWidget* parent = nullptr);

    // Over the recording feature's store: renders its inputs, inputChoice and activeInput, sends InputPicked.
    template <class Feature>
    static MicrophoneMenu* over(
        const feature::ViewStore<typename Feature::State, typename Feature::Action>& store, bool fillsWidth,
        QWidget* parent = nullptr) {
        using State = typename Feature::State;
        auto* menu = new MicrophoneMenu(
            fillsWidth,
            [store](InputChoice choice) {
                store.send(typename Feature::Action(typename Feature::InputPicked{std::move(choice)}));
            },
            parent);
        feature::qt::bind(menu, store, [menu](auto& read) {
            menu->render({read(&State::inputs), read(&State::inputChoice), read(&State::activeInput)});
        });
        return menu;
    }

    // Rebuilds the items and the label when the model changed.
    void render(const Model& model);
    QString labelText() const;
    QMenu* itemsMenu() const { return menu_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void rebuild();
    QFont labelFont() const;

    bool fillsWidth_;
    std::function<void(InputChoice)> picked_;
    QMenu* menu_;
    std::optional<Model> model_;
};
