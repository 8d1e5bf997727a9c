// The microphone menu offscreen: its items and checkmarks, the picks it sends and the label of the device
// actually recorded.
#include "Recording/MicrophoneMenu.hpp"

#include <feature/fields.hpp>

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

struct Item {
    QString text;
    bool checked;
    bool enabled;
    bool operator==(const Item&) const = default;
};

std::vector<Item> items(const MicrophoneMenu& menu) {
    std::vector<Item> all;
    for (QAction* action : menu.itemsMenu()->actions()) {
        if (action->isSeparator() && action->text().isEmpty()) continue;
        all.push_back({action->text(), !action->icon().isNull(), action->isEnabled()});
    }
    return all;
}

const QString kNote =
    QStringLiteral("The change applies from now on. What was already recorded stays as it is.");

TEST(MicrophoneMenu, ItemsAndCheckmarks) {
    const std::vector<AudioInputDevice> twins = {{"a", "USB Mic"}, {"b", "USB Mic"}};
    struct Case {
        const char* what;
        MicrophoneMenu::Model model;
        std::vector<Item> expected;
    };
    const std::vector<Case> cases = {
        {"nothing at all",
         {{}, InputChoice::automatic(), std::nullopt},
         {{"Microphone", false, true}, {"Automatic (computer default)", true, true}, {kNote, false, false}}},
        {"two devices of one name, the second chosen",
         {twins, InputChoice::device("b"), twins[1]},
         {{"Microphone", false, true},
          {"Automatic (computer default)", false, true},
          {"USB Mic", false, true},
          {"USB Mic", true, true},
          {kNote, false, false}}},
        {"a chosen device that is not there",
         {{{"a", "Tom & Jerry's mic"}}, InputChoice::device("c"), AudioInputDevice{"a", "Tom & Jerry's mic"}},
         {{"Microphone", false, true},
          {"Automatic (computer default)", false, true},
          {"Tom && Jerry's mic", false, true},
          {kNote, false, false}}},
    };
    for (const Case& c : cases) {
        MicrophoneMenu menu(true, {});
        menu.render(c.model);
        EXPECT_EQ(items(menu), c.expected) << c.what;
    }
}

TEST(MicrophoneMenu, PicksAreSentAndTheLabelNamesTheActiveInput) {
    std::vector<InputChoice> picks;
    MicrophoneMenu menu(false, [&](InputChoice choice) { picks.push_back(choice); });
    EXPECT_EQ(menu.objectName(), QStringLiteral("recordMicrophone"));
    EXPECT_EQ(menu.labelText(), QStringLiteral("Microphone"));

    const std::vector<AudioInputDevice> inputs = {{"headset", "Headset"}, {"webcam", "Webcam"}};
    menu.render({inputs, InputChoice::device("webcam"), inputs[0]});
    EXPECT_EQ(menu.labelText(), QStringLiteral("Headset")) << "the device recorded, not the choice";
    EXPECT_EQ(menu.accessibleName(), QStringLiteral("Headset"));
    EXPECT_LE(menu.sizeHint().width(), 160);

    for (QAction* action : menu.itemsMenu()->actions()) {
        if (action->objectName() == QStringLiteral("webcam")) action->trigger();
        if (action->text() == QStringLiteral("Automatic (computer default)")) action->trigger();
    }
    EXPECT_EQ(picks, (std::vector<InputChoice>{InputChoice::automatic(), InputChoice::device("webcam")}));
}

// The recording feature's part the menu reads and sends.
struct Recording {
    struct State {
        std::vector<AudioInputDevice> inputs;
        InputChoice inputChoice = InputChoice::automatic();
        std::optional<AudioInputDevice> activeInput;
        int micLevel = 0;
        FEATURE_FIELDS(State, inputs, inputChoice, activeInput, micLevel)
    };
    struct InputPicked {
        InputChoice choice;
        bool operator==(const InputPicked&) const = default;
    };
    struct Other {
        bool operator==(const Other&) const = default;
    };
    using Action = std::variant<Other, InputPicked>;
};

TEST(MicrophoneMenu, OverTheRecordingStore) {
    Recording::State state;
    std::vector<Recording::Action> sent;
    std::vector<feature::ViewStore<Recording::State, Recording::Action>::Observer> observers;
    feature::ViewStore<Recording::State, Recording::Action> store(
        [&] { return &state; }, [&](Recording::Action action) { sent.push_back(std::move(action)); },
        [&](auto observer) {
            observers.push_back(observer);
            return feature::Observation(std::make_shared<int>(0));
        });
    auto change = [&](auto edit) {
        const Recording::State before = state;
        edit(state);
        for (auto& observer : observers) observer(&before, &state);
    };

    std::unique_ptr<MicrophoneMenu> menu(MicrophoneMenu::over<Recording>(store, true));
    EXPECT_EQ(menu->labelText(), QStringLiteral("Microphone"));
    change([](Recording::State& s) {
        s.inputs = {{"headset", "Headset"}, {"webcam", "Webcam"}};
        s.activeInput = AudioInputDevice{"webcam", "Webcam"};
    });
    EXPECT_EQ(menu->labelText(), QStringLiteral("Webcam"));

    for (QAction* action : menu->itemsMenu()->actions()) {
        if (action->objectName() == QStringLiteral("headset")) action->trigger();
    }
    EXPECT_EQ(sent, std::vector<Recording::Action>{Recording::InputPicked{InputChoice::device("headset")}});
}

}  // namespace
