#include "Shared/ListColor.hpp"
#include "Shared/NameColorFeature.hpp"

#include <feature/compose.hpp>
#include <feature/navigation.hpp>
#include <feature/test_store.hpp>

#include <gtest/gtest.h>

#include <QUuid>

namespace {

using Feature = NameColorFeature;
using State = NameColorFeature::State;
using feature::TestStore;

Feature::Action typed(std::string name) {
    return Feature::Binding{Feature::Binding::SetName{std::move(name)}};
}

bool submitted(const Feature::Delegate& d, const std::string& name, std::uint32_t color) {
    const auto& s = std::get<Feature::Delegate::Submitted>(d.action);
    return s.name == name && s.color == color;
}

TEST(NameColor, submitSendsTheTrimmedNameAndKeepsWhatWasTyped) {
    TestStore<Feature> store(State(Feature::Kind::team(), ""));
    store.send(typed("  Design  "), [](State& s) { s.name = "  Design  "; });
    store.send(Feature::ColorPicked{0xD9A400}, [](State& s) { s.color = 0xD9A400; });
    store.send(Feature::SubmitTapped{}, [](State& s) { s.isSubmitting = true; });
    store.receive<Feature::Delegate>(
        [](const Feature::Delegate& d) { return submitted(d, "Design", 0xD9A400); });
    // A second submit while the first runs sends nothing; a colour change does not alter what was sent.
    store.send(Feature::SubmitTapped{});
    store.send(Feature::ColorPicked{0x2E7D66}, [](State& s) { s.color = 0x2E7D66; });
}

TEST(NameColor, aBlankNameSubmitsNothing) {
    for (const char* blank : {"", "   ", "\t\n \r\n", "\u3000\u00a0"}) {
        SCOPED_TRACE(blank);
        State start(Feature::Kind::list(), blank);
        TestStore<Feature> store(start);
        store.send(Feature::SubmitTapped{});
    }
}

TEST(NameColor, aFailureReopensTheSheetAndTheNextSubmitClearsIt) {
    TestStore<Feature> store(State(Feature::Kind::folder("Design"), "Specs", 0x123456));
    store.send(Feature::SubmitTapped{}, [](State& s) { s.isSubmitting = true; });
    store.receive<Feature::Delegate>(
        [](const Feature::Delegate& d) { return submitted(d, "Specs", 0x123456); });
    store.send(Feature::SubmitFailed{"That name is taken."}, [](State& s) {
        s.isSubmitting = false;
        s.error = "That name is taken.";
    });
    store.send(typed("Specs 2"), [](State& s) { s.name = "Specs 2"; });  // the failure stays while typing
    store.send(Feature::SubmitTapped{}, [](State& s) {
        s.isSubmitting = true;
        s.error.reset();
    });
    store.receive<Feature::Delegate>(
        [](const Feature::Delegate& d) { return submitted(d, "Specs 2", 0x123456); });
}

// Presents one sheet, so that the sheet's dismiss is seen.
struct Host {
    struct State {
        feature::Presented<NameColorFeature::State> sheet;
        FEATURE_FIELDS(State, sheet)
    };
    struct Sheet {
        feature::PresentationAction<NameColorFeature::Action> action;
    };
    using Action = std::variant<Sheet>;

    feature::Effect<Action> reduce(State& state, const Action& action) {
        return feature::Compose(state, action).ifLet<Sheet>(&State::sheet, NameColorFeature{}).done();
    }
};

TEST(NameColor, cancelClosesTheSheetEvenWhileSubmitting) {
    Host::State start;
    start.sheet = NameColorFeature::State(Feature::Kind::listEdit(QUuid::createUuid()), "Errands");
    TestStore<Host> store(start);
    store.send(Host::Sheet{Feature::SubmitTapped{}}, [](Host::State& s) { s.sheet->isSubmitting = true; });
    store.receive<Feature::Delegate>(
        [](const Feature::Delegate& d) { return submitted(d, "Errands", 0x2F3E9E); });
    store.send(Host::Sheet{Feature::CancelTapped{}});
    store.receive<feature::Dismiss>([](Host::State& s) { s.sheet = std::nullopt; });
}

TEST(NameColor, textsAndHintsPerKind) {
    struct Case {
        Feature::Kind kind;
        Feature::Texts texts;
    };
    const QUuid id = QUuid::createUuid();
    const Case cases[] = {
        {Feature::Kind::folder("Design"),
         {"New folder", "Everyone in the Design team will see this folder.", "Folder name", "Create folder"}},
        {Feature::Kind::folder(""),
         {"New folder", "Everyone in the  team will see this folder.", "Folder name", "Create folder"}},
        {Feature::Kind::folder(std::nullopt),
         {"New folder", "Only you will see this folder.", "Folder name", "Create folder"}},
        {Feature::Kind::folderEdit(id, true),
         {"Edit folder", "Only you will see the new name and color.", "Folder name", "Save"}},
        {Feature::Kind::folderEdit(id, false),
         {"Edit folder", "The whole team will see the new name and color.", "Folder name", "Save"}},
        {Feature::Kind::listEdit(id),
         {"Edit list", "Only you will see the new name and color.", "List name", "Save"}},
        {Feature::Kind::team(),
         {"Create team", "You'll be the team's owner and can invite people later.", "Team name",
          "Create team"}},
        {Feature::Kind::list(),
         {"New list", "Only you will see this list. pelmoset will start suggesting tasks for it.",
          "List name", "Create list"}},
    };
    for (const auto& c : cases) {
        const auto got = Feature::texts(c.kind);
        EXPECT_EQ(got.title, c.texts.title);
        EXPECT_EQ(got.hint, c.texts.hint);
        EXPECT_EQ(got.placeholder, c.texts.placeholder);
        EXPECT_EQ(got.submit, c.texts.submit);
    }
}

TEST(NameColor, paletteMatchesTheListColoursByPosition) {
    const auto& palette = Feature::palette();
    ASSERT_EQ(palette.size(), 5u);
    EXPECT_EQ(palette[0].hex, Feature::kFirstColor);
    for (std::size_t i = 0; i < palette.size(); ++i)
        EXPECT_EQ(palette[i].hex, ListColors::rgb(ListColors::allCases[i]));
    EXPECT_STREQ(palette[4].name, "Graphite");
}

}  // namespace
