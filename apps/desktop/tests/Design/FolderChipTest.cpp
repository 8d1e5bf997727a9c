#include "Design/FolderChip.hpp"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

namespace {

const QUuid team("{00000000-0000-0000-0000-00000000000a}");
const QUuid design("{00000000-0000-0000-0000-0000000000d1}");
const QUuid specs("{00000000-0000-0000-0000-0000000000d2}");
const QUuid studio("{00000000-0000-0000-0000-0000000000b0}");
const QUuid clients("{00000000-0000-0000-0000-0000000000b1}");
const QUuid empty("{00000000-0000-0000-0000-0000000000c0}");

FolderChip::Model model() {
    FolderChip::Model m;
    m.teamName = "Personal";
    m.folders = {Folder{design, team, "Design", 0x2E7D66}, Folder{specs, team, "Specs", 0xB3361C}};
    m.folderID = specs;
    m.otherTeams = {PlacementTeam{studio, "Studio", {Folder{clients, studio, "Clients", 0xD9A400}}},
                    PlacementTeam{empty, "Lab", {}}};
    return m;
}

// The menu as lines: "title [icon]" per item, "# title" per section (an untitled one reads as a
// separator, "--"), submenus indented.
void describe(QMenu* menu, const std::string& indent, std::vector<std::string>& out) {
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() && action->text().isEmpty()) {
            out.push_back(indent + "--");
            continue;
        }
        std::string shown = indent + action->text().toStdString();
        if (action->isSeparator()) shown = indent + "# " + action->text().toStdString();
        if (!action->icon().isNull()) shown += " [icon]";
        out.push_back(shown);
        if (action->menu()) describe(action->menu(), indent + "  ", out);
    }
}

using Choice = std::variant<std::optional<QUuid>, std::pair<QUuid, std::optional<QUuid>>>;

struct Chip {
    std::vector<Choice> choices;
    FolderChip chip;
    explicit Chip(FolderChip::Model m)
        : chip(
              std::move(m), [this](std::optional<QUuid> f) { choices.emplace_back(f); },
              [this](QUuid t, std::optional<QUuid> f) {
                  choices.emplace_back(std::pair{t, f});
              }) {}
};

QAction* item(QMenu* menu, const QStringList& path) {
    QMenu* at = menu;
    for (qsizetype i = 0; i < path.size(); ++i) {
        QAction* found = nullptr;
        for (QAction* action : at->actions())
            if (!action->isSeparator() && action->text() == path[i]) found = action;
        if (!found || i + 1 == path.size()) return found;
        at = found->menu();
    }
    return nullptr;
}

TEST(FolderChip, MenuTreeFollowsTheModel) {
    struct Row {
        const char* name;
        std::function<void(FolderChip::Model&)> edit;
        std::vector<std::string> lines;
        QString label;
    };
    const std::vector<Row> rows = {
        {"filed",
         [](auto&) {},
         {"# Personal", "Design", "Specs [icon]", "--", "No folder, only you [icon]", "Another team",
          "  Studio", "    Clients", "    No folder, only you", "  Lab", "    No folder, only you"},
         "Personal · Specs"},
        {"no folder, recorded by someone else",
         [](auto& m) {
             m.folderID.reset();
             m.recordedBySomeoneElse = true;
             m.otherTeams = {};
         },
         {"# Personal", "Design", "Specs", "--", "No folder, only who recorded it [icon]"},
         "Personal · No folder"},
        {"folder not held, no folders",
         [](auto& m) {
             m.folders = {};
             m.otherTeams.resize(1);
             m.teamName = "";
         },
         {"--", "--", "No folder, only you [icon]", "Another team", "  Studio", "    Clients",
          "    No folder, only you"},
         " · No folder"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FolderChip::Model m = model();
        row.edit(m);
        Chip chip(m);
        std::vector<std::string> lines;
        describe(chip.chip.itemsMenu(), "", lines);
        EXPECT_EQ(lines, row.lines);
        EXPECT_EQ(chip.chip.labelText(), row.label);
        EXPECT_EQ(chip.chip.objectName(), "folderChip");
    }
}

TEST(FolderChip, EachChoiceCallsOneCallbackOnce) {
    struct Row {
        QStringList path;
        Choice choice;
    };
    const std::vector<Row> rows = {
        {{"Design"}, std::optional<QUuid>(design)},
        {{"Specs"}, std::optional<QUuid>(specs)},  // the current folder is picked again
        {{"No folder, only you"}, std::optional<QUuid>()},
        {{"Another team", "Studio", "Clients"}, std::pair{studio, std::optional<QUuid>(clients)}},
        {{"Another team", "Studio", "No folder, only you"}, std::pair{studio, std::optional<QUuid>()}},
        {{"Another team", "Lab", "No folder, only you"}, std::pair{empty, std::optional<QUuid>()}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path.join(" > ").toStdString());
        Chip chip(model());
        QAction* action = item(chip.chip.itemsMenu(), row.path);
        ASSERT_NE(action, nullptr);
        action->trigger();
        ASSERT_EQ(chip.choices.size(), 1u);
        EXPECT_EQ(chip.choices[0], row.choice);
    }
}

TEST(FolderChip, ReadOnlyChipIsALabelWithoutMenu) {
    FolderChip::Model m = model();
    m.isEditable = false;
    Chip chip(m);
    EXPECT_EQ(chip.chip.itemsMenu(), nullptr);
    EXPECT_EQ(chip.chip.labelText(), "Personal · Specs");
    FolderChip::Model editable = model();
    Chip other(editable);
    EXPECT_LT(chip.chip.sizeHint().width(), other.chip.sizeHint().width());  // no chevron
    chip.chip.show();
    QTest::mouseClick(&chip.chip, Qt::LeftButton);
    EXPECT_TRUE(chip.choices.empty());
    chip.chip.render(editable);
    EXPECT_NE(chip.chip.itemsMenu(), nullptr);
}

}  // namespace

namespace {

QImage drawn(FolderChip& chip, QSize size) {
    chip.resize(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    static_cast<QWidget&>(chip).render(&image);  // the chip's own render takes a model
    return image;
}

}  // namespace

// At its own size hint the chip draws the whole label: the text's part of the picture is the same as when
// the chip has room to spare, where nothing is elided.
TEST(FolderChip, ItsSizeHintHoldsTheWholeText) {
    const std::vector<std::string> names = {"No folder", "Specs",   "Design reviews",
                                            "fill iiii", "WWW mmm", "Quarterly planning, finance & ops"};
    for (const bool editable : {true, false}) {
        for (const std::string& name : names) {
            SCOPED_TRACE(name + (editable ? " editable" : " read-only"));
            FolderChip::Model m = model();
            m.isEditable = editable;
            m.folders[1].name = name;
            if (name == "No folder") m.folderID.reset();
            Chip c(m);
            const QSize hint = c.chip.sizeHint();
            // The text's room, short of the capsule's rounded end, which moves with the width.
            const int textEnd =
                std::min(hint.width() - 8 - (editable ? 6 + 8 : 0), hint.width() - hint.height() / 2);
            const QRect text(0, 0, textEnd, hint.height());
            const QImage tight = drawn(c.chip, hint).copy(text);
            const QImage roomy = drawn(c.chip, hint + QSize(200, 0)).copy(text);
            EXPECT_TRUE(tight == roomy);
        }
    }
}
